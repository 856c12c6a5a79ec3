/*
 * Tests the settings table registry and the loader that reads the installed tables and the
 * person's settings files. The first tests call the registry and the layout upgrades directly on
 * in-memory TextLists. The loadTables tests each build a fresh temporary program and data folder
 * with seededFolders, edit one data file, and run the loader with a ScriptedUi. In a keyword run
 * the ui is strict and DamagedLines::Stop is passed; in a person's run the ui answers a scripted
 * message. settingsBytes snapshots are taken after the edit, so comparing them after the load
 * proves the loader itself wrote nothing.
 */
#include "zalvort/settings/table_registry.h"

#include <gtest/gtest.h>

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
using platform::text::TextList;

// Table numbers and file names go both ways: 1, 30 and 66 name files, 40 names none, and exactly
// 41 numbers from 1 to table::count have a file.
TEST(Registry, NumbersAndFileNamesMatch) {
    EXPECT_EQ(zalvort::tableFileName(1), "rates.dat");
    EXPECT_EQ(zalvort::tableFileName(30), "tdchrt.dat");
    EXPECT_EQ(zalvort::tableFileName(66), "schemeL007.dat");
    // An empty name marks a number in the range that has no file; LoadsTheInstalledDefaults
    // expects list(40) to throw for the same reason.
    EXPECT_EQ(zalvort::tableFileName(40), "");
    int files = 0;
    for (int n = 1; n <= zalvort::table::count; ++n)
        if (!zalvort::tableFileName(n).empty()) ++files;
    EXPECT_EQ(files, 41);
    // Every file the seeder copies must map back to a nonzero table number; the failure message
    // names the file.
    for (auto name : zalvort::seedOrder()) EXPECT_NE(zalvort::tableNumber(name), 0) << name;
}

// One upgradeMailtype row: the mailtype.dat lines read, the per.dat lines consulted, whether the
// upgrade reports the file as written, and the lines the list holds afterwards.
struct MailtypeCase {
    std::vector<std::string> mailtype;
    std::vector<std::string> per;
    bool remapped;
    std::vector<std::string> expected;
};

TEST(Upgrade, OldMailtypeLayoutsAreRemapped) {
    std::vector<std::string> per = {"p", "0", "0", "2", "f", "", "1"};
    std::vector<MailtypeCase> cases = {
        // line 1 "4", 10 lines: Standard, machinable, co-sacked, basic IMb.
        {{"h", "4", "0", "0", "0", "1", "100", "200", "0", "70"},
         per,
         true,
         {"h", "0", "0", "0", "0", "1", "100", "200", "0", "70", "0", "2", "0"}},
        // Periodicals flats: machinability from per.dat line 6, category from line 3 swapped.
        {{"h", "7", "0", "2", "0", "1", "100", "200", "0", "70"},
         per,
         true,
         {"h", "2", "1", "2", "0", "1", "100", "200", "0", "70", "1", "0", "0"}},
        // Periodicals letters leave machinability open: filled as "nonmachinable".
        {{"h", "7", "0", "0", "0", "1", "100", "200", "0", "70"},
         per,
         true,
         {"h", "2", "1", "0", "0", "1", "100", "200", "0", "70", "1", "0", "0"}},
        // old 5: nonprofit parcels become marketing parcels.
        {{"h", "5", "0", "0", "0", "1", "1", "1", "0", "70"},
         per,
         true,
         {"h", "0", "0", "3", "0", "1", "1", "1", "0", "70", "1", "1", "0"}},
        {{"h", "9", "0", "0", "0", "1", "1", "1", "0", "70"},
         per,
         true,
         {"h", "1", "0", "0", "0", "1", "1", "1", "0", "70", "0", "0", "0"}},
        // A 12-line file with an empty line 11: only the blanks are filled.
        {{"h", "0", "0", "0", "0", "1", "1", "1", "0", "70", "0", ""},
         per,
         false,
         {"h", "0", "0", "0", "0", "1", "1", "1", "0", "70", "0", "1", "0"}},
        // A current file is left alone.
        {{"h", "1", "0", "1", "0", "1", "1", "1", "0", "70", "0", "0", "2"},
         per,
         false,
         {"h", "1", "0", "1", "0", "1", "1", "1", "0", "70", "0", "0", "2"}},
    };
    for (const auto& c : cases) {
        TextList mailtype("mailtype.dat", c.mailtype);
        EXPECT_EQ(zalvort::upgradeMailtype(mailtype, TextList("per.dat", c.per)).written,
                  c.remapped);
        EXPECT_EQ(mailtype.lines(), c.expected) << c.mailtype[1];
    }
}

