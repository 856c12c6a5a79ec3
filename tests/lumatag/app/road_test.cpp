#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "lumatag/app/barcode_writer.h"
#include "lumatag/app/postnet.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/split_record.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/numbers.h"
#include "platform/ui/console_ui.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/support/address_workbook.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/list_types.h"

namespace lumatag::app::test {
namespace {

const std::string kList =
    "NAME,ADDRESS,ZIP4,ZIP,OEL\r\n"
    "Ann,12 Oak St,1234,02134,****AUTO**SCH 5-DIGIT 02134\r\n"
    "Bob,14 Oak St,1235,02134,****AUTO**SCH 5-DIGIT 02134\r\n";

struct RoadCase {
    const char* name;
    const char* barcodeType;  // prefs.dat line 1
    bool withArguments;
    FormResult preferences;
    std::optional<FormResult> setup;  // nothing: the setup must not be shown
    bool listOpened;
    bool terminate;
};

TEST(AddBarcodesRoad, PreferencesAndSetupDecideWhetherTheListIsOpened) {
    const std::vector<RoadCase> cases = {
        {"preferences cancelled after a command-line start", "0", true, FormResult::Cancel,
         std::nullopt, false, false},
        {"setup cancelled from the menu", "0", false, FormResult::Next, FormResult::Cancel, false,
         false},
        {"setup cancelled after a command-line start", "0", true, FormResult::Next,
         FormResult::Cancel, false, true},
        {"Postnet skips the setup", "1", true, FormResult::Next, std::nullopt, true, true},
        {"Intelligent Mail after the setup", "0", true, FormResult::Next, FormResult::Next, true,
         true},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, c.barcodeType}, {9, "123456"}});
        const fs::path list = f.write("list.csv", kList);
        if (c.withArguments) f.arguments({list.string(), "NOSTOP"});
        TPrefDlog pref(f.settings);
        TIMBSetUpDlog setup(f.settings);
        Road road{f.context(), pref, setup};
        f.ui.expectForm("TPrefDlog", [&](Form&) { return c.preferences; });
        if (c.setup) f.ui.expectForm("TIMBSetUpDlog", [&](Form&) { return *c.setup; });
        if (c.listOpened && !c.withArguments) f.ui.expectOpenFile(list.string());
        const RoadResult result = AddBarcodestoaFile1Click(road);
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(f.written.has_value(), c.listOpened);
        EXPECT_EQ(result.done, c.listOpened);
        EXPECT_EQ(result.terminate, c.terminate);
    }
}

TEST(Preferences, EnablingRulesFollowTheChoices) {
    RoadFixture f({{1, "0"}, {2, "0"}});
    TPrefDlog d(f.settings);
    d.fill();
    d.FormActivate();
    EXPECT_FALSE(d.leftBar.enabled);
    EXPECT_FALSE(d.FileName.enabled);
    d.BarcodeType.index = 1;
    d.BarcodeTypeClick();
    EXPECT_TRUE(d.leftBar.enabled);
    d.selectFile.index = 1;
    d.selectFileClick();
    EXPECT_TRUE(d.FileName.enabled);
}

TEST(Preferences, AFrameBarThatWouldSplitTheFieldIsRefused) {
    for (const char* bar : {",", "|", "\"", "\t"}) {
        SCOPED_TRACE(bar);
        RoadFixture f;
        const std::string before = f.prefsOnDisk();
        TPrefDlog d(f.settings);
        f.ui.expectForm("TPrefDlog", [&](Form& form) {
            auto& p = static_cast<TPrefDlog&>(form);
            p.BarcodeType.index = 1;
            p.leftBar.assign(bar);
            return FormResult::Next;
        });
        f.ui.expectForm("TPrefDlog", [](Form&) { return FormResult::Cancel; });
        EXPECT_FALSE(Preferences(f.ui, d));
        EXPECT_TRUE(f.ui.sawMessageContaining("frame bar cannot be"));
        EXPECT_EQ(f.prefsOnDisk(), before);
    }
    RoadFixture f;
    TPrefDlog d(f.settings);
    f.ui.expectForm("TPrefDlog", [](Form& form) {
        auto& p = static_cast<TPrefDlog&>(form);
        p.BarcodeType.index = 1;
        p.leftBar.assign("!");
        return FormResult::Next;
    });
    EXPECT_TRUE(Preferences(f.ui, d));
    const TextList saved = TextList::load(f.dir / "prefs.dat");
    EXPECT_EQ(saved.at(1), "1");
    EXPECT_EQ(saved.at(4), "!");
}

// Without a screen the road takes Next on the stored and guessed values and
// prints what it took; the command line's "into the list" stays in memory.
TEST(AddBarcodesRoad, WithoutAScreenTakesTheDefaultsAndKeepsTheSavedChoice) {
    RoadFixture f({{1, "0"}, {2, "1"}, {9, "123456"}, {15, "t"}});
    const fs::path list = f.write("list.csv", kList);
    f.arguments({list.string(), "NOWARN"});
    f.settings.setInMemoryOnly(2, "0");
    std::ostringstream out;
    platform::ui::ConsoleUi console(out, "lumatag");
    BarcodeProgress progress(console);
    TPrefDlog pref(f.settings);
    TIMBSetUpDlog setup(f.settings);
    RoadContext context = f.context();
    Road road{
        RoadContext{console, f.settings, f.commandLine, f.picker, progress, context.addBarcodes},
        pref, setup};
    const RoadResult result = AddBarcodestoaFile1Click(road);
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(result.terminate);
    ASSERT_TRUE(f.written);
    EXPECT_EQ((*f.written)[Role::zip5], 3);
    EXPECT_EQ((*f.written)[Role::zip4], 2);
    EXPECT_EQ((*f.written)[Role::address], 1);
    EXPECT_EQ((*f.written)[Role::OEL], 4);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("lumatag: no screen: the Preferences window takes Next"),
              std::string::npos);
    EXPECT_NE(printed.find("the Field Identification window takes OK"), std::string::npos);
    EXPECT_NE(printed.find("OEL: field 5 (OEL)"), std::string::npos) << printed;
    EXPECT_EQ(TextList::load(f.dir / "prefs.dat").at(2), "1");
    EXPECT_EQ(f.settings.prefsList.at(2), "0");
}

