// lumatag run from the command line without a screen: the dialogs take their
// default buttons on the stored and guessed values and nothing waits.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::text::TextList;

zvtest::ProgramRun runLumatag(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(LUMATAG_BIN, "LUMATAG_HOME", home, args);
}

// A first run makes the home folder; then the lines are set in its prefs.dat.
fs::path homeWithPrefs(const zvtest::TempDir& dir,
                       const std::vector<std::pair<std::size_t, std::string>>& lines) {
    const fs::path home = dir / "home";
    runLumatag(home, {});
    TextList prefs = TextList::load(home / "prefs.dat");
    for (const auto& [line, value] : lines) prefs.set(line, value);
    prefs.save(home / "prefs.dat");
    return home;
}

// A list sorted by zalvort, with its "endorsement" column, and OELs on.
TEST(LumatagKeywordRun, TakesTheGuessedColumnsAndPrintsItsAnswers) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{2, "1"}, {9, "123456"}, {15, "t"}});
    const std::string before = platform::text::readFileBytes(home / "prefs.dat");
    const fs::path list = dir / "sorted.txt";
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/lumatag/gui/fixtures/sorted_sample.txt", list);

    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
    for (const char* said :
         {"the TPrefDlog dialog takes Next", "the TIMBSetUpDlog dialog takes Next",
          "mailer ID 123456", "flats with OELs: yes", "the TVerifyIMBDlog dialog takes OK",
          "zip9: field 5 (Zip)", "address: field 2 (Address)", "OEL: field 8 (endorsement)"})
        EXPECT_NE(run.messages.find(said), std::string::npos) << said << "\n" << run.messages;
    // The command line's "into the list" is not saved.
    EXPECT_EQ(platform::text::readFileBytes(home / "prefs.dat"), before);
    // Writing the barcodes is not built yet: the run did not do its job.
    EXPECT_EQ(run.status, 1) << run.messages;
}

TEST(LumatagKeywordRun, AFailedCheckEndsTheRunAfterOneMessage) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{1, "1"}});
    const fs::path list = dir / "list.txt";
    platform::text::writeFileAtomically(list, "John Smith\t02134\r\nAnn Lee\t02135\r\n");
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOSTOP"});
    EXPECT_EQ(run.status, 1);
    const std::string zip = "which field(s) contains the zip codes";
    const auto first = run.messages.find(zip);
    ASSERT_NE(first, std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find(zip, first + 1), std::string::npos) << run.messages;
}

}  // namespace