TEST(Upgrade, PrefsFontsAndStatement) {
    TextList prefs("prefs.dat", {"h", "1", "2", "1", "0", "1", "f", "f", "f", "f", "/old"});
    // A prefs list already in the current 11-line layout needs no update, so the returned
    // LayoutUpdate tests false.
    EXPECT_FALSE(zalvort::upgradePrefs(prefs));
    // Only a file whose lines do not fit the current layout, or that lacks a
    // line which may not be empty, is of an older layout; one that lost only
    // its empty last line keeps every value.
    using Lines = std::vector<std::string>;
    const Lines defaults = {"h", "0", "0", "0", "1", "0", "t", "t", "t", "t", ""};
    struct Case {
        Lines read;
        Lines now;
        bool written;
    };
    const std::vector<Case> cases = {
        {{"h", "1", "2", "1", "0", "1", "f", "f", "f", "f"},
         {"h", "1", "2", "1", "0", "1", "f", "f", "f", "f", ""},
         false},
        {{"h", "1", "2", "1", "0", "1", "f", "f", "f"}, defaults, true},
        {{"h", "1", "7", "1", "0", "1", "f", "f", "f", "f"}, defaults, true},
        {{"h", "1", "2", "1", "0", "1", "f", "f", "f", "yes"}, defaults, true},
        {{"h"}, defaults, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.read));
        TextList list("prefs.dat", c.read);
        const platform::ui::LayoutUpdate said = zalvort::upgradePrefs(list);
        // Every row here is a change to the list, so the result tests true even when written is
        // false.
        EXPECT_TRUE(said);
        EXPECT_EQ(said.written, c.written);
        EXPECT_EQ(list.lines(), c.now);
    }

    TextList fonts7("fonts.dat", {"h", "Arial", "1", "2", "3", "4", "5"});
    zalvort::upgradeFonts(fonts7);
    EXPECT_EQ(fonts7.count(), 9u);
    EXPECT_EQ(fonts7.at(7), "0");
    EXPECT_EQ(fonts7.at(8), "1");
    TextList fonts9("fonts.dat", {"h", "Arial", "1", "2", "3", "4", "5", "2", "77"});
    zalvort::upgradeFonts(fonts9);
    EXPECT_EQ(fonts9.at(8), "77");

    TextList statement("statement.dat", std::vector<std::string>(16, "x"));
    zalvort::upgradeStatement(statement);
    EXPECT_EQ(statement.count(), 19u);
    EXPECT_EQ(statement.at(16), "");
    EXPECT_EQ(statement.at(17), "6");
}

namespace {

// Builds program and home folders under the temp dir and copies every seedOrder file from the
// source tree into the program tables folder. Only then does it call seedDataFolder, which must
// leave the data tables the tests read from dataTablesDir.
zalvort::Folders seededFolders(const zvtest::TempDir& dir) {
    zalvort::Folders f = zalvort::makeFolders(dir / "program", dir / "home");
    fs::create_directories(f.programTablesDir);
    for (auto name : zalvort::seedOrder())
        fs::copy_file(fs::path(ZV_SOURCE_DIR) / "data" / "tables" / name,
                      f.programTablesDir / name);
    zalvort::seedDataFolder(f);
    return f;
}

}  // namespace

TEST(LoadTables, LoadsTheInstalledDefaultsWithTheLineCountsReadersNeed) {
    zvtest::TempDir dir;
    auto f = seededFolders(dir);
    platform::ui::ScriptedUi ui;
    ui.setStrict(true);
    auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui);
    ASSERT_TRUE(tables.has_value());
    EXPECT_EQ(tables->value(zalvort::table::tdchrt, 0), zalvort::versionText);
    // Each settings table the readers use must reach at least its requiredLineCount; a failure
    // names the table number.
    for (int n : {2, 3, 4, 5, 6, 8})
        EXPECT_GE(tables->list(n).count(), zalvort::requiredLineCount(n)) << n;
    // Number 40 has no file, so asking for its list throws instead of returning an empty list.
    EXPECT_THROW(tables->list(40), std::out_of_range);
}

