#include "zalvort/settings/table_registry.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/start_up.h"

namespace fs = std::filesystem;
using platform::text::TextList;

TEST(Registry, NumbersAndFileNamesMatch) {
    EXPECT_EQ(zalvort::tableFileName(1), "rates.dat");
    EXPECT_EQ(zalvort::tableFileName(30), "tdchrt.dat");
    EXPECT_EQ(zalvort::tableFileName(66), "schemeL007.dat");
    EXPECT_EQ(zalvort::tableFileName(40), "");
    int files = 0;
    for (int n = 1; n <= zalvort::table::count; ++n)
        if (!zalvort::tableFileName(n).empty()) ++files;
    EXPECT_EQ(files, 41);
    for (auto name : zalvort::seedOrder()) EXPECT_NE(zalvort::tableNumber(name), 0) << name;
}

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
        EXPECT_EQ(zalvort::upgradeMailtype(mailtype, TextList("per.dat", c.per)), c.remapped);
        EXPECT_EQ(mailtype.lines(), c.expected) << c.mailtype[1];
    }
}

TEST(Upgrade, PrefsFontsAndStatement) {
    TextList prefs("prefs.dat", {"h", "1", "2", "1", "0", "1", "f", "f", "f", "f", "/old"});
    EXPECT_FALSE(zalvort::upgradePrefs(prefs));
    TextList old("prefs.dat", {"h", "1", "2", "1", "0", "1", "f", "f", "f", "f"});
    EXPECT_TRUE(zalvort::upgradePrefs(old));
    EXPECT_EQ(old.lines(),
              (std::vector<std::string>{"h", "0", "0", "0", "1", "0", "t", "t", "t", "t", ""}));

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
    for (int n : {2, 3, 4, 5, 6, 8})
        EXPECT_GE(tables->list(n).count(), zalvort::requiredLineCount(n)) << n;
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

TEST(LoadTables, AShortSettingsFileIsPaddedFromTheInstalledDefault) {
    zvtest::TempDir dir;
    auto f = seededFolders(dir);
    TextList("mailer.dat", {"h", "TROY", "NY"}).save(f.dataTablesDir / "mailer.dat");
    platform::ui::ScriptedUi ui;
    auto tables = zalvort::loadTables(f.programTablesDir, f.dataTablesDir, ui);
    ASSERT_TRUE(tables);
    const TextList& mailer = tables->list(zalvort::table::mailer);
    EXPECT_EQ(mailer.count(), 8u);
    EXPECT_EQ(mailer.at(1), "TROY");
    EXPECT_EQ(mailer.at(3), TextList::load(f.programTablesDir / "mailer.dat").at(3));
}

TEST(LoadTables, ABrokenInstallationSaysSoAndLoadsNothing) {
    zvtest::TempDir dir;
    platform::ui::ScriptedUi ui;
    auto tables = zalvort::loadTables(dir / "nowhere", dir / "home", ui);
    EXPECT_FALSE(tables);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text, zalvort::notInstalledMessage);
    EXPECT_EQ(ui.shown()[0].beep, platform::Beep::Hand);
}
