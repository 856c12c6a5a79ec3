#include "lumatag/app/barcode_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "lumatag/app/postnet.h"
#include "lumatag/app/verify_dlog.h"
#include "lumatag/imb/tracking_code.h"
#include "platform/tables/access_database.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/text_record_source.h"
#include "platform/tables/xls_writer.h"
#include "platform/text/atomic_file.h"
#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/ui/console_ui.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/tables/memory_source.h"
#include "tests/support/needed_here.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/waiting_run.h"
#include "tests/support/zint_reads.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/list_types.h"
#include "zalvort/input/workbook_source.h"

namespace lumatag::app::test {
namespace {

namespace listType = zalvort::input::listType;

// Test fixture on RoadFixture that opens each kind of list as the road would. It fills an
// AddressList's file name, type, field and record counts and record source, then runs the barcode
// writer with the fixture's Ui, settings, command line and progress. The terminal stream collects
// what a run without its boxes prints, and it keeps growing across the runs of one Writer.
struct Writer : RoadFixture {
    using RoadFixture::RoadFixture;

    // Writes bytes under name into the fixture folder and counts the fields from the first two
    // lines by the type's own rules. It then loads every line into a TextRecordSource, telling it
    // whether the type has a header line. The record count comes from that source.
    AddressList textList(const std::string& name, const std::string& bytes, std::string_view type) {
        AddressList list;
        list.listFileName = write(name, bytes).string();
        list.listFileType = std::string(type);
        // A list of one record counts its fields by that record alone.
        auto lines = platform::tables::readFirstLines(list.listFileName, 2);
        if (lines.size() < 2) lines.push_back(lines.front());
        list.fields = zalvort::input::countFields(type, lines[0], lines[1], ui, "Lumatag");
        auto source = std::make_unique<platform::tables::TextRecordSource>(
            platform::tables::TextLines::load(list.listFileName), type,
            static_cast<std::size_t>(list.fields), zalvort::input::hasHeaderLine(type));
        // The count is read while the source is still held here, before it is moved into the list
        // and this pointer is left empty.
        list.records = static_cast<int>(source->recordCount());
        list.source = std::move(source);
        return list;
    }

    // Writes bytes as list.dbf and opens it with a DbaseRecordSource. The layout check runs before
    // the counts are read, the same order the tests follow when they reopen a table after a run.
    AddressList dbaseList(const std::string& bytes) {
        AddressList list;
        list.listFileName = write("list.dbf", bytes).string();
        list.listFileType = std::string(listType::dbase);
        auto source =
            std::make_unique<platform::tables::DbaseRecordSource>(fs::path(list.listFileName));
        source->checkLayout();
        list.fields = static_cast<int>(source->fieldCount());
        list.records = static_cast<int>(source->recordCount());
        list.source = std::move(source);
        return list;
    }

    // A copy of a workbook or database fixture opened as the road opens it.
    AddressList workbookList(const fs::path& fixture, bool excel, const std::string& name) {
        AddressList list;
        // The fixture is copied into the fixture folder so that a run changes only the copy.
        // copy_file carries over the source's permissions, so owner write is added for the run to
        // be able to save.
        const fs::path path = dir / fixture.filename();
        fs::copy_file(fixture, path);
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        list.listFileName = path.string();
        list.listFileType = std::string(excel ? listType::excel : listType::access);
        // Opens the copy at the named sheet or table. The index found goes to the sheet index for
        // a workbook and to the table index for Access, and the other index is left as it was.
        zalvort::input::OpenedWorkbook opened = openWorkbook(path, excel, name);
        (excel ? list.listSheetIndex : list.accessTableIndex) = opened.index;
        list.fields = static_cast<int>(opened.source->fieldCount());
        list.records = static_cast<int>(opened.source->recordCount());
        // Field names are kept so that column() can look a field up by its name.
        list.fieldNames = opened.source->fieldNames();
        list.source = std::move(opened.source);
        return list;
    }
    AddressList sheetList(const std::string& fixture) {
        // A copy of a workbook fixture, opened at its sheet named Addresses.
        return workbookList(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / fixture,
                            true, "Addresses");
    }
    // A table of the Access fixture, or nothing when the fixtures are not
    // there. No customer has a 9-digit ZIP code; the employees in the USA
    // have one in their postal code and extension.
    std::optional<AddressList> accessList(const std::string& table = "Customers") {
        // Callers skip their case on nullopt and give noAccessFixture() as the reason.
        if (!fs::exists(accessFixture())) return std::nullopt;
        return workbookList(accessFixture(), false, table);
    }
    static fs::path accessFixture() {
        return fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
    }
    // Why a case on the Access fixture cannot run here.
    static std::string noAccessFixture() {
        return "no Access fixture at " + accessFixture().string();
    }
    // Returns the index of name among the list's field names. A name that is not there gives the
    // number of names, one past the last field, rather than -1.
    static int column(const AddressList& list, const std::string& name) {
        const auto& f = list.fieldNames;
        return static_cast<int>(std::find(f.begin(), f.end(), name) - f.begin());
    }

    // Runs the barcode writer once on list with the given roles. An empty openWriter leaves the
    // writer to open the list its own way, and the terminal stream gets whatever the run prints in
    // place of boxes. Returns whether the run succeeded.
    bool run(AddressList& list, const Roles& roles, BarcodeRun::OpenWriter openWriter = {}) {
        return addBarcodesToList(
            list, rolesOf(roles),
            BarcodeRun{ui, settings, commandLine, progress, openWriter, &terminal});
    }
    // What a NOSTOP run said on the terminal in place of its boxes.
    std::ostringstream terminal;

    // Reads the whole file as bytes, so line ends, quotes and padding are compared exactly.
    std::string read(const std::string& path) { return platform::text::readFileBytes(path); }
    std::string line10() { return TextList::load(dir / "prefs.dat").at(10); }
    // Text of the last message shown, or empty when nothing was shown.
    std::string closing() { return ui.shown().empty() ? std::string() : ui.shown().back().text; }
};

const std::string postnetOf(const std::string& zip, const std::string& dp) {
    return postnetText("/", zip, dp);
}

// One text-list case: the prefs.dat lines to set, the list's type and bytes, and the roles given
// to the run.
struct TextCase {
    const char* name;
    std::string_view type;
    std::map<std::size_t, std::string> prefs;
    std::string list;
    Roles roles;
    std::string expected;  // the list afterwards
    const char* message;   // the closing message
};

// Each case traces one record rule. In the first, Ann's dp 5 is padded to 05, while Bob's
// five-digit ZIP and Cy's three-digit dp are each skipped and counted once. In the second, the
// merge header gains a barcode name and dp 12 comes from the address. In the third, dp 127 passes
// its check digit, and Bob's 128 does not, so his old barcode is cleared. In the fourth, a ZIP
// with spaces around it still makes a barcode, and with no address or dp field the delivery point
// is 99.
TEST(BarcodesIntoTextLists, EachListTypeGetsItsLineForm) {
    const std::vector<TextCase> cases = {
        {"tab list without a barcode field, Postnet, delivery points from a field",
         listType::tab,
         {{1, "1"}},
         "Ann\t021341234\t5\r\nBob\t02134\t12\r\nCy\t021341234\t123\r\n",
         {.zip9 = 1, .dp = 2},
         "Ann\t021341234\t5\t" + postnetOf("021341234", "05") + "\r\nBob\t02134\t12\t\r\n" +
             "Cy\t021341234\t123\t\r\n",
         "1 barcodes have been added to list.txt.\n1 records had blank or improper zip codes and "
         "were skipped.\n1 records had blank or improper delivery point codes and were skipped."},
        {"merge list without a barcode field gets the name in its header",
         listType::merge,
         {{1, "1"}},
         "NAME,ADDRESS,ZIP\r\nAnn,12 Oak St,02134-1234\r\n",
         {.zip9 = 2, .address = 1},
         "NAME,ADDRESS,ZIP,barcode\r\nAnn,12 Oak St,02134-1234,\"" + postnetOf("021341234", "12") +
             "\"\r\n",
         "1 barcodes have been added to list.txt."},
        {"a correct check digit in a dp field; the frame bar changes nothing",
         listType::comma,
         {{1, "1"}, {4, "S"}},
         "\"Ann\",\"02134\",\"1234\",\"127\",\"old\"\r\n"
         "\"Bob\",\"02134\",\"1234\",\"128\",\"old\"\r\n",
         {.zip5 = 1, .zip4 = 2, .dp = 3, .barcode = 4},
         "\"Ann\",\"02134\",\"1234\",\"127\",\"" + postnetText("S", "021341234", "12") +
             "\"\r\n\"Bob\",\"02134\",\"1234\",\"128\",\"\"\r\n",
         "1 barcodes have been added to list.txt.\n1 records had blank or improper delivery point "
         "codes and were skipped."},
        {"bar list: the barcode in its field, other bytes kept",
         listType::bar,
         {{1, "1"}},
         "NAME|ZIP|BARCODE|\r\nAnn| 02134-1234 |x|\r\n",
         {.zip9 = 1, .barcode = 2},
         "NAME|ZIP|BARCODE|\r\nAnn| 02134-1234 |" + postnetOf("021341234", "99") + "|\r\n",
         "1 barcodes have been added to list.txt."},
    };
    // Each case gets a new Writer, so its folder and prefs.dat start fresh.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f(c.prefs);
        AddressList list = f.textList("List.txt", c.list, c.type);
        EXPECT_TRUE(f.run(list, c.roles));
        EXPECT_EQ(f.read(list.listFileName), c.expected);
        EXPECT_EQ(f.closing(), c.message);
    }
}

struct SerialCase {
    const char* name;
    std::string mailerId;
    std::string option;  // line 19
    std::string next;    // line 10
    std::vector<std::string> serials;
    std::string nextAfter;
    int serialSkips;
    // The next serial is put into prefs.dat only after the start (which
    // refuses one too long), as a hand edit during the run would: the writer
    // numbers from the file as it is when it writes.
    bool putAfterStart;
};

TEST(BarcodesIntoTextLists, SerialNumbersAreNumberedPaddedAndWrapped) {
    const std::vector<SerialCase> cases = {
        {"9-digit mailer ID: one below the limit is followed by 1",
         "123456789",
         "0",
         "999998",
         {"999998", "000001", "000002"},
         "3",
         0,
         false},
        {"a start at the limit is used once, then 1",
         "123456789",
         "0",
         "999999",
         {"999999", "000001", "000002"},
         "3",
         0,
         false},
        {"6-digit mailer ID pads to 9",
         "123456",
         "0",
         "7",
         {"000000007", "000000008", "000000009"},
         "10",
         0,
         false},
        {"6-digit mailer ID wraps at 999999999",
         "123456",
         "0",
         "999999998",
         {"999999998", "000000001", "000000002"},
         "3",
         0,
         false},
        {"a serial too long for the tracking code, edited in after the start, gets no barcode, "
         "then wraps",
         "123456789",
         "0",
         "1234567",
         {"1234567", "000001", "000002"},
         "3",
         1,
         true},
    };
    // Three records, each with an address and a 9-digit ZIP, so every record can make a barcode.
    const std::string bytes =
        "Ann,12 Oak St,02134-1234\r\nBob,14 Oak St,02134-1235\r\n"
        "Cy,16 Oak St,02134-1236\r\n";
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f({{1, "0"}, {9, c.mailerId}, {10, c.putAfterStart ? "1" : c.next}, {19, c.option}});
        // The serial that is too long is written only into prefs.dat on disk, after the Writer has
        // loaded its settings.
        if (c.putAfterStart) {
            TextList prefs = TextList::load(f.dir / "prefs.dat");
            prefs.set(10, c.next);
            prefs.save(f.dir / "prefs.dat");
        }
        AddressList list = f.textList("list.csv", bytes, listType::comma);
        ASSERT_TRUE(f.run(list, {.zip9 = 2, .address = 1}));
        // Only a text list's lines are read back. Any other type gives no lines and fails the
        // count below.
        const TextList out("out", zalvort::input::isAsciiType(list.listFileType)
                                      ? TextList::load(list.listFileName).lines()
                                      : std::vector<std::string>{});
        ASSERT_EQ(out.count(), 3u);
        for (std::size_t r = 0; r < 3; ++r) {
            const std::string& line = out.at(r);
            // Added fields of a comma list are quoted.
            EXPECT_TRUE(line.ends_with(",\"" + c.serials[r] + "\"")) << line;
            // The first serialSkips records have no barcode, which shows as an empty quoted field
            // before their serial. Every later record has no such empty field.
            const bool barcode = r >= static_cast<std::size_t>(c.serialSkips);
            EXPECT_EQ(line.find(",\"\",") == std::string::npos, barcode) << line;
        }
        EXPECT_EQ(f.line10(), c.nextAfter);
        EXPECT_EQ(f.settings.prefsList.at(10), c.nextAfter);
        // Only a case with skips expects the count of improper serials in a message.
        if (c.serialSkips) {
            EXPECT_TRUE(f.ui.sawMessageContaining(std::to_string(c.serialSkips) +
                                                  " records had blank or improper serial numbers"));
        }
    }
}