// A refused entry without a person ends the road after its one message.
TEST(AddBarcodesRoad, WithoutAScreenAFailedSetupEndsTheRoad) {
    RoadFixture f({{1, "0"}});
    // In memory: loading prefs.dat would refuse the ID before the setup sees it.
    f.settings.prefsList.set(9, "12345");
    const fs::path list = f.write("list.csv", kList);
    f.arguments({list.string()});
    std::ostringstream out;
    platform::ui::ConsoleUi console(out, "lumatag");
    BarcodeProgress progress(console);
    TPrefDlog pref(f.settings);
    TIMBSetUpDlog setup(f.settings);
    RoadContext context = f.context();
    Road road{
        RoadContext{console, f.settings, f.commandLine, f.picker, progress, context.addBarcodes},
        pref, setup};
    const RoadResult result = AddBarcodestoaFile1Click(road);
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.terminate);
    EXPECT_FALSE(f.written);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("lumatag warning: Sorry, your mailer ID must be"), std::string::npos);
    EXPECT_EQ(printed.find("mailer ID must be", printed.find("mailer ID must be") + 1),
              std::string::npos);
}

namespace listType = zalvort::input::listType;

// `lumatag LIST NOWARN` without a screen from the list on: the guess, the
// field window taking OK, the barcodes written. Whether it did its job, and
// what it said on the terminal.
std::pair<bool, std::string> roadWithoutAScreen(RoadFixture& f, const fs::path& list) {
    f.arguments({list.string(), "NOWARN"});
    std::ostringstream out;
    platform::ui::ConsoleUi console(out, "lumatag");
    BarcodeProgress progress(console);
    RoadContext road{console,
                     f.settings,
                     f.commandLine,
                     f.picker,
                     progress,
                     [&](AddressList& opened, const FieldRoles& roles) {
                         return addBarcodesToList(
                             opened, roles,
                             BarcodeRun{console, f.settings, f.commandLine, progress, {}, &out});
                     }};
    const bool done = openAddressList(road);
    return {done, out.str()};
}

// The same, for a road that did its job: what it said.
std::string barcodeWithoutAScreen(RoadFixture& f, const fs::path& list) {
    const auto [done, said] = roadWithoutAScreen(f, list);
    EXPECT_TRUE(done) << said;
    return said;
}

// The fields of each line of a text file, as many as the line has, as the
// list's type cuts them.
std::vector<std::vector<std::string>> fieldsOfLines(const fs::path& file, std::string_view type) {
    const TextList lines = TextList::load(file);
    std::vector<std::vector<std::string>> all(lines.count());
    std::vector<platform::tables::FieldSpan> spans;
    for (std::size_t n = 0; n < lines.count(); ++n) {
        platform::tables::fieldSpans(platform::tables::splitWayOf(type),
                                     platform::tables::fieldsOfLine(type, lines.at(n)), lines.at(n),
                                     spans);
        for (const platform::tables::FieldSpan& span : spans)
            all[n].push_back(platform::tables::fieldValue(lines.at(n), span));
    }
    return all;
}

// The barcode each record of `bytes` got, barcoded without a screen: the
// field after its `fields`, after `skipped` lines; in brackets the last field
// of a line that did not get one.
std::vector<std::string> barcodesAfter(const std::string& bytes, std::string_view type,
                                       std::size_t skipped, std::size_t fields) {
    RoadFixture f({{1, "1"}});
    const fs::path list = f.write("list.txt", bytes);
    barcodeWithoutAScreen(f, list);
    std::vector<std::string> barcodes;
    const auto lines = fieldsOfLines(list, type);
    for (std::size_t n = skipped; n < lines.size(); ++n)
        barcodes.push_back(lines[n].size() == fields + 1 ? lines[n][fields]
                                                         : "(" + lines[n].back() + ")");
    return barcodes;
}

const char* const kNames[] = {"JOHN SMITH", "ANN LEE", "BO DIAZ"};
const char* const kStreets[] = {"123 MAIN ST", "PO BOX 77", "4 ELM RD"};
const char* const kCities[] = {"ALLENTOWN", "BETHLEHEM", "EASTON"};
const char* const kZips[] = {"18104-1234", "18015-0077", "18042-4321"};

