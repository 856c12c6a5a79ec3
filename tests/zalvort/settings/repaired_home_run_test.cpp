// The built program run on a list as a script would, on a home folder that lost
// a settings file or whose postal data must be replaced: the run says what it
// put back, keeps what it replaced where it says, and sorts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/address_lines.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::TextList;
using platform::text::writeFileAtomically;

namespace {

zvtest::ProgramRun runZalvort(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(ZALVORT_BIN, "ZALVORT_HOME", home, args);
}

// A home as the first start leaves it.
fs::path seededHome(const zvtest::TempDir& dir) {
    const fs::path home = dir / "home";
    runZalvort(home, {(dir / "none.txt").string(), "NOWARN"});
    return home;
}

constexpr const char* demoWarning =
    "Be sure to replace the demo information with the correct information for your company.";

// The folder a message names after `before`, up to the first ",".
fs::path folderNamedAfter(const std::string& messages, const std::string& before) {
    const auto at = messages.find(before);
    if (at == std::string::npos) return {};
    const auto start = at + before.size();
    return messages.substr(start, messages.find(',', start) - start);
}

}  // namespace

// A settings file gone from a seeded home is put back and named with what it
// means; while the permit holder is the installed example, the demo warning
// is said too. Neither changes the exit status.
TEST(RepairedHomeRun, AMissingStatementFileIsNamedAndTheDemoWarningSaid) {
    zvtest::TempDir dir;
    const fs::path home = seededHome(dir);
    const fs::path tables = home / "tables";
    fs::remove(tables / "statement.dat");
    const fs::path list = dir / "list.txt";
    const std::string records = zvtest::oneZipTabList(30);
    writeFileAtomically(list, records);

    const auto run = runZalvort(home, {list.string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.messages.find("statement.dat was missing from " + tables.string() +
                                ": the installed example was put back; the statement shows "
                                "\"My Company\" until you set it under Settings, Statement "
                                "Information."),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find(demoWarning), std::string::npos) << run.messages;
    EXPECT_TRUE(fs::exists(tables / "statement.dat"));
    EXPECT_NE(readFileBytes(list), records);

    // Once the permit holder is the person's own, the warning is gone, and a
    // whole home says nothing of putting back.
    TextList statement = TextList::load(tables / "statement.dat");
    statement.set(1, "Hudson Valley Mailers");
    statement.save(tables / "statement.dat");
    writeFileAtomically(list, records);
    const auto again = runZalvort(home, {list.string(), "NOWARN"});
    EXPECT_EQ(again.status, 0) << again.messages;
    EXPECT_EQ(again.messages.find(demoWarning), std::string::npos) << again.messages;
    EXPECT_EQ(again.messages.find("was missing"), std::string::npos) << again.messages;
}

// An empty tdchrt.dat makes the run put back the postal data and prices; the
// person's edited price and SCF label are kept, as they were, in the folder the
// message names, and the run sorts on the installed tables.
TEST(RepairedHomeRun, AnEmptyChartKeepsTheEditedPricesAndListsWhereTheMessageSays) {
    zvtest::TempDir dir;
    const fs::path home = seededHome(dir);
    const fs::path tables = home / "tables";
    const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data" / "tables";
    TextList rates = TextList::load(tables / "rates.dat");
    rates.set(1, "0.311");
    rates.save(tables / "rates.dat");
    TextList scf = TextList::load(tables / "scflist.dat");
    ASSERT_EQ(scf.at(1), "MID-ISLAND NY 117");
    scf.set(1, "MID ISLAND NY 117");
    scf.save(tables / "scflist.dat");
    const std::string editedRates = readFileBytes(tables / "rates.dat");
    const std::string editedScf = readFileBytes(tables / "scflist.dat");
    writeFileAtomically(tables / "tdchrt.dat", "");
    const fs::path list = dir / "list.txt";
    const std::string records = zvtest::oneZipTabList(30);
    writeFileAtomically(list, records);

    const auto run = runZalvort(home, {list.string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.messages.find("tdchrt.dat in " + tables.string() +
                                " names no data version: the installed postal tables and prices "
                                "were put back (35 files)."),
              std::string::npos)
        << run.messages;
    const fs::path kept =
        folderNamedAfter(run.messages, "The files they replaced are kept as they were in ");
    ASSERT_FALSE(kept.empty()) << run.messages;
    EXPECT_EQ(kept.parent_path(), tables);
    EXPECT_EQ(readFileBytes(kept / "rates.dat"), editedRates);
    EXPECT_EQ(readFileBytes(kept / "scflist.dat"), editedScf);
    EXPECT_EQ(readFileBytes(kept / "tdchrt.dat"), "");
    EXPECT_EQ(TextList::load(tables / "rates.dat"), TextList::load(installed / "rates.dat"));
    EXPECT_EQ(TextList::load(tables / "scflist.dat"), TextList::load(installed / "scflist.dat"));
    EXPECT_NE(readFileBytes(list), records);
}
