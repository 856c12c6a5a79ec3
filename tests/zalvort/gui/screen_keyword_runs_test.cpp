// Keyword runs started where there is a screen but nobody at it (a script on
// a desktop, a scheduled job with DISPLAY set): a box there would wait for
// ever, so each run must end by itself and say on standard error what a box
// would have said.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/folder_lock.h"
#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

namespace {

// Far longer than a run of these small lists takes on a loaded machine; a run
// still going then waits for a person.
constexpr const char* deadlineSeconds = "120";
constexpr int killedAtDeadline = 128 + 9;

// `count` records of one ZIP code with ZIP+4, enough for presort prices.
std::string mergeList(int count) {
    std::string text = "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"\r\n";
    for (int i = 1; i <= count; ++i)
        text += "\"N" + std::to_string(i) + "\",\"" + std::to_string(i) +
                " Main St\",\"ALBANY\",\"NY\",\"12203-" + std::to_string(1000 + i) + "\"\r\n";
    return text;
}

// Runs `binary` with `args` on the screen `display`, its home in `homeVariable`, with no
// printer to be found: the reports go to PDF files and each is told. The run
// is killed at the deadline.
zvtest::ProgramRun runOnScreen(const std::string& display, const char* binary,
                               const char* homeVariable, const fs::path& home,
                               const std::vector<std::string>& args) {
    zvtest::ProgramStart start;
    start.argv = {"/usr/bin/timeout", "-s", "KILL", deadlineSeconds, binary};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.environment = {{"DISPLAY", display},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt},
                         {"CUPS_SERVER", "/nonexistent/cups.sock"},
                         {homeVariable, home.string()}};
    start.errors = home.parent_path() / (home.filename().string() + ".err");
    return zvtest::runProgram(start);
}

}  // namespace

// Both runs that end by themselves, in either letter case, sort the list and
// print the reports without a box: where each report went is said on standard
// error, as without a screen.
TEST(ScreenKeywordRuns, ASortThatEndsByItselfShowsNoBox) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_SKIP() << screen.whyNot();
    for (const char* keyword : {"NOWARN", "nostop"}) {
        SCOPED_TRACE(keyword);
        zvtest::TempDir dir;
        const std::string list = mergeList(250);
        writeFileAtomically(dir / "list.txt", list);
        const zvtest::ProgramRun run =
            runOnScreen(screen.display(), ZALVORT_BIN, "ZALVORT_HOME", dir / "home",
                        {(dir / "list.txt").string(), keyword});
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find("The postage statement went to the file "), std::string::npos)
            << run.messages;
        EXPECT_NE(run.messages.find("written into"), std::string::npos) << run.messages;
        EXPECT_NE(readFileBytes(dir / "list.txt"), list);
        // NOSTOP asks for the tag stock; the answer taken says why nobody
        // gave it, and never that there is no screen.
        EXPECT_EQ(run.messages.find("(NOSTOP run: answered OK)") != std::string::npos,
                  std::string(keyword) == "nostop")
            << run.messages;
        EXPECT_EQ(run.messages.find("no screen"), std::string::npos) << run.messages;
    }
}

// A second sort in a busy home folder is refused on standard error, with a
// screen as without one, and leaves the list alone.
TEST(ScreenKeywordRuns, ARefusalIsSaidOnStandardError) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_SKIP() << screen.whyNot();
    zvtest::TempDir dir;
    fs::create_directories(dir / "home");
    const std::string list = mergeList(250);
    writeFileAtomically(dir / "list.txt", list);
    auto held = platform::text::FolderLock::tryLock(dir / "home");
    ASSERT_TRUE(held);
    const zvtest::ProgramRun run =
        runOnScreen(screen.display(), ZALVORT_BIN, "ZALVORT_HOME", dir / "home",
                    {(dir / "list.txt").string(), "NOWARN"});
    ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_NE(run.messages.find("Another sort is running"), std::string::npos) << run.messages;
    EXPECT_EQ(readFileBytes(dir / "list.txt"), list);
}

// A scheduled job can keep the name of a screen that has gone away: the sort
// goes on as without a screen instead of ending where the screen should be.
TEST(ScreenKeywordRuns, ASortWhoseScreenIsGoneGoesOnWithoutIt) {
    int number = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    zvtest::TempDir dir;
    const std::string list = mergeList(250);
    writeFileAtomically(dir / "list.txt", list);
    const zvtest::ProgramRun run =
        runOnScreen(":" + std::to_string(number), ZALVORT_BIN, "ZALVORT_HOME", dir / "home",
                    {(dir / "list.txt").string(), "NOWARN"});
    ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.messages.find("The postage statement went to the file "), std::string::npos)
        << run.messages;
    EXPECT_NE(readFileBytes(dir / "list.txt"), list);
}