// Another run numbering pieces holds the data folder: the run waits for it
// through the Ui (a window keeps painting and offers a Cancel), numbers from
// what the other left once it lets go, and writes nothing when the person
// gives up.
TEST(BarcodesIntoTextLists, ARunNumberingPiecesWaitsThroughTheUiForAnotherRun) {
    const std::string bytes = "Ann,12 Oak St,02134-1234\r\nBob,14 Oak St,02134-1235\r\n";
    // Both ways a wait can end run on the same list: the person gives up, or the other run lets
    // go.
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        Writer f({{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}});
        AddressList list = f.textList("list.csv", bytes, listType::comma);
        // This lock on the data folder stands for the other run. The writer must wait for it
        // before it numbers any piece.
        auto other = platform::text::FolderLock::tryLock(f.settings.dataDir);
        ASSERT_TRUE(other);
        f.ui.onBusyWait([&](const std::string&) {
            if (f.ui.busyWaits().size() < 3) return true;
            if (givenUp) return false;
            // The other run leaves its next number behind as it lets go.
            TextList prefs = TextList::load(f.dir / "prefs.dat");
            prefs.set(10, "40");
            prefs.save(f.dir / "prefs.dat");
            other.reset();
            return true;
        });
        // Letting go ends in a successful run, giving up in a failed one.
        EXPECT_EQ(f.run(list, {.zip9 = 2, .address = 1}), !givenUp);
        ASSERT_EQ(f.ui.busyWaits().size(), 3u);
        EXPECT_EQ(f.ui.busyWaits()[0],
                  "Another Lumatag run is numbering mailpieces. Lumatag waits for it to finish, "
                  "at most two minutes.");
        // One busy window was opened and closed, however many waits it showed.
        EXPECT_EQ(f.ui.busyWaitsEnded(), 1);
        if (givenUp) {
            EXPECT_EQ(f.read(list.listFileName), bytes);
            EXPECT_EQ(f.line10(), "7");
            // Giving up is the person's own choice: nothing more is said.
            EXPECT_TRUE(f.ui.shown().empty());
        } else {
            EXPECT_NE(f.read(list.listFileName).find("\"000040\""), std::string::npos);
            EXPECT_EQ(f.line10(), "42");
        }
    }
}

