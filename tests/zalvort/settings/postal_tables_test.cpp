#include "zalvort/settings/postal_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/errors.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/setting_lines.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/start_up.h"

namespace fs = std::filesystem;
namespace table = zalvort::table;
using platform::text::TextList;

namespace {

const fs::path installedDir = fs::path(ZV_SOURCE_DIR) / "data" / "tables";

// Every table of the installation, in memory, named as in a home folder.
zalvort::TableLists installedTables() {
    zalvort::TableLists tables(installedDir);
    for (std::string_view file : zalvort::loadOrder()) tables.load(zalvort::tableNumber(file));
    return tables;
}

zalvort::Folders seededHome(const zvtest::TempDir& dir) {
    auto folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", dir / "home");
    zalvort::seedDataFolder(folders);
    return folders;
}

// The bytes of every table file of a home folder.
std::map<std::string, std::string> tableBytes(const zalvort::Folders& f) {
    std::map<std::string, std::string> bytes;
    for (std::string_view name : zalvort::seedOrder())
        bytes[std::string(name)] = platform::text::readFileBytes(f.dataTablesDir / name);
    return bytes;
}

}  // namespace

// Each kind of postal table and each way a line of it is damaged: the fault
// names the line and says what it holds and what it may hold. `keep`: the file
// is cut to that many lines instead of a line being set.
TEST(PostalTableRules, DamagedLinesAreNamedWithWhatTheyMayHold) {
    struct Case {
        int table;
        std::size_t line;
        std::optional<std::string> value;
        const char* said;  // a part of the first fault's message
        std::optional<std::size_t> keep = std::nullopt;
    };
    const std::vector<Case> cases = {
        {table::zonechrt, 5, "A", "postal chart", std::nullopt},
        {table::zonechrt, 5, "A", "line 6, holds \"A\"; it may hold a zone: one digit"},
        {table::zonechrt, 5, "10", "holds \"10\""},
        {table::zonechrt, 5, "-3", "holds \"-3\""},
        {table::zonechrt, 5, "", "holds \"\""},
        {table::scfchrt, 122, "abc",
         "line 123, holds \"abc\"; it may hold \"0\" or the number "
         "of a label of scflist.dat, 1 to 195"},
        {table::scfchrt, 122, "196", "holds \"196\""},  // names no label
        {table::scfchrt, 122, "99999999999", "holds \"99999999999\""},
        {table::scfchrt, 122, "-5", "holds \"-5\""},  // only scheme bundles are marked
        {table::scfchrt, 122, "+5", "holds \"+5\""},  // no editor writes a sign
        {table::scfchrt, 122, "5 5", "holds \"5 5\""},
        {table::scfchrt, 122,
         std::string("\x7f"
                     "ELF\x01\x00",
                     6),
         "holds \"\\x7FELF\\x01\\x00\""},
        {table::tdchrt, 999, "1.5", "line 1000, holds \"1.5\""},
        {table::tdbndlchrt, 123, "-0",
         "holds \"-0\"; it may hold \"0\" or the number of a label "
         "of tdbndllist.dat, 1 to 67, or such a number marked"},
        {table::tdbndlchrt, 123, "-68", "holds \"-68\""},
        {table::aadfchrt, 0, std::nullopt,
         "aadfchrt.dat ends before line 1; it must reach line 1000", 0},  // an empty file
        {table::aadfchrt, 0, std::nullopt, "ends before line 501; it must reach line 1000", 500},
        {table::scflist, 3, "HARTFORD CT", "postal list"},
        {table::scflist, 3, "HARTFORD CT",
         "line 4, holds \"HARTFORD CT\"; it may hold a label "
         "ending in the 3-digit ZIP code of the SCF"},
        {table::scflist, 3, std::string("HARTFORD CT 06\0", 15), "holds \"HARTFORD CT 06\\x00\""},
        {table::tdlist, 3, "HARTFORD\x7f CT", "it may hold a label of printable characters"},
        // Any list's labels are numbered by their line: an empty one between
        // two would shift every label after it.
        {table::tdlist, 4, "", "tdlist.dat, line 5, holds \"\"; it may hold a label"},
        {table::zonelist, 4, "", "zonelist.dat, line 5, holds \"\"; it may hold a label"},
        {table::tdlist, 4, "   ",
         "tdlist.dat, line 5, holds \"   \"; it may hold a label of printable characters with a "
         "letter or digit"},
        {table::zonelist, 4, " \t ", "zonelist.dat, line 5, holds \" \\x09 \""},
        {table::scflist, 4, "   ", "scflist.dat, line 5, holds \"   \""},
        {table::adclist, 3, "ADC HARTFORD", "it may hold a label ending in the facility's code"},
        {table::omxelist, 3, "OMX", "it may hold a label ending in a word after a blank"},
        {table::zonelist, 2, "ZONE\t2", "holds \"ZONE\\x092\"; it may hold a label of printable"},
        {table::omxdchrt, 1, "120-1x", "line 2, holds \"120-1x\"; it may hold ZIP-range text"},
        {table::schemeL606, 0, "0060 ADJUNTAS PR 00601", "scheme file"},
        {table::schemeL606, 0, "00601 ADJUNTAS PR", "line 1, holds \"00601 ADJUNTAS PR\""},
    };
    const zalvort::TableLists installed = installedTables();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " +
                     std::string(zalvort::tableFileName(c.table)) + " line " +
                     std::to_string(c.line));
        zalvort::TableLists tables = installed;
        TextList& list = tables.list(c.table);
        if (c.keep)
            list.lines().resize(*c.keep);
        else
            list.set(c.line, *c.value);
        const auto faults = zalvort::checkPostalTable(tables, c.table);
        ASSERT_EQ(faults.size(), 1u);
        const std::string message = faults[0].message();
        EXPECT_NE(message.find((installedDir / zalvort::tableFileName(c.table)).string()),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
}

