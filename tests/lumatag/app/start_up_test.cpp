/*
 * Tests the start-up path: finding the program and data folders, seeding the data folder from the
 * installed defaults with initDataDir, upgrading older prefs layouts with upgradePrefs, checking
 * and loading both settings files with loadSettingsAndTables, telling layout updates on the
 * terminal, and parsing the command line. The LumatagFolder fixture writes an installed folder
 * under a temporary directory and leaves the data folder absent, so each test builds, damages or
 * cuts the user's files and then loads them. Besides reports and messages, most tests compare
 * files byte for byte, to show that a load changed the disk only where it says it did.
 */
#include "lumatag/app/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/setting_lines.h"
#include "tests/support/temp_dir.h"

namespace lumatag::app {
namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;

// Builds count one-letter lines "a", "b", "c", ... so that after an upgrade each value shows which
// old line it came from; letters(3) gives a, b, c. The tests here ask for at most 25 lines.
std::vector<std::string> letters(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.emplace_back(1, static_cast<char>('a' + i));
    return lines;
}

// Checks the shipped defaults under ZV_SOURCE_DIR: prefs.dat already has prefsLineCount lines, so
// upgradePrefs reports no change; fonts.dat has 8 lines; and findProgramDir resolves to that
// folder even for a binary path that does not exist.
TEST(LumatagStartUp, InstalledDefaultsHaveTheCurrentLayout) {
    const fs::path programDir = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
    TextList prefs = TextList::load(programDir / "prefs.dat");
    ASSERT_EQ(prefs.count(), prefsLineCount);
    // The upgrade runs on a copy, so prefs keeps the lines as loaded for the index checks below.
    TextList upgraded = prefs;
    EXPECT_FALSE(upgradePrefs(upgraded));
    EXPECT_EQ(prefs.at(4), "/");
    EXPECT_EQ(prefs.at(9), "000000000");
    EXPECT_EQ(prefs.at(10), "000001");
    TextList fonts = TextList::load(programDir / "fonts.dat");
    EXPECT_EQ(fonts.count(), 8u);
    EXPECT_EQ(fonts.at(1), "Arial");
    EXPECT_EQ(findProgramDir("/nowhere/bin/lumatag"), programDir);
}

// The members are initialised in declaration order, and program and data are built from temp, so
// temp must come before them. SetUp creates only program; data is left absent so that a test can
// start from a first run.
class LumatagFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(program);
        // 22 lines, the current layout, so a freshly seeded copy loads without an upgrade. Index
        // 1, "0", is the barcode kind that the damaged-line test expects the installed values to
        // keep.
        TextList("prefs", {"Lumatag preferences",
                           "0",
                           "0",
                           "0",
                           "/",
                           "",
                           "101",
                           "",
                           "",
                           "000000000",
                           "000001",
                           "1",
                           "0",
                           "0",
                           "f",
                           "f",
                           "0",
                           "0",
                           "f",
                           "0",
                           "",
                           ""})
            .save(program / "prefs.dat");
        // The eighth line, "0", is the value a 7-line fonts.dat gets filled with in memory.
        TextList("fonts", {"Lumatag fonts", "Arial", "14", "14", "10", "10", "10", "0"})
            .save(program / "fonts.dat");
    }
    // A load that stops on the first damaged line, with program as the folder the installed values
    // come from.
    SettingsCheck check() { return {ui, platform::ui::DamagedLines::Stop, program}; }

    platform::ui::ScriptedUi ui;
    zvtest::TempDir temp;
    fs::path program = temp / "share";
    fs::path data = temp / "home" / "lumatag";
};

TEST_F(LumatagFolder, FirstRunCreatesTheFolderAndCopiesTheDefaults) {
    std::string sample = "NAME\tZIP\r\nA\t12345\r\n";
    // The sample has tabs and CRLF line ends, and it is compared byte for byte after the copy, so
    // the copy must not touch line ends.
    platform::text::writeFileAtomically(program / "sample.txt", sample);
    // data does not exist yet, so this is a first run.
    SeedReport report = initDataDir(program, data);
    EXPECT_TRUE(report.firstRun);
    // fonts.dat, the mark of a seeded folder, comes last.
    EXPECT_EQ(report.copied, (std::vector<std::string>{"prefs.dat", "sample.txt", "fonts.dat"}));
    EXPECT_TRUE(report.putBack.empty());
    EXPECT_EQ(readFileBytes(data / "prefs.dat"), readFileBytes(program / "prefs.dat"));
    EXPECT_EQ(readFileBytes(data / "fonts.dat"), readFileBytes(program / "fonts.dat"));
    EXPECT_EQ(readFileBytes(data / "sample.txt"), sample);
    // The second start finds fonts.dat and copies nothing.
    EXPECT_FALSE(initDataDir(program, data).firstRun);
}