TEST(BarcodesIntoTextLists, ASecondRunRewritesTheColumnsTheFirstAdded) {
    // The second run is told of no barcode or serial field, as when a person
    // leaves the boxes blank: the columns are found by the names they were
    // given, in a merge and in a bar list.
    struct Case {
        std::string_view type;
        std::string bytes;
        std::string header;
    };
    // Each header shows the columns the first run adds, under the names the second run must find
    // them by.
    const std::vector<Case> cases = {
        {listType::merge,
         "NAME,ADDRESS,ZIP\r\nAnn,12 Oak St,02134-1234\r\nBob,14 Oak St,02134-1235\r\n",
         "NAME,ADDRESS,ZIP,barcode,serial"},
        {listType::bar,
         "NAME|ADDRESS|ZIP|\r\nAnn|12 Oak St|02134-1234|\r\nBob|14 Oak St|02134-1235|\r\n",
         "NAME|ADDRESS|ZIP|barcode|serial|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Writer f({{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}});
        std::string firstBarcodes;
        // The second run reads back the list the first run wrote, barcodes and serials included,
        // and uses the same roles.
        for (int run = 0; run < 2; ++run) {
            AddressList list = f.textList(
                "list.txt", run == 0 ? c.bytes : f.read((f.dir / "list.txt").string()), c.type);
            ASSERT_TRUE(f.run(list, {.zip9 = 2, .address = 1}));
            // The first run's output is kept so that its barcodes can be looked for later.
            if (run == 0) firstBarcodes = f.read(list.listFileName);
        }
        const TextList out = TextList::load(f.dir / "list.txt");
        const TextList first("first", platform::text::splitLines(firstBarcodes));
        ASSERT_EQ(out.count(), 3u);
        EXPECT_EQ(out.at(0), c.header);
        // The second run's serials, 9 and 10, each once.
        const std::string cut = c.type == listType::bar ? "|" : ",";
        for (std::size_t r = 1; r <= 2; ++r) {
            // The first run numbered 7 and 8, so the second gives 9 and 10, and neither old serial
            // may remain.
            const std::string serial = r == 1 ? "000009" : "000010";
            const std::string& line = out.at(r);
            EXPECT_EQ(std::count(line.begin(), line.end(), cut[0]),
                      std::count(c.header.begin(), c.header.end(), cut[0]))
                << line;
            EXPECT_NE(line.find(serial), std::string::npos) << line;
            EXPECT_EQ(line.find(r == 1 ? "000007" : "000008"), std::string::npos) << line;
            // The first run's barcode (65 bar letters) is gone.
            const std::size_t bars = first.at(r).find_first_of("ADFT", first.at(r).find("02134"));
            ASSERT_NE(bars, std::string::npos);
            EXPECT_EQ(line.find(first.at(r).substr(bars, 65)), std::string::npos) << line;
        }
        // Four serials were handed out over both runs, 7 to 10, so 11 is next.
        EXPECT_EQ(f.line10(), "11");
    }
}

// A merge list under `header` (name, address, ZIP and one more field) whose
// records hold `own` in the last field.
std::string listWithAField(const std::string& header, const std::vector<std::string>& own) {
    // Record n is named Pn, lives at 12 plus 2n Oak St and has ZIP 02134-123n. For n = 2 that is
    // P2,16 Oak St,02134-1232. Callers pass three values, which keeps n to one digit and the ZIP
    // to nine digits.
    std::string bytes = header + "\r\n";
    for (std::size_t n = 0; n < own.size(); ++n)
        bytes += "P" + std::to_string(n) + "," + std::to_string(12 + 2 * n) + " Oak St,02134-123" +
                 std::to_string(n) + "," + own[n] + "\r\n";
    return bytes;
}

// The fields of a line of such a list after a run, six at most.
std::vector<std::string> mergeFields(const std::string& line) {
    std::vector<std::string> fields;
    // Splitting stops at six fields: name, address and ZIP, the list's own field, and the two
    // columns a run may add.
    platform::tables::splitRecord(listType::merge, 6, line, fields);
    return fields;
}

// withOwnColumns gives the barcode or serial role to the column of that name only when its values
// look like a run's. In each case 3 and 4 are the barcode and serial columns, and -1 means the
// role got no column.
TEST(BarcodesIntoTextLists, OnlyAColumnAnEarlierRunFilledIsFoundByItsName) {
    // Sixty-five bar letters, the length of a run's Intelligent Mail barcode. The wrong-length
    // case cuts one letter off.
    const std::string imb = std::string(30, 'A') + std::string(20, 'D') + std::string(15, 'T');
    const std::string postnet = postnetOf("021341234", "12");
    std::string badCheck = postnetText("", "021341234", "12");
    // Changes the last digit, with 9 wrapping to 0, so the twelve digits no longer make a Postnet
    // text.
    badCheck.back() = badCheck.back() == '9' ? '0' : static_cast<char>(badCheck.back() + 1);
    struct Case {
        const char* name;
        std::string barcode, serial;  // the two records' values, "|" between
        bool barcodeCleared;
        int barcodeFound, serialFound;
    };
    // Empty serial cells and an earlier run's serials both let the serial column be found, while a
    // value such as C-17 keeps it free. A Postnet text with a bad digit or a 64-letter text keeps
    // the barcode column free. So does the person clearing the barcode role, even over two real
    // barcodes.
    const std::vector<Case> cases = {
        {"an earlier run's bar letters and serials", imb + "|", "000017|000018", false, 3, 4},
        {"Postnet texts of two frame bars, empty serials",
         postnet + "|" + postnetText("", "021341235", "05"), "|", false, 3, 4},
        {"the person's own texts", "gift card 17|", "C-17|000018", false, -1, -1},
        {"twelve digits that are no Postnet text", badCheck + "|", "|", false, -1, 4},
        {"bar letters of the wrong length", imb.substr(1) + "|", "|", false, -1, 4},
        {"the barcode role cleared by the person", imb + "|" + imb, "|", true, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f;
        // Splits a pair of values on the bar: record 0 gets the part before it, record 1 the part
        // after.
        auto cut = [](const std::string& pair, int n) {
            const std::size_t bar = pair.find('|');
            return n == 0 ? pair.substr(0, bar) : pair.substr(bar + 1);
        };
        std::string bytes = "NAME,ADDRESS,ZIP,barcode,serial\r\n";
        for (int n = 0; n < 2; ++n)
            bytes +=
                "Ann,12 Oak St,02134-1234," + cut(c.barcode, n) + "," + cut(c.serial, n) + "\r\n";
        AddressList list = f.textList("list.txt", bytes, listType::merge);
        // Roles as a guess would leave them, with neither barcode nor serial set.
        FieldRoles roles = rolesOf({.zip9 = 2, .address = 1});
        // Marks the barcode role as cleared by the person, which must keep withOwnColumns from
        // giving that role any column.
        roles.clearedByPerson[static_cast<int>(Role::barcode)] = c.barcodeCleared;
        const FieldRoles found = withOwnColumns(roles, *list.source, 6);
        EXPECT_EQ(found[Role::barcode], c.barcodeFound);
        EXPECT_EQ(found[Role::serial], c.serialFound);
        // A run that numbers no pieces leaves a serial column alone.
        EXPECT_EQ(withOwnColumns(roles, *list.source, 0)[Role::serial], -1);
    }
}

// Through the field identification dialog: the guess leaves the role free
// rather than give it the person's column of its name, Finish keeps every
// value, and the barcodes (and serials) go to new columns under names no
// other column has, in any case.
TEST(BarcodesIntoTextLists, TheGuessLeavesAColumnOfThePersonsOwnFree) {
    // dialog names the form expected. role is the role whose column of the person's must stay
    // free, own holds that column's three values, and headerAfter is the header the run must
    // leave.
    struct Case {
        const char* name;
        std::map<std::size_t, std::string> prefs;
        const char* dialog;
        std::string header;  // the list's, before
        Role role;
        std::vector<std::string> own;  // the column's values
        std::string headerAfter;
    };
    const std::vector<Case> cases = {
        {"Postnet, a BARCODE column of gift card numbers",
         {{1, "1"}},
         "TVerifyDlog",
         "NAME,ADDRESS,ZIP,BARCODE",
         Role::barcode,
         {"gift card 17", "", "gift card 19"},
         "NAME,ADDRESS,ZIP,BARCODE,barcode2"},
        {"Intelligent Mail, a Serial column of customer numbers",
         {{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}},
         "TVerifyIMBDlog",
         "NAME,ADDRESS,ZIP,Serial",
         Role::serial,
         {"C-17", "C-18", ""},
         "NAME,ADDRESS,ZIP,Serial,barcode,serial2"},
        {"Intelligent Mail, a serial column of 4-digit numbers",
         {{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}},
         "TVerifyIMBDlog",
         "NAME,ADDRESS,ZIP,serial",
         Role::serial,
         {"4000", "4001", "4002"},
         "NAME,ADDRESS,ZIP,serial,barcode,serial2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f(c.prefs);
        const fs::path path = f.write("own.txt", listWithAField(c.header, c.own));
        // The list's path becomes the program's argument, which is the list openAddressList opens.
        f.arguments({path.string()});
        RoadContext road = f.context();
        // The road's run is built without a terminal stream, unlike Writer::run.
        road.addBarcodes = [&f](AddressList& list, const FieldRoles& roles) {
            return addBarcodesToList(list, roles,
                                     BarcodeRun{f.ui, f.settings, f.commandLine, f.progress, {}});
        };
        // The dialog is answered with Ok at once, after a check that the guess left the role
        // without a column.
        f.ui.expectForm(c.dialog, [&c](Form& form) {
            auto& d = static_cast<FieldIdentification&>(form);
            EXPECT_EQ(d.column(c.role), -1);
            return FormResult::Ok;
        });
        ASSERT_TRUE(openAddressList(road));
        EXPECT_TRUE(f.ui.allAnswered());
        // The name after the last comma is the column added last: barcode2 or serial2, since
        // BARCODE, Serial or serial already stood in the list, whatever the case of its letters.
        const std::string added = c.headerAfter.substr(c.headerAfter.rfind(',') + 1);
        EXPECT_TRUE(f.ui.sawMessageContaining("into a new field named \"" + added + "\""));

        const TextList out = TextList::load(path);
        // The header plus one line per value, so no record was added or lost.
        ASSERT_EQ(out.count(), c.own.size() + 1);
        EXPECT_EQ(out.at(0), c.headerAfter);
        for (std::size_t n = 0; n < c.own.size(); ++n) {
            const std::vector<std::string> fields = mergeFields(out.at(n + 1));
            // The person's column keeps every value, empty ones included, and the barcode is in
            // the column after it.
            EXPECT_EQ(fields[3], c.own[n]) << out.at(n + 1);
            EXPECT_TRUE(isBarcodeText(fields[4])) << out.at(n + 1);
            if (c.role == Role::serial) {
                // With the 9-digit mailer ID the serials are 7, 8 and 9, padded to six digits.
                EXPECT_EQ(fields[5], "00000" + std::to_string(7 + n));
            }
        }
    }
}

// A field of the person's chosen by hand for a role a run writes over:
// Finish asks, naming the field and a value of it; No leaves the window open
// with the choice, Yes goes on and the run writes there, adding no column
// for that role. A field a run filled before, and serial numbers the run
// reads, ask nothing.
TEST(BarcodesIntoTextLists, AFieldOfThePersonsChosenByHandIsAskedAboutBeforeFinishGoesOn) {
    // A 6-digit mailer ID, whose serials have nine digits, and a 9-digit one, whose serials have
    // six. Both start numbering at 7.
    const std::map<std::size_t, std::string> numbering6 = {
        {1, "0"}, {9, "123456"}, {10, "7"}, {19, "0"}};
    const std::map<std::size_t, std::string> numbering9 = {
        {1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}};
    // A Postnet text as an earlier run would have written it, with no frame bar given.
    const std::string earlier = postnetText("", "021341230", "05");
    // In each case the role is chosen by hand for field 3, the person's own, and prefs and dialog
    // are as in the test before.
    struct Case {
        const char* name;
        std::map<std::size_t, std::string> prefs;
        const char* dialog;
        std::string header;
        Role role;
        std::vector<std::string> own;
        std::string asked;                     // a part of the question, "" for none
        std::string headerAfter;               // the barcode and serial columns after field 3
        std::vector<std::string> field3After;  // "" for a barcode
    };
    // With the 6-digit ID the serials written into CUSTNO have nine digits, 000000007 to
    // 000000009. With the 9-digit ID they have six. Field 3 takes the role, so headerAfter gains a
    // barcode column only in the serial cases.
    const std::vector<Case> cases = {
        {"customer numbers for 9-digit serials",
         numbering6,
         "TVerifyIMBDlog",
         "NAME,ADDRESS,ZIP,CUSTNO",
         Role::serial,
         {"100001", "100008", "100015"},
         "serial numbers into your field \"CUSTNO\", which holds \"100001\" (record 1)",
         "NAME,ADDRESS,ZIP,CUSTNO,barcode",
         {"000000007", "000000008", "000000009"}},
        {"customer numbers for 6-digit serials, the first record without one",
         numbering9,
         "TVerifyIMBDlog",
         "NAME,ADDRESS,ZIP,Serial",
         Role::serial,
         {"", "C-18", "C-19"},
         "serial numbers into your field \"Serial\", which holds \"C-18\" (record 2)",
         "NAME,ADDRESS,ZIP,Serial,barcode",
         {"000007", "000008", "000009"}},
        {"gift card numbers for Postnet barcodes",
         {{1, "1"}},
         "TVerifyDlog",
         "NAME,ADDRESS,ZIP,BARCODE",
         Role::barcode,
         {"gift card 17", "", "gift card 19"},
         "barcodes into your field \"BARCODE\", which holds \"gift card 17\" (record 1)",
         "NAME,ADDRESS,ZIP,BARCODE",
         {"", "", ""}},
        {"barcodes a run wrote before",
         {{1, "1"}},
         "TVerifyDlog",
         "NAME,ADDRESS,ZIP,Codes",
         Role::barcode,
         {earlier, "", earlier},
         "",
         "NAME,ADDRESS,ZIP,Codes",
         {"", "", ""}},
        {"customer numbers read as the serials",
         {{1, "0"}, {9, "123456"}, {19, "1"}},
         "TVerifyIMBDlog",
         "NAME,ADDRESS,ZIP,CUSTNO",
         Role::serial,
         {"100001", "100008", "100015"},
         "",
         "NAME,ADDRESS,ZIP,CUSTNO,barcode",
         {"100001", "100008", "100015"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f(c.prefs);
        const fs::path path = f.write("own.txt", listWithAField(c.header, c.own));
        f.arguments({path.string()});
        RoadContext road = f.context();
        road.addBarcodes = [&f](AddressList& list, const FieldRoles& roles) {
            return addBarcodesToList(list, roles,
                                     BarcodeRun{f.ui, f.settings, f.commandLine, f.progress, {}});
        };
        // Chooses field 3 for the role. Where a question is expected, No keeps the dialog open
        // with field 3 still chosen, and then Yes lets Finish go on.
        f.ui.expectForm(c.dialog, [&](Form& form) {
            auto& d = static_cast<FieldIdentification&>(form);
            d.roleChange(c.role, 3);
            if (!c.asked.empty()) {
                f.ui.expectMessage(c.asked, platform::ui::Answer::No);
                EXPECT_FALSE(d.OKBtnClick());
                EXPECT_EQ(d.column(c.role), 3);
                f.ui.expectMessage(c.asked, platform::ui::Answer::Yes);
            }
            EXPECT_TRUE(d.OKBtnClick());
            return FormResult::Ok;
        });
        ASSERT_TRUE(openAddressList(road));
        EXPECT_TRUE(f.ui.allAnswered());
        // The Be careful warning is seen just when a question was asked.
        EXPECT_EQ(f.ui.sawMessageContaining("Be careful"), !c.asked.empty());

        const TextList out = TextList::load(path);
        ASSERT_EQ(out.count(), c.own.size() + 1);
        EXPECT_EQ(out.at(0), c.headerAfter);
        for (std::size_t n = 0; n < c.own.size(); ++n) {
            const std::vector<std::string> fields = mergeFields(out.at(n + 1));
            // An empty expectation means field 3 must now hold a barcode. Any other expectation is
            // the exact value written or kept.
            if (c.field3After[n].empty())
                EXPECT_TRUE(isBarcodeText(fields[3])) << out.at(n + 1);
            else
                EXPECT_EQ(fields[3], c.field3After[n]) << out.at(n + 1);
        }
    }
}

// In a list without names numbers prove nothing, however many pieces the
// home has numbered, nor does their place after barcodes: a column of the
// person's chosen by hand for the serials is asked about, the one a run added
// after its barcodes, each the serial its barcode carries, is not.
TEST(BarcodesIntoTextLists, ASerialFieldChosenByHandWithoutNamesIsAskedAboutUnlessARunAddedIt) {
    // Barcodes whose tracking codes carry the serials 17, 18 and 19.
    const std::string b17 = barcodeCarrying("000017"), b18 = barcodeCarrying("000018"),
                      b19 = barcodeCarrying("000019");
    struct Case {
        const char* name;
        std::vector<std::string> after;  // the fields after the ZIP code, "|" between
        int serial;                      // the field chosen
        std::string asked;               // a part of the question, "" for none
        int barcode = -1;                // the field chosen for the barcodes, if any
    };
    // Field numbers in the question count from 1, so field 3 is named field 4. Every case but the
    // last is asked about. In the last, the chosen column holds, right after the barcodes, the
    // very serials those barcodes carry.
    const std::vector<Case> cases = {
        {"customer numbers below the next serial",
         {"104500", "104501", "104502"},
         3,
         "\"field 4\", which holds \"104500\" (record 1)"},
        {"customer numbers after an empty column chosen for the barcodes",
         {"|104500", "|104501", "|104502"},
         4,
         "\"field 5\", which holds \"104500\" (record 1)",
         3},
        {"customer numbers between a run's barcodes and serials",
         {"104500|" + b17 + "|000017", "104501|" + b18 + "|000018", "104502|" + b19 + "|000019"},
         3,
         "\"field 4\", which holds \"104500\" (record 1)"},
        {"record numbers after barcodes another program wrote",
         {b17 + "|100001", b18 + "|100002", b19 + "|100003"},
         4,
         "\"field 5\", which holds \"100001\" (record 1)"},
        {"the serials a run added after its barcodes",
         {b17 + "|000017", b18 + "|000018", b19 + "|000019"},
         4,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f({{1, "0"}, {9, "123456789"}, {10, "500000"}, {19, "0"}});
        std::string bytes;
        // Each record is Pn, its address and ZIP, then the case's fields with bars turned into
        // commas. There is no header line.
        for (std::size_t n = 0; n < c.after.size(); ++n) {
            std::string after = c.after[n];
            std::replace(after.begin(), after.end(), '|', ',');
            bytes += "P" + std::to_string(n) + "," + std::to_string(12 + 2 * n) +
                     " Oak St,02134-123" + std::to_string(n) + "," + after + "\r\n";
        }
        const fs::path path = f.write("own.csv", bytes);
        f.arguments({path.string()});
        RoadContext road = f.context();
        road.addBarcodes = [&f](AddressList& list, const FieldRoles& roles) {
            return addBarcodesToList(list, roles,
                                     BarcodeRun{f.ui, f.settings, f.commandLine, f.progress, {}});
        };
        f.ui.expectForm("TVerifyIMBDlog", [&](Form& form) {
            auto& d = static_cast<FieldIdentification&>(form);
            // The barcode role is moved only where the case names a field for it.
            if (c.barcode >= 0) d.roleChange(Role::barcode, c.barcode);
            d.roleChange(Role::serial, c.serial);
            // Every question is answered Yes, so Finish always goes on.
            if (!c.asked.empty()) f.ui.expectMessage(c.asked, platform::ui::Answer::Yes);
            EXPECT_TRUE(d.OKBtnClick());
            return FormResult::Ok;
        });
        ASSERT_TRUE(openAddressList(road));
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(f.ui.sawMessageContaining("Be careful"), !c.asked.empty());
        // The chosen field holds the serials from the home's next one on.
        const TextList out = TextList::load(path);
        ASSERT_EQ(out.count(), c.after.size());
        for (std::size_t n = 0; n < out.count(); ++n) {
            std::vector<std::string> fields;
            // Up to eight fields are split, enough to reach the chosen field even after the run's
            // columns.
            platform::tables::splitRecord(listType::comma, 8, out.at(n), fields);
            // Record n holds 500000 plus n in the chosen field, whatever it held before.
            EXPECT_EQ(fields.at(static_cast<std::size_t>(c.serial)), std::to_string(500000 + n))
                << out.at(n);
        }
    }
}

// A sheet's first row is written only when it makes a ZIP code: a row of
// headings is no record of the field, a row that makes a ZIP code is, also
// when its ZIP is a number cell that lost its leading zero, as the writer
// reads it.
TEST(BarcodesIntoTextLists, ASheetsRowOfHeadingsIsNoValueOfAGuessedField) {
    // A Postnet text as a run writes it, so the second row's barcode cell looks like one a run
    // made.
    const std::string earlier = postnetText("", "021341234", "05");
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        int kept;
    };
    // kept is the barcode column left after the check. It is 2 when the first row is headings, and
    // -1 when the first row is a record whose Barcode cell holds no barcode.
    const std::vector<Case> cases = {
        {"a row of headings", {{"Name", "Zip", "Barcode"}, {"Al", "02134-1234", earlier}}, 2},
        {"a first row that is a record",
         {{"Al", "02134-1234", "Barcode"}, {"Bo", "02134-1234", earlier}},
         -1},
        {"a first row that is a record with a ZIP number cell",
         {{"Al", "21341234", "Barcode"}, {"Bo", "02134-1234", earlier}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f({{1, "1"}});
        AddressList list;
        list.listFileType = std::string(listType::excel);
        // The rows are served from memory, and the first row also gives the field names. Column 1
        // is the ZIP column, in which the third case's first row holds a ZIP without its leading
        // zero.
        list.source =
            std::make_unique<zvtest::NumberCells>(c.rows[0], c.rows, std::vector<std::size_t>{1});
        list.fieldNames = c.rows[0];
        list.fields = 3;
        FieldRoles roles = rolesOf({.zip9 = 1, .barcode = 2});
        // The first row counts as a value of the barcode field only when it makes a ZIP code. A
        // value that is no barcode of a run's drops the guess.
        keepBarcodeGuessesOfOurs(roles, list, f.settings.prefsList);
        EXPECT_EQ(roles[Role::barcode], c.kept);
    }
}

// Without names the guess gives the serials only the column a run added to a
// text list, whose values are the serials its barcodes carry. A sheet never
// gets a column from a run: its last column of numbers after the barcodes is
// the person's, even where they are the serials the barcodes carry.
TEST(BarcodesIntoTextLists, OnlyATextListsColumnARunAddedIsGuessedForTheSerialsWithoutNames) {
    // The serials the barcodes carry, and numbers of the same width that no barcode carries.
    const std::vector<std::string> serials = {"000017", "000018", "000019"};
    const std::vector<std::string> recordNumbers = {"100001", "100002", "100003"};
    struct Case {
        const char* name;
        bool sheet;
        const std::vector<std::string>* last;
        int serial;
    };
    const std::vector<Case> cases = {
        {"a comma list after a run", false, &serials, 4},
        {"a comma list with record numbers after the barcodes", false, &recordNumbers, -1},
        {"a sheet without headings, the serials its barcodes carry", true, &serials, -1},
        {"a sheet without headings, record numbers after the barcodes", true, &recordNumbers, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f({{1, "0"}, {9, "123456789"}, {10, "500000"}, {19, "0"}});
        std::vector<std::vector<std::string>> rows;
        std::string bytes;
        for (std::size_t n = 0; n < 3; ++n) {
            rows.push_back({"P" + std::to_string(n), std::to_string(12 + 2 * n) + " Oak St",
                            "02134-123" + std::to_string(n), barcodeCarrying(serials[n]),
                            (*c.last)[n]});
            // Fields are joined by commas. The comma after the last field becomes a carriage
            // return and a line feed follows, so every line ends as a text list's do.
            for (const std::string& field : rows.back()) bytes += field + ",";
            bytes.back() = '\r';
            bytes += "\n";
        }
        AddressList list;
        if (c.sheet) {
            list.listFileType = std::string(listType::excel);
            list.source = std::make_unique<zvtest::MemorySource>(rows[0], rows);
            list.fieldNames = rows[0];
            list.fields = 5;
            list.records = 3;
        } else {
            list = f.textList("list.csv", bytes, listType::comma);
        }
        // Both roles start on the run's columns, 3 and 4. The check must keep the barcode column,
        // and keep the serial column only for the text list whose last column holds the carried
        // serials.
        FieldRoles roles = rolesOf({.zip9 = 2, .address = 1, .barcode = 3, .serial = 4});
        keepBarcodeGuessesOfOurs(roles, list, f.settings.prefsList);
        EXPECT_EQ(roles[Role::barcode], 3);
        EXPECT_EQ(roles[Role::serial], c.serial);
    }
}

// NOSTOP shows no field identification dialog, where the person is warned
// that the fields to fill in are overwritten, and neither does a run without
// a screen. The guess gives the barcode or serial role a field by its name
// (or its values) alone: a field holding anything a run does not write there
// keeps every value, the barcodes (and serials) go to new fields, and a run
// without a screen says so; a field an earlier run filled is filled again. A
// dBase list cannot take a new field: the run stops as when the person
// clears the role, and the list stays as it was.
TEST(BarcodesIntoTextLists, ARunWithoutTheDialogLeavesAGuessedFieldOfThePersonsOwnAlone) {
    const std::string earlier = postnetText("", "021341230", "05");
    struct Case {
        const char* name;
        std::map<std::size_t, std::string> prefs;
        std::string header;            // the list's, before
        std::vector<std::string> own;  // the guessed field's values
        std::string headerAfter;       // "" when the run stops
        std::size_t barcode;           // the field the barcodes go to
        const char* told;              // what a run without a screen says, "" for nothing
    };
    const std::vector<Case> cases = {
        {"Postnet, a BARCODE field of gift card numbers",
         {{1, "1"}},
         "NAME,ADDRESS,ZIP,BARCODE",
         {"gift card 17", "", "gift card 19"},
         "NAME,ADDRESS,ZIP,BARCODE,barcode2",
         4,
         "lumatag information: Lumatag leaves the field \"BARCODE\" as it is: it holds \"gift "
         "card 17\" (record 1), not a barcode Lumatag wrote."},
        {"Intelligent Mail, a Serial field of customer numbers",
         {{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}},
         "NAME,ADDRESS,ZIP,Serial",
         {"", "C-18", "C-19"},
         "NAME,ADDRESS,ZIP,Serial,barcode,serial2",
         4,
         "lumatag information: Lumatag leaves the field \"Serial\" as it is: it holds \"C-18\" "
         "(record 2), not a serial number Lumatag wrote."},
        {"Intelligent Mail, a serial field of 4-digit numbers",
         {{1, "0"}, {9, "123456789"}, {10, "7"}, {19, "0"}},
         "NAME,ADDRESS,ZIP,serial",
         {"4000", "4001", "4002"},
         "NAME,ADDRESS,ZIP,serial,barcode,serial2",
         4,
         "lumatag information: Lumatag leaves the field \"serial\" as it is: it holds \"4000\" "
         "(record 1), not a serial number Lumatag wrote."},
        {"Postnet, a barcode field an earlier run filled",
         {{1, "1"}},
         "NAME,ADDRESS,ZIP,barcode",
         {earlier, "", earlier},
         "NAME,ADDRESS,ZIP,barcode",
         3,
         ""},
        {"Postnet, a dBase list with a BARCODE field of gift card numbers",
         {{1, "1"}},
         "",
         {"gift card 17", "", "gift card 19"},
         "",
         3,
         "lumatag information: Lumatag leaves the field \"BARCODE\" as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A screen of true means NOSTOP with the recording Ui. False means a console Ui that
        // prints every message to out.
        for (bool screen : {true, false}) {
            SCOPED_TRACE(screen ? "NOSTOP" : "without a screen");
            Writer f(c.prefs);
            std::string bytes;
            fs::path path;
            // An empty header means a dBase list of the same records, with a BARCODE field 20 wide
            // holding the gift card numbers.
            if (c.header.empty()) {
                std::vector<zvtest::DbaseRecord> records;
                for (std::size_t n = 0; n < c.own.size(); ++n)
                    records.push_back(
                        {{"P" + std::to_string(n), std::to_string(12 + 2 * n) + " Oak St",
                          "02134123" + std::to_string(n), c.own[n]}});
                bytes = zvtest::dbaseBytes(
                    {{"NAME", 10}, {"ADDRESS", 20}, {"ZIP", 10}, {"BARCODE", 20}}, records);
                path = f.write("own.dbf", bytes);
            } else {
                bytes = listWithAField(c.header, c.own);
                path = f.write("own.txt", bytes);
            }
            // out collects both the console Ui's messages and the run's terminal text.
            std::ostringstream out;
            platform::ui::ConsoleUi console(out, "lumatag");
            // Progress for the console run. The NOSTOP run uses the fixture's progress.
            BarcodeProgress progress(console);
            platform::ui::Ui& ui = screen ? static_cast<platform::ui::Ui&>(f.ui) : console;
            f.arguments(screen ? std::vector<std::string>{path.string(), "NOSTOP"}
                               : std::vector<std::string>{path.string()});
            // The road context is built by hand so that the chosen Ui and progress reach both
            // openAddressList and the run, which prints to out.
            RoadContext run{ui,
                            f.settings,
                            f.commandLine,
                            f.picker,
                            screen ? f.progress : progress,
                            [&](AddressList& list, const FieldRoles& roles) {
                                return addBarcodesToList(list, roles,
                                                         BarcodeRun{ui,
                                                                    f.settings,
                                                                    f.commandLine,
                                                                    screen ? f.progress : progress,
                                                                    {},
                                                                    &out});
                            }};
            const bool done = openAddressList(run);
            const std::string printed = out.str();
            const std::string told = c.told;
            // Only a run without a screen says that it leaves a field alone. Under NOSTOP nothing
            // about it appears on out.
            if (!screen && !told.empty())
                EXPECT_NE(printed.find(told), std::string::npos) << printed;
            else
                EXPECT_EQ(printed.find("leaves the field"), std::string::npos) << printed;
            // A person at the screen is not told what the list shows.
            EXPECT_FALSE(f.ui.sawMessageContaining("leaves the field"));

            // The dBase case: the run stops, says it needs a barcode field through whichever Ui it
            // had, and leaves the file's bytes unchanged.
            if (c.headerAfter.empty()) {
                EXPECT_FALSE(done);
                EXPECT_EQ(f.read(path.string()), bytes);
                const bool said =
                    screen
                        ? f.ui.sawMessageContaining(addressListMessage::needBarcodeField)
                        : printed.find(addressListMessage::needBarcodeField) != std::string::npos;
                EXPECT_TRUE(said) << printed;
                continue;
            }
            ASSERT_TRUE(done) << printed;
            const TextList after = TextList::load(path);
            ASSERT_EQ(after.count(), c.own.size() + 1);
            EXPECT_EQ(after.at(0), c.headerAfter);
            // A column added under a name of its own is named in what the run
            // says; NOSTOP shows no box once the list is written, and says it
            // on the terminal too.
            const std::string last = c.headerAfter.substr(c.headerAfter.rfind(',') + 1);
            // A last column ending in 2 was added under a name of its own. That name is printed
            // and is not shown in a box.
            if (last.back() == '2') {
                const std::string said = "into a new field named \"" + last + "\"";
                EXPECT_NE(printed.find(said), std::string::npos) << printed;
                EXPECT_FALSE(f.ui.sawMessageContaining(said));
            }
            for (std::size_t n = 0; n < c.own.size(); ++n) {
                const std::vector<std::string> fields = mergeFields(after.at(n + 1));
                // Where the barcodes went to a new field, field 3 keeps the person's values. Where
                // they went into field 3 itself, that field is written over.
                if (c.barcode != 3) {
                    EXPECT_EQ(fields[3], c.own[n]) << after.at(n + 1);
                }
                EXPECT_TRUE(isBarcodeText(fields[c.barcode])) << after.at(n + 1);
            }
        }
    }
}

// The expected barcode comes from the encoder with delivery point 07 for this address, the
// endorsement from the OEL field, and serial 41 padded to nine digits for the 6-digit mailer ID.
// The tab list gains the barcode and the serial at the end.
TEST(BarcodesIntoTextLists, TheBarcodeIsTheEncodersForTheRecordsTrackingAndRoutingCodes) {
    Writer f({{1, "0"}, {9, "123456"}, {10, "41"}, {19, "0"}});
    AddressList list = f.textList(
        "list.txt", "Ann\t12 Oak St Apt 7\t021341234\t****AUTO**5-DIGIT 02134\r\n", listType::tab);
    ASSERT_TRUE(f.run(list, {.zip9 = 2, .address = 1, .OEL = 3}));
    const std::string expected = imb::encodeIMB(f.settings.prefsList, "021341234", "07",
                                                "****AUTO**5-DIGIT 02134", "000000041", "n")
                                     .imbBarLetters;
    ASSERT_EQ(expected.size(), 65u);
    EXPECT_EQ(f.read(list.listFileName),
              "Ann\t12 Oak St Apt 7\t021341234\t****AUTO**5-DIGIT "
              "02134\t" +
                  expected + "\t000000041\r\n");
}

TEST(BarcodesIntoTextLists, SerialsReadFromTheListMustBeThere) {
    Writer f({{1, "0"}, {9, "123456789"}, {19, "1"}});
    AddressList list =
        f.textList("list.csv", "Ann,02134-1234,,\r\nBob,02134-1234,,17\r\n", listType::comma);
    ASSERT_TRUE(f.run(list, {.zip9 = 1, .barcode = 2, .serial = 3}));
    const TextList out = TextList::load(list.listFileName);
    EXPECT_EQ(out.at(0), "Ann,02134-1234,,");
    EXPECT_EQ(out.at(1).size(), std::string("Bob,02134-1234,,17").size() + 65);
    EXPECT_TRUE(f.ui.sawMessageContaining("1 records had blank or improper serial numbers"));
    EXPECT_EQ(f.line10(), "000001");  // the program numbered nothing
}

// Three records with Postnet barcodes. With repeats collapsed, the step shown counts down from 5
// to 0, and six ticks are counted.
TEST(BarcodesIntoTextLists, ProgressStepsAndNostop) {
    Writer f({{1, "1"}});
    AddressList list =
        f.textList("list.csv", "a,021341234\r\nb,021341234\r\nc,021341234\r\n", listType::comma);
    f.arguments({list.listFileName, "NOSTOP"});
    ASSERT_TRUE(f.run(list, {.zip9 = 1}));
    std::vector<int> steps;
    for (const auto& state : f.ui.progress())
        if (state.stepShown && (steps.empty() || steps.back() != state.step))
            steps.push_back(state.step);
    EXPECT_EQ(steps, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(f.ui.ticks(), 6);
    // NOSTOP: no closing message; the terminal is told what it would say.
    EXPECT_TRUE(f.ui.shown().empty());
    EXPECT_EQ(f.terminal.str(), "lumatag information: 3 barcodes have been added to list.csv.\n");
}

// Intelligent Mail barcodes with an all-zero mailer ID carry none: the run
// says so, in the closing message or, where NOSTOP shows no box, on the
// terminal after what the closing message would say; a real mailer ID, a
// Postnet run and a run that made no barcode say nothing of it. The barcodes
// are written all the same.
TEST(BarcodesIntoTextLists, AnAllZeroMailerIdIsSaidToBeNoRealOne) {
    struct Case {
        const char* what;
        const char* barcodeType;  // prefs.dat line 1
        const char* mailerId;     // line 9
        bool noStop;
        const char* zip;
        bool said;
    };
    // said marks the cases whose note must appear: an all-zero mailer ID of nine or six digits,
    // with Intelligent Mail, where a barcode was made.
    const std::vector<Case> cases = {
        {"the installed mailer ID", "0", "000000000", false, "021341234", true},
        {"the installed mailer ID with NOSTOP", "0", "000000000", true, "021341234", true},
        {"six zeros", "0", "000000", false, "021341234", true},
        {"a real 9-digit mailer ID", "0", "123456789", false, "021341234", false},
        {"a real one with zeros in it", "0", "100000000", true, "021341234", false},
        {"Postnet carries no mailer ID", "1", "000000000", false, "021341234", false},
        {"no barcode made", "0", "000000000", false, "0213", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer f({{1, c.barcodeType}, {9, c.mailerId}});
        // One record. A ZIP of nine characters makes a barcode, and the four-character one does
        // not.
        const std::string bytes = std::string("Ann,12 Oak St,") + c.zip + "\r\n";
        AddressList list = f.textList("list.csv", bytes, listType::comma);
        if (c.noStop) f.arguments({list.listFileName, "NOSTOP"});
        // A run that made no barcode is no success, and writes nothing.
        ASSERT_EQ(f.run(list, {.zip9 = 2, .address = 1}), std::string_view(c.zip).size() == 9);
        EXPECT_EQ(f.read(list.listFileName) != bytes, std::string_view(c.zip).size() == 9);
        // The note quotes the mailer ID exactly as prefs.dat holds it.
        const std::string note = "The mailer ID is " + std::string(c.mailerId) +
                                 ", the installed example: these barcodes carry no real "
                                 "mailer ID. Set your USPS mailer ID in the Intelligent Barcode "
                                 "Setup step and add the barcodes again.";
        const bool made = std::string_view(c.zip).size() == 9;
        const std::string closing = made ? "1 barcodes have been added to list.csv."
                                         : "Lumatag could not make a barcode for any record of "
                                           "list.csv.\n1 records had blank or improper zip codes "
                                           "and were skipped.\nNothing was written; the list was "
                                           "left as it was.";
        // Under NOSTOP no box is shown, and the terminal gets the closing text as information and
        // then the note as a warning. With a box, the note follows the closing text in the same
        // message, and the terminal stays empty.
        if (c.noStop) {
            EXPECT_TRUE(f.ui.shown().empty());
            EXPECT_EQ(f.terminal.str(),
                      "lumatag information: " + closing + "\n" +
                          (c.said ? "lumatag warning: " + note + "\n" : std::string()));
        } else {
            EXPECT_EQ(f.closing(), c.said ? closing + "\n" + note : closing);
            EXPECT_EQ(f.terminal.str(), "");
        }
    }
}

// Splits a comma line whose fields hold no comma.
std::vector<std::string> commaFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        // With no comma left, the last field runs to the end of the line. A field of two or more
        // characters that starts with a quote loses its first and last characters, so a line of
        // "a",b,"" gives a, b and an empty field.
        const std::size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma - start);
        if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// 400 generated records with the endorsement line cycling over five texts, one of them empty. Both
// barcode types run. The Postnet digits and Intelligent Mail barcodes are compared with libzint's
// for every record that has a ZIP.
TEST(BarcodesIntoTextLists, EveryBarcodeOfAGeneratedListEqualsLibzints) {
    const char* endorsements[] = {"****AUTO**5-DIGIT 12203", "****AUTO**SCH 3-DIGIT 122", "",
                                  "****AUTO**AADC 122", "**AUTO**MIXED AADC"};
    std::string bytes = "NAME,ADDRESS,ZIP,OEL\r\n";
    const auto records = listgen::makeRecords(400, 11);
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::string address = records[r].address;
        // A comma inside an address would split it into two fields of the merge list.
        std::erase(address, ',');
        bytes += "R" + std::to_string(r) + "," + address + "," + records[r].zip + "," +
                 endorsements[r % std::size(endorsements)] + "\r\n";
    }
    for (const char* type : {"0", "1"}) {
        SCOPED_TRACE(type);
        Writer f({{1, type}, {9, "123456"}, {10, "77"}, {19, "0"}});
        AddressList list = f.textList("list.txt", bytes, listType::merge);
        ASSERT_TRUE(f.run(list, {.zip9 = 2, .address = 1, .OEL = 3}));
        const TextList out = TextList::load(list.listFileName);
        ASSERT_EQ(out.count(), records.size() + 1);
        // Intelligent Mail adds a serial column after the barcode. Postnet adds only the barcode.
        EXPECT_EQ(out.at(0), type == std::string("0") ? "NAME,ADDRESS,ZIP,OEL,barcode,serial"
                                                      : "NAME,ADDRESS,ZIP,OEL,barcode");
        int made = 0;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const std::vector<std::string> fields = commaFields(out.at(r + 1));
            // recordZipText gives the 9-digit ZIP the run would use, or empty where the record has
            // none, and such a record must have an empty barcode.
            const std::string zip = recordZipText(fields, rolesOf({.zip9 = 2}));
            const std::string& barcode = fields.at(4);
            if (zip.empty()) {
                EXPECT_EQ(barcode, "");
                continue;
            }
            ++made;
            // The two characters after the nine-digit ZIP in Highrise's result are taken as the
            // delivery point.
            const std::string dp = Highrise(fields[1], zip, "").substr(9, 2);
            if (type == std::string("1")) {
                // The Postnet text's first character is a frame bar. The twelve after it are
                // compared with libzint's digits for ZIP plus dp.
                EXPECT_EQ(barcode.substr(1, 12), zvtest::zintPostnetDigits(zip + dp));
                continue;
            }
            const std::string serial = fields.at(5);
            // Serials follow record positions from 77, so records skipped for their ZIP still use
            // up a number. Record 3, for example, has 000000080.
            const std::string number = std::to_string(77 + r);
            EXPECT_EQ(serial, std::string(9 - number.size(), '0') + number);
            // The tracking code joins the barcode ID from the endorsement, the service type from
            // the prefs, the mailer ID 123456 and the serial, which are the parts the run must
            // have encoded.
            const std::string tracking = imb::barcodeIdFromEndorsement(fields[3]) +
                                         imb::serviceTypeId(f.settings.prefsList) + "123456" +
                                         serial;
            EXPECT_EQ(barcode, zvtest::zintImb(tracking, zip + dp)) << out.at(r + 1);
        }
        // Most generated ZIPs must make barcodes, so the comparison covers well over 350 records.
        EXPECT_GT(made, 350);
        EXPECT_TRUE(f.closing().starts_with(std::to_string(made) + " barcodes have been added"));
        if (type == std::string("0")) {
            EXPECT_EQ(f.line10(), std::to_string(77 + records.size()));
        }
    }
}

struct SeparateCase {
    const char* name;
    std::string_view type;
    std::string list;
    Roles roles;
    std::string expected;
};

TEST(BarcodesToASeparateFile, LinesFollowTheListTypeAndTheListIsOnlyRead) {
    const std::string bc = "X";  // replaced below by the real barcode
    const std::vector<SeparateCase> cases = {
        {"tab", listType::tab, "Ann\t021341234\r\n", {.zip9 = 1}, "@\t000001\r\n"},
        {"comma without quotes", listType::comma, "Ann,021341234\r\n", {.zip9 = 1}, "@,000001\r\n"},
        {"comma with quotes",
         listType::comma,
         "\"Ann\",\"021341234\"\r\n",
         {.zip9 = 1},
         "\"@\",\"000001\"\r\n"},
        {"merge",
         listType::merge,
         "NAME,ZIP\r\nAnn,021341234\r\n",
         {.zip9 = 1},
         "barcode,serial\r\n@,000001\r\n"},
        {"bar",
         listType::bar,
         "NAME|ZIP|\r\nAnn|021341234|\r\n",
         {.zip9 = 1},
         "barcode|serial|\r\n@|000001|\r\n"},
    };
    for (const SeparateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Writer f({{1, "0"}, {2, "1"}, {3, "0"}, {9, "123456789"}, {19, "0"}});
        AddressList list = f.textList("list.txt", c.list, c.type);
        ASSERT_TRUE(f.run(list, c.roles));
        EXPECT_EQ(f.read(list.listFileName), c.list);
        std::string expected = c.expected;
        // The record has neither an address nor a dp field, so its delivery point is 99. Its
        // serial is 000001, six digits for the 9-digit mailer ID.
        const std::string barcode =
            imb::encodeIMB(f.settings.prefsList, "021341234", "99", "", "000001", "n")
                .imbBarLetters;
        // The @ in each expected line marks where the barcode goes.
        expected.replace(expected.find('@'), 1, barcode);
        EXPECT_EQ(f.read((f.dir / "Barcode.txt").string()), expected);
        EXPECT_EQ(f.line10(), "2");
        EXPECT_EQ(f.closing(), "1 barcodes for list.txt have been saved in " +
                                   (f.dir / "Barcode.txt").string() + ".");
    }
}

// Another program holds Barcode.txt: the run waits for it through the Ui and
// writes it once the other lets go; given up, the file is left as it was and
// the run fails, saying so.
TEST(BarcodesToASeparateFile, ABusyFileIsWaitedForThroughTheUi) {
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        Writer f({{1, "1"}, {2, "1"}, {3, "0"}});
        AddressList list = f.textList("list.txt", "Ann\t021341234\r\n", listType::tab);
        // Barcode.txt already holds older barcodes, which shows whether it was replaced.
        const fs::path separate = f.write("Barcode.txt", "older barcodes\r\n");
        // A ListLock on Barcode.txt stands for the other program. Resetting the pointer lets go of
        // it.
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(separate, {"lumatag", "barcoding", ""}));
        // The Ui is made strict and told the one message each outcome must show.
        f.ui.setStrict(true);
        if (givenUp)
            f.ui.expectMessage("Waiting for Barcode.txt was given up; nothing was written.");
        else
            f.ui.expectMessage("barcodes for list.txt have been saved in ");
        // As with the data folder, two waits pass, and on the third the test either gives up or
        // releases the file.
        f.ui.onBusyWait([&](const std::string&) {
            if (f.ui.busyWaits().size() < 3) return true;
            if (givenUp) return false;
            other.reset();
            return true;
        });
        EXPECT_EQ(f.run(list, {.zip9 = 1}), !givenUp);
        EXPECT_TRUE(f.ui.allAnswered());
        ASSERT_EQ(f.ui.busyWaits().size(), 3u);
        EXPECT_EQ(f.ui.busyWaits()[0],
                  "Barcode.txt is in use by another program. Lumatag waits for it to finish, at "
                  "most two minutes.");
        EXPECT_EQ(f.ui.busyWaitsEnded(), 1);
        // The list is only read in both outcomes. Barcode.txt keeps the older barcodes only when
        // the wait was given up.
        EXPECT_EQ(f.read(list.listFileName), "Ann\t021341234\r\n");
        EXPECT_EQ(f.read(separate.string()) == "older barcodes\r\n", givenUp);
    }
}

// However the barcodes went, into the list or beside it, the list is free for
// other programs before the closing message: a program that waited for it
// goes on while the message is still open, with the list as it is now.
TEST(BarcodeRoads, AProgramWaitingForTheListGoesOnWhileTheClosingMessageIsOpen) {
    const std::string text = "Ann\t021341234\r\n";
    struct Case {
        const char* what;
        std::map<std::size_t, std::string> prefs;
        // open builds the list, or nothing when its fixture is absent. roles picks fields from the
        // opened list, since Access columns are looked up by name. intoList is false where the
        // barcodes go beside the list.
        std::function<std::optional<AddressList>(Writer&)> open;
        std::function<Roles(const AddressList&)> roles;
        bool intoList = true;
    };
    const std::vector<Case> cases = {
        {"a text list",
         {{1, "1"}},
         [&](Writer& f) { return f.textList("list.txt", text, listType::tab); },
         [](const AddressList&) { return Roles{.zip9 = 1}; }},
        {"Barcode.txt beside it",
         {{1, "1"}, {2, "1"}, {3, "0"}},
         [&](Writer& f) { return f.textList("list.txt", text, listType::tab); },
         [](const AddressList&) { return Roles{.zip9 = 1}; },
         false},
        {"a dBase table",
         {{1, "1"}},
         [](Writer& f) {
             // One dBase record with an empty BARCODE field 20 wide.
             return f.dbaseList(zvtest::dbaseBytes({{"ADDRESS", 20}, {"ZIP", 10}, {"BARCODE", 20}},
                                                   {{{"12 Oak St", "02134-1234", ""}}}));
         },
         [](const AddressList&) { return Roles{.zip9 = 1, .address = 0, .barcode = 2}; }},
        {"a workbook",
         {{1, "1"}},
         [](Writer& f) { return f.sheetList("list.xlsx"); },
         [](const AddressList&) { return Roles{.zip9 = 4, .address = 1, .barcode = 6}; }},
        {"an Access table",
         {{1, "1"}},
         [](Writer& f) { return f.accessList("Employees"); },
         [](const AddressList& l) {
             // The Access table's ZIP is made from PostalCode and Extension, and Title takes the
             // barcodes.
             return Roles{.zip5 = Writer::column(l, "PostalCode"),
                          .zip4 = Writer::column(l, "Extension"),
                          .address = Writer::column(l, "Address"),
                          .barcode = Writer::column(l, "Title")};
         }},
    };
    std::string skippedCases;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer f(c.prefs);
        std::optional<AddressList> opened = c.open(f);
        // Only the Access case can come back empty. The loop goes on, and the reason is reported
        // as a skip at the end.
        if (!opened) {
            skippedCases = std::string(c.what) + ": " + Writer::noAccessFixture();
            continue;
        }
        AddressList& list = *opened;
        const std::string before = f.read(list.listFileName);
        // The list is held as a barcoding run holds it, before the other process starts waiting
        // for it.
        list.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(list.listFileName, barcodingHolder()));
        // other is a separate run waiting for the list, and it must find the list held before the
        // run starts.
        zvtest::WaitingRun other(list.listFileName);
        ASSERT_TRUE(other.foundHeld());
        bool wentOn = false;
        // While a message mentioning barcodes is on the screen, the test waits up to 30 seconds
        // for the other run to go on. The other can go on only if the run let go of the list
        // before it showed the message.
        f.ui.whileShowing([&](std::string_view shown) {
            if (shown.find(" barcode") != std::string_view::npos)
                wentOn = other.goesOnWithin(std::chrono::seconds(30));
        });
        ASSERT_TRUE(f.run(list, c.roles(list))) << f.closing();
        EXPECT_TRUE(wentOn) << f.closing();
        // What the other now holds is the file at the list's path, so it goes on with the list as
        // written.
        EXPECT_EQ(other.hold().identity(), platform::text::identityOf(list.listFileName));
        // The list's bytes change just where the barcodes went into the list.
        EXPECT_EQ(f.read(list.listFileName) != before, c.intoList);
    }
    // The skip is reported only after all the other cases have run.
    if (!skippedCases.empty()) ZV_SKIP_FOR_WANT_OF(skippedCases);
}

TEST(BarcodesToASeparateFile, ACancelledSaveDialogWritesNothing) {
    Writer f({{1, "0"}, {2, "1"}, {3, "1"}, {9, "123456789"}, {19, "0"}});
    // The list in a folder of its own, away from the data folder.
    fs::create_directories(f.dir / "lists");
    AddressList list = f.textList("lists/list.txt", "Ann\t021341234\r\n", listType::tab);
    const std::string prefs = f.prefsOnDisk();
    // nullopt answers the save dialog as cancelled.
    f.ui.expectSaveFile(std::nullopt);
    EXPECT_FALSE(f.run(list, {.zip9 = 1}));
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_TRUE(f.ui.shown().empty());
    EXPECT_FALSE(fs::exists(f.dir / "Barcode.txt"));
    // prefs.dat is unchanged, so the cancelled run handed out no serial.
    EXPECT_EQ(f.prefsOnDisk(), prefs);
    // A name typed without an extension is saved as a text file; the
    // chooser starts beside the list.
    ASSERT_EQ(f.ui.fileChoices().size(), 1u);
    EXPECT_EQ(f.ui.fileChoices()[0].defaultSuffix, "txt");
    EXPECT_EQ(f.ui.fileChoices()[0].folder, (f.dir / "lists").string());
}

TEST(BarcodesIntoTextLists, AListTheUserMayNotChangeIsRefusedBeforeAnyWork) {
    Writer f({{1, "0"}, {9, "123456789"}, {19, "0"}});
    AddressList list = f.textList("list.txt", "Ann\t021341234\r\n", listType::tab);
    // Read permission only, for owner and group, so the run cannot write the list.
    fs::permissions(list.listFileName, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(f.run(list, {.zip9 = 1}));
    // The refusal says the list was left untouched, and the bytes are compared to confirm it.
    EXPECT_TRUE(f.ui.sawMessageContaining("The list was left as it was."));
    EXPECT_EQ(f.read(list.listFileName), "Ann\t021341234\r\n");
    EXPECT_EQ(f.line10(), "000001");  // no serial was used
}

// The disk fills while the new list is written beside the old one.
TEST(BarcodesIntoTextLists, AFullDiskLeavesTheListAndSkipsTheSerials) {
    struct Case {
        std::string_view type;
        const char* header;
        const char* separator;
        const char* end;  // after the last field
    };
    const std::vector<Case> cases = {{listType::tab, "", "\t", ""},
                                     {listType::comma, "", ",", ""},
                                     {listType::bar, "", "|", "|"},
                                     {listType::merge, "Name,Zip\r\n", ",", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type));
        // Serials start at 40.
        Writer f({{1, "0"}, {9, "123456789"}, {10, "40"}, {19, "0"}});
        // Room for the list, not for the list and its new form beside it.
        zvtest::SmallFilesystem small(f.dir / "small", "size=16k");
        // Where the filesystem cannot be mounted, the test is skipped with errno's text as the
        // reason.
        if (!small.mounted)
            ZV_SKIP_FOR_WANT_OF("cannot mount a filesystem here: " << std::strerror(errno));
        std::string bytes = c.header;
        // 400 records, each with a ZIP plus four from 1000 up, come to over 8192 bytes. That is
        // half the filesystem, so the list fits but not a second copy beside it.
        for (int r = 0; r < 400; ++r)
            bytes += "Resident " + std::to_string(r) + c.separator + "02134-" +
                     std::to_string(1000 + r) + c.end + "\r\n";
        ASSERT_GT(bytes.size(), 8192u);
        AddressList list = f.textList("small/list.txt", bytes, c.type);
        EXPECT_FALSE(f.run(list, {.zip9 = 1}));
        // The old list is byte for byte as it was and is the only entry left, so no half-written
        // copy stays beside it.
        EXPECT_EQ(f.read(list.listFileName), bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(small.path), fs::directory_iterator()), 1);
        EXPECT_TRUE(f.ui.sawMessageContaining("The list was left as it was."));
        EXPECT_FALSE(f.ui.sawMessageContaining("barcodes have been added"));
        // The serials of every record are never given again.
        EXPECT_EQ(f.line10(), std::to_string(40 + list.records));
    }
}

TEST(BarcodesIntoDbase, DeletedRecordsAreLeftAloneAndFieldsPaddedToTheirWidth) {
    struct Case {
        const char* name;
        std::string type;
        int width;
        std::size_t barcodeLength;
    };
    for (const Case& c :
         {Case{"Intelligent Mail into 70", "0", 70, 65}, Case{"Postnet into 20", "1", 20, 14}}) {
        SCOPED_TRACE(c.name);
        Writer f({{1, c.type}, {9, "123456789"}, {10, "5"}, {19, "0"}});
        const std::string original =
            zvtest::dbaseBytes({{"ADDRESS", 20}, {"ZIP", 10}, {"BARCODE", c.width}, {"SER", 6}},
                               {{{"12 oak st", "02134-1234", "old", "x"}},
                                {{"14 Oak St", "02134-1234", "old", "y"}, true},
                                {{"16 Oak St", "02134", "old", "z"}}});
        AddressList list = f.dbaseList(original);
        ASSERT_TRUE(f.run(list, {.zip9 = 1, .address = 0, .barcode = 2, .serial = 3}));
        platform::tables::DbaseRecordSource after{fs::path(list.listFileName)};
        after.checkLayout();
        // Record 0's barcode fills the field's width: its 65 or 14 characters followed by spaces.
        const std::string first = after.field(0, 2);
        EXPECT_EQ(first.size(), static_cast<std::size_t>(c.width));
        EXPECT_EQ(first.find_last_not_of(' ') + 1, c.barcodeLength);
        // The deleted record keeps old and y, each padded to the width of its field.
        EXPECT_EQ(after.field(1, 2),
                  "old" + std::string(static_cast<std::size_t>(c.width) - 3, ' '));
        EXPECT_EQ(after.field(1, 3), "y     ");
        // Record 2 made no barcode, so its old value is cleared to spaces.
        EXPECT_EQ(after.field(2, 2), std::string(static_cast<std::size_t>(c.width), ' '));
        if (c.type == "0") {
            EXPECT_EQ(after.field(0, 3), "000005");
            EXPECT_EQ(after.field(2, 3), "000007");
            EXPECT_EQ(f.line10(), "8");
        }
        // The count of two takes in the deleted record as well as the five-digit ZIP.
        EXPECT_TRUE(f.ui.sawMessageContaining("2 records had blank or improper zip codes"));
    }
}

// Changes cells like the sheet's own writer but fails when saving.
class FailingSave : public platform::tables::WritableRecordSource {
  public:
    // Takes ownership of the writer it wraps. Every read and setField below goes to that writer,
    // so the cells change in memory as usual.
    explicit FailingSave(std::unique_ptr<platform::tables::WritableRecordSource> inner)
        : inner_(std::move(inner)) {}
    std::size_t fieldCount() const override { return inner_->fieldCount(); }
    std::vector<std::string> fieldNames() const override { return inner_->fieldNames(); }
    std::size_t recordCount() const override { return inner_->recordCount(); }
    std::string field(std::size_t r, std::size_t f) const override { return inner_->field(r, f); }
    void setField(std::size_t r, std::size_t f, const std::string& v) override {
        inner_->setField(r, f, v);
    }
    // Throws only once the cells have been changed, with the cause the tests expect to see quoted.
    void save() override { throw platform::UserError("the disk is full."); }

  private:
    std::unique_ptr<platform::tables::WritableRecordSource> inner_;
};

// A Postnet run on the workbook fixture's Addresses sheet, with ZIPs in column 4 and barcodes
// going into column 6.
TEST(BarcodesIntoExcel, TheHeaderRowIsLeftAloneAndNumericZipCellsKeepTheirZeros) {
    Writer f({{1, "1"}});
    AddressList list = f.sheetList("list.xlsx");
    ASSERT_TRUE(f.run(list, {.zip9 = 4, .address = 1, .barcode = 6}));
    auto after = platform::tables::openSheetWriter(list.listFileName, 0);
    // Row 0 is the header, and its Sort Order cell in column 6 is kept.
    EXPECT_EQ(after->field(0, 6), "Sort Order");
    EXPECT_EQ(after->field(1, 6), "");  // 2134 is read as 02134: no 9-digit ZIP
    // 21341234 stored as a number lost its leading zero; it is read as 021341234.
    EXPECT_EQ(after->field(3, 6), postnetOf("021341234", "04"));
    // A ZIP of nine digits is used as it stands.
    EXPECT_EQ(after->field(4, 6), postnetOf("100011234", "09"));
    // The header row is not told as a record skipped.
    EXPECT_EQ(f.closing(),
              "3 barcodes have been added to list.xlsx.\n4 records had blank or improper zip "
              "codes and were skipped.");
}

// The FailingSave opener changes cells in memory and then throws on save, so nothing reaches the
// file.
TEST(BarcodesIntoExcel, AFailedSaveLeavesTheWorkbookAndSkipsTheSerials) {
    Writer f({{1, "0"}, {9, "123456789"}, {10, "40"}, {19, "0"}});
    AddressList list = f.sheetList("list.xlsx");
    const std::string before = f.read(list.listFileName);
    EXPECT_FALSE(
        f.run(list, {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6}, [](AddressList& l) {
            return std::make_unique<FailingSave>(
                platform::tables::openSheetWriter(l.listFileName, 0));
        }));
    EXPECT_EQ(f.read(list.listFileName), before);
    EXPECT_TRUE(
        f.ui.sawMessageContaining("Sorry, Lumatag could not save the barcodes in the file"));
    // The writer named the cause: no guess at another application beside it.
    EXPECT_TRUE(f.ui.sawMessageContaining("the disk is full."));
    EXPECT_FALSE(f.ui.sawMessageContaining("another application"));
    EXPECT_FALSE(f.ui.sawMessageContaining("barcodes have been added"));
    EXPECT_EQ(f.line10(), "48");  // the 8 serials are never given again
}

// A workbook another program changed after it was read fails to open or to
// save in its own way; what the person is told is the change, and nothing is
// written, into the list or beside it.
TEST(BarcodesIntoExcel, AWorkbookChangedAfterItWasReadIsSaidToBeChanged) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> change;
    };
    // The first change rewrites the same bytes through writeFileAtomically after the lock was
    // taken. The second cuts the file to its first 100 bytes.
    const std::vector<Case> cases = {
        {"saved again as it was (the save fails)", [](const std::string& b) { return b; }},
        {"cut short (it cannot be opened)", [](const std::string& b) { return b.substr(0, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer f({{1, "1"}});
        AddressList list = f.sheetList("list.xlsx");
        // The lock is taken on the workbook as it was read, before the other program changes it.
        list.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(list.listFileName, barcodingHolder()));
        const std::string changed = c.change(f.read(list.listFileName));
        platform::text::writeFileAtomically(list.listFileName, changed);
        EXPECT_FALSE(f.run(list, {.zip9 = 4, .address = 1, .barcode = 6}, [](AddressList& l) {
            return std::make_unique<FailingSave>(
                platform::tables::openSheetWriter(l.listFileName, 0));
        }));
        EXPECT_EQ(f.read(list.listFileName), changed);
        EXPECT_TRUE(f.ui.sawMessageContaining(
            "list.xlsx was changed by another program while Lumatag was barcoding it"));
        // The message names neither a failed save nor the separate file: the change is the only
        // cause the person is told.
        EXPECT_FALSE(f.ui.sawMessageContaining("could not save"));
        EXPECT_FALSE(f.ui.sawMessageContaining(std::string(barcodeMessage::separateFileName)));
    }
}

// The XlsWriter's helper is pointed at a java path in the fixture folder that does not exist, so
// the .xls list cannot be written. The barcodes and serials go to Barcode.txt instead.
TEST(BarcodesIntoExcel, AnXlsListWithoutJavaGetsTheSeparateFile) {
    Writer f({{1, "0"}, {9, "123456789"}, {10, "40"}, {19, "0"}});
    AddressList list = f.sheetList("list.xls");
    const std::string before = f.read(list.listFileName);
    // The barcodes did not go where they were asked to: no success.
    EXPECT_FALSE(
        f.run(list, {.zip9 = 4, .address = 1, .barcode = 5, .serial = 6},
              [&](AddressList& l) -> std::unique_ptr<platform::tables::WritableRecordSource> {
                  platform::tables::XlsWriter::Helper noJava =
                      platform::tables::XlsWriter::defaultHelper();
                  noJava.java = (f.dir / "no-java").string();
                  return std::make_unique<platform::tables::XlsWriter>(fs::path(l.listFileName), 0,
                                                                       noJava);
              }));
    EXPECT_EQ(f.read(list.listFileName), before);
    EXPECT_TRUE(f.ui.sawMessageContaining("Java"));
    const TextList separate = TextList::load(f.dir / "Barcode.txt");
    // Eight records, one line each. Record 0 has no barcode, so its line is a tab and serial
    // 000040, while record 3's line holds 65 bar letters, a tab and 000043.
    ASSERT_EQ(separate.count(), 8u);
    EXPECT_EQ(separate.at(0), "\t000040");
    EXPECT_EQ(separate.at(3).size(), 65u + 7u);
    EXPECT_TRUE(separate.at(3).ends_with("\t000043"));
    // Serials 40 to 47 were used, one for each record.
    EXPECT_EQ(f.line10(), "48");
    EXPECT_TRUE(f.ui.sawMessageContaining("have been saved in"));
}

// Records without a barcode get an empty one, which a column refusing empty
// texts gets as a blank.
TEST(BarcodesIntoAccess, AColumnRefusingEmptyTextsGetsABlank) {
    Writer f({{1, "1"}});
    auto list = f.accessList("Employees");
    if (!list) ZV_SKIP_FOR_WANT_OF(Writer::noAccessFixture());
    // Title, a text field, takes the barcodes. Employees in the USA get a 9-digit ZIP from
    // PostalCode and Extension.
    const int title = Writer::column(*list, "Title");
    EXPECT_TRUE(f.run(*list, {.zip5 = Writer::column(*list, "PostalCode"),
                              .zip4 = Writer::column(*list, "Extension"),
                              .address = Writer::column(*list, "Address"),
                              .barcode = title}));
    platform::tables::AccessDatabase after(list->listFileName);
    auto table = after.openTable(static_cast<std::size_t>(list->accessTableIndex));
    const auto country = static_cast<std::size_t>(Writer::column(*list, "Country"));
    // The nine employees: rows in the USA hold a barcode, and the others a single space.
    for (std::size_t r = 0; r < 9; ++r) {
        if (table->field(r, country) == "USA")
            EXPECT_TRUE(isBarcodeText(table->field(r, static_cast<std::size_t>(title)))) << r;
        else
            EXPECT_EQ(table->field(r, static_cast<std::size_t>(title)), " ") << r;
    }
    // Five barcodes and four skips account for all nine rows.
    EXPECT_EQ(f.closing(),
              "5 barcodes have been added to nwind-jet3.mdb.\n4 records had blank or improper zip "
              "codes and were skipped.");
}

// A run none of whose records makes a barcode has nothing to write, whatever
// the kind of list and wherever the barcodes were to go: it opens no writer,
// leaves the list byte for byte and makes no file beside it, hands out no
// serial number, and says why, also where no closing message is shown.
TEST(BarcodeRoads, ARunThatMakesNoBarcodeWritesNothingAndFails) {
    struct Case {
        const char* what;
        // Opens the case's list, or gives nothing when its fixture is absent.
        std::function<std::optional<AddressList>(Writer&)> list;
        // Roles whose ZIP field makes no 9-digit ZIP code in any record.
        std::function<Roles(const AddressList&)> roles;
        const char* skipped;  // the skipped line of the message
    };
    // Builds an opener for a text list. Name, type and bytes are copied into it, so it outlives
    // this call.
    auto text = [](const char* name, std::string_view type, const char* bytes) {
        return
            [=](Writer& f) -> std::optional<AddressList> { return f.textList(name, bytes, type); };
    };
    // The ZIP is field 1, which holds five digits or nothing in the text and dBase cases.
    auto fiveDigits = [](const AddressList&) {
        return Roles{.zip9 = 1, .address = 2, .barcode = 3, .serial = 4};
    };
    // Names in field 0 are taken as ZIP codes, so no row of the workbook makes one.
    auto namesForZips = [](const AddressList&) {
        return Roles{.zip9 = 0, .address = 1, .barcode = 5, .serial = 6};
    };
    // skipped is the part of the message that holds the count. For workbooks the count is left out
    // and only the wording is checked.
    const std::vector<Case> cases = {
        {"tab",
         text("list.txt", listType::tab, "Ann\t02134\t12 Oak St\t\t\r\nBob\t\t3 Elm St\t\t\r\n"),
         fiveDigits, "\n2 records had blank or improper zip codes"},
        {"comma", text("list.csv", listType::comma, "Ann,02134,12 Oak St,,\r\nBob,,3 Elm St,,\r\n"),
         fiveDigits, "\n2 records had blank or improper zip codes"},
        {"bar",
         text("list.txt", listType::bar,
              "Name|Zip|Address|Barcode|Serial|\r\nAnn|02134|12 Oak St|||\r\n"),
         fiveDigits, "\n1 records had blank or improper zip codes"},
        {"merge",
         text("list.txt", listType::merge,
              "Name,Zip,Address,Barcode,Serial\r\nAnn,00000,12 Oak St,,\r\nBob,02134,3 Elm "
              "St,,\r\n"),
         fiveDigits, "\n2 records had blank or improper zip codes"},
        {"dBase, a deleted record among them",
         [](Writer& f) -> std::optional<AddressList> {
             return f.dbaseList(zvtest::dbaseBytes(
                 {{"NAME", 10}, {"ZIP", 10}, {"ADDRESS", 20}, {"BARCODE", 70}, {"SERIAL", 6}},
                 {{{"Ann", "02134", "12 Oak St"}},
                  {{"Bob", "02134-1234", "3 Elm St"}, true},
                  {{"Cy", "00000", "5 Elm St"}}}));
         },
         fiveDigits, "\n3 records had blank or improper zip codes"},
        {"xlsx, the names taken for the ZIP codes",
         [](Writer& f) -> std::optional<AddressList> { return f.sheetList("list.xlsx"); },
         namesForZips, " records had blank or improper zip codes"},
        {"xls, the names taken for the ZIP codes",
         [](Writer& f) -> std::optional<AddressList> { return f.sheetList("list.xls"); },
         namesForZips, " records had blank or improper zip codes"},
        {"Access", [](Writer& f) { return f.accessList(); },
         [](const AddressList& l) {
             return Roles{.zip9 = Writer::column(l, "PostalCode"),
                          .address = Writer::column(l, "Address"),
                          .barcode = Writer::column(l, "Fax"),
                          .serial = Writer::column(l, "Phone")};
         },
         "\n91 records had blank or improper zip codes"},
    };
    // Sorted paths of the fixture folder's entries, for comparing before and after.
    auto filesIn = [](const fs::path& folder) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };
    std::string skippedCases;
    for (const Case& c : cases) {
        // Each case runs with the barcodes meant for the list and for a separate file, each with
        // and without NOSTOP.
        for (const char* destination : {"0", "1"}) {
            for (const bool noStop : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", prefs.dat line 2 " + destination +
                             (noStop ? ", NOSTOP" : ""));
                Writer f({{1, "0"},
                          {2, destination},
                          {3, "0"},
                          {9, "123456789"},
                          {10, "40"},
                          {19, "0"}});
                std::optional<AddressList> list = c.list(f);
                if (!list) {
                    skippedCases = std::string(c.what) + ": " + Writer::noAccessFixture();
                    continue;
                }
                if (noStop) f.arguments({list->listFileName, "NOSTOP"});
                const std::string before = f.read(list->listFileName);
                const std::vector<fs::path> files = filesIn(f.dir.path());
                const std::string prefs = f.prefsOnDisk();
                bool opened = false;
                // The opener records whether the run asked for a writer, which it must not.
                EXPECT_FALSE(f.run(*list, c.roles(*list), [&](AddressList&) {
                    opened = true;
                    return std::unique_ptr<platform::tables::WritableRecordSource>();
                }));
                EXPECT_FALSE(opened);
                EXPECT_EQ(f.read(list->listFileName), before);
                // No file was added or removed beside the list, Barcode.txt included.
                EXPECT_EQ(filesIn(f.dir.path()), files);
                EXPECT_EQ(f.prefsOnDisk(), prefs);
                // Exactly one error message is shown, even under NOSTOP, and nothing goes to the
                // terminal.
                ASSERT_EQ(f.ui.shown().size(), 1u);
                EXPECT_EQ(f.ui.shown()[0].kind, platform::ui::MessageKind::Error);
                const std::string name = fs::path(list->listFileName).filename().string();
                const std::string& said = f.ui.shown()[0].text;
                EXPECT_TRUE(said.starts_with("Lumatag could not make a barcode for any record of " +
                                             name + ".\n"))
                    << said;
                EXPECT_NE(said.find(c.skipped), std::string::npos) << said;
                EXPECT_TRUE(
                    said.ends_with(" and were skipped.\nNothing was written; the list was "
                                   "left as it was."))
                    << said;
                EXPECT_EQ(f.terminal.str(), "");
            }
        }
    }
    if (!skippedCases.empty()) ZV_SKIP_FOR_WANT_OF(skippedCases);
}

TEST(BarcodesIntoAccess, ATableTheLibraryCannotUpdateGetsTheSeparateFile) {
    Writer f({{1, "0"}, {9, "123456789"}, {10, "9"}, {19, "0"}});
    auto list = f.accessList("Employees");
    if (!list) ZV_SKIP_FOR_WANT_OF(Writer::noAccessFixture());
    const std::string before = f.read(list->listFileName);
    // The last names belong to an index, which the library does not update.
    EXPECT_FALSE(f.run(*list, {.zip5 = Writer::column(*list, "PostalCode"),
                               .zip4 = Writer::column(*list, "Extension"),
                               .address = Writer::column(*list, "Address"),
                               .barcode = Writer::column(*list, "LastName"),
                               .serial = Writer::column(*list, "HomePhone")}));
    EXPECT_EQ(f.read(list->listFileName), before);
    const TextList separate = TextList::load(f.dir / "Barcode.txt");
    ASSERT_EQ(separate.count(), 9u);
    // The first employee's address is in the USA, the fifth's in the UK.
    EXPECT_EQ(separate.at(0).size(), 65u + 7u);
    EXPECT_TRUE(separate.at(0).ends_with("\t000009"));
    EXPECT_EQ(separate.at(4), "\t000013");
    EXPECT_EQ(f.line10(), "18");
    EXPECT_TRUE(f.ui.sawMessageContaining("is part of an index"));
    EXPECT_TRUE(f.ui.sawMessageContaining("the barcodes go into the file"));
}

// The processor time a process has used so far; a loaded machine stretches a
// run's wall-clock time but not this. Nothing once the process is gone.
std::optional<std::chrono::nanoseconds> processorTimeOf(pid_t pid) {
    clockid_t clock;
    timespec used{};
    // Either call failing gives nullopt. Otherwise the seconds and nanoseconds are added into one
    // duration.
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// A run killed at any moment, from opening the copy to replacing the
// database, leaves the old database or the whole new one. The barcodes are
// Postnet ones: no text field of the fixture holds an Intelligent Mail one.
TEST(BarcodesIntoAccess, AKillAtAnyMomentLeavesTheOldOrTheNewDatabase) {
    const std::map<std::size_t, std::string> prefs = {{1, "1"}};
    // Postnet barcodes into Title, with the same roles for the whole run and for every killed run.
    const auto runOn = [](Writer& f, AddressList& list) {
        return f.run(list, {.zip5 = Writer::column(list, "PostalCode"),
                            .zip4 = Writer::column(list, "Extension"),
                            .address = Writer::column(list, "Address"),
                            .barcode = Writer::column(list, "Title")});
    };
    // A whole run in this process comes first. It gives the database's bytes before and after, and
    // the processor time the run used.
    Writer whole(prefs);
    auto list = whole.accessList("Employees");
    if (!list) ZV_SKIP_FOR_WANT_OF(Writer::noAccessFixture());
    const std::string before = whole.read(list->listFileName);
    const auto began = processorTimeOf(::getpid());
    ASSERT_TRUE(runOn(whole, *list)) << whole.ui.shown().front().text;
    const auto took = *processorTimeOf(::getpid()) - *began;
    const std::string after = whole.read(list->listFileName);
    // The run must change the file, or the old and new states could not be told apart.
    ASSERT_TRUE(after != before);

    // A fixed seed draws the same sequence of kill moments on every run of the test.
    std::mt19937 random(24);
    int old = 0, made = 0;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        Writer f(prefs);
        // Each round opens a fresh copy of the fixture in a new fixture folder.
        auto killed = f.accessList("Employees");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child runs the barcodes and leaves with _exit, which skips the atexit handlers and
        // buffered output it inherited from the parent.
        if (child == 0) ::_exit(runOn(f, *killed) ? 0 : 1);
        // The moment is drawn over the processor time of two whole runs, so
        // that the kills fall over the run's work however slowly a loaded
        // machine lets it go. A run that stops working for minutes is a fault.
        const std::chrono::nanoseconds moment(
            std::uniform_int_distribution<long long>(0, 2 * took.count())(random));
        // A wall-clock limit of two minutes catches a child that stops working.
        const auto stuck = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Polls every millisecond until the child ends by itself, in which case no kill is sent.
        while (::waitpid(child, nullptr, WNOHANG) == 0) {
            const auto used = processorTimeOf(child);
            const bool late = std::chrono::steady_clock::now() >= stuck;
            // Kills the child once its processor time reaches the moment, or once it is late. A
            // late kill also fails the test.
            if ((used && *used >= moment) || late) {
                EXPECT_FALSE(late) << "the run did not end";
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string now = f.read(killed->listFileName);
        // After a kill or a finished run, the database must hold either the old bytes or the whole
        // run's new ones.
        if (now == before) {
            ++old;
        } else {
            ++made;
            EXPECT_TRUE(now == after);
        }
    }
    // The number of rounds that left the old database and the new one is recorded as properties in
    // the test report.
    RecordProperty("old", old);
    RecordProperty("new", made);
}

}  // namespace
}  // namespace lumatag::app::test