TEST(PostalTableRules, LinesTheEditorsAndTheDownloadWritePass) {
    struct Case {
        int table;
        std::size_t line;
        std::string value;
    };
    const std::vector<Case> cases = {
        {table::zonechrt, 5, "0"},
        {table::zonechrt, 5, "9"},
        {table::zonechrt, 0, ""},  // blanked by a change by hand
        {table::zonechrt, 1000, ""},
        {table::scfchrt, 122, "0"},
        {table::scfchrt, 122, "195"},
        {table::scfchrt, 122, "007"},
        {table::tdchrt, 0, "any text"},  // the data version
        {table::tdbndlchrt, 123, "-67"},
        {table::tdbndlchrt, 123, "67"},
        {table::scflist, 3, "HARTFORD CT 060!"},
        {table::scflist, 0, std::string("\x01", 1)},  // line 0 is no label
        {table::tdsclist, 2, "SAN JUAN PR 006*CARIBBEAN"},
        {table::zonelist, 2, "ZONE TWO"},
        {table::omxdchrt, 1, " 120-125,130"},
        {table::omxdchrt, 1, ""},
        {table::schemeL606, 0, "00601 ADJUNTAS PR 00601"},
        {table::schemeL606, 1, ""},  // a blank line, which the presort passes over
        // Blanks around a chart value, which the loading reads away.
        {table::scfchrt, 90, "0 "},
        {table::scfchrt, 122, " 195 "},
        {table::tdbndlchrt, 123, "-67 "},
        {table::zonechrt, 5, " 9"},
        // A label's rule holds for its first print line; the 3-digit level
        // adds the prefix after the first print line, whatever it holds.
        {table::scflist, 3, "MID-ISLAND NY 117*SECOND PRINT LINE"},
        {table::scflist, 3, "MID-ISLAND NY 117!*SECOND PRINT LINE"},
        {table::tdlist, 3, "NEW CITY XX 999"},
        {table::tdlist, 3, "HARTFORD CT*SECOND PRINT LINE"},
    };
    const zalvort::TableLists installed = installedTables();
    for (const Case& c : cases) {
        zalvort::TableLists tables = installed;
        tables.setValue(c.table, c.line, c.value);
        EXPECT_TRUE(zalvort::checkPostalTable(tables, c.table).empty())
            << zalvort::tableFileName(c.table) << " line " << c.line << " \"" << c.value << "\"";
    }
    // An empty list names no label, and charts of nothing but "0" pass with it.
    zalvort::TableLists tables = installed;
    EXPECT_EQ(tables.list(table::asflist).count(), 1u);
    tables.list(table::asflist) = TextList("asflist.dat", {});
    EXPECT_TRUE(zalvort::checkPostalTable(tables, table::asflist).empty());
    EXPECT_TRUE(zalvort::checkPostalTable(tables, table::asfchrt).empty());
    tables.setValue(table::asfchrt, 140, "1");
    EXPECT_NE(zalvort::checkPostalTable(tables, table::asfchrt)[0].message().find(
                  "it may hold \"0\" (asflist.dat has no labels)"),
              std::string::npos);
    // A label added to the OMX list has no destination line yet.
    tables.list(table::omxelist).add("OMX NEW NY 140");
    EXPECT_TRUE(zalvort::checkPostalTable(tables, table::omxdchrt).empty());
    // The settings are no postal table.
    EXPECT_TRUE(zalvort::checkPostalTable(tables, table::mailtype).empty());
}