// The user's data holds prefs.dat and sample.txt but no fonts.dat. Because fonts.dat marks a
// seeded folder, only fonts.dat is copied back and named in putBack; the user's prefs and sample
// are kept.
TEST_F(LumatagFolder, ALostFontsFileNeverCostsTheUsersPrefsOrSample) {
    fs::create_directories(data);
    // 22 letters fit the current layout but differ from every installed line, so any overwrite
    // would show in the comparison below.
    TextList users("prefs", letters(22));
    users.set(10, "004711");  // the next serial: reusing serials would be a fault
    users.save(data / "prefs.dat");
    platform::text::writeFileAtomically(data / "sample.txt", "mine");
    platform::text::writeFileAtomically(program / "sample.txt", "theirs");
    SeedReport report = initDataDir(program, data);
    EXPECT_FALSE(report.firstRun);
    EXPECT_EQ(report.copied, (std::vector<std::string>{"fonts.dat"}));
    ASSERT_EQ(report.putBack.size(), 1u);
    EXPECT_TRUE(report.putBack[0].starts_with("fonts.dat was missing from " + data.string() +
                                              ": the installed tag font and sizes were put back"))
        << report.putBack[0];
    EXPECT_EQ(TextList::load(data / "prefs.dat"), users);
    // The installed sample says "theirs"; the user's "mine" must remain.
    EXPECT_EQ(readFileBytes(data / "sample.txt"), "mine");
}

// Every folder a kill can leave behind while seeding (each file is written
// whole or not at all), and the folder an earlier version left when killed
// between its fonts.dat and prefs.dat: the next start makes it whole, names
// each file it put back into a seeded folder, and loads.
TEST_F(LumatagFolder, AFolderLeftByAKilledSeedingIsMadeWholeAndTheFilesPutBackNamed) {
    // present lists the files the killed seeding left; copied and named give the expected report,
    // in order.
    struct Case {
        const char* what;
        std::vector<const char*> present;  // of prefs.dat, sample.txt, fonts.dat
        std::vector<std::string> copied;
        std::vector<std::string> named;  // the files put back and named
    };
    // For example, "fonts.dat alone": prefs.dat is copied and named, but the sample is not copied,
    // because fonts.dat shows the seeding had already gone past it.
    const std::vector<Case> cases = {
        {"killed before the folder", {}, {"prefs.dat", "sample.txt", "fonts.dat"}, {}},
        {"killed after prefs.dat", {"prefs.dat"}, {"sample.txt", "fonts.dat"}, {"fonts.dat"}},
        {"killed after the sample", {"prefs.dat", "sample.txt"}, {"fonts.dat"}, {"fonts.dat"}},
        {"fonts.dat alone", {"fonts.dat"}, {"prefs.dat"}, {"prefs.dat"}},
        {"fonts.dat and the sample", {"fonts.dat", "sample.txt"}, {"prefs.dat"}, {"prefs.dat"}},
        {"whole", {"prefs.dat", "sample.txt", "fonts.dat"}, {}, {}},
    };
    platform::text::writeFileAtomically(program / "sample.txt", "NAME\tZIP\r\nA\t12345\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty data folder, so no case inherits files from the one
        // before.
        fs::remove_all(data);
        fs::create_directories(data);
        // Present files are copied from program, so the byte checks below hold whether a file was
        // kept or put back.
        for (const char* name : c.present) fs::copy_file(program / name, data / name);

        const SeedReport report = initDataDir(program, data);
        EXPECT_EQ(report.firstRun, c.present.empty());
        EXPECT_EQ(report.copied, c.copied);
        ASSERT_EQ(report.putBack.size(), c.named.size());
        // Only the start is fixed; the rest of each message says which installed values came back.
        for (std::size_t i = 0; i < c.named.size(); ++i)
            EXPECT_TRUE(report.putBack[i].starts_with(c.named[i] + " was missing from " +
                                                      data.string() + ": the installed "))
                << report.putBack[i];
        for (const char* name : {"prefs.dat", "fonts.dat"})
            EXPECT_EQ(readFileBytes(data / name), readFileBytes(program / name)) << name;
        // The sample goes with a seeding that had not reached fonts.dat.
        const bool sample = std::ranges::count(c.present, std::string_view("sample.txt")) ||
                            std::ranges::count(c.copied, "sample.txt");
        EXPECT_EQ(fs::exists(data / "sample.txt"), sample);
        // A repaired folder must load and give the installed prefs; this shows it was made whole.
        const Settings settings = loadSettingsAndTables(data, check());
        EXPECT_EQ(settings.prefsList, TextList::load(program / "prefs.dat"));
    }
}