TEST(LoadTables, AnOldMailtypeIsWrittenAndPerTakesTheTitleFromMailer) {
    zvtest::TempDir dir;
    auto f = seededFolders(dir);
    TextList("mailtype.dat", {"h", "4", "0", "0", "0", "1", "100", "200", "0", "70"})
        .save(f.dataTablesDir / "mailtype.dat");
    TextList mailer = TextList::load(f.dataTablesDir / "mailer.dat");
    mailer.set(7, "THE TITLE");
    mailer.save(f.dataTablesDir / "mailer.dat");
    platform::ui::ScriptedUi ui;
    auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->list(zalvort::table::mailtype).count(), 13u);
    TextList written = TextList::load(f.dataTablesDir / "mailtype.dat");
    EXPECT_EQ(written.count(), 12u);
    EXPECT_EQ(written.at(11), "2");
    EXPECT_EQ(TextList::load(f.dataTablesDir / "per.dat").at(3), "THE TITLE");
}

namespace {

// The bytes of every file the loader may read or write.
std::map<std::string, std::string> settingsBytes(const zalvort::Folders& f) {
    // The files are read as raw bytes so that any rewrite, even one keeping the same values, shows
    // as a difference.
    std::map<std::string, std::string> bytes;
    for (const char* name : {"mailtype.dat", "mailer.dat", "per.dat", "prefs.dat", "fonts.dat",
                             "statement.dat", "rates.dat"})
        bytes[name] = platform::text::readFileBytes(f.dataTablesDir / name);
    return bytes;
}

}  // namespace