// What the loading makes of a table file is what the check passed: the empty
// lines after a list's last label are gone, chart values are written as the
// editors write them, and a line the check names is left as the file has it.
TEST(PostalTableRules, LoadingReadsTheLinesAsTheCheckDoes) {
    zvtest::TempDir dir;
    const fs::path tables = dir / "tables";
    fs::copy(installedDir, tables);
    auto bytesOf = [](const std::vector<std::string>& lines, const char* end) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + end;
        return bytes;
    };
    const TextList scf = TextList::load(installedDir / "scflist.dat");
    platform::text::writeFileAtomically(tables / "scflist.dat",
                                        bytesOf(scf.lines(), "\n") + "\n  \r\n\t\r\n\r\n");
    TextList chart = TextList::load(installedDir / "scfchrt.dat");
    const std::vector<std::pair<std::size_t, std::string>> written = {
        {0, " version "}, {5, " 7 "}, {6, "007"}, {7, "0 "}, {8, "-0"}, {9, "abc"}, {10, "- 5"}};
    for (const auto& [line, text] : written) chart.set(line, text);
    chart.save(tables / "scfchrt.dat");

    zalvort::TableLists loaded(tables);
    loaded.load(table::scflist);
    loaded.load(table::scfchrt);
    EXPECT_EQ(loaded.list(table::scflist).lines(), scf.lines());
    const std::vector<std::pair<std::size_t, std::string>> read = {
        {0, " version "}, {5, "7"}, {6, "7"}, {7, "0"}, {8, "-0"}, {9, "abc"}, {10, "- 5"}};
    for (const auto& [line, text] : read) EXPECT_EQ(loaded.value(table::scfchrt, line), text);
    EXPECT_TRUE(zalvort::checkPostalTable(loaded, table::scflist).empty());
    const auto faults = zalvort::checkPostalTable(loaded, table::scfchrt);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(*faults[0].holds, "-0");
    EXPECT_EQ(*faults[1].holds, "abc");
    EXPECT_EQ(*faults[2].holds, "- 5");

    // An empty line after the last label is no label a chart may name.
    zalvort::TableLists inMemory = installedTables();
    const auto labels = static_cast<long long>(inMemory.list(table::scflist).count()) - 1;
    inMemory.list(table::scflist).add("");
    inMemory.setValue(table::scfchrt, 122, std::to_string(labels + 1));
    EXPECT_TRUE(zalvort::checkPostalTable(inMemory, table::scflist).empty());
    const auto named = zalvort::checkPostalTable(inMemory, table::scfchrt);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].message().find("line 123, holds \"" + std::to_string(labels + 1) +
                                      "\"; it may hold \"0\" or the number of a label of "
                                      "scflist.dat, 1 to " +
                                      std::to_string(labels)),
              std::string::npos)
        << named[0].message();
    // So are blanks after it, and the chart may name no more labels for them.
    inMemory.list(table::scflist).add(" \t ");
    EXPECT_TRUE(zalvort::checkPostalTable(inMemory, table::scflist).empty());
    EXPECT_EQ(zalvort::checkPostalTable(inMemory, table::scfchrt).size(), 1u);
    // Lines without a label between labels are labels, and damaged ones.
    inMemory.list(table::scflist).add("ALBANY NY 120");
    EXPECT_EQ(zalvort::checkPostalTable(inMemory, table::scflist).size(), 2u);
}

