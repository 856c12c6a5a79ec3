#include "lumatag/app/start_up.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

namespace lumatag::app {
namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;

std::vector<std::string> letters(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.emplace_back(1, static_cast<char>('a' + i));
    return lines;
}

TEST(LumatagStartUp, InstalledDefaultsHaveTheCurrentLayout) {
    const fs::path programDir = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
    TextList prefs = TextList::load(programDir / "prefs.dat");
    ASSERT_EQ(prefs.count(), prefsLineCount);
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

class LumatagFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(program);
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
        TextList("fonts", {"Lumatag fonts", "Arial", "14", "14", "10", "10", "10", "0"})
            .save(program / "fonts.dat");
    }
    zvtest::TempDir temp;
    fs::path program = temp / "share";
    fs::path data = temp / "home" / "lumatag";
};

TEST_F(LumatagFolder, FirstRunCreatesTheFolderAndCopiesTheDefaults) {
    std::string sample = "NAME\tZIP\r\nA\t12345\r\n";
    platform::text::writeFileAtomically(program / "sample.txt", sample);
    SeedReport report = initDataDir(program, data);
    EXPECT_TRUE(report.firstRun);
    EXPECT_EQ(report.copied, (std::vector<std::string>{"fonts.dat", "prefs.dat", "sample.txt"}));
    EXPECT_EQ(readFileBytes(data / "prefs.dat"), readFileBytes(program / "prefs.dat"));
    EXPECT_EQ(readFileBytes(data / "fonts.dat"), readFileBytes(program / "fonts.dat"));
    EXPECT_EQ(readFileBytes(data / "sample.txt"), sample);
    // The second start finds fonts.dat and copies nothing.
    EXPECT_FALSE(initDataDir(program, data).firstRun);
}

TEST_F(LumatagFolder, ALostFontsFileNeverCostsTheUsersPrefsOrSample) {
    fs::create_directories(data);
    TextList users("prefs", letters(22));
    users.set(10, "004711");  // the next serial: reusing serials would be a fault
    users.save(data / "prefs.dat");
    platform::text::writeFileAtomically(data / "sample.txt", "mine");
    platform::text::writeFileAtomically(program / "sample.txt", "theirs");
    SeedReport report = initDataDir(program, data);
    EXPECT_TRUE(report.firstRun);
    EXPECT_EQ(report.copied, (std::vector<std::string>{"fonts.dat"}));
    EXPECT_EQ(TextList::load(data / "prefs.dat"), users);
    EXPECT_EQ(readFileBytes(data / "sample.txt"), "mine");
}

TEST_F(LumatagFolder, MissingDefaultsAreReported) {
    fs::remove(program / "prefs.dat");
    EXPECT_THROW(initDataDir(program, data), platform::UserError);
    EXPECT_FALSE(fs::exists(data / "fonts.dat"));
}

TEST(LumatagStartUp, PrefsUpgradeFromOlderLayouts) {
    // The oldest layout, 18 lines "a" to "r".
    TextList oldest("prefs", letters(18));
    EXPECT_TRUE(upgradePrefs(oldest));
    EXPECT_EQ(oldest.lines(),
              (std::vector<std::string>{"a", "1",         "b",      "c", "d", "e", "f", "h",
                                        "g", "000000000", "000001", "1", "0", "0", "f", "f",
                                        "0", "0",         "f",      "0", "",  ""}));

    // 21 lines: the IMB lines return to their defaults, the others stay.
    TextList newer("prefs", letters(21));
    EXPECT_TRUE(upgradePrefs(newer));
    EXPECT_EQ(newer.lines(), (std::vector<std::string>{
                                 "a", "b", "c", "d", "e", "f", "g", "h", "i", "000000000", "000001",
                                 "1", "0", "0", "f", "f", "0", "0", "f", "0", "u",         ""}));

    // A next serial of digits survives every upgrade.
    for (int count : {11, 18, 19, 21}) {
        TextList withSerial("prefs", letters(count));
        withSerial.set(10, "000815");
        upgradePrefs(withSerial);
        EXPECT_EQ(withSerial.at(10), "000815") << count << " lines";
    }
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
    TextList("prefs", letters(18)).save(data / "prefs.dat");
    TextList("fonts", letters(7)).save(data / "fonts.dat");
    Settings settings = loadSettingsAndTables(data);
    EXPECT_EQ(settings.prefsList.at(1), "1");
    EXPECT_EQ(TextList::load(data / "prefs.dat"), settings.prefsList);
    EXPECT_EQ(settings.fontsList.count(), 8u);
    EXPECT_EQ(settings.fontsList.at(7), "0");
    EXPECT_EQ(TextList::load(data / "fonts.dat").count(), 7u);

    // Each load reads the files again: what was only in memory is gone.
    settings.prefsList.set(2, "changed in memory");
    EXPECT_EQ(loadSettingsAndTables(data).prefsList.at(2), "b");

    // A current prefs.dat is left as it is on disk, byte for byte.
    const std::string before = readFileBytes(data / "prefs.dat");
    loadSettingsAndTables(data);
    EXPECT_EQ(readFileBytes(data / "prefs.dat"), before);
}

TEST_F(LumatagFolder, MissingSettingsFileIsAnError) {
    fs::create_directories(data);
    EXPECT_THROW(loadSettingsAndTables(data), platform::UserError);
}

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
    if (savedHome) setenv("LUMATAG_HOME", home.c_str(), 1);
    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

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