// Each settings file and each kind of line: a damaged or missing line is named
// with its file, line and value; a keyword run stops having written nothing; a
// person may go on with the installed value for this run, or stop.
TEST(LoadTables, DamagedSettingsLinesAreNamedAndNothingIsWritten) {
    struct Case {
        const char* file;
        std::size_t line;
        std::optional<std::string> value;  // nothing: the file ends before `line`
        const char* shown;                 // what the message shows the line holds
    };
    const std::vector<Case> cases = {
        {"mailtype.dat", 1, "9", "\"9\"; it may hold \"0\", \"1\" or \"2\""},
        {"mailtype.dat", 5, "heavy", "\"heavy\"; it may hold nothing or a number from 0 to 1,120"},
        {"mailtype.dat", 5, "-1", "\"-1\""},
        {"mailtype.dat", 7, "2x", "\"2x\"; it may hold a whole number"},
        {"mailtype.dat", 9, "80", "\"80\"; it may hold a whole number from 25 to 70"},
        {"mailtype.dat", 12, "zzz", "\"zzz\""},
        {"mailer.dat", 3, "1220", "\"1220\"; it may hold 5 digits"},
        {"mailer.dat", 4, "-1", "\"-1\""},
        {"mailer.dat", 3, std::nullopt, "ends before line 4"},
        {"per.dat", 2, "101", "\"101\"; it may hold nothing or a number from 0 to 100"},
        {"per.dat", 4, "n", "\"n\"; it may hold \"t\" or \"f\""},
        {"per.dat", 6, "2", "\"2\""},
        // A missing last line that may not be empty is no line lost by an editor.
        {"per.dat", 6, std::nullopt, "ends before line 7; it must reach line 7"},
        {"prefs.dat", 2, "5", "\"5\"; it may hold \"0\", \"1\" or \"2\""},
        {"prefs.dat", 3, "garbage", "\"garbage\""},
        {"prefs.dat", 7, "x", "\"x\"; it may hold \"t\" or \"f\""},
        {"prefs.dat", 9, std::string("\x01\xff", 2), "\"\\x01\\xFF\""},
        {"fonts.dat", 2, "0", "\"0\"; it may hold a whole number from 1 to"},
        {"fonts.dat", 7, "3", "\"3\""},
        {"fonts.dat", 8, "123456789", "\"123456789\"; it may hold 1 to 8 digits"},
        {"fonts.dat", 5, std::nullopt, "ends before line 6"},
        {"statement.dat", 6, "", "\"\"; it may hold \"0\", \"1\" or \"2\""},
        {"statement.dat", 17, "8", "\"8\""},
        {"rates.dat", 5, "-1", "\"-1\"; it may hold a price in dollars from 0 to 1,000"},
        {"rates.dat", 5, "-0.5", "\"-0.5\""},
        {"rates.dat", 5, "1e308", "\"1e308\""},
        {"rates.dat", 433, "99999999999", "\"99999999999\""},
        {"rates.dat", 300, std::nullopt, "ends before line 301"},
    };
    // Every row seeds its own temp dir, so one row's damage cannot reach the next.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.file + " line " +
                     std::to_string(c.line));
        zvtest::TempDir dir;
        auto f = seededFolders(dir);
        TextList file = TextList::load(f.dataTablesDir / c.file);
        if (c.value) {
            file.set(c.line, *c.value);
        } else {
            // Truncation leaves indexes 0 to line-1, so the file's last line is line `line` in
            // one-based terms.
            file.lines().resize(c.line);
        }
        file.save(f.dataTablesDir / c.file);
        // Taken after the damaging save, so later equality checks only what the loader wrote.
        const auto before = settingsBytes(f);
        const std::string named = (f.dataTablesDir / c.file).string();

        platform::ui::ScriptedUi keyword;
        keyword.setStrict(true);
        // A keyword run with DamagedLines::Stop must throw UserError instead of asking. The
        // message must give the full path, the one-based line with its value (or where the file
        // ends), and the shown text.
        try {
            zalvort::loadTables(f.programTablesDir, f.dataTablesDir, keyword,
                                platform::ui::DamagedLines::Stop);
            // Reaching here means loadTables returned despite the damaged line.
            ADD_FAILURE() << "loaded";
        } catch (const platform::UserError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(named), std::string::npos) << message;
            EXPECT_NE(message.find(c.value ? ", line " + std::to_string(c.line + 1) + ", holds "
                                           : std::string("ends before line")),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(c.shown), std::string::npos) << message;
        }
        // The failed keyword run must leave every settings file byte for byte as it was.
        EXPECT_EQ(settingsBytes(f), before);

        // On the screen the person may go on with the installed value.
        platform::ui::ScriptedUi person;
        person.setStrict(true);
        // The person agrees to go on when shown a message naming the damaged file.
        person.expectMessage(named, platform::ui::Answer::Yes);
        auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, person);
        ASSERT_TRUE(tables);
        const int n = zalvort::tableNumber(c.file);
        // The damaged line is replaced, for this run, by the line at the same index in the
        // installed program table.
        EXPECT_EQ(tables->value(n, c.line), TextList::load(f.programTablesDir / c.file).at(c.line));
        // With the installed value in place, the table passes its own rules.
        EXPECT_TRUE(zalvort::checkSettings(*tables, n).empty());
        // The substitution lives only in memory; no file changes.
        EXPECT_EQ(settingsBytes(f), before);

        // Or stop.
        platform::ui::ScriptedUi declines;
        // Answering No ends the run with a UserError. This ui is not strict, since only the
        // outcome matters here.
        declines.expectMessage(named, platform::ui::Answer::No);
        EXPECT_THROW(zalvort::loadTables(f.programTablesDir, f.dataTablesDir, declines),
                     platform::UserError);
    }
}