// Every label list read from its file, with a line that holds no letter or
// digit put between two labels or after the last one: between, it is damage
// named with its file and line (it would move every label after it); after
// the last, it is no label and the list reads as the clean one.
TEST(PostalTableRules, ALineWithoutALetterOrDigitIsDamageBetweenLabelsAndNothingAfterThem) {
    const std::vector<std::pair<const char*, std::string>> fillers = {
        {"no-break space", "\xA0"},
        {"UTF-8 no-break space", "\xC2\xA0"},
        {"form feed", "\f"},
        {"spaces", "   "},
        {"tab", "\t"},
        {"empty", ""},
    };
    std::vector<int> lists;
    for (const auto& pair : zalvort::postalListPairs())
        if (std::find(lists.begin(), lists.end(), pair.list) == lists.end())
            lists.push_back(pair.list);
    zvtest::TempDir dir;
    const fs::path tables = dir / "tables";
    fs::create_directories(tables);
    for (int n : lists) {
        const std::string file(zalvort::tableFileName(n));
        const TextList clean = TextList::load(installedDir / file);
        for (const auto& [what, filler] : fillers) {
            SCOPED_TRACE(file + ", " + what);
            ASSERT_TRUE(zalvort::holdsNoLabel(filler));
            // After the last label, alone and followed by an empty line.
            TextList trailing = clean;
            trailing.add(filler);
            trailing.add("");
            trailing.save(tables / file);
            zalvort::TableLists after(tables);
            after.load(n);
            EXPECT_EQ(after.list(n).lines(), clean.lines());
            EXPECT_TRUE(zalvort::checkPostalTable(after, n).empty());

            if (clean.count() < 3) continue;  // no two labels to put it between
            TextList between = clean;
            between.lines().insert(between.lines().begin() + 2, filler);
            between.save(tables / file);
            zalvort::TableLists inside(tables);
            inside.load(n);
            const auto faults = zalvort::checkPostalTable(inside, n);
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0].line, 2u);
            const std::string message = faults[0].message();
            EXPECT_NE(message.find((tables / file).string() + ", line 3, holds"), std::string::npos)
                << message;
        }
    }
    // A label needs one letter or digit, wherever it stands.
    for (const char* label : {"A",
                              "\xA0"
                              "7",
                              "\f"
                              "ZONE",
                              "-x-"})
        EXPECT_FALSE(zalvort::holdsNoLabel(label)) << label;
    for (const char* none : {"-", "*", "\xC2\xA0\xC2\xA0", " \t\f\v"})
        EXPECT_TRUE(zalvort::holdsNoLabel(none)) << none;
}

// A list cut in half leaves its charts naming labels it no longer has: the
// chart lines are named, with the labels the list still holds.
TEST(PostalTableRules, AListCutShortLeavesItsChartsNamingMissingLabels) {
    zalvort::TableLists tables = installedTables();
    tables.list(table::scflist).lines().resize(98);
    EXPECT_TRUE(zalvort::checkPostalTable(tables, table::scflist).empty());
    const auto faults = zalvort::checkPostalTable(tables, table::scfchrt);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults[0].message().find("a label of scflist.dat, 1 to 97"), std::string::npos)
        << faults[0].message();
    for (const auto& fault : faults) EXPECT_GT(std::stoi(*fault.holds), 97);
}