// Without the installed prefs.dat, seeding throws, and fonts.dat must not be written, since its
// presence would mark the folder as seeded.
TEST_F(LumatagFolder, MissingDefaultsAreReported) {
    fs::remove(program / "prefs.dat");
    EXPECT_THROW(initDataDir(program, data), platform::UserError);
    EXPECT_FALSE(fs::exists(data / "fonts.dat"));
}

// upgradePrefs returns a LayoutUpdate. It tests true when the list changed, and it carries the
// line counts before and after, whether the list is to be written, and the changes in order.
TEST(LumatagStartUp, PrefsUpgradeFromOlderLayouts) {
    // The oldest layout, 18 lines "a" to "r". Each upgrade says what it did,
    // lines counted from 1.
    TextList oldest("prefs", letters(18));
    const platform::ui::LayoutUpdate oldestSaid = upgradePrefs(oldest);
    EXPECT_TRUE(oldestSaid);
    EXPECT_EQ(oldest.lines(),
              (std::vector<std::string>{"a", "1",         "b",      "c", "d", "e", "f", "h",
                                        "g", "000000000", "000001", "1", "0", "0", "f", "f",
                                        "0", "0",         "f",      "0", "",  ""}));
    EXPECT_EQ(oldestSaid.linesRead, 18u);
    EXPECT_EQ(oldestSaid.linesNow, 22u);
    EXPECT_TRUE(oldestSaid.written);
    EXPECT_EQ(oldestSaid.changes,
              (std::vector<std::string>{
                  "it was read as the oldest layout, before line 2 held the barcode kind: lines "
                  "2-6 moved down one line, line 7 moved to line 9 in place of the old line 9, "
                  "and line 2 now reads \"1\", Postnet barcodes",
                  "lines 10-20 were set to their defaults", "the next serial number is now 000001",
                  "lines 21-22 were added, empty"}));

    // 21 lines: the IMB lines return to their defaults, the others stay.
    TextList newer("prefs", letters(21));
    const platform::ui::LayoutUpdate newerSaid = upgradePrefs(newer);
    EXPECT_TRUE(newerSaid);
    EXPECT_EQ(newer.lines(), (std::vector<std::string>{
                                 "a", "b", "c", "d", "e", "f", "g", "h", "i", "000000000", "000001",
                                 "1", "0", "0", "f", "f", "0", "0", "f", "0", "u",         ""}));
    EXPECT_EQ(newerSaid.changes, (std::vector<std::string>{"lines 10-20 were set to their defaults",
                                                           "the next serial number is now 000001",
                                                           "line 22 was added, empty"}));

    // A next serial of digits survives every upgrade, and is named.
    for (int count : {11, 18, 19, 21}) {
        TextList withSerial("prefs", letters(count));
        withSerial.set(10, "000815");
        const platform::ui::LayoutUpdate said = upgradePrefs(withSerial);
        EXPECT_EQ(withSerial.at(10), "000815") << count << " lines";
        EXPECT_NE(std::find(said.changes.begin(), said.changes.end(),
                            "lines 10 and 12-20 were set to their defaults"),
                  said.changes.end())
            << count << " lines";
        EXPECT_NE(std::find(said.changes.begin(), said.changes.end(),
                            "the next serial number is now 000815"),
                  said.changes.end())
            << count << " lines";
    }
    // A blank serial is not digits, so it takes the default, "000001".
    TextList blankSerial("prefs", letters(21));
    blankSerial.set(10, "");
    upgradePrefs(blankSerial);
    EXPECT_EQ(blankSerial.at(10), "000001");

    TextList empty("prefs");
    EXPECT_TRUE(upgradePrefs(empty));
    EXPECT_EQ(empty.count(), 22u);
    EXPECT_EQ(empty.at(1), "1");

    // 22 lines or more: nothing changes.
    for (int count : {22, 25}) {
        TextList current("prefs", letters(count));
        EXPECT_FALSE(upgradePrefs(current));
        EXPECT_EQ(current.lines(), letters(count));
    }
}