// The mailer ID is read where the mailing has full-service barcodes or tags:
// there every start takes only what the Mailer Information step takes, and a
// file that lost it at its end is named, not read as empty.
TEST(LoadTables, TheMailerIdIsCheckedByItsStepWhereTheMailingNeedsIt) {
    struct Case {
        const char* mailing;
        const char* barcoding;          // mailtype.dat line 11
        const char* service;            // mailtype.dat line 12
        const char* tags;               // fonts.dat line 7
        std::optional<std::string> id;  // nothing: mailer.dat cut to 6 lines
        const char* named;              // "": the run loads
    };
    const std::vector<Case> cases = {
        {"full-service barcodes", "0", "1", "0", "",
         "line 8, holds \"\"; it may hold a USPS "
         "mailer ID of 6 or 9 digits, as the mailing "
         "has full-service barcodes or tags"},
        {"full-service barcodes", "0", "1", "0", "12345", "line 8, holds \"12345\""},
        {"full-service barcodes", "0", "1", "0", "1234567890", "holds \"1234567890\""},
        {"full-service barcodes", "0", "1", "0", "12345a", "holds \"12345a\""},
        {"full-service barcodes", "0", "1", "0", "123456", ""},
        {"full-service barcodes", "0", "1", "0", "123456789", ""},
        {"full-service barcodes", "0", "1", "0", std::nullopt,
         "mailer.dat ends before line 7; it must reach line 8"},
        {"full-service tags", "1", "0", "2", "", "line 8, holds \"\""},
        {"full-service tags", "1", "0", "2", std::nullopt, "ends before line 7"},
        {"full service, not barcoded", "1", "1", "0", "", ""},
        {"full service, not barcoded", "1", "1", "0", std::nullopt, ""},
        {"basic barcodes", "0", "0", "0", "abc", ""},
        {"basic barcodes", "0", "0", "1", std::nullopt, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.mailing);
        zvtest::TempDir dir;
        auto f = seededFolders(dir);
        // Loads, edits and saves one data file before the load under test.
        auto change = [&f](const char* file, const std::function<void(TextList&)>& to) {
            TextList list = TextList::load(f.dataTablesDir / file);
            to(list);
            list.save(f.dataTablesDir / file);
        };
        change("mailtype.dat", [&c](TextList& l) {
            l.set(11, c.barcoding);
            l.set(12, c.service);
        });
        change("fonts.dat", [&c](TextList& l) { l.set(7, c.tags); });
        change("mailer.dat", [&c](TextList& l) {
            if (c.id)
                l.set(7, *c.id);
            else
                l.lines().resize(6);
        });
        // The snapshot follows all three edits, so only the loader's own writes would differ.
        const auto before = settingsBytes(f);
        platform::ui::ScriptedUi keyword;
        keyword.setStrict(true);
        try {
            std::vector<platform::ui::LayoutUpdate> updates;
            auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, keyword,
                                              platform::ui::DamagedLines::Stop, &updates);
            ASSERT_TRUE(tables);
            // The load returned, so this row must be one that names nothing.
            EXPECT_STREQ(c.named, "");
            // A mailer.dat cut to 6 lines is still read as 8 lines, with the missing ones empty.
            EXPECT_EQ(tables->list(zalvort::table::mailer).count(), 8u);
            // Filling the cut lines is the only update reported; intact files report none.
            EXPECT_EQ(updates.size(), c.id ? 0u : 1u);
        } catch (const platform::UserError& e) {
            const std::string message = e.what();
            EXPECT_STRNE(c.named, "") << message;
            EXPECT_NE(message.find((f.dataTablesDir / "mailer.dat").string()), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
        // Whether the run loads or stops, no settings file is rewritten.
        EXPECT_EQ(settingsBytes(f), before);
    }
}

// Each upgrade of an older layout keeps doing what it did, and is said: the
// file, the lines it had and has, the lines set to their defaults, and whether
// the file was written so. A file of the current layout that lost only lines
// that may be empty (an editor trimmed them) reads them empty and says so,
// and the file is left as it was.
TEST(LoadTables, SettingsOfAnOlderLayoutAreBroughtUpToDateAndSaid) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(TextList&)> make;
        // Each case gives the edit that makes the file, the expected report, whether the file is
        // rewritten, and one zero-based line with the value the run reads there.
        const char* said;  // the message after "The settings file <path>", up to where
                           // it names the step that sets these settings
        bool written;
        std::pair<std::size_t, std::string> then;  // a line as the run reads it
    };
    const std::vector<Case> cases = {
        {"prefs.dat without its empty last line, the person's switches off",
         "prefs.dat",
         [](TextList& l) {
             // "f" is a valid switch value, so the 10-line file still fits the layout and keeps
             // these values.
             for (std::size_t line = 6; line <= 9; ++line) l.set(line, "f");
             l.lines().resize(10);
         },
         " had 10 lines, not 11, and was brought up to date: line 11 was added, empty. The file "
         "itself was left as it was.",
         false,
         {6, "f"}},
        {"prefs.dat without its empty last line, nothing saved into the list",
         "prefs.dat",
         [](TextList& l) {
             l.set(2, "2");
             l.lines().resize(10);
         },
         " had 10 lines, not 11, and was brought up to date: line 11 was added, empty. The file "
         "itself was left as it was.",
         false,
         {2, "2"}},
        {"prefs.dat of 10 lines that are not the current layout's",
         "prefs.dat",
         [](TextList& l) {
             l.set(2, "3");
             l.lines().resize(10);
         },
         " had 10 lines, not 11, and was brought up to date: lines 2-10 were set to their "
         "defaults; line 11 was added, empty. The file was written so.",
         true,
         {2, "0"}},
        {"prefs.dat of the older layout",
         "prefs.dat",
         [](TextList& l) {
             // Six lines cannot be the current layout, so the "f" switches are lost and index 6
             // reads the default "t".
             for (std::size_t line = 6; line <= 9; ++line) l.set(line, "f");
             l.lines().resize(6);
         },
         " had 6 lines, not 11, and was brought up to date: lines 2-10 were set to their "
         "defaults; line 11 was added, empty. The file was written so.",
         true,
         {6, "t"}},
        // An editor that trims trailing blank lines: the job ID and mailer ID
        // may be empty in a mailing without full service.
        {"mailer.dat without its two empty last lines",
         "mailer.dat",
         [](TextList& l) { l.lines().resize(6); },
         " had 6 lines, not 8, and was brought up to date: lines 7-8 were added, empty. The file "
         "itself was left as it was.",
         false,
         {7, ""}},
        {"mailer.dat without its empty last line",
         "mailer.dat",
         [](TextList& l) { l.lines().resize(7); },
         " had 7 lines, not 8, and was brought up to date: line 8 was added, empty. The file "
         "itself was left as it was.",
         false,
         {7, ""}},

        {"the old mailtype.dat layout",
         "mailtype.dat",
         [](TextList& l) {
             // Replaces the whole file with the 10-line older layout used in the first
             // upgradeMailtype row.
             l = TextList("mailtype.dat", {"h", "4", "0", "0", "0", "1", "100", "200", "0", "70"});
         },
         " had 10 lines, not 13, and was brought up to date: it was read as the older layout "
         "that kept one mail category code in line 2 (\"4\"), and lines 2 and 11-12 now hold "
         "what that code names; line 13 was set to its default, \"0\" (Intelligent Mail "
         "barcodes, basic service), for this run only; per.dat line 4 now holds the publication "
         "title that layout kept in mailer.dat line 8. The file was written so.",
         true,
         {11, "2"}},
        {"mailtype.dat one line short",
         "mailtype.dat",
         [](TextList& l) { l.lines().resize(12); },
         " had 12 lines, not 13, and was brought up to date: line 13 was set to its default, "
         "\"0\" (Intelligent Mail barcodes, basic service). The file itself was left as it was.",
         false,
         {12, "0"}},
        {"mailtype.dat with machinability and barcoding emptied",
         "mailtype.dat",
         [](TextList& l) {
             // Emptied machinability and barcoding lines are each read as "1" but not written
             // back.
             l.set(10, "");
             l.set(11, "");
         },
         " was brought up to date: line 11 was empty and now reads \"1\", nonmachinable; line "
         "12 was empty and now reads \"1\", not barcoded. The file itself was left as it was.",
         false,
         {11, "1"}},
        {"fonts.dat of the layout before full-service tags",
         "fonts.dat",
         [](TextList& l) { l.lines().resize(7); },
         " had 7 lines, not 9, and was brought up to date: lines 8-9 were set to their "
         "defaults; the first serial number of the next full-service tags is 1. The file itself "
         "was left as it was.",
         false,
         {8, "1"}},
        {"statement.dat one line short",
         "statement.dat",
         [](TextList& l) { l.lines().resize(18); },
         " had 18 lines, not 19, and was brought up to date: line 19 was added, empty. The file "
         "itself was left as it was.",
         false,
         {18, ""}},
        {"statement.dat with the move update method emptied",
         "statement.dat",
         [](TextList& l) { l.set(17, ""); },
         " was brought up to date: line 18 was set to its default, \"6\" (move update method "
         "1Code). The file itself was left as it was.",
         false,
         {17, "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        auto f = seededFolders(dir);
        TextList file = TextList::load(f.dataTablesDir / c.file);
        c.make(file);
        file.save(f.dataTablesDir / c.file);
        // The edited file's bytes, for judging whether the loader rewrote it.
        const std::string before = platform::text::readFileBytes(f.dataTablesDir / c.file);

        platform::ui::ScriptedUi keyword;
        keyword.setStrict(true);
        std::vector<platform::ui::LayoutUpdate> updates;
        auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, keyword,
                                          platform::ui::DamagedLines::Stop, &updates);
        ASSERT_TRUE(tables);
        // Each case changes one file, so exactly one LayoutUpdate must be reported.
        ASSERT_EQ(updates.size(), 1u);
        // The Settings step where the person can check each file, named at the end of every
        // report.
        const std::map<std::string, std::string> step = {
            {"prefs.dat", "Preferences"},         {"mailer.dat", "Mailer Information"},
            {"per.dat", "Periodicals"},           {"mailtype.dat", "Mail Categories"},
            {"fonts.dat", "Tag Style and Fonts"}, {"statement.dat", "Statement Information"}};
        EXPECT_EQ(updates[0].message(), "The settings file " + (f.dataTablesDir / c.file).string() +
                                            c.said + " Check these settings in Settings, " +
                                            step.at(c.file) + ".");
        // The written flag must agree with whether the file's bytes actually changed, as well as
        // with the expected value.
        EXPECT_EQ(updates[0].written,
                  platform::text::readFileBytes(f.dataTablesDir / c.file) != before);
        EXPECT_EQ(updates[0].written, c.written);
        // The value this run reads at the chosen index, whether or not the file was rewritten.
        EXPECT_EQ(tables->value(zalvort::tableNumber(c.file), c.then.first), c.then.second);
    }
}