TEST(PostalTableRules, EveryInstalledPostalTablePassesAndListsComeBeforeTheirCharts) {
    const zalvort::TableLists tables = installedTables();
    const auto& order = zalvort::postalTables();
    EXPECT_EQ(order.size(), 13u + 18u + 3u);
    for (int n : order) EXPECT_TRUE(zalvort::checkPostalTable(tables, n).empty()) << n;
    auto at = [&order](int n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    for (const auto& pair : zalvort::postalListPairs())
        EXPECT_LT(at(pair.list), at(pair.chart)) << pair.key;
}

// The piece weight of mailtype.dat is read when line 4 says it is entered (and
// for Periodicals): there it must be a weight as the Mail Categories step takes
// one, not nothing, and no blank the statement would not read.
TEST(SettingsRules, AnEnteredWeightMustBeAWeight) {
    struct Case {
        std::string given, weight;
        bool sound;
    };
    const std::vector<Case> cases = {
        {"1", "", false},    {"1", "0", false},    {"1", " ", false},  {"1", "abc", false},
        {"1", "0.0", false}, {"1", "2000", false}, {"1", "2.5", true}, {"1", " 3 ", false},
        {"1", "2 ", false},  {"1", "-2", false},   {"1", ".5", true},  {"0", "", true},
        {"0", "0", true},
    };
    zalvort::TableLists tables = installedTables();
    for (const Case& c : cases) {
        tables.setValue(table::mailtype, 4, c.given);
        tables.setValue(table::mailtype, 5, c.weight);
        const auto faults = zalvort::checkSettings(tables, table::mailtype);
        EXPECT_EQ(faults.empty(), c.sound) << c.given << " \"" << c.weight << "\"";
        if (!faults.empty()) {
            EXPECT_NE(faults[0].message().find("line 6, holds \"" + c.weight +
                                               "\"; it may hold a piece weight in ounces above 0"),
                      std::string::npos)
                << faults[0].message();
        }
    }
    // Periodicals read the weight whatever line 4 says; where nobody reads it
    // a weight still has the form the step writes, no blank after it.
    tables.setValue(table::mailtype, 1, "2");
    tables.setValue(table::mailtype, 4, "0");
    tables.setValue(table::mailtype, 5, "");
    auto faults = zalvort::checkSettings(tables, table::mailtype);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].message().find("above 0, up to 3.5, in digits and \".\" for Periodicals"),
              std::string::npos)
        << faults[0].message();
    tables.setValue(table::mailtype, 1, "0");
    tables.setValue(table::mailtype, 5, "2 ");
    faults = zalvort::checkSettings(tables, table::mailtype);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].message().find("line 6, holds \"2 \"; it may hold nothing or a number"),
              std::string::npos)
        << faults[0].message();
}