TEST_F(LumatagFolder, LoadingSavesAnUpgradeButCompletesFontsOnlyInMemory) {
    initDataDir(program, data);
    // The oldest layout: where the barcodes go, the file name, the frame bar,
    // an unused line, the tag mail type, the tag mailer lines.
    const std::vector<std::string> oldestLayout = {
        "Lumatag preferences", "1", "0", "/", "", "101", "ALBANY NY", "My Company", "x"};
    TextList("prefs", oldestLayout).save(data / "prefs.dat");
    // Seven lines: the eighth fonts line is missing.
    TextList("fonts", {"Lumatag fonts", "Arial", "14", "14", "10", "10", "10"})
        .save(data / "fonts.dat");
    Settings settings = loadSettingsAndTables(data, check());
    EXPECT_EQ(settings.prefsList.at(1), "1");
    EXPECT_EQ(settings.prefsList.at(2), "1");
    EXPECT_EQ(settings.prefsList.at(8), "ALBANY NY");
    // The prefs upgrade is saved: the reloaded file equals the list in memory.
    EXPECT_EQ(TextList::load(data / "prefs.dat"), settings.prefsList);
    EXPECT_EQ(settings.fontsList.count(), 8u);
    EXPECT_EQ(settings.fontsList.at(7), "0");
    // The fonts completion stays in memory only: the file still has 7 lines.
    EXPECT_EQ(TextList::load(data / "fonts.dat").count(), 7u);
    // Both are said, each with its file and whether it was written so.
    ASSERT_EQ(settings.updates.size(), 2u);
    EXPECT_TRUE(settings.updates[0].message().starts_with(
        "The settings file " + (data / "prefs.dat").string() +
        " had 9 lines, not 22, and was brought up to date: it was read as the oldest layout"))
        << settings.updates[0].message();
    EXPECT_NE(settings.updates[0].message().find("The file was written so."), std::string::npos);
    EXPECT_EQ(settings.updates[1].message(),
              "The settings file " + (data / "fonts.dat").string() +
                  " had 7 lines, not 8, and was brought up to date: line 8 was set to its "
                  "default, \"0\": 1-inch sack tags. The file itself was left as it was. Check "
                  "these settings in Set Tag Size and Fonts.");

    // Each load reads the files again: what was only in memory is gone.
    settings.prefsList.set(2, "changed in memory");
    EXPECT_EQ(loadSettingsAndTables(data, check()).prefsList.at(2), "1");

    // A current prefs.dat is left as it is on disk, byte for byte, and
    // nothing is said of it.
    const std::string before = readFileBytes(data / "prefs.dat");
    // Only the fonts update remains, because fonts.dat still has 7 lines. prefs.dat is now
    // current, so nothing is said of it and it is not rewritten.
    EXPECT_EQ(loadSettingsAndTables(data, check()).updates.size(), 1u);
    EXPECT_EQ(readFileBytes(data / "prefs.dat"), before);
}