// An upgrade the loader would write is held back while any other settings line fails, and it is
// written once every line passes.
TEST(LoadTables, AnUpgradeIsWrittenOnlyWhenEverySettingsLinePassed) {
    zvtest::TempDir dir;
    auto f = seededFolders(dir);
    // An old prefs.dat the loader would bring up to date and write...
    TextList("prefs.dat", {"h", "1", "1"}).save(f.dataTablesDir / "prefs.dat");
    // ...beside a damaged line of another file.
    TextList mailer = TextList::load(f.dataTablesDir / "mailer.dat");
    // Index 4 of mailer.dat holding "9" is damage, so the keyword run stops.
    mailer.set(4, "9");
    mailer.save(f.dataTablesDir / "mailer.dat");
    const auto before = settingsBytes(f);
    platform::ui::ScriptedUi ui;
    EXPECT_THROW(zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui,
                                     platform::ui::DamagedLines::Stop),
                 platform::UserError);
    // The 3-line prefs.dat is left unupgraded on disk, because another file had a damaged line.
    EXPECT_EQ(settingsBytes(f), before);

    mailer.set(4, "1");
    mailer.save(f.dataTablesDir / "mailer.dat");
    ASSERT_TRUE(zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui,
                                    platform::ui::DamagedLines::Stop));
    // With mailer.dat valid, the prefs upgrade is written out at the full 11 lines.
    EXPECT_EQ(TextList::load(f.dataTablesDir / "prefs.dat").count(), 11u);
}