// Loading: a keyword run stops with the line named and nothing written; a
// person may go on with the installed lines for this run (a list cut short
// then takes the installed labels its charts name), or stop.
TEST(LoadTables, DamagedPostalLinesAreSettledAsSettingsLinesAre) {
    struct Case {
        const char* file;
        std::function<void(TextList&)> damage;
        const char* named;  // part of the message
    };
    const std::vector<Case> cases = {
        {"zonechrt.dat", [](TextList& l) { l.set(122, "X"); }, "line 123, holds \"X\""},
        {"aadfchrt.dat", [](TextList& l) { l.lines().clear(); }, "ends before line 1"},
        {"scflist.dat", [](TextList& l) { l.set(5, "ALBANY"); }, "line 6, holds \"ALBANY\""},
        {"scflist.dat", [](TextList& l) { l.lines().resize(98); },
         "scfchrt.dat, line 516, holds \"98\""},
        {"adcschrt.dat", [](TextList& l) { l.set(7, "-12"); }, "line 8, holds \"-12\""},
        {"omxdchrt.dat", [](TextList& l) { l.set(3, "O10"); }, "line 4, holds \"O10\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.named);
        zvtest::TempDir dir;
        const auto f = seededHome(dir);
        TextList file = TextList::load(f.dataTablesDir / c.file);
        c.damage(file);
        file.save(f.dataTablesDir / c.file);
        // An old prefs.dat the loader would bring up to date and write.
        TextList("prefs.dat", {"h", "1", "1"}).save(f.dataTablesDir / "prefs.dat");
        const auto before = tableBytes(f);

        platform::ui::ScriptedUi keyword;
        keyword.setStrict(true);
        try {
            zalvort::loadTables(f.programTablesDir, f.dataTablesDir, keyword,
                                platform::ui::DamagedLines::Stop);
            ADD_FAILURE() << "loaded";
        } catch (const platform::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(f.dataTablesDir.string()), std::string::npos);
        }
        EXPECT_EQ(tableBytes(f), before);

        platform::ui::ScriptedUi person;
        person.setStrict(true);
        person.expectMessage(c.named, platform::ui::Answer::Yes);
        auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, person);
        ASSERT_TRUE(tables);
        for (int n : zalvort::postalTables())
            EXPECT_TRUE(zalvort::checkPostalTable(*tables, n).empty()) << n;
        // What the installed files hold stands in for the damage.
        for (const auto& pair : zalvort::postalListPairs())
            EXPECT_EQ(
                tables->list(pair.chart).lines(),
                TextList::load(f.programTablesDir / zalvort::tableFileName(pair.chart)).lines())
                << pair.key;
        EXPECT_EQ(tables->list(table::scflist).lines(),
                  TextList::load(f.programTablesDir / "scflist.dat").lines());
        EXPECT_EQ(tableBytes(f), before);

        platform::ui::ScriptedUi declines;
        declines.expectMessage(c.named, platform::ui::Answer::No);
        EXPECT_THROW(zalvort::loadTables(f.programTablesDir, f.dataTablesDir, declines),
                     platform::UserError);
        EXPECT_EQ(tableBytes(f), before);
    }
}

// An empty line put in between two labels moved every label after it; the
// installed line in its place would leave them moved, so nobody is asked to
// go on: the file must be corrected.
TEST(LoadTables, AnEmptyLineBetweenLabelsStopsWithoutAQuestion) {
    zvtest::TempDir dir;
    const auto f = seededHome(dir);
    TextList labels = TextList::load(f.dataTablesDir / "tdlist.dat");
    labels.lines().insert(labels.lines().begin() + 4, "");
    labels.save(f.dataTablesDir / "tdlist.dat");
    const auto before = tableBytes(f);
    platform::ui::ScriptedUi person;
    person.setStrict(true);
    try {
        zalvort::loadTables(f.programTablesDir, f.dataTablesDir, person);
        ADD_FAILURE() << "loaded";
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("tdlist.dat, line 5, holds \"\""), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(person.shown().empty());
    EXPECT_EQ(tableBytes(f), before);
}

// When even the installed copy cannot mend a file, the run cannot go on,
// whatever the person answered.
TEST(LoadTables, DamageTheInstalledCopyCannotMendStops) {
    zvtest::TempDir dir;
    const auto f = seededHome(dir);
    TextList chart = TextList::load(f.dataTablesDir / "scfchrt.dat");
    chart.set(122, "X");
    chart.save(f.dataTablesDir / "scfchrt.dat");
    // An installation damaged at the same line.
    const fs::path installation = dir / "installed";
    fs::copy(f.programTablesDir, installation);
    chart = TextList::load(installation / "scfchrt.dat");
    chart.set(122, "Y");
    chart.save(installation / "scfchrt.dat");
    platform::ui::ScriptedUi person;
    person.expectMessage("line 123, holds \"X\"", platform::ui::Answer::Yes);
    try {
        zalvort::loadTables(installation, f.dataTablesDir, person);
        ADD_FAILURE() << "loaded";
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("scfchrt.dat, line 123, holds \"Y\""),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(person.allAnswered());
}