// Three addresses NAME, ADDRESS, CITY, STATE, ZIP+4, with a customer number
// (if any) after the name, or with `last` after the ZIP code.
std::vector<std::string> addressLines(char separator, const std::vector<std::string>& custno,
                                      bool last = false) {
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < 3; ++r) {
        std::string line = kNames[r];
        if (!custno.empty() && !last) line += separator + custno[r];
        for (const char* field : {kStreets[r], kCities[r], "PA", kZips[r]})
            line += separator + std::string(field);
        if (!custno.empty() && last) line += separator + custno[r];
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A text list of `records` separated by `separator`, after the line of names
// `names` ("" for none).
std::string listOf(const std::vector<std::vector<std::string>>& records, char separator,
                   const std::string& names = "") {
    std::string bytes = names.empty() ? "" : names + "\r\n";
    for (const auto& record : records) bytes += zvtest::textLine(separator, record) + "\r\n";
    return bytes;
}

// `records` (NAME, the lines of the address, CITY, STATE, ZIP+4) barcoded in
// a list with the line of names `names`, and in a comma and a tab list
// without one: each record gets its barcode of `expected`.
void expectBarcodesOfAddressLines(const std::vector<std::vector<std::string>>& records,
                                  const std::string& names,
                                  const std::vector<std::string>& expected) {
    const std::size_t fields = records.front().size();
    EXPECT_EQ(barcodesAfter(listOf(records, ',', names), listType::merge, 1, fields), expected)
        << "with names";
    EXPECT_EQ(barcodesAfter(listOf(records, ','), listType::comma, 0, fields), expected) << "comma";
    EXPECT_EQ(barcodesAfter(listOf(records, '\t'), listType::tab, 0, fields), expected) << "tab";
}

// `count` generated addresses from `seed`, each with its whole ZIP+4.
std::vector<listgen::Record> wholeZipRecords(std::size_t count, std::uint64_t seed) {
    listgen::Mix everyZipWhole;
    everyZipWhole.noPlus4PerThousand = 0;
    everyZipWhole.badZipPerThousand = 0;
    return listgen::makeRecords(listgen::loadZipWeights(listgen::defaultZipWeightsPath()), count,
                                seed, everyZipWhole);
}

// Without names the street is read from the field with the house number, so a
// list gets the barcodes the same list gets with its line of names. (A tab
// list reads its first line as a record, whatever it holds.)
TEST(AddBarcodesRoad, AListWithoutNamesGetsTheBarcodesItGetsWithItsNames) {
    auto headerOf = [](char separator) {
        std::string header = "NAME";
        for (const char* name : {"ADDRESS", "CITY", "STATE", "ZIP+4"})
            header += separator + std::string(name);
        return header + "\r\n";
    };
    // The barcodes of the records of a list, after `skipped` lines.
    auto barcodesOf = [](const std::string& bytes, std::string_view type, std::size_t skipped) {
        return barcodesAfter(bytes, type, skipped, 5);
    };
    const std::vector<std::string> named =
        barcodesOf(headerOf(',') + joined(addressLines(',', {})), listType::merge, 1);
    ASSERT_EQ(named.size(), 3u);
    for (const std::string& barcode : named) EXPECT_TRUE(isBarcodeText(barcode)) << barcode;
    struct Case {
        const char* name;
        std::string bytes;
        std::string_view type;
        std::size_t skipped;
    };
    const std::vector<Case> cases = {
        {"comma", joined(addressLines(',', {})), listType::comma, 0},
        {"tab", joined(addressLines('\t', {})), listType::tab, 0},
        {"tab after a line of names", headerOf('\t') + joined(addressLines('\t', {})),
         listType::tab, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(barcodesOf(c.bytes, c.type, c.skipped), named);
    }
}

// A list of 300 generated addresses NAME, ADDRESS, ADDRESS2, CITY, STATE,
// ZIP+4 with boxes and rural routes among the streets (some with their unit
// on the street line), in each layout of the second line, gets the barcodes
// without its line of names it gets with it: in the order made and sorted as
// a presort puts it, boxes and routes first.
TEST(AddBarcodesRoad, AListWithoutNamesBarcodesItsStreetNotItsSecondLine) {
    const std::vector<listgen::Record> made = wholeZipRecords(300, 23);
    const char* const seconds[] = {"APT ", "STE ", "PO BOX ", "# ", "UNIT "};
    struct Layout {
        const char* name;
        bool (*hasSecond)(std::size_t record);
    };
    const Layout layouts[] = {
        {"a second line on every record", [](std::size_t) { return true; }},
        {"a second line on some", [](std::size_t r) { return r % 4 == 1; }},
        {"a second line only after the first five", [](std::size_t r) { return r >= 5; }},
    };
    // The fields of each record of a layout, in the order made or sorted.
    auto recordsOf = [&](const Layout& layout, bool sorted) {
        std::vector<std::vector<std::string>> records;
        for (std::size_t r = 0; r < made.size(); ++r) {
            const listgen::Record& m = made[r];
            std::string street = m.address;
            if (r % 10 == 3) street = "PO BOX " + std::to_string(100 + r);
            if (r % 10 == 7)
                street = "RR " + std::to_string(1 + r % 3) + " BOX " + std::to_string(r);
            const std::string second =
                layout.hasSecond(r) ? seconds[r % 5] + std::to_string(1 + r % 37) : "";
            records.push_back({m.name, street, second, m.city, m.state, m.zip});
        }
        if (sorted)
            std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
                const bool aBox = isBoxOrRouteLine(a[1]) || a[1].starts_with("PO Box");
                const bool bBox = isBoxOrRouteLine(b[1]) || b[1].starts_with("PO Box");
                if (aBox != bBox) return aBox;
                return a[5] < b[5];
            });
        return records;
    };
    // The barcode each record got: the field after its six.
    auto barcodesOf = [](const std::string& bytes, std::string_view type, std::size_t skipped) {
        return barcodesAfter(bytes, type, skipped, 6);
    };
    for (const Layout& layout : layouts)
        for (bool sorted : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (sorted ? ", sorted" : ""));
            const auto records = recordsOf(layout, sorted);
            const std::vector<std::string> named = barcodesOf(
                listOf(records, ',', "NAME,ADDRESS,ADDRESS2,CITY,STATE,ZIP+4"), listType::merge, 1);
            ASSERT_EQ(named.size(), records.size());
            for (const std::string& barcode : named) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
            EXPECT_EQ(barcodesOf(listOf(records, ','), listType::comma, 0), named) << "comma";
            EXPECT_EQ(barcodesOf(listOf(records, '\t'), listType::tab, 0), named) << "tab";
        }
}