// Each kind of line of both files: a damaged line is named with its file,
// line and value; a keyword run stops having written nothing; a person may go
// on with the installed values, which never switch the barcode kind.
TEST_F(LumatagFolder, DamagedSettingsLinesAreNamedAndNeverSwitchTheBarcodeKind) {
    struct Case {
        const char* file;
        std::function<void(TextList&)> damage;
        const char* named;  // a part of the message
    };
    auto set = [](std::size_t line, std::string value) {
        return [line, value](TextList& l) { l.set(line, value); };
    };
    // keep() cuts the file to a number of lines through the lines() reference.
    auto keep = [](std::size_t lines) { return [lines](TextList& l) { l.lines().resize(lines); }; };
    const std::vector<Case> cases = {
        {"prefs.dat", set(2, "-1"), ", line 3, holds \"-1\"; it may hold \"0\" or \"1\""},
        {"prefs.dat", set(2, "zzz"), ", line 3, holds \"zzz\""},
        {"prefs.dat", set(2, "5"), ", line 3, holds \"5\""},
        {"prefs.dat", set(1, "2"), ", line 2, holds \"2\""},
        {"prefs.dat", set(3, ""), ", line 4, holds \"\""},
        {"prefs.dat", set(6, "1x"), ", line 7, holds \"1x\""},
        {"prefs.dat", set(9, "12345"),
         ", line 10, holds \"12345\"; it may hold a USPS mailer ID of 6 or 9 digits"},
        {"prefs.dat", set(10, "12a"), ", line 11, holds \"12a\""},
        {"prefs.dat", set(11, "4"), ", line 12, holds \"4\""},
        {"prefs.dat", set(12, "x"), ", line 13, holds \"x\""},
        {"prefs.dat", set(13, "-1"), ", line 14, holds \"-1\""},
        {"prefs.dat", set(14, "y"), ", line 15, holds \"y\"; it may hold \"t\" or \"f\""},
        {"prefs.dat", set(16, "2"), ", line 17, holds \"2\""},
        {"prefs.dat", set(17, "5"), ", line 18, holds \"5\""},
        {"prefs.dat", set(19, "3"), ", line 20, holds \"3\""},
        {"prefs.dat", set(20, "1a"), ", line 21, holds \"1a\""},
        // Shorter than every layout: empty, three lines, binary.
        {"prefs.dat", keep(0), "prefs.dat ends before line 2"},
        {"prefs.dat", keep(3), "prefs.dat ends before line 4"},
        {"prefs.dat",
         [](TextList& l) {
             // Two lines of raw bytes. The first string's length is given as 9 so its embedded
             // zero bytes are kept. The expected message shows bytes that are not printable as \x
             // escapes with uppercase hex.
             l = TextList("prefs", {std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0",
                                                9),
                                    "\x01\x02\xff"});
         },
         ", line 2, holds \"\\x01\\x02\\xFF\""},
        // The oldest layout's own lines, and the layout of 19 to 21 lines.
        {"prefs.dat",
         [](TextList& l) {
             l = TextList("prefs", {"h", "zzz", "0", "/", "", "101", "", "", ""});
         },
         ", line 2, holds \"zzz\""},
        {"prefs.dat",
         [](TextList& l) {
             l.lines().resize(20);
             l.set(1, "7");
         },
         ", line 2, holds \"7\""},
        {"fonts.dat", set(2, "0"), ", line 3, holds \"0\"; it may hold a whole number from 1"},
        {"fonts.dat", set(6, "big"), ", line 7, holds \"big\""},
        {"fonts.dat", set(7, "2"), ", line 8, holds \"2\""},
        {"fonts.dat", keep(4), "fonts.dat ends before line 5"},
    };
    // Each row runs three loads on freshly seeded, damaged files. A Stop load throws, naming the
    // file and the line. An Ask load answered Yes loads with the installed values. An Ask load
    // answered No throws. The disk never changes.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.named);
        fs::remove_all(data);
        initDataDir(program, data);
        // The file is damaged through TextList and saved back, so only the chosen line differs.
        TextList file = TextList::load(data / c.file);
        c.damage(file);
        file.save(data / c.file);
        const std::string prefsBefore = readFileBytes(data / "prefs.dat");
        const std::string fontsBefore = readFileBytes(data / "fonts.dat");

        try {
            loadSettingsAndTables(data, check());
            // Reaching this line means the damaged file loaded.
            ADD_FAILURE() << "loaded";
        } catch (const platform::UserError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find((data / c.file).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
        EXPECT_EQ(readFileBytes(data / "prefs.dat"), prefsBefore);
        EXPECT_EQ(readFileBytes(data / "fonts.dat"), fontsBefore);

        platform::ui::ScriptedUi person;
        // The person is expected to see a message holding the named line and answers Yes, which
        // goes on with the installed values.
        person.setStrict(true);
        person.expectMessage(c.named, platform::ui::Answer::Yes);
        const Settings settings =
            loadSettingsAndTables(data, {person, platform::ui::DamagedLines::Ask, program});
        EXPECT_EQ(settings.prefsList.at(1), "0");  // the installed Intelligent Mail barcodes
        // Even files cut short come back at full length.
        EXPECT_EQ(settings.prefsList.count(), prefsLineCount);
        EXPECT_EQ(readFileBytes(data / "prefs.dat"), prefsBefore);
        EXPECT_EQ(readFileBytes(data / "fonts.dat"), fontsBefore);

        // Answering No makes the load throw, so a refused prompt never yields settings.
        platform::ui::ScriptedUi declines;
        declines.expectMessage(c.named, platform::ui::Answer::No);
        EXPECT_THROW(
            loadSettingsAndTables(data, {declines, platform::ui::DamagedLines::Ask, program}),
            platform::UserError);
    }
}