// The installed defaults need no upgrade, and each settings table (2, 3, 4, 5, 6, 8 and 1) has
// rules and passes them.
TEST(LoadTables, EveryInstalledSettingsFilePassesItsRules) {
    zvtest::TempDir dir;
    auto f = seededFolders(dir);
    platform::ui::ScriptedUi ui;
    ui.setStrict(true);
    std::vector<platform::ui::LayoutUpdate> updates;
    auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui,
                                      platform::ui::DamagedLines::Stop, &updates);
    ASSERT_TRUE(tables);
    EXPECT_TRUE(updates.empty());
    for (int n : {2, 3, 4, 5, 6, 8, 1}) {
        EXPECT_FALSE(zalvort::settingRules(n).empty()) << n;
        EXPECT_TRUE(zalvort::checkSettings(*tables, n).empty()) << n;
    }
}

// With no program tables folder the loader returns nothing. It shows exactly one message,
// notInstalledMessage, with the hand beep.
TEST(LoadTables, ABrokenInstallationSaysSoAndLoadsNothing) {
    zvtest::TempDir dir;
    platform::ui::ScriptedUi ui;
    auto tables = zalvort::loadTables(dir / "nowhere", dir / "home", ui);
    EXPECT_FALSE(tables);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text, zalvort::notInstalledMessage);
    EXPECT_EQ(ui.shown()[0].beep, platform::Beep::Hand);
}
