#include "zalvort/settings/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/text/atomic_file.h"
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
    // A first run is told as one copy, not as 41 files put back.
    EXPECT_TRUE(report.putBack.empty());
    EXPECT_EQ(
        zalvort::seedMessages(report, f),
        (std::vector<std::string>{"copied 41 table files into " + f.dataTablesDir.string(),
                                  "the sample list is " + (f.homeDir / "sample.txt").string()}));

    auto again = zalvort::seedDataFolder(f);
    EXPECT_FALSE(again.firstRun);
    EXPECT_TRUE(again.copied.empty());
    EXPECT_FALSE(again.sampleCopied);
    EXPECT_TRUE(zalvort::seedMessages(again, f).empty());
}

TEST(Seeding, ANewDataVersionRefreshesPostalFilesAndPricesButKeepsSettings) {
    zvtest::TempDir dir;
    Folders f = install(dir, "8.8.4");
    zalvort::seedDataFolder(f, "8.8.4");
    TextList("mailer", {"x", "MY CITY"}).save(f.dataTablesDir / "mailer.dat");
    TextList("rates", {"my prices"}).save(f.dataTablesDir / "rates.dat");
    TextList("zone", {"my zones"}).save(f.dataTablesDir / "zonechrt.dat");
    TextList("scf", {"", "MY SCF LABEL NY 117"}).save(f.dataTablesDir / "scflist.dat");
    TextList(std::string("tdchrt"), {"8.8.5", "1"}).save(f.programTablesDir / "tdchrt.dat");
    std::map<std::string, std::string> before;
    for (auto name : zalvort::refreshOrder())
        before[std::string(name)] = platform::text::readFileBytes(f.dataTablesDir / name);

    auto report = zalvort::seedDataFolder(f, "8.8.5");
    EXPECT_TRUE(report.refreshed);
    EXPECT_EQ(report.copied.size(), 35u);
    EXPECT_EQ(firstLine(f.dataTablesDir / "tdchrt.dat"), "8.8.5");
    EXPECT_EQ(firstLine(f.dataTablesDir / "rates.dat"), "default rates.dat");
    EXPECT_EQ(firstLine(f.dataTablesDir / "scflist.dat"), "default scflist.dat");
    EXPECT_EQ(TextList::load(f.dataTablesDir / "mailer.dat").at(1), "MY CITY");
    // Every file the refresh replaced is kept as it was, in a folder of its own
    // under the tables folder, which the message names.
    ASSERT_FALSE(report.keptIn.empty());
    EXPECT_EQ(report.keptIn.parent_path(), f.dataTablesDir);
    std::map<std::string, std::string> kept;
    for (const auto& entry : fs::directory_iterator(report.keptIn))
        kept[entry.path().filename().string()] = platform::text::readFileBytes(entry.path());
    EXPECT_EQ(kept, before);
    EXPECT_TRUE(report.putBack.empty());
    const auto said = zalvort::seedMessages(report, f, "8.8.5");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "tdchrt.dat in " + f.dataTablesDir.string() +
                           " is of data version \"8.8.4\", not 8.8.5: the installed postal "
                           "tables and prices were put back (35 files). The files they replaced "
                           "are kept as they were in " +
                           report.keptIn.string() +
                           ", with any prices and postal lists you had edited.");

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
    EXPECT_TRUE(fs::exists(refreshed.keptIn / "rates.dat"));
}

// A first start that stops part-way (here on an installed table it cannot
// read) leaves a home the next start seeds as a first run: the sample too,
// and no file named as lost.
TEST(Seeding, AFirstRunCutShortIsAFirstRunAgainAtTheNextStart) {
    zvtest::TempDir dir;
    Folders f = install(dir);
    const fs::path lost = f.programTablesDir / "statement.dat";
    fs::rename(lost, dir / "statement.dat");
    EXPECT_ANY_THROW(zalvort::seedDataFolder(f));
    EXPECT_FALSE(fs::exists(f.dataTablesDir / "asfchrt.dat"));

    fs::rename(dir / "statement.dat", lost);
    const auto again = zalvort::seedDataFolder(f);
    EXPECT_TRUE(again.firstRun);
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dataTablesDir), fs::directory_iterator()), 41);
    EXPECT_TRUE(again.putBack.empty());
    EXPECT_TRUE(again.sampleCopied);
}

TEST(Seeding, ARefreshCutShortIsDoneAgainAtTheNextStart) {
    zvtest::TempDir dir;
    Folders f = install(dir, "8.8.4");
    zalvort::seedDataFolder(f, "8.8.4");
    TextList(std::string("tdchrt"), {"8.8.5", "1"}).save(f.programTablesDir / "tdchrt.dat");
    // An installed table that cannot be read stops the refresh part-way.
    const fs::path lost = f.programTablesDir / "scflist.dat";
    fs::rename(lost, dir / "scflist.dat");
    EXPECT_ANY_THROW(zalvort::seedDataFolder(f, "8.8.5"));
    EXPECT_EQ(firstLine(f.dataTablesDir / "tdchrt.dat"), "8.8.4");

    fs::rename(dir / "scflist.dat", lost);
    const auto again = zalvort::seedDataFolder(f, "8.8.5");
    EXPECT_TRUE(again.refreshed);
    EXPECT_EQ(again.copied.size(), 35u);
    EXPECT_EQ(firstLine(f.dataTablesDir / "tdchrt.dat"), "8.8.5");
}