// The lines the Preferences and Intelligent Barcode Setup steps check, each
// held at start-up to its step's own rule where the step reads it: a value the
// step refuses is named with the file, its line, the value and what it may
// hold; one it takes loads.
TEST_F(LumatagFolder, LinesTheStepsCheckAreHeldToTheStepsRulesAtStart) {
    using Lines = std::vector<std::pair<std::size_t, std::string>>;
    const Lines postnet = {{1, "1"}};
    const Lines nineDigits = {{1, "0"}, {9, "123456789"}};
    const Lines sixDigits = {{1, "0"}, {9, "123456"}};
    struct Case {
        Lines settings;
        std::size_t line;
        std::string value;
        // An empty named means the load must succeed and keep the value as written.
        const char* named;  // "": it loads
    };
    const std::vector<Case> cases = {
        {postnet, 4, "zz#garbage",
         ", line 5, holds \"zz#garbage\"; it may hold nothing or one character, not a comma, a "
         "vertical bar, a double quote or a tab"},
        {postnet, 4, ",", ", line 5, holds \",\""},
        {postnet, 4, "|", ", line 5, holds \"|\""},
        {postnet, 4, "\"", ", line 5, holds \"\"\""},
        {postnet, 4, "\t", ", line 5, holds \"\\x09\""},
        {postnet, 4, "//", ", line 5, holds \"//\""},
        {nineDigits, 4, "zz", ", line 5, holds \"zz\""},  // the step refuses it with either kind
        {postnet, 4, "/", ""},
        {postnet, 4, "#", ""},
        {postnet, 4, "", ""},
        {nineDigits, 9, "",
         ", line 10, holds \"\"; it may hold a USPS mailer ID of 6 or 9 digits, as line 2 "
         "chooses Intelligent Mail barcodes"},
        {nineDigits, 9, "12345a", ", line 10, holds \"12345a\""},
        {nineDigits, 9, "1234567", ", line 10, holds \"1234567\""},
        {nineDigits, 9, "654321", ""},
        {postnet, 9, "", ""},  // no Intelligent Mail barcode reads it
        {postnet, 9, "12345", ", line 10, holds \"12345\"; it may hold nothing, or 6 or 9"},
        // Numbered by lumatag (line 20 "0"): the first serial number.
        {nineDigits, 10, "",
         ", line 11, holds \"\"; it may hold the next serial number: 1 to 6 digits, not all "
         "\"0\", as the mailer ID in line 10 has 9 digits"},
        {nineDigits, 10, "000", ", line 11, holds \"000\""},
        {nineDigits, 10, "12a", ", line 11, holds \"12a\""},
        {nineDigits, 10, "1234567", ", line 11, holds \"1234567\""},
        {nineDigits, 10, "999999", ""},
        {sixDigits, 10, "1234567", ""},
        {sixDigits, 10, "0", ", line 11, holds \"0\"; it may hold the next serial number: digits"},
        {{{1, "0"}, {19, "1"}}, 10, "", ""},  // serials from the list
        {postnet, 10, "", ""},
        // One fixed number for every piece.
        {{{1, "0"}, {9, "123456789"}, {19, "2"}},
         20,
         "",
         ", line 21, holds \"\"; it may hold the serial number of every piece: 1 to 6 digits"},
        {{{1, "0"}, {9, "123456789"}, {19, "2"}}, 20, "1234567", ", line 21, holds \"1234567\""},
        {{{1, "0"}, {9, "123456"}, {19, "2"}}, 20, "1234567", ""},
        {{{1, "0"}, {19, "2"}}, 20, "000042", ""},
        // Full service shows numbering by lumatag in place of a fixed number.
        {{{1, "0"}, {12, "1"}, {19, "2"}}, 20, "", ""},
        {{{1, "0"}, {12, "1"}, {19, "2"}}, 10, "", ", line 11, holds \"\""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": line " + std::to_string(c.line + 1) + " \"" +
                     c.value + "\"");
        fs::remove_all(data);
        initDataDir(program, data);
        TextList prefs = TextList::load(data / "prefs.dat");
        // The row's base lines go first and the tested value last, so the tested value wins if
        // both name the same line.
        for (const auto& [line, value] : c.settings) prefs.set(line, value);
        prefs.set(c.line, c.value);
        prefs.save(data / "prefs.dat");
        const std::string before = readFileBytes(data / "prefs.dat");
        try {
            const Settings settings = loadSettingsAndTables(data, check());
            EXPECT_STREQ(c.named, "");
            EXPECT_EQ(settings.prefsList.at(c.line), c.value);
        } catch (const platform::UserError& e) {
            const std::string message = e.what();
            EXPECT_STRNE(c.named, "") << message;
            // The named text must follow the path directly, so the message reads "<path>, line N,
            // holds ...".
            EXPECT_NE(message.find((data / "prefs.dat").string() + c.named), std::string::npos)
                << message;
        }
        // Whether the load passed or stopped, prefs.dat is left as it was.
        EXPECT_EQ(readFileBytes(data / "prefs.dat"), before);
    }
}