// 300 generated addresses whose street is not always on the first address
// line get, with their line of names NAME, ADDRESS1, ADDRESS2, CITY, STATE,
// ZIP+4 and without it, the barcodes the same records get as NAME, ADDRESS,
// CITY, STATE, ZIP+4 with their delivery line as the address: the line above
// the city with a house number, box or route. A city of a number is no
// address line.
TEST(AddBarcodesRoad, EachRecordIsBarcodedFromItsDeliveryLine) {
    const std::vector<listgen::Record> made = wholeZipRecords(300, 41);
    // The two address lines of record r with street `street`, and its
    // delivery line.
    struct Lines {
        std::string first, second, delivery;
    };
    struct Layout {
        const char* name;
        Lines (*linesOf)(std::size_t r, const std::string& street);
    };
    const Layout layouts[] = {
        {"C/O, ATTN and company lines above the street on one record in five",
         [](std::size_t r, const std::string& street) {
             const char* above[] = {"C/O JOHN MILLER", "ATTN ACCOUNTS PAYABLE", "ACME SUPPLY CO",
                                    "1ST NATIONAL BANK"};
             if (r % 5 == 2) return Lines{above[r % 4], street, street};
             return Lines{street, "", street};
         }},
        {"a store line above every street",
         [](std::size_t r, const std::string& street) {
             return Lines{"7-ELEVEN STORE " + std::to_string(1000 + r), street, street};
         }},
        {"a PO box below the street on one record in six",
         [](std::size_t r, const std::string& street) {
             if (r % 6 != 4) return Lines{street, "", street};
             const std::string box = "PO BOX " + std::to_string(10 + 7 * r);
             return Lines{street, box, box};
         }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<std::vector<std::string>> oneLine, twoLines;
        for (std::size_t r = 0; r < made.size(); ++r) {
            const listgen::Record& m = made[r];
            // A city of a number, once under a street with a house number and
            // once under one without.
            const std::string city = r == 10 || r == 11 ? "29 PALMS" : m.city;
            const Lines lines = layout.linesOf(r, r == 11 ? "ONE MAIN ST" : m.address);
            oneLine.push_back({m.name, lines.delivery, city, m.state, m.zip});
            twoLines.push_back({m.name, lines.first, lines.second, city, m.state, m.zip});
        }
        const std::vector<std::string> expected = barcodesAfter(
            listOf(oneLine, ',', "NAME,ADDRESS,CITY,STATE,ZIP+4"), listType::merge, 1, 5);
        ASSERT_EQ(expected.size(), made.size());
        for (const std::string& barcode : expected) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
        // No house number: no delivery point, whatever the city.
        EXPECT_EQ(expected[11].substr(10, 2), "99") << expected[11];
        expectBarcodesOfAddressLines(twoLines, "NAME,ADDRESS1,ADDRESS2,CITY,STATE,ZIP+4", expected);
    }
}

// A list with names is barcoded from its named ADDRESS and ZIP whatever the
// person's column beside them holds: ages or store numbers are no delivery
// points, so each record gets the barcode it gets without that column. Class
// years beside 5-digit ZIP codes are no +4: the road stops with the ZIP code
// message and leaves the list as it was.
TEST(AddBarcodesRoad, AColumnBesideTheNamedFieldsChangesNoBarcode) {
    const std::vector<listgen::Record> made = wholeZipRecords(300, 29);
    struct Case {
        const char* name;
        std::string (*value)(std::size_t record);
    };
    const Case cases[] = {
        {"AGE", [](std::size_t r) { return std::to_string(18 + 37 * r % 78); }},
        {"STORE", [](std::size_t r) { return std::to_string(r % 3 ? 10 + r % 90 : 100 + r); }},
    };
    const std::pair<char, std::string_view> kinds[] = {{',', listType::merge},
                                                       {'|', listType::bar}};
    for (const auto& [separator, type] : kinds) {
        std::vector<std::vector<std::string>> plain;
        for (const listgen::Record& m : made)
            plain.push_back({m.name, m.address, m.city, m.state, m.zip});
        const std::string names =
            zvtest::textLine(separator, {"NAME", "ADDRESS", "CITY", "STATE", "ZIP"});
        const std::vector<std::string> expected =
            barcodesAfter(listOf(plain, separator, names), type, 1, 5);
        ASSERT_EQ(expected.size(), made.size());
        for (const std::string& barcode : expected) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in a " + std::string(type) + " list");
            std::vector<std::vector<std::string>> records = plain;
            for (std::size_t r = 0; r < records.size(); ++r) records[r].push_back(c.value(r));
            const std::string withColumn =
                zvtest::textLine(separator, {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", c.name});
            EXPECT_EQ(barcodesAfter(listOf(records, separator, withColumn), type, 1, 6), expected);
        }
        SCOPED_TRACE(std::string("CLASS YEAR in a ") + std::string(type) + " list");
        std::vector<std::vector<std::string>> fiveDigits;
        for (std::size_t r = 0; r < made.size(); ++r)
            fiveDigits.push_back({made[r].name, made[r].address, made[r].city, made[r].state,
                                  made[r].zip.substr(0, 5), std::to_string(1960 + r % 60)});
        RoadFixture f({{1, "1"}});
        const std::string bytes = listOf(
            fiveDigits, separator,
            zvtest::textLine(separator, {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "CLASS YEAR"}));
        const fs::path list = f.write("list.txt", bytes);
        const auto [done, said] = roadWithoutAScreen(f, list);
        EXPECT_FALSE(done);
        EXPECT_NE(said.find(addressListMessage::needZip), std::string::npos) << said;
        EXPECT_EQ(platform::text::readFileBytes(list), bytes);
    }
}

// A comma list without names whose first record holds the letters ZIP
// ("ZIPCAR INC", "ZIPPORAH") gets a barcode on that record too, and every
// record the barcode it gets with other letters there.
TEST(AddBarcodesRoad, AFirstRecordHoldingTheLettersZipIsBarcoded) {
    const std::vector<listgen::Record> made = wholeZipRecords(50, 31);
    auto listWith = [&](const std::string& firstName, const std::string& firstCompany) {
        std::vector<std::vector<std::string>> records;
        for (std::size_t r = 0; r < made.size(); ++r)
            records.push_back({r == 0 ? firstName : made[r].name,
                               r == 0 ? firstCompany : "ACME INC", made[r].address, made[r].city,
                               made[r].state, made[r].zip});
        return listOf(records, ',');
    };
    const std::vector<std::string> expected =
        barcodesAfter(listWith(made[0].name, "ACME INC"), listType::comma, 0, 6);
    ASSERT_EQ(expected.size(), made.size());
    for (const std::string& barcode : expected) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
    for (const auto& [name, company] : std::vector<std::pair<std::string, std::string>>{
             {made[0].name, "ZIPCAR INC"}, {"ZIPPORAH JONES", "ACME INC"}}) {
        SCOPED_TRACE(name + ", " + company);
        EXPECT_EQ(barcodesAfter(listWith(name, company), listType::comma, 0, 6), expected);
    }
}

// In a list with names the address lines are those its names tell: a
// COMPANY column between the ADDRESS and the CITY, holding on some records a
// firm whose name begins with a number, is no address line, so each record
// gets the barcode it gets without that column.
TEST(AddBarcodesRoad, AListWithNamesTakesItsAddressLinesByTheirNames) {
    const std::vector<listgen::Record> made = wholeZipRecords(60, 37);
    const char* const firms[] = {"3 GUYS PIZZA", "21 CLUB", "84 LUMBER", "7 SEAS TRAVEL"};
    std::vector<std::vector<std::string>> plain, withCompany;
    for (std::size_t r = 0; r < made.size(); ++r) {
        const listgen::Record& m = made[r];
        plain.push_back({m.name, m.address, m.city, m.state, m.zip});
        withCompany.push_back(
            {m.name, m.address, r % 5 == 1 ? firms[r % 4] : "", m.city, m.state, m.zip});
    }
    const std::vector<std::string> expected =
        barcodesAfter(listOf(plain, ',', "NAME,ADDRESS,CITY,STATE,ZIP"), listType::merge, 1, 5);
    ASSERT_EQ(expected.size(), made.size());
    for (const std::string& barcode : expected) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
    EXPECT_EQ(barcodesAfter(listOf(withCompany, ',', "NAME,ADDRESS,COMPANY,CITY,STATE,ZIP"),
                            listType::merge, 1, 6),
              expected);
}

// 300 generated addresses on three address lines, with a box in each
// spelling offices use under the street, a firm's or office's line named with
// a unit word above it, and a building and suite on lines of their own below
// it, each on some records, get with their line of names and without it the
// barcodes the same records get with their delivery line (the box; the street
// alone; the street with its units) as their only address line.
TEST(AddBarcodesRoad, EachRecordIsBarcodedFromItsDeliveryLineInEverySpelling) {
    const std::vector<listgen::Record> made = wholeZipRecords(300, 59);
    const char* const boxes[] = {
        "POB ",
        "P.O.B. ",
        "BX ",
        "DRAWER ",
        "LOCKBOX ",
        "CALLER BOX ",
        "FIRM CALLER ",
        "APARTADO ",
        "BIN ",
        "P.O. BOX ",
        "P O BOX ",
        "POBOX ",
        "P.O.BOX ",
        "RT 1 BOX ",
        "ROUTE 2 BOX ",
        "RFD 3 BOX ",
        "HCR 4 BOX ",
        "RR 5 BOX ",
        "STAR ROUTE BOX ",
        "PO BOX ",
    };
    const char* const firms[] = {
        "OFFICE OF ADMISSIONS", "DEPT OF REVENUE", "KEY BANK",      "ROOM & BOARD",
        "PIER 1 IMPORTS",       "STOP & SHOP",     "FLOOR & DECOR", "SUITE LIFE SPA",
        "FRONT DESK",           "OFFICE MANAGER",  "OFFICE DEPOT",
    };
    std::vector<std::vector<std::string>> oneLine, threeLines;
    for (std::size_t r = 0; r < made.size(); ++r) {
        const listgen::Record& m = made[r];
        // A street without a unit of its own, for the units beside it.
        const std::string street = std::to_string(100 + 7 * r) + " N MAIN ST";
        const std::string box = boxes[r % 20] + std::to_string(1000 + 37 * r);
        const std::string suite = "STE " + std::to_string(100 + r);
        std::array<std::string, 3> lines = {m.address, "", ""};
        std::string delivery = m.address;
        switch (r % 5) {
            case 1:
                lines = {m.address, box, ""};
                delivery = box;
                break;
            case 2:
                lines = {firms[r % 11], m.address, ""};
                break;
            case 3:
                lines = {street, "BLDG A", suite};
                delivery = street + " BLDG A " + suite;
                break;
            case 4:
                lines = {firms[r % 11], street, suite};
                delivery = street + " " + suite;
                break;
        }
        oneLine.push_back({m.name, delivery, m.city, m.state, m.zip});
        threeLines.push_back({m.name, lines[0], lines[1], lines[2], m.city, m.state, m.zip});
    }
    const std::vector<std::string> expected =
        barcodesAfter(listOf(oneLine, ',', "NAME,ADDRESS,CITY,STATE,ZIP+4"), listType::merge, 1, 5);
    ASSERT_EQ(expected.size(), made.size());
    for (const std::string& barcode : expected) ASSERT_TRUE(isBarcodeText(barcode)) << barcode;
    expectBarcodesOfAddressLines(threeLines, "NAME,ADDRESS1,ADDRESS2,ADDRESS3,CITY,STATE,ZIP+4",
                                 expected);
}

// The lines of a workbook cell (Alt+Enter) or of a dBase value holding line
// ends are lines of the address: a street over its unit, a C/O line over a
// box, each value barcoded as one line holding its delivery line with its
// unit, in an .xlsx, an .xls and a dBase list.
TEST(AddBarcodesRoad, TheLinesOfAWorkbookCellOrDbaseValueAreAddressLines) {
    struct Cell {
        std::string lines, delivery;
    };
    const std::vector<Cell> cells = {
        {"846 N MAIN ST\nAPT 12", "846 N MAIN ST APT 12"},
        {"C/O JOHN SMITH\nPO BOX 1009", "PO BOX 1009"},
        {"12 OAK AVE\r\nSTE 300", "12 OAK AVE STE 300"},
        {"OFFICE OF ADMISSIONS\n6600 N MILITARY TRL", "6600 N MILITARY TRL"},
        {"846 N MAIN ST\nBLDG A\nSTE 300", "846 N MAIN ST BLDG A STE 300"},
    };
    // A sheet or dBase list gets no column from a run: its barcodes go to its
    // own.
    const std::vector<std::string> header = {"NAME",  "ADDRESS", "CITY",
                                             "STATE", "ZIP+4",   "BARCODE"};
    // The barcodes a list of these addresses gets, one a record.
    auto barcodesOf = [&](const std::string& file, bool oneLine) {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t r = 0; r < cells.size(); ++r)
            rows.push_back({"P" + std::to_string(r), oneLine ? cells[r].delivery : cells[r].lines,
                            "ALLENTOWN", "PA", "18104-12" + std::to_string(10 + r), ""});
        RoadFixture f({{1, "1"}});
        const fs::path path = f.dir / file;
        std::vector<std::string> barcodes;
        if (path.extension() == ".dbf") {
            std::vector<zvtest::DbaseRecord> records;
            for (const auto& row : rows) records.push_back({row});
            f.write(file, zvtest::dbaseBytes({{"NAME", 10},
                                              {"ADDRESS", 50},
                                              {"CITY", 20},
                                              {"STATE", 2},
                                              {"ZIP", 10},
                                              {"BARCODE", 20}},
                                             records));
            barcodeWithoutAScreen(f, path);
            platform::tables::DbaseRecordSource written(path);
            written.checkLayout();
            for (std::size_t r = 0; r < cells.size(); ++r)
                barcodes.emplace_back(platform::text::trimmed(written.field(r, 5)));
            return barcodes;
        }
        if (!zvtest::writeMailWorkbook(path, header, rows)) {
            ADD_FAILURE() << "python3 with openpyxl and xlwt is needed for the workbooks";
            return barcodes;
        }
        barcodeWithoutAScreen(f, path);
        const auto sheet = platform::tables::openSheetWriter(path, 0);
        for (std::size_t r = 1; r <= cells.size(); ++r) barcodes.push_back(sheet->field(r, 5));
        return barcodes;
    };
    for (const char* file : {"list.xlsx", "list.xls", "list.dbf"}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> expected = barcodesOf(file, true);
        ASSERT_EQ(expected.size(), cells.size());
        for (const std::string& barcode : expected) EXPECT_TRUE(isBarcodeText(barcode)) << barcode;
        EXPECT_EQ(barcodesOf(file, false), expected);
    }
}

// A person's column of numbers in a list without names is no serial column,
// however many pieces this home has numbered: the customer numbers stay byte
// for byte, the serials go to a new column, and the run says why. The column
// a run added is found and refilled by the next run, also where the counter
// went on at 1 (or reached its top and goes on at 1 next).
TEST(AddBarcodesRoad, AListWithoutNamesKeepsThePersonsNumbersAndRefillsItsOwnSerials) {
    struct Case {
        const char* name;
        char separator;
        const char* nextSerial;                  // prefs.dat line 10 before the first run
        std::vector<std::string> custno;         // none: no such column
        std::vector<std::string> first, second;  // the serials of each run
        bool custnoLast = false;                 // after the ZIP code, not the name
    };
    const std::vector<std::string> custno = {"271828", "271829", "271830"};
    const std::vector<std::string> below = {"104500", "104501", "104502"};
    const std::vector<std::string> scattered = {"230117", "104877", "318002"};
    const std::vector<std::string> halfAMillion = {"500000", "500001", "500002"};
    const std::vector<std::string> andThree = {"500003", "500004", "500005"};
    const std::vector<Case> cases = {
        {"comma, a fresh home",
         ',',
         "000001",
         custno,
         {"000001", "000002", "000003"},
         {"000004", "000005", "000006"}},
        {"tab, a fresh home",
         '\t',
         "000001",
         custno,
         {"000001", "000002", "000003"},
         {"000004", "000005", "000006"}},
        {"comma, a home at 520",
         ',',
         "520",
         custno,
         {"000520", "000521", "000522"},
         {"000523", "000524", "000525"}},
        {"tab, a counter that goes on at 1",
         '\t',
         "999997",
         {},
         {"999997", "999998", "000001"},
         {"000002", "000003", "000004"}},
        {"comma, a counter that reaches its top",
         ',',
         "999996",
         {},
         {"999996", "999997", "999998"},
         {"000001", "000002", "000003"}},
        {"tab, a home past the customer numbers", '\t', "500000", below, halfAMillion, andThree},
        {"comma, a home past the customer numbers", ',', "500000", below, halfAMillion, andThree},
        {"tab, a home past scattered customer numbers", '\t', "500000", scattered, halfAMillion,
         andThree},
        {"comma, customer numbers last", ',', "500000", below, halfAMillion, andThree, true},
        {"tab, customer numbers last", '\t', "500000", below, halfAMillion, andThree, true},
        {"comma, scattered customer numbers last", ',', "500000", scattered, halfAMillion, andThree,
         true},
        {"a home that numbered a list without customer numbers",
         '\t',
         "500000",
         {},
         halfAMillion,
         andThree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f({{1, "0"}, {9, "123456789"}, {10, c.nextSerial}, {19, "0"}});
        const std::vector<std::string> lines = addressLines(c.separator, c.custno, c.custnoLast);
        const fs::path list = f.write("custno.txt", joined(lines));
        const std::string_view type = c.separator == ',' ? listType::comma : listType::tab;
        const std::size_t own = c.custno.empty() ? 5 : 6;
        const std::string leftAlone =
            c.custno.empty()
                ? std::string("(nothing)")
                : "lumatag information: Lumatag leaves the field \"field " +
                      std::string(c.custnoLast ? "6" : "2") + "\" as it is: it holds \"" +
                      c.custno[0] + "\" (record 1), not a serial number Lumatag wrote.";
        for (const auto* serials : {&c.first, &c.second}) {
            const bool second = serials == &c.second;
            SCOPED_TRACE(second ? "the second run" : "the first run");
            const std::string said = barcodeWithoutAScreen(f, list);
            EXPECT_EQ(said.find(leftAlone) != std::string::npos, !c.custno.empty()) << said;
            const TextList after = TextList::load(list);
            const auto fields = fieldsOfLines(list, type);
            ASSERT_EQ(fields.size(), 3u);
            for (std::size_t r = 0; r < 3; ++r) {
                // The person's line stays as it was, the run's columns after it.
                EXPECT_EQ(after.at(r).substr(0, lines[r].size() + 1), lines[r] + c.separator);
                ASSERT_EQ(fields[r].size(), own + 2) << after.at(r);
                EXPECT_TRUE(isBarcodeText(fields[r][own])) << after.at(r);
                EXPECT_EQ(fields[r][own + 1], (*serials)[r]) << after.at(r);
            }
        }
    }
}

// A person's record numbers after barcodes in a list without names are the
// person's, however they stand in order: after the barcodes of a run that
// numbered the pieces, in place of its serials, and after barcodes made with
// a fixed serial, which add no serial column. The next run keeps every
// number, refills the barcodes and puts its serials in a column of their
// own; the list as a run left it is refilled with no column added.
TEST(AddBarcodesRoad, AListWithoutNamesKeepsRecordNumbersAfterItsBarcodes) {
    const std::vector<listgen::Record> made = wholeZipRecords(30, 17);
    struct Case {
        const char* name;
        char separator;
        const char* mailerId;
        bool fixedSerial;  // the first run gave every barcode one serial
    };
    const std::vector<Case> cases = {
        {"comma, numbered with 6-digit serials", ',', "123456789", false},
        {"tab, numbered with 6-digit serials", '\t', "123456789", false},
        {"tab, numbered with 9-digit serials", '\t', "123456", false},
        {"comma, a fixed 6-digit serial", ',', "123456789", true},
        {"tab, a fixed 9-digit serial", '\t', "123456", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view type = c.separator == ',' ? listType::comma : listType::tab;
        const std::size_t digits = std::string_view(c.mailerId).size() == 9 ? 6 : 9;
        std::vector<std::vector<std::string>> records;
        for (const listgen::Record& m : made)
            records.push_back({m.name, m.address, m.city, m.state, m.zip});
        const std::string bytes = listOf(records, c.separator);
        auto numbering = [&] {
            return std::make_unique<RoadFixture>(
                std::map<std::size_t, std::string>{{1, "0"}, {9, c.mailerId}, {19, "0"}});
        };
        // The first run.
        std::unique_ptr<RoadFixture> f =
            c.fixedSerial ? std::make_unique<RoadFixture>(std::map<std::size_t, std::string>{
                                {1, "0"}, {9, c.mailerId}, {19, "2"}, {20, "1"}})
                          : numbering();
        fs::path list = f->write("list.txt", bytes);
        barcodeWithoutAScreen(*f, list);
        auto fields = fieldsOfLines(list, type);
        ASSERT_EQ(fields.size(), made.size());
        ASSERT_EQ(fields[0].size(), c.fixedSerial ? 6u : 7u);
        if (!c.fixedSerial) {
            // The list as the run left it: its own columns are filled again.
            const std::string left = platform::text::readFileBytes(list);
            f = numbering();
            list = f->write("list.txt", left);
            barcodeWithoutAScreen(*f, list);
            fields = fieldsOfLines(list, type);
            for (const auto& record : fields) ASSERT_EQ(record.size(), 7u);
            EXPECT_EQ(fields[1][6], std::string(digits - 1, '0') + "2");
        }
        // The person's record numbers, in place of the serials or after the
        // barcodes.
        std::vector<std::string> numbers;
        const long long first = digits == 6 ? 100001 : 100000001;
        for (std::size_t r = 0; r < fields.size(); ++r) {
            numbers.push_back(std::to_string(first + static_cast<long long>(r)));
            fields[r].resize(6);
            fields[r].push_back(numbers.back());
        }
        f = numbering();
        list = f->write("list.txt", listOf(fields, c.separator));
        const std::string said = barcodeWithoutAScreen(*f, list);
        const auto after = fieldsOfLines(list, type);
        ASSERT_EQ(after.size(), fields.size());
        for (std::size_t r = 0; r < after.size(); ++r) {
            ASSERT_EQ(after[r].size(), 8u) << said;
            EXPECT_EQ(std::vector<std::string>(after[r].begin(), after[r].begin() + 5),
                      std::vector<std::string>(fields[r].begin(), fields[r].begin() + 5));
            EXPECT_TRUE(isBarcodeText(after[r][5]));
            EXPECT_EQ(after[r][6], numbers[r]);
            EXPECT_EQ(after[r][7], std::string(digits - std::to_string(r + 1).size(), '0') +
                                       std::to_string(r + 1));
        }
        // The serials now stand after the person's numbers, not right after
        // the barcodes, and then zalvort's sort adds its columns after them:
        // the next runs refill the serials there and add nothing.
        for (int run = 0; run < 2; ++run) {
            auto left = fieldsOfLines(list, type);
            if (run == 1)
                for (auto& record : left) record.insert(record.end(), {"00001", "00002"});
            f = numbering();
            list = f->write("list.txt", listOf(left, c.separator));
            const std::string again = barcodeWithoutAScreen(*f, list);
            const auto refilled = fieldsOfLines(list, type);
            ASSERT_EQ(refilled.size(), fields.size());
            for (std::size_t r = 0; r < refilled.size(); ++r) {
                ASSERT_EQ(refilled[r].size(), run == 1 ? 10u : 8u) << again;
                EXPECT_EQ(refilled[r][6], numbers[r]);
                EXPECT_TRUE(isSerialOfBarcode(refilled[r][7], refilled[r][5]));
            }
        }
    }
}

// A record whose line holds a field too many, or in a bar list too few, on
// any line after the second, gets no barcode, is named with its line and
// keeps its line byte for byte; a line short of its last fields reads with
// them empty. Every other record is barcoded as it would be without it, its
// barcode under the list's new column. Line 2 is still compared with line 1
// when the list is opened, and refused.
TEST(AddBarcodesRoad, ALineOfAnotherFieldCountIsSkippedNamedAndLeftAsItWas) {
    struct Case {
        const char* what;
        std::string_view type;
        std::map<std::size_t, std::string> lines;  // line number (from 1): its new text
        std::string named;                         // what the run says of them; "" nothing
        bool blankLastLine = false;
    };
    const std::vector<Case> cases = {
        {"comma, a comma after the name on a late line",
         listType::comma,
         {{30, "Smith, Al,1 Main St,ALBANY,NY,12203-1234"}},
         "1 record whose line does not hold the list's 5 fields was skipped, its line left as it "
         "was: line 30."},
        {"tab, a field too many and one cut short",
         listType::tab,
         {{7, "Al\t\t1 Main St\tALBANY\tNY\t12203-1234"}, {33, "Bo\t2 Main St"}},
         "1 record whose line does not hold the list's 5 fields was skipped, its line left as it "
         "was: line 7."},
        {"bar, its final bar before an empty last field, and one too many",
         listType::bar,
         {{3, "Al|1 Main St|ALBANY|NY|"}, {41, "Bo|2 Main St|TROY|NY|12180-1234||"}},
         "its line left as it was: line 41."},
        {"bar, cut short without its final bar",
         listType::bar,
         {{3, "Al|1 Main St|ALBANY"}},
         "its line left as it was: line 3."},
        {"bar, without its final bar",
         listType::bar,
         {{3, "Al|1 Main St|ALBANY|NY|12203-1234"}},
         ""},
        {"merge, the last line cut short", listType::merge, {{41, "Cy,3 Main St"}}, ""},
        {"merge, a quote no line closes",
         listType::merge,
         {{30, "Al,\"1 Main St,ALBANY,NY,12203-1234"}},
         "its line left as it was: line 30."},
        {"comma, a cell of two lines whose record holds a field too many",
         listType::comma,
         {{30, "Al,\"1 Main St"}, {31, "Rear\",x,ALBANY,NY,12203-1234"}},
         "their lines left as they were: lines 30 and 31."},
        {"a quoted field holds a comma",
         listType::comma,
         {{30, "\"Smith, Al\",1 Main St,ALBANY,NY,12203-1234"}},
         ""},
        {"a name of the Windows-1252 letters \xD3 or \xD2 before a quoted comma",
         listType::comma,
         {{30, "\xD3scar Ruiz,\"1 Main St, Apt 2\",ALBANY,NY,12203-1234"},
          {31, "\xD2lga Ruiz,\"2 Main St, Apt 2\",TROY,NY,12180-1234"}},
         ""},
        {"a blank last line", listType::merge, {}, "", true},
        {"line 2 of a tab list", listType::tab, {{2, "Al\t1 Main St"}}, ""},
        {"line 2 of a bar list", listType::bar, {{2, "Al||1 Main St|ALBANY|NY|12203-1234|"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bar = c.type == listType::bar;
        auto line = [&](const std::vector<std::string>& fields) {
            return zvtest::textLine(c.type, fields);
        };
        std::vector<std::string> lines;
        const bool named = zalvort::input::hasHeaderLine(c.type);
        if (named) lines.push_back(line({"NAME", "ADDRESS", "CITY", "STATE", "ZIP"}));
        for (int i = 0; i < 40; ++i)
            lines.push_back(
                line({"Person " + std::to_string(i), std::to_string(i + 1) + " Main St",
                      i % 2 ? "TROY" : "ALBANY", "NY", i % 2 ? "12180-1234" : "12203-1234"}));
        for (const auto& [number, text] : c.lines) lines.at(number - 1) = text;
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        if (c.blankLastLine) bytes += "\r\n";
        RoadFixture f({{1, "1"}});
        const fs::path list = f.write("list.txt", bytes);

        if (c.lines.count(2)) {
            f.arguments({list.string(), "NOWARN"});
            std::ostringstream out;
            platform::ui::ConsoleUi console(out, "lumatag");
            BarcodeProgress progress(console);
            RoadContext road{console,       f.settings,
                             f.commandLine, f.picker,
                             progress,      [](AddressList&, const FieldRoles&) { return true; }};
            EXPECT_FALSE(openAddressList(road));
            EXPECT_NE(out.str().find("Lumatag cannot read this kind of file. Line 2 of list.txt "
                                     "holds "),
                      std::string::npos)
                << out.str();
            EXPECT_EQ(platform::text::readFileBytes(list), bytes);
            continue;
        }
        const std::string said = barcodeWithoutAScreen(f, list);
        if (c.named.empty())
            EXPECT_EQ(said.find("hold the list's"), std::string::npos) << said;
        else
            EXPECT_NE(said.find(c.named), std::string::npos) << said;

        const std::string after = platform::text::readFileBytes(list);
        const std::vector<std::string> written = platform::text::splitLines(after);
        ASSERT_EQ(written.size(), lines.size() + (c.blankLastLine ? 1 : 0)) << after;
        // A blank line is no record: nothing is added to it.
        if (c.blankLastLine) {
            EXPECT_TRUE(after.ends_with("\r\n\r\n"));
            EXPECT_EQ(written.back(), "");
        }
        std::vector<std::string> fields, lineFields;
        for (std::size_t n = named ? 1 : 0; n < lines.size(); ++n) {
            // A line that opens a quote, or closes the one the line before
            // it opened (the cases join no lines that hold the fields).
            const bool quoteLeftOpen =
                c.type != listType::tab && c.type != listType::bar &&
                (platform::tables::openQuoteOf(lines[n]) ||
                 (n > 0 && platform::tables::openQuoteOf(lines[n - 1]) &&
                  !platform::tables::openQuoteOf(lines[n - 1] + "\r\n" + lines[n])));
            if (quoteLeftOpen || platform::tables::fieldCountMisfits(c.type, 5, lines[n])) {
                EXPECT_EQ(written[n], lines[n]);
                continue;
            }
            // The person's line stays as it was, the fields it lacked empty
            // and the barcode after them.
            EXPECT_FALSE(platform::tables::fieldCountDiffers(c.type, 6, written[n])) << written[n];
            platform::tables::splitRecord(c.type, 6, written[n], fields);
            platform::tables::splitRecord(c.type, 5, lines[n], lineFields);
            EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5),
                      std::vector<std::string>(lineFields.begin(), lineFields.begin() + 5))
                << written[n];
            const std::size_t lacked = bar && lines[n].ends_with('|') ? 1 : 0;
            EXPECT_TRUE(written[n].starts_with(lines[n].substr(0, lines[n].size() - lacked)))
                << written[n];
            // A record without its ZIP code gets no barcode.
            EXPECT_EQ(isBarcodeText(fields[5]), !lineFields[4].empty()) << written[n];
        }
    }
}

// Lists as office programs write them take as many barcodes as the same
// lists written whole: a spreadsheet's lines without the separators of empty
// last cells (comma and tab), a bar list with a bar only between fields whose
// lines without a phone end with the bar before it (also on line 2), and a
// cell of two lines in a comma or tab list, read as one record whose address holds
// the break. No line is named for its field count, and each barcode stands
// under the list's new column, after the fields a line lacked.
TEST(AddBarcodesRoad, ListsAsOfficeProgramsWriteThemTakeTheBarcodesOfTheirWholeForm) {
    for (const zvtest::OfficeListCase& c : zvtest::officeListCases()) {
        SCOPED_TRACE(c.what);
        std::map<bool, int> made;
        for (const bool whole : {true, false}) {
            const zvtest::OfficeListStyle& style = whole ? c.whole : c.style;
            RoadFixture f({{1, "1"}});
            const std::string text = zvtest::officeListOf(c, style);
            const fs::path list = f.write("list.txt", text);
            const std::string said = barcodeWithoutAScreen(f, list);
            EXPECT_EQ(said.find("hold the list's"), std::string::npos) << said;
            const std::size_t added = said.find(" barcodes have been added");
            ASSERT_NE(added, std::string::npos) << said;
            made[whole] = std::stoi(said.substr(said.rfind(' ', added - 1) + 1));

            const std::string type =
                zalvort::input::listTypeOfFirstLine(text.substr(0, text.find('\r')));
            const bool names = zalvort::input::hasHeaderLine(type);
            const platform::tables::TextRecordSource written(
                platform::tables::TextLines(platform::text::readFileBytes(list)), type, 7, names);
            std::vector<std::string> fields;
            for (std::size_t r = 0; r < written.recordCount(); ++r) {
                EXPECT_FALSE(platform::tables::fieldCountDiffers(type, 7, written.recordLine(r)))
                    << written.recordLine(r);
                written.readFields(r, 7, fields);
                if (fields[0] == "NAME") continue;
                EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6),
                          zvtest::officeRecordRead(fields, style));
                EXPECT_TRUE(isBarcodeText(fields[6])) << written.recordLine(r);
            }
        }
        EXPECT_EQ(made[false], made[true]);
        EXPECT_EQ(made[true], c.records - (c.noPhoneOnLine2 ? 2 : 0));
    }
}

// Barcoded again, a list keeps the column its first run added: what a line of
// other fields holds under it is the person's, and no reason for a new one.
TEST(AddBarcodesRoad, ALineOfAnotherFieldCountLeavesTheAddedColumnToTheNextRun) {
    std::string bytes = "NAME,ADDRESS,CITY,STATE,ZIP\r\n";
    const std::string other = "Al,Jr,Sr,1 Main St,ALBANY,NY,12203-1234";
    for (int i = 0; i < 10; ++i) {
        bytes += i == 4 ? other
                        : "Person " + std::to_string(i) + "," + std::to_string(i + 1) +
                              " Main St,ALBANY,NY,12203-1234";
        bytes += "\r\n";
    }
    RoadFixture f({{1, "1"}});
    const fs::path list = f.write("list.txt", bytes);
    barcodeWithoutAScreen(f, list);
    const std::string said = barcodeWithoutAScreen(f, list);
    EXPECT_NE(said.find("list's 6 fields was skipped, its line left as it was: line 6."),
              std::string::npos)
        << said;
    const std::vector<std::string> written =
        platform::text::splitLines(platform::text::readFileBytes(list));
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(written[0], "NAME,ADDRESS,CITY,STATE,ZIP,barcode");
    EXPECT_EQ(written[5], other);
}

TEST(BarcodeProgress, StepsShowTraysTurningIntoSacksAndTheRoadEndHidesThem) {
    RoadFixture f;
    f.progress.showDocument("/x/My List.TXT");
    EXPECT_EQ(f.progress.state().activity, "Calculating Barcodes For");
    EXPECT_EQ(f.progress.state().fileName, "my list.txt");
    f.progress.showBarcodeProgressStep(5);
    f.progress.showBarcodeProgressStep(0);
    EXPECT_EQ(f.ui.ticks(), 2);
    EXPECT_EQ(f.ui.progress().back().step, 0);
    f.progress.endRoad();
    EXPECT_FALSE(f.ui.progress().back().visible);
    EXPECT_FALSE(f.ui.progress().back().stepShown);
    EXPECT_FALSE(f.ui.progress().back().readingSheet);
}

}  // namespace
}  // namespace lumatag::app::test