// An empty or damaged chart is a version that differs: the refresh runs, and
// the damaged chart and the person's files are kept like any others. A second
// refresh never writes into the folder of the first.
TEST(Seeding, AnEmptyOrDamagedChartRefreshesAndEachRefreshKeepsItsOwnFolder) {
    struct Case {
        const char* what;
        std::string chart;  // the working tdchrt.dat's bytes
    };
    const std::vector<Case> cases = {
        {"an empty chart", ""},
        {"a binary chart", std::string("\x7f"
                                       "ELF\x02\x01\x00\r\n",
                                       9)},
        {"an empty first line", "\r\n1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        Folders f = install(dir);
        zalvort::seedDataFolder(f);
        TextList("rates", {"my prices"}).save(f.dataTablesDir / "rates.dat");
        platform::text::writeFileAtomically(f.dataTablesDir / "tdchrt.dat", c.chart);

        const auto first = zalvort::seedDataFolder(f);
        ASSERT_TRUE(first.refreshed);
        EXPECT_EQ(platform::text::readFileBytes(first.keptIn / "tdchrt.dat"), c.chart);
        EXPECT_EQ(firstLine(first.keptIn / "rates.dat"), "my prices");
        const auto said = zalvort::seedMessages(first, f);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].starts_with("tdchrt.dat in " + f.dataTablesDir.string() +
                                        " names no data version: "))
            << said[0];
        EXPECT_NE(said[0].find(first.keptIn.string()), std::string::npos) << said[0];

        TextList("rates", {"my prices again"}).save(f.dataTablesDir / "rates.dat");
        platform::text::writeFileAtomically(f.dataTablesDir / "tdchrt.dat", c.chart);
        const auto second = zalvort::seedDataFolder(f);
        ASSERT_TRUE(second.refreshed);
        EXPECT_NE(second.keptIn, first.keptIn);
        EXPECT_EQ(firstLine(first.keptIn / "rates.dat"), "my prices");
        EXPECT_EQ(firstLine(second.keptIn / "rates.dat"), "my prices again");
    }
}

// A file lost from a seeded home is put back on its own and named, with what
// its loss means for the run; the person's other files stay.
TEST(Seeding, ALostTableFileIsPutBackOnItsOwnAndNamed) {
    struct Case {
        const char* file;
        const char* meaning;  // part of the message after the file's name
    };
    const std::vector<Case> cases = {
        {"statement.dat",
         "the installed example was put back; the statement shows \"My Company\" until you set "
         "it under Settings, Statement Information."},
        {"mailer.dat", "until you set them under Settings, Mailer Information."},
        {"prefs.dat", "until you set them under Settings, Preferences."},
        {"fonts.dat", "serial numbers start again"},
        {"rates.dat", "the installed prices were put back; they are illustrative, not USPS prices"},
        {"scflist.dat",
         "the installed postal list was put back; changes you had made to it under "
         "Postal Lists must be made again."},
        {"scfchrt.dat", "the installed copy was put back."},
        {"asfchrt.dat", "the installed copy was put back."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zvtest::TempDir dir;
        Folders f = install(dir);
        zalvort::seedDataFolder(f);
        const std::string other = c.file == std::string("per.dat") ? "mailer.dat" : "per.dat";
        TextList("mine", {"x", "mine"}).save(f.dataTablesDir / other);
        fs::remove(f.dataTablesDir / c.file);
        // The person deleted the sample list: it stays deleted.
        fs::remove(f.homeDir / "sample.txt");

        auto report = zalvort::seedDataFolder(f);
        EXPECT_FALSE(report.firstRun);
        EXPECT_FALSE(report.sampleCopied);
        EXPECT_FALSE(fs::exists(f.homeDir / "sample.txt"));
        EXPECT_FALSE(report.refreshed);
        EXPECT_EQ(report.copied, std::vector<std::string>{c.file});
        EXPECT_EQ(report.putBack, std::vector<std::string>{c.file});
        EXPECT_EQ(firstLine(f.dataTablesDir / c.file), "default " + std::string(c.file));
        EXPECT_EQ(TextList::load(f.dataTablesDir / other).at(1), "mine");
        const auto said = zalvort::seedMessages(report, f);
        ASSERT_EQ(said.size(), 1u);
        const std::string named =
            std::string(c.file) + " was missing from " + f.dataTablesDir.string() + ": ";
        EXPECT_TRUE(said[0].starts_with(named)) << said[0];
        EXPECT_NE(said[0].find(c.meaning), std::string::npos) << said[0];
    }
}

// A home without asfchrt.dat is still a seeded home, told by its mark: the
// data version is checked as at every start. A home seeded before the mark
// was written is known by asfchrt.dat and gets the mark.
TEST(Seeding, AHomeWithoutAsfchrtIsCheckedForItsDataVersionNotSeededAgain) {
    zvtest::TempDir dir;
    Folders f = install(dir, "8.8.4");
    zalvort::seedDataFolder(f, "8.8.4");
    ASSERT_TRUE(fs::exists(zalvort::seededMarkPath(f)));
    fs::remove(f.dataTablesDir / "asfchrt.dat");
    fs::remove(f.homeDir / "sample.txt");
    TextList(std::string("tdchrt"), {"8.8.5", "1"}).save(f.programTablesDir / "tdchrt.dat");
    const auto checked = zalvort::seedDataFolder(f, "8.8.5");
    EXPECT_FALSE(checked.firstRun);
    EXPECT_TRUE(checked.refreshed);
    EXPECT_TRUE(fs::exists(f.dataTablesDir / "asfchrt.dat"));
    EXPECT_FALSE(fs::exists(f.homeDir / "sample.txt"));

    fs::remove(zalvort::seededMarkPath(f));
    const auto older = zalvort::seedDataFolder(f, "8.8.5");
    EXPECT_FALSE(older.firstRun);
    EXPECT_TRUE(older.copied.empty());
    EXPECT_TRUE(fs::exists(zalvort::seededMarkPath(f)));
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
