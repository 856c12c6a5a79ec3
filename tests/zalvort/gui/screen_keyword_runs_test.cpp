// Keyword runs started where there is a screen: NOSTOP shows the sort's
// questions and messages and waits for the person to answer them; NOWARN
// shows none of them and ends by itself, saying on standard error what a box
// would have said.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_person.h"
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

// How `binary` is started with `args` on the screen `display`, its home in
// `homeVariable`, with no printer to be found: the reports go to PDF files and
// each is told. The run is killed at the deadline.
zvtest::ProgramStart onScreen(const std::string& display, const char* binary,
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
    return start;
}

// Runs it to its end.
zvtest::ProgramRun runOnScreen(const std::string& display, const char* binary,
                               const char* homeVariable, const fs::path& home,
                               const std::vector<std::string>& args) {
    return zvtest::runProgram(onScreen(display, binary, homeVariable, home, args));
}

}  // namespace

// A mailing below the minimum quantity for presort prices is asked about in a
// NOSTOP run, and the person's answer decides; NOWARN counts it as answered OK
// and says so on standard error. Reports that went to PDF files are told in
// one box at the end of a NOSTOP run, in none in a NOWARN run.
TEST(ScreenKeywordRuns, NostopAsksThePersonAndNowarnAsksNobody) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!zvtest::ScreenClerk::missing().empty()) GTEST_FAIL() << zvtest::ScreenClerk::missing();
    struct Case {
        const char* keyword;
        int records;
        const char* key;  // what the person presses in each box
        int boxes;        // the boxes the person answered
        int status;
        bool sorted;
        const char* saying;  // part of standard error, or ""
    };
    const std::vector<Case> cases = {
        // The quantity question, cancelled: the list stays as it was.
        {"NOSTOP", 150, "Escape", 1, 1, false, ""},
        // The quantity question, then where the reports went.
        {"NOSTOP", 150, "Return", 2, 0, true, ""},
        {"nostop", 250, "Return", 1, 0, true, ""},
        {"NOWARN", 150, "Escape", 0, 0, true,
         "zalvort: 150 pieces, below the minimum of 200 for presort prices: priced at presort "
         "prices as NOWARN asks\n"},
        {"nowarn", 250, "Escape", 0, 0, true, "The postage statement went to the file "},
        // The list opener's messages show in every keyword run: a list of its
        // header line alone.
        {"NOWARN", 0, "Return", 1, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + std::to_string(c.records) + " " + c.key);
        zvtest::TempDir dir;
        const std::string list = mergeList(c.records);
        writeFileAtomically(dir / "list.txt", list);
        int answered = 0;
        zvtest::ProgramRun run;
        {
            // The person answers the program's boxes alone.
            zvtest::ScreenClerk clerk(screen.display(), {{"Zalvort", c.key}}, false);
            run = runOnScreen(screen.display(), ZALVORT_BIN, "ZALVORT_HOME", dir / "home",
                              {(dir / "list.txt").string(), c.keyword});
            answered = clerk.answered();
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for ever\n" << run.messages;
        EXPECT_EQ(run.status, c.status) << run.messages;
        EXPECT_EQ(answered, c.boxes) << run.messages;
        EXPECT_EQ(readFileBytes(dir / "list.txt") != list, c.sorted) << run.messages;
        EXPECT_NE(run.messages.find(c.saying), std::string::npos) << run.messages;
        // Where the results went is said on standard error: a run started on
        // a list shows no closing message.
        EXPECT_EQ(run.messages.find("written into") != std::string::npos, c.sorted) << run.messages;
        // Nobody but the person answered a question, and nothing spoke of a
        // missing screen.
        EXPECT_EQ(run.messages.find(" run: answered"), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("no screen"), std::string::npos) << run.messages;
    }
}

// A second sort in a busy home folder is refused on standard error, with a
// screen as without one, and leaves the list alone.
TEST(ScreenKeywordRuns, ARefusalIsSaidOnStandardError) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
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

// A list another program holds: the box that says what the run waits for is
// said on standard error as it comes up, while the list is still held, with
// a screen as without one; once the other program lets go, the run goes on.
// lumatag shows its Preferences step first (made for Postnet barcodes here,
// which need no other step), which the person answers.
TEST(ScreenKeywordRuns, TheWaitForAHeldListIsSaidAsItsBoxComesUp) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!zvtest::ScreenClerk::missing().empty()) GTEST_FAIL() << zvtest::ScreenClerk::missing();
    struct Case {
        const zvtest::Program* program;
        const char* keyword;  // one that ends the run by itself
        const char* saying;
    };
    const std::vector<Case> cases = {
        {&zvtest::zalvort, "NOWARN",
         "zalvort information: list.txt is in use by another program. Zalvort waits for it to "
         "finish, at most two minutes.\n"},
        {&zvtest::lumatag, "NOSTOP",
         "lumatag information: list.txt is in use by another program. Lumatag waits for it to "
         "finish, at most two minutes.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program->name);
        zvtest::TempDir dir;
        const std::string list = mergeList(250);
        writeFileAtomically(dir / "list.txt", list);
        const fs::path home = dir / "home";
        if (c.program == &zvtest::lumatag) {
            // A run on no list makes the home.
            ASSERT_EQ(
                zvtest::runWithoutScreen(*c.program, home, {(dir / "none.txt").string()}).status,
                1);
            auto prefs = platform::text::TextList::load(home / "prefs.dat");
            prefs.set(1, "1");
            prefs.save(home / "prefs.dat");
        }
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(dir / "list.txt", {"another", "using", ""}));
        const zvtest::ProgramStart start =
            onScreen(screen.display(), c.program->binary, c.program->homeVariable, home,
                     {(dir / "list.txt").string(), c.keyword});
        // The other program lets go once the wait was said, or after a while
        // far longer than a run takes to open its list.
        bool saidWhileHeld = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        zvtest::ProgramRun run;
        {
            // The person answers the Preferences step and leaves the wait alone.
            zvtest::ScreenClerk clerk(screen.display(), {{"Preferences", "Return"}}, false);
            run = zvtest::finishProgram(zvtest::spawnProgram(start), start, [&] {
                if (!other) return;
                saidWhileHeld = fs::exists(start.errors) &&
                                readFileBytes(start.errors).find(c.saying) != std::string::npos;
                if (saidWhileHeld || std::chrono::steady_clock::now() > giveUp) other.reset();
            });
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for ever\n" << run.messages;
        EXPECT_TRUE(saidWhileHeld) << run.messages;
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(readFileBytes(dir / "list.txt"), list);
    }
}
