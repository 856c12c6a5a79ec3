#include "zalvort/settings/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/table_registry.h"

namespace fs = std::filesystem;
using platform::text::TextList;
using zalvort::Folders;

namespace {

// An installation whose every table file holds its own name and a version line.
Folders install(const zvtest::TempDir& dir, const std::string& version = zalvort::versionText) {
    Folders f = zalvort::makeFolders(dir / "program", dir / "home");
    fs::create_directories(f.programTablesDir);
    for (auto name : zalvort::seedOrder()) {
        std::string first = name == "tdchrt.dat" ? version : "default " + std::string(name);
        TextList(std::string(name), {first, "1"}).save(f.programTablesDir / name);
    }
    TextList("sample", {"Name,Zip", "A,12203"}).save(f.programDir / "sample.txt");
    return f;
}

std::string firstLine(const fs::path& p) {
    return TextList::load(p).at(0);
}

}  // namespace

TEST(Seeding, FirstRunCopiesTheFortyOneTablesAndTheSample) {
    zvtest::TempDir dir;
    Folders f = install(dir);
    auto report = zalvort::seedDataFolder(f);
    EXPECT_TRUE(report.firstRun);
    EXPECT_EQ(report.copied.size(), 41u);
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dataTablesDir), fs::directory_iterator()), 41);
    EXPECT_TRUE(report.sampleCopied);
    EXPECT_EQ(TextList::load(f.homeDir / "sample.txt").at(1), "A,12203");
    // The copy is a text copy: lines end in CR LF whatever the source used.
    EXPECT_EQ(platform::text::readFileBytes(f.dataTablesDir / "mailer.dat"),
              "default mailer.dat\r\n1\r\n");

    auto again = zalvort::seedDataFolder(f);
    EXPECT_FALSE(again.firstRun);
    EXPECT_TRUE(again.copied.empty());
    EXPECT_FALSE(again.sampleCopied);
}

TEST(Seeding, ANewDataVersionRefreshesPostalFilesAndPricesButKeepsSettings) {
    zvtest::TempDir dir;
    Folders f = install(dir, "8.8.4");
    zalvort::seedDataFolder(f, "8.8.4");
    TextList("mailer", {"x", "MY CITY"}).save(f.dataTablesDir / "mailer.dat");
    TextList("rates", {"my prices"}).save(f.dataTablesDir / "rates.dat");
    TextList("zone", {"my zones"}).save(f.dataTablesDir / "zonechrt.dat");
    TextList(std::string("tdchrt"), {"8.8.5", "1"}).save(f.programTablesDir / "tdchrt.dat");

    auto report = zalvort::seedDataFolder(f, "8.8.5");
    EXPECT_TRUE(report.refreshed);
    EXPECT_EQ(report.copied.size(), 35u);
    EXPECT_EQ(firstLine(f.dataTablesDir / "tdchrt.dat"), "8.8.5");
    EXPECT_EQ(firstLine(f.dataTablesDir / "rates.dat"), "default rates.dat");
    EXPECT_EQ(firstLine(f.dataTablesDir / "rates.dat.bak"), "my prices");
    EXPECT_EQ(firstLine(f.dataTablesDir / "zonechrt.dat.bak"), "my zones");
    EXPECT_EQ(TextList::load(f.dataTablesDir / "mailer.dat").at(1), "MY CITY");

    EXPECT_TRUE(zalvort::seedDataFolder(f, "8.8.5").copied.empty());
}

// The tables and the sample hold the mailer's data: what seeding makes takes
// what the umask allows, whatever mode the installed files have; a table it
// replaces keeps its own mode.
TEST(Seeding, TheFilesItMakesTakeTheModeTheUmaskAllows) {
    zvtest::TempDir dir;
    Folders f = install(dir, "8.8.4");
    for (const auto& entry : fs::recursive_directory_iterator(f.programDir))
        if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms(0644));
    const mode_t old = ::umask(077);
    zalvort::seedDataFolder(f, "8.8.4");
    ::chmod((f.dataTablesDir / "rates.dat").c_str(), 0640);  // the mailer's own choice
    TextList(std::string("tdchrt"), {"8.8.5", "1"}).save(f.programTablesDir / "tdchrt.dat");
    const auto refreshed = zalvort::seedDataFolder(f, "8.8.5");
    ::umask(old);
    ASSERT_TRUE(refreshed.refreshed);
    auto modeOf = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(f.dataTablesDir / "rates.dat"), 0640u);
    std::vector<std::string> open;
    for (const auto& entry : fs::recursive_directory_iterator(f.homeDir)) {
        if (entry.path() == f.dataTablesDir / "rates.dat") continue;
        if (modeOf(entry.path()) & 077) open.push_back(entry.path().string());
    }
    EXPECT_EQ(open, std::vector<std::string>{}) << "others may read these";
    EXPECT_TRUE(fs::exists(f.dataTablesDir / "rates.dat.bak"));
}

TEST(Seeding, ALostTableFileIsCopiedAgainOnItsOwn) {
    zvtest::TempDir dir;
    Folders f = install(dir);
    zalvort::seedDataFolder(f);
    TextList("prefs", {"x", "mine"}).save(f.dataTablesDir / "prefs.dat");
    fs::remove(f.dataTablesDir / "scflist.dat");
    auto report = zalvort::seedDataFolder(f);
    EXPECT_EQ(report.copied, std::vector<std::string>{"scflist.dat"});
    EXPECT_TRUE(fs::exists(f.dataTablesDir / "scflist.dat"));
    EXPECT_EQ(TextList::load(f.dataTablesDir / "prefs.dat").at(1), "mine");
}

TEST(CommandLine, KeywordsInAnyCaseAndARelativeListPathMadeAbsolute) {
    struct Case {
        std::vector<std::string> args;
        std::string listPath, keyword, sheet;
    };
    std::vector<Case> cases = {
        {{}, "", "", ""},
        {{"list.txt"}, "/work/here/list.txt", "", ""},
        {{"/abs/list.txt", "nowarn"}, "/abs/list.txt", "NOWARN", ""},
        {{"../l.xlsx", "IData", "Sheet1"}, "/work/l.xlsx", "IDATA", "Sheet1"},
        {{"l.txt", "NoStop"}, "/work/here/l.txt", "NOSTOP", ""},
        {{"l.txt", "other", "Sheet1"}, "/work/here/l.txt", "", ""},
    };
    for (const auto& c : cases) {
        auto line = zalvort::parseCommandLine(c.args, "/work/here");
        EXPECT_EQ(line.listPath, c.listPath);
        EXPECT_EQ(line.keyword, c.keyword);
        EXPECT_EQ(line.sheetName, c.sheet);
    }
}

TEST(Folders, HomeComesFromTheEnvironment) {
    setenv("ZALVORT_HOME", "/tmp/zvhome", 1);
    EXPECT_EQ(zalvort::findHomeDir(), fs::path("/tmp/zvhome"));
    unsetenv("ZALVORT_HOME");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(zalvort::findHomeDir(), fs::path("/tmp/xdg/zalvort"));
    unsetenv("XDG_DATA_HOME");
}