// prefs.dat ends with two empty lines. An editor that trims trailing blank
// lines, or saves without a final line end, leaves it a line or two short:
// every value it holds is kept, the lines it lost are read empty and said,
// and the file is left as it was until a step saves it. A line lost that may
// not be empty is named; only a file whose lines do not fit the current
// layout takes the upgrade of an older one.
TEST_F(LumatagFolder, PrefsThatLostOnlyTheirEmptyEndKeepEveryValue) {
    using Lines = std::vector<std::pair<std::size_t, std::string>>;
    auto dropFinalLineEnd = [](std::string& text) { text.resize(text.size() - 2); };
    auto trimEmptyLines = [](std::string& text) {
        while (text.ends_with("\r\n\r\n")) text.resize(text.size() - 2);
    };
    auto trimAll = [](std::string& text) {
        while (text.ends_with("\r\n")) text.resize(text.size() - 2);
    };
    struct Case {
        const char* what;
        Lines settings;
        std::function<void(std::string&)> cut;
        // said is the text after "The settings file <path>"; it is empty when the load stops.
        const char* said;   // after "The settings file <path>"; "" when it stops
        const char* named;  // a part of the message that stops the run
        // Whether the load saved the upgraded file to disk.
        bool written;
    };
    const char* twentyOne =
        " had 21 lines, not 22, and was brought up to date: line 22 was added, empty. The file "
        "itself was left as it was.";
    const char* twenty =
        " had 20 lines, not 22, and was brought up to date: lines 21-22 were added, empty. The "
        "file itself was left as it was.";
    const std::vector<Case> cases = {
        {"without its final line end", {}, dropFinalLineEnd, twentyOne, "", false},
        {"without its empty last lines", {}, trimEmptyLines, twenty, "", false},
        {"without its empty last lines and final line end", {}, trimAll, twenty, "", false},
        {"serials read from the list", {{19, "1"}}, trimAll, twenty, "", false},
        {"one fixed number for all", {{19, "2"}, {20, "000042"}}, trimAll, twentyOne, "", false},
        {"one fixed number for all, which was lost",
         {{19, "2"}},
         trimAll,
         "",
         "prefs.dat ends before line 21; it must reach line 22",
         false},
        {"the serial number option lost",
         {{19, ""}},
         trimAll,
         "",
         "prefs.dat ends before line 20; it must reach line 22",
         false},
        {"a class of mail no step writes: an older layout",
         {{11, "9"}},
         trimAll,
         " had 20 lines, not 22, and was brought up to date: lines 10 and 12-20 were set to their "
         "defaults; the next serial number is now 4242; lines 21-22 were added, empty. The file "
         "was written so.",
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        initDataDir(program, data);
        TextList prefs = TextList::load(data / "prefs.dat");
        // These base values are a nine-digit mailer ID and the serial "4242", so the checks can
        // tell kept values from defaults.
        prefs.set(1, "0");
        prefs.set(9, "901234567");
        prefs.set(10, "4242");
        for (const auto& [line, value] : c.settings) prefs.set(line, value);
        // The text is cut as a string and written raw, as an editor would leave it, not through
        // TextList.
        std::string text = prefs.text();
        c.cut(text);
        platform::text::writeFileAtomically(data / "prefs.dat", text);

        // A non-empty named means this case must stop.
        if (*c.named) {
            try {
                loadSettingsAndTables(data, check());
                ADD_FAILURE() << "loaded";
            } catch (const platform::UserError& e) {
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            }
            // A stopped load leaves the cut file exactly as written.
            EXPECT_EQ(readFileBytes(data / "prefs.dat"), text);
            continue;
        }
        const Settings settings = loadSettingsAndTables(data, check());
        ASSERT_EQ(settings.updates.size(), 1u);
        const std::string message = settings.updates[0].message();
        // A find result of 0 means the message begins with this text.
        EXPECT_EQ(message.find("The settings file " + (data / "prefs.dat").string() + c.said), 0u)
            << message;
        EXPECT_EQ(settings.updates[0].written, c.written);
        EXPECT_EQ(settings.prefsList.count(), prefsLineCount);
        EXPECT_EQ(settings.prefsList.at(10), "4242");
        if (c.written) {
            EXPECT_EQ(settings.prefsList.at(9), "000000000");
            EXPECT_EQ(TextList::load(data / "prefs.dat"), settings.prefsList);
            continue;
        }
        EXPECT_EQ(settings.prefsList.at(9), "901234567");
        for (const auto& [line, value] : c.settings) EXPECT_EQ(settings.prefsList.at(line), value);
        EXPECT_EQ(readFileBytes(data / "prefs.dat"), text);
        // Said at every start until a step saves the file, quiet from then on.
        EXPECT_EQ(loadSettingsAndTables(data, check()).updates.size(), 1u);
        // Once the lines are put back to disk, the file has the full layout: the next load says
        // nothing and reads the same lines.
        settings.putPrefsLines({10});
        const Settings next = loadSettingsAndTables(data, check());
        EXPECT_TRUE(next.updates.empty());
        EXPECT_EQ(next.prefsList, settings.prefsList);
    }
}

// What brought a settings file up to date is said once on the terminal: by
// the box, where the Ui repeats its warnings there, else in a line of its own.
TEST(LumatagStartUp, AnUpdateIsSaidOnceOnStandardError) {
    // A hand-built update: 21 lines read, 22 now, and one change. message() composes the text that
    // each case expects.
    platform::ui::LayoutUpdate update;
    update.file = "/home/prefs.dat";
    update.linesRead = 21;
    update.linesNow = 22;
    update.changes = {"line 22 was added, empty"};
    const std::string said = update.message();
    struct Case {
        const char* what;
        bool box;
        bool onList;
        std::string line;
    };
    // Only a window told of a run on a list prints "lumatag warning: "; the other two cases print
    // the "lumatag: " line. In every case the text appears exactly once on err.
    const std::vector<Case> cases = {
        {"a window of a run on a list", true, true, "lumatag warning: " + said + "\n"},
        {"a window without a list", true, false, "lumatag: " + said + "\n"},
        {"no window", false, true, "lumatag: " + said + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream err;
        platform::ui::ScriptedUi window;
        platform::ui::ConsoleUi console(err, "lumatag");
        // The cast gives both operands of the conditional the same type, Ui&.
        platform::ui::Ui& ui = c.box ? static_cast<platform::ui::Ui&>(window) : console;
        // tellRunOn gives the Ui the err stream and the program name. In the window case, this is
        // what makes the window repeat its warnings on err.
        if (c.onList) ui.tellRunOn({&err, "lumatag", "nothing was barcoded"});
        platform::ui::tellLayoutUpdates({update}, ui, err, "lumatag");
        EXPECT_EQ(err.str(), c.line);
        // The window shows the update as a message only when it is the Ui in use.
        EXPECT_EQ(window.shown().size(), c.box ? 1u : 0u);
    }
}

// An existing but empty data folder is an error for loading; loading does not seed.
TEST_F(LumatagFolder, MissingSettingsFileIsAnError) {
    fs::create_directories(data);
    EXPECT_THROW(loadSettingsAndTables(data, check()), platform::UserError);
}

// The test saves both variables and restores them at the end. LUMATAG_HOME wins; without it the
// folder is XDG_DATA_HOME plus "lumatag"; without both, some path that still ends in "lumatag".
TEST(LumatagStartUp, DataFolderFromTheEnvironment) {
    const char* savedHome = std::getenv("LUMATAG_HOME");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    std::string home = savedHome ? savedHome : "";
    std::string xdg = savedXdg ? savedXdg : "";
    setenv("LUMATAG_HOME", "/tmp/lt-home", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(findDataDir(), fs::path("/tmp/lt-home"));
    unsetenv("LUMATAG_HOME");
    EXPECT_EQ(findDataDir(), fs::path("/tmp/xdg/lumatag"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(findDataDir().filename(), "lumatag");
    // Variables that were unset before the test are left unset, since the test has already unset
    // both.
    if (savedHome) setenv("LUMATAG_HOME", home.c_str(), 1);
    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

// parseCommandLine resolves a relative list path against the working folder and upper-cases the
// keyword. The third argument is a sheet name only with IDATA, and an Access table name with
// NoStop or NOWARN. With an unknown keyword such as "GO", both the keyword and the table name are
// dropped.
TEST(LumatagStartUp, CommandLine) {
    CommandLine none = parseCommandLine({}, "/work");
    EXPECT_FALSE(none.hasArguments());

    CommandLine list = parseCommandLine({"lists/a.txt"}, "/work");
    EXPECT_EQ(list.listPath, "/work/lists/a.txt");
    EXPECT_EQ(list.args[0], "/work/lists/a.txt");
    EXPECT_EQ(list.keyword, "");

    CommandLine excel = parseCommandLine({"/x/list.xlsx", "idata", "Sheet 1"}, "/work");
    EXPECT_EQ(excel.listPath, "/x/list.xlsx");
    EXPECT_EQ(excel.keyword, "IDATA");
    EXPECT_EQ(excel.sheetName(), "Sheet 1");
    EXPECT_FALSE(excel.noStop());

    CommandLine noStop = parseCommandLine({"a.mdb", "NoStop", "Customers"}, "/w");
    EXPECT_TRUE(noStop.noStop());
    EXPECT_EQ(noStop.accessTableName(), "Customers");

    CommandLine noWarn = parseCommandLine({"a.xlsx", "nowarn", "Sheet1"}, "/w");
    EXPECT_EQ(noWarn.sheetName(), "");
    EXPECT_EQ(noWarn.accessTableName(), "Sheet1");

    CommandLine other = parseCommandLine({"a.txt", "GO", "Sheet1"}, "/w");
    EXPECT_EQ(other.keyword, "");
    EXPECT_EQ(other.tableName, "");
    EXPECT_EQ(versionLine(), "Version 3.4.2 - Updated 10/20/11");
}

}  // namespace
}  // namespace lumatag::app
