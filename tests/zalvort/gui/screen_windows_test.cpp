// What the two programs show on a screen, and what they do when the screen
// they are given cannot be reached.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/address_workbook.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_person.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::TextList;
using platform::text::writeFileAtomically;

namespace {

// Far longer than a run of these small lists takes on a loaded machine; a run
// still going then waits for a person.
constexpr const char* deadlineSeconds = "120";
constexpr int killedAtDeadline = 128 + 9;

using zvtest::lumatag;
using zvtest::Program;
using zvtest::ScreenClerk;
using zvtest::zalvort;

using Variables = std::vector<std::pair<std::string, std::optional<std::string>>>;

// How `p` is started with `args` on the screen `display` (or none when it is
// empty), its home in `home`, with no printer to be found, and the variables
// `more` set or (without a value) removed. The run is killed at the deadline.
zvtest::ProgramStart startOn(const std::string& display, const Program& p, const fs::path& home,
                             const std::vector<std::string>& args, const Variables& more = {}) {
    zvtest::ProgramStart start;
    start.argv = {"/usr/bin/timeout", "-s", "KILL", deadlineSeconds, p.binary};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.environment = {{"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt},
                         {"CUPS_SERVER", "/nonexistent/cups.sock"},
                         {p.homeVariable, home.string()}};
    if (display.empty())
        start.environment.push_back({"DISPLAY", std::nullopt});
    else
        start.environment.push_back({"DISPLAY", display});
    start.environment.insert(start.environment.end(), more.begin(), more.end());
    start.errors = home.parent_path() / (home.filename().string() + ".err");
    return start;
}

zvtest::ProgramRun runOn(const std::string& display, const Program& p, const fs::path& home,
                         const std::vector<std::string>& args, const Variables& more = {}) {
    return zvtest::runProgram(startOn(display, p, home, args, more));
}

// A lumatag home whose prefs.dat asks for Postnet barcodes, so the road goes
// from the Preferences step straight to the list.
fs::path postnetHome(const zvtest::TempDir& dir) {
    const fs::path home = dir / "home";
    runOn("", lumatag, home, {});
    TextList prefs = TextList::load(home / "prefs.dat");
    prefs.set(1, "1");
    prefs.save(home / "prefs.dat");
    return home;
}

std::string addressList() {
    return "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"\r\n"
           "\"N1\",\"12 Main St\",\"ALBANY\",\"NY\",\"12203-1001\"\r\n"
           "\"N2\",\"14 Main St\",\"ALBANY\",\"NY\",\"12203-1002\"\r\n"
           "\"N3\",\"16 Main St\",\"ALBANY\",\"NY\",\"12203-1003\"\r\n";
}

// A list of 250 records of one ZIP code with ZIP+4, enough for presort prices.
std::string mergeList() {
    std::string text = "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"\r\n";
    for (int i = 1; i <= 250; ++i)
        text += "\"N" + std::to_string(i) + "\",\"" + std::to_string(i) +
                " Main St\",\"ALBANY\",\"NY\",\"12203-" + std::to_string(1000 + i) + "\"\r\n";
    return text;
}

// No line of `messages` is Qt's or a display library's: none has their shape
// ("QStandardPaths: ...", "qt.qpa.xcb: ...", libwayland's "error: ..."), and
// none speaks of XDG_RUNTIME_DIR; the program's own lines are there.
void expectNoLineOfQts(const Program& p, const std::string& messages) {
    static const std::regex foreign(R"((^|\n)(Q[A-Za-z]+:|qt\.[a-z.]+:|error: ))");
    EXPECT_FALSE(std::regex_search(messages, foreign)) << messages;
    EXPECT_EQ(messages.find("XDG_RUNTIME_DIR"), std::string::npos) << messages;
    EXPECT_TRUE(messages.empty() || messages.starts_with(p.name)) << messages;
}

// Where cron or su starts a program: no XDG_RUNTIME_DIR.
const Variables::value_type noRuntimeFolder{"XDG_RUNTIME_DIR", std::nullopt};

// The name of an X screen nobody serves: a scheduled job that kept the name
// of a screen that has gone.
std::string goneScreen() {
    int number = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    return ":" + std::to_string(number);
}

}  // namespace

// With a screen, lumatag's keyword runs show the windows their keywords ask
// for and no other: NOWARN the field identification dialog and the closing
// message, NOSTOP neither, nor any box once the list is written: what it
// would say goes to standard error, the installed example mailer ID too. A
// workbook of several sheets shows the sheet selector after NOWARN, which
// names no sheet; a workbook of one sheet is read whatever the name given.
TEST(ScreenWindows, LumatagKeywordRunsShowWhatTheirKeywordsAsk) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const char* what;
        const char* list;  // "list.txt", "two.xlsx" or "one.xlsx"
        std::vector<std::string> after;
        // Dialogs the run must show and must not, by their titles; the field
        // identification dialog bears the list's path, written "LIST" here.
        std::set<std::string> shown;
        std::set<std::string> notShown;
        int status;
        bool changed;
        std::string said = "";         // on standard error
        bool intelligentMail = false;  // else Postnet
    };
    const std::vector<Case> cases = {
        {"NOWARN", "list.txt", {"NOWARN"}, {"Preferences", "LIST", "Lumatag"}, {}, 0, true},
        {"NOSTOP",
         "list.txt",
         {"nostop"},
         {"Preferences"},
         {"LIST", "Lumatag"},
         0,
         true,
         "lumatag information: 3 barcodes have been added to list.txt.\n"},
        {"NOSTOP, Intelligent Mail with the installed mailer ID",
         "list.txt",
         {"NOSTOP"},
         {"Preferences", "Intelligent Barcode Setup"},
         {"LIST", "Lumatag"},
         0,
         true,
         "lumatag information: 3 barcodes have been added to list.txt.\nlumatag warning: The "
         "mailer ID is 000000000, the installed example: these barcodes carry no real mailer ID.",
         true},
        // The test cancels the selector: nothing is read.
        {"NOWARN naming a sheet of two",
         "two.xlsx",
         {"NOWARN", "Addresses"},
         {"Preferences", "Sheet Selector"},
         {"LIST"},
         1,
         false},
        {"NOSTOP naming a sheet of two",
         "two.xlsx",
         {"NOSTOP", "addresses"},
         {"Preferences"},
         {"Sheet Selector"},
         1,
         false},
        {"NOSTOP naming another sheet than the only one",
         "one.xlsx",
         {"NOSTOP", "Other"},
         {"Preferences"},
         {"Sheet Selector", "LIST"},
         0,
         true,
         "lumatag: The workbook holds one sheet, \"Mail\": it is read, though the command line "
         "names \"Other\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = c.intelligentMail ? dir / "home" : postnetHome(dir);
        const fs::path list = dir / c.list;
        if (std::string(c.list) == "list.txt")
            writeFileAtomically(list, addressList());
        else if (std::string(c.list) == "two.xlsx")
            fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xlsx",
                          list);
        else if (!zvtest::writeAddressWorkbook(list, 5, zvtest::SheetFlaw::None, {"barcode"}))
            GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed for the workbook";
        const std::string before = readFileBytes(list);
        std::vector<std::string> args = {list.string()};
        args.insert(args.end(), c.after.begin(), c.after.end());
        std::set<std::string> seen;
        zvtest::ProgramRun run;
        {
            ScreenClerk clerk(screen.display(), {{"Sheet Selector", "Escape"}});
            run = runOn(screen.display(), lumatag, home, args);
            seen = clerk.seen();
        }
        std::string titles;
        for (const std::string& t : seen) titles += "[" + t + "] ";
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n"
                                                << titles << "\n"
                                                << run.messages;
        EXPECT_EQ(run.status, c.status) << titles << "\n" << run.messages;
        auto titled = [&list](const std::string& title) {
            return title == "LIST" ? list.string() : title;
        };
        for (const std::string& title : c.shown)
            EXPECT_TRUE(seen.contains(titled(title))) << title << "\n" << titles;
        for (const std::string& title : c.notShown)
            EXPECT_FALSE(seen.contains(titled(title))) << title << "\n" << titles;
        EXPECT_EQ(readFileBytes(list) != before, c.changed);
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("no screen"), std::string::npos) << run.messages;
    }
}

namespace {

// Both programs read a workbook of one sheet whatever sheet name the command
// line gives, on the screen `display` or without one (""); standard error
// says that the name was not the sheet's.
void expectTheOneSheetRead(const std::string& display) {
    for (const Program* p : {&zalvort, &lumatag}) {
        SCOPED_TRACE(p->name);
        zvtest::TempDir dir;
        const fs::path list = dir / "one.xlsx";
        if (!zvtest::writeAddressWorkbook(list, 250, zvtest::SheetFlaw::None,
                                          {"barcode", "serial"}))
            GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed";
        const std::string before = readFileBytes(list);
        // On the screen the steps lumatag shows are answered with their
        // default buttons.
        std::optional<ScreenClerk> clerk;
        if (!display.empty()) clerk.emplace(display, std::map<std::string, std::string>{});
        const zvtest::ProgramRun run =
            p == &lumatag
                ? runOn(display, *p, postnetHome(dir), {list.string(), "NOSTOP", "Sheet1"})
                : runOn(display, *p, dir / "home", {list.string(), "NOWARN", "Sheet1"});
        clerk.reset();
        ASSERT_NE(run.status, killedAtDeadline) << run.messages;
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(readFileBytes(list), before);
        EXPECT_NE(run.messages.find(std::string(p->name) +
                                    ": The workbook holds one sheet, \"Mail\": it is read, "
                                    "though the command line names \"Sheet1\"."),
                  std::string::npos)
            << run.messages;
    }
}

}  // namespace

// The Sheet Selector of either program has its first row highlighted: Return
// takes it, as a double-click does, and the list is sorted or barcoded;
// Escape gives up, and the run says so on standard error and fails, the list
// as it was.
TEST(ScreenWindows, TheSelectorTakesTheHighlightedSheetOnReturn) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* key;  // pressed in the selector
        int status;
        const char* said;  // on standard error, "" for nothing
    };
    const std::vector<Case> cases = {
        {&zalvort, "Return", 0, ""},
        {&zalvort, "Escape", 1,
         "zalvort: the Sheet Selector was closed without a choice: nothing was sorted; the list "
         "was left as it was.\n"},
        {&lumatag, "Return", 0, ""},
        {&lumatag, "Escape", 1,
         "lumatag: the Sheet Selector was closed without a choice: nothing was barcoded; the "
         "list was left as it was.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.key);
        zvtest::TempDir dir;
        const fs::path list = dir / "two.xlsx";
        if (!zvtest::writeAddressWorkbook(list, 250, zvtest::SheetFlaw::None, {"barcode"},
                                          {"Notes"}))
            GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed for the workbook";
        const std::string before = readFileBytes(list);
        const fs::path home = c.program == &lumatag ? postnetHome(dir) : dir / "home";
        std::set<std::string> seen;
        zvtest::ProgramRun run;
        {
            ScreenClerk clerk(screen.display(), {{"Sheet Selector", c.key}});
            run = runOn(screen.display(), *c.program, home, {list.string(), "NOSTOP"});
            seen = clerk.seen();
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
        EXPECT_TRUE(seen.contains("Sheet Selector")) << run.messages;
        EXPECT_EQ(run.status, c.status) << run.messages;
        EXPECT_EQ(readFileBytes(list) != before, c.status == 0) << run.messages;
        if (*c.said)
            EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        else
            EXPECT_EQ(run.messages.find("without a choice"), std::string::npos) << run.messages;
    }
}

// A run started on a list that fails with a box says why on standard error
// too, so the script that started it can tell; zalvort's keyword runs and
// lumatag's start on a list alike.
TEST(ScreenWindows, AnErrorBoxOfARunStartedOnAListIsAlsoSaidOnStandardError) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* keyword;
        const char* box;
        const char* said;
    };
    const std::vector<Case> cases = {
        {&zalvort, "NOSTOP", "Zalvort", "zalvort error: Zalvort could not read bad.xlsx. "},
        {&zalvort, "NOWARN", "Zalvort", "zalvort error: Zalvort could not read bad.xlsx. "},
        {&lumatag, "NOSTOP", "Lumatag", "lumatag error: Lumatag could not read bad.xlsx. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.keyword);
        zvtest::TempDir dir;
        const fs::path list = dir / "bad.xlsx";
        writeFileAtomically(list, "not a workbook");
        const fs::path home = c.program == &lumatag ? postnetHome(dir) : dir / "home";
        std::set<std::string> seen;
        zvtest::ProgramRun run;
        {
            ScreenClerk clerk(screen.display(), {});
            run = runOn(screen.display(), *c.program, home, {list.string(), c.keyword});
            seen = clerk.seen();
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_TRUE(seen.contains(c.box)) << run.messages;
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        EXPECT_EQ(readFileBytes(list), "not a workbook");
    }
}

// A run started on a list with a screen whose settings file is damaged shows
// the damage in a box, says it on standard error and, once the box is
// answered, ends with 1 and the list as it was; neither program stays open.
TEST(ScreenWindows, ADamagedSettingsFileEndsARunStartedOnAListAfterItsBox) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* settings;  // in the home folder
        std::size_t line;
        const char* value;
        const char* named;
        const char* box;
    };
    const std::vector<Case> cases = {
        {&lumatag, "prefs.dat", 4, "//", ", line 5, holds \"//\"", "Lumatag"},
        {&zalvort, "tables/prefs.dat", 2, "5", ", line 3, holds \"5\"", "Zalvort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program->name);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        runOn("", *c.program, home, {(dir / "none.txt").string(), "NOWARN"});
        TextList settings = TextList::load(home / c.settings);
        settings.set(c.line, c.value);
        settings.save(home / c.settings);
        const fs::path list = dir / "list.txt";
        writeFileAtomically(list, addressList());
        std::set<std::string> seen;
        zvtest::ProgramRun run;
        {
            ScreenClerk clerk(screen.display(), {});
            run = runOn(screen.display(), *c.program, home, {list.string(), "NOWARN"});
            seen = clerk.seen();
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run stayed open\n" << run.messages;
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_TRUE(seen.contains(c.box)) << run.messages;
        EXPECT_NE(run.messages.find((home / c.settings).string() + c.named), std::string::npos)
            << run.messages;
        EXPECT_EQ(readFileBytes(list), addressList());
    }
}

namespace {

// Runs `p` on the screen `display` with `args` until its standard error holds
// `said` or a minute has gone, then ends it: a start without a keyword stays
// open at its main window once its road is done. The clerk answers every
// dialog with Return meanwhile.
zvtest::ProgramRun runUntilSaid(const std::string& display, const Program& p, const fs::path& home,
                                const std::vector<std::string>& args, const std::string& said) {
    ScreenClerk clerk(display, {});
    const zvtest::ProgramStart start = startOn(display, p, home, args);
    const pid_t child = zvtest::spawnProgram(start);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (
        std::chrono::steady_clock::now() < until &&
        (!fs::exists(start.errors) || readFileBytes(start.errors).find(said) == std::string::npos))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGTERM);
    return zvtest::finishProgram(child, start);
}

}  // namespace

// A start on a list without a keyword asks, with a screen, whether to go on
// with the installed values of a damaged settings line; standard error names
// the file, its line and the question, and then the person's answer.
TEST(ScreenWindows, AQuestionAboutADamagedSettingsLineIsSaidWithItsAnswer) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* settings;  // in the home folder; its line 2 is damaged
    };
    for (const Case& c : {Case{&zalvort, "tables/mailtype.dat"}, Case{&lumatag, "prefs.dat"}}) {
        SCOPED_TRACE(c.program->name);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        runOn("", *c.program, home, {(dir / "none.txt").string(), "NOWARN"});
        TextList settings = TextList::load(home / c.settings);
        settings.set(1, "X");
        settings.save(home / c.settings);
        const fs::path list = dir / "list.txt";
        writeFileAtomically(list, mergeList());
        // The box's default button is Yes, which the clerk's Return presses.
        const zvtest::ProgramRun run =
            runUntilSaid(screen.display(), *c.program, home, {list.string()}, "  (answered ");
        const std::string question = std::string(c.program->name) + " warning: The settings file " +
                                     (home / c.settings).string() + ", line 2, holds \"X\"";
        const auto asked = run.messages.find(question);
        ASSERT_NE(asked, std::string::npos) << run.messages;
        const auto answered = run.messages.find(
            "Go on with the installed values of these lines "
            "for this run? Answer No to stop and correct the "
            "file.\n  (answered Yes)\n",
            asked);
        EXPECT_NE(answered, std::string::npos) << run.messages;
    }
}

// A settings file the home lost is put back at the start, and that is said
// once on standard error: as the box a person at the screen is shown, or as
// a line of a run without a screen; with a list or without one.
TEST(ScreenWindows, WhatTheStartPutBackIsSaidOnce) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* lost;  // in the home folder
        const char* keyword;
    };
    for (const Case& c : {Case{&zalvort, "tables/statement.dat", "NOWARN"},
                          Case{&lumatag, "fonts.dat", "NOSTOP"}}) {
        for (const bool onScreen : {false, true}) {
            for (const bool withList : {false, true}) {
                const Program& p = *c.program;
                SCOPED_TRACE(std::string(p.name) + (onScreen ? " on a screen" : " without one") +
                             (withList ? ", with a list" : ", without a list"));
                zvtest::TempDir dir;
                fs::path home = dir / "home";
                if (&p == &lumatag)
                    home = postnetHome(dir);
                else
                    runOn("", p, home, {(dir / "none.txt").string(), "NOWARN"});
                fs::remove(home / c.lost);
                const fs::path list = dir / "list.txt";
                writeFileAtomically(list, mergeList());
                const std::vector<std::string> args =
                    withList ? std::vector<std::string>{list.string(), c.keyword}
                             : std::vector<std::string>{};
                const std::string said = fs::path(c.lost).filename().string() +
                                         " was missing from " +
                                         (home / c.lost).parent_path().string() + ": ";
                const std::string line =
                    p.name + std::string(onScreen ? " warning: " : ": ") + said;
                zvtest::ProgramRun run;
                if (!onScreen) {
                    run = runOn("", p, home, args);
                } else if (withList) {
                    ScreenClerk clerk(screen.display(), {});
                    run = runOn(screen.display(), p, home, args);
                } else {
                    // The main window stays open once the box is answered.
                    run = runUntilSaid(screen.display(), p, home, args, line);
                }
                ASSERT_NE(run.status, killedAtDeadline) << run.messages;
                if (withList || !onScreen) {
                    EXPECT_EQ(run.status, withList ? 0 : 1) << run.messages;
                }
                std::size_t times = 0;
                for (auto at = run.messages.find(said); at != std::string::npos;
                     at = run.messages.find(said, at + 1))
                    ++times;
                EXPECT_EQ(times, 1u) << run.messages;
                EXPECT_NE(run.messages.find(line), std::string::npos) << run.messages;
            }
        }
    }
}

// zalvort started without a list, at its main window on a screen without a
// window manager: a box over the main window alone (a print command before
// any sort) and one over three of its windows (a letter among the ZIP codes
// of a postal list's label) are drawn when they come up, and each is said on
// standard error, though no list was given.
TEST(ScreenWindows, ZalvortsBoxesAtItsMainWindowAreDrawnAndSaid) {
    const std::string missing = zvtest::missingTools({{"xdotool", "xdotool"}, {"xwd", "x11-apps"}});
    if (!missing.empty()) GTEST_FAIL() << missing;
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    const zvtest::ScreenPerson person(screen.display());

    zvtest::TempDir dir;
    const zvtest::ProgramStart start = startOn(screen.display(), zalvort, dir / "home", {});
    const pid_t child = zvtest::spawnProgram(start);
    std::string main = person.waitFor("^Zalvort$");
    // The splash over it closes by itself.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (person.windows("^Zalvort$").size() > 1 && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (person.windows("^Zalvort$").size() == 1) main = person.windows("^Zalvort$").front();
    EXPECT_FALSE(main.empty()) << "no main window";

    // File > Print Postage Statement.
    person.press(main, "alt+f sleep 0.7 key Return");
    const std::string refusal = person.waitFor("^Zalvort$", {main});
    EXPECT_FALSE(refusal.empty()) << "no box for the print command";
    if (!refusal.empty()) {
        EXPECT_TRUE(person.drawn(refusal)) << "the box over the main window is black";
        person.press(refusal, "Return");
    }

    // Postal Lists > Edit Postal Lists > the first list; Zip List on its
    // first label; a letter among the ZIP codes, and Finish.
    person.press(main, "alt+l sleep 0.7 key Return sleep 0.7 key Return");
    const std::string labels = person.waitFor("Unique Cities");
    EXPECT_FALSE(labels.empty()) << "no postal list editor";
    person.press(labels, "Return");
    const std::string zips = person.waitFor("^Edit Zip Codes$");
    EXPECT_FALSE(zips.empty()) << "no ZIP code editor";
    person.run("xdotool windowfocus --sync " + zips + " type x");
    person.press(zips, "Return");
    const std::string fault = person.waitFor("^Zalvort$", {main, refusal});
    EXPECT_FALSE(fault.empty()) << "no box for the letter";
    if (!fault.empty()) {
        EXPECT_TRUE(person.drawn(fault)) << "the box over three of the program's windows is black";
    }

    ::kill(child, SIGTERM);
    const zvtest::ProgramRun ended = zvtest::finishProgram(child, start);
    for (const char* said : {"zalvort error: You must sort a file before you print",
                             "zalvort error: 'x' is not a valid integer value"})
        EXPECT_NE(ended.messages.find(said), std::string::npos) << said << "\n" << ended.messages;
}

// A run started on a list that the person stops at a window of its road
// says why on standard error, in the words both programs share, and fails
// with the list as it was; so does one whose list holds nothing, whose box
// said why.
TEST(ScreenWindows, AStopOfARunStartedOnAListIsSaidOnStandardError) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    struct Case {
        const Program* program;
        const char* keyword;  // "" for a start on the list alone
        const char* window;   // where the person presses Escape (lumatag's field
                              // window carries the list's path: "LIST")
        bool empty;           // the list is an empty file
        const char* said;
    };
    const std::vector<Case> cases = {
        {&zalvort, "IDATA", "Mailing Categories", false,
         "zalvort: the Mailing Categories step was cancelled: nothing was sorted; the list was "
         "left as it was.\n"},
        {&zalvort, "NOWARN", "", true,
         "zalvort warning: The file list.txt is empty: there is no mailing list in it.\n"},
        {&lumatag, "NOWARN", "LIST", false,
         "lumatag: the Field Identification window was cancelled: nothing was barcoded; the list "
         "was left as it was.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.keyword + " " + c.window);
        zvtest::TempDir dir;
        const fs::path list = dir / "list.txt";
        const std::string text = c.empty ? "" : mergeList();
        writeFileAtomically(list, text);
        const fs::path home = c.program == &lumatag ? postnetHome(dir) : dir / "home";
        std::vector<std::string> args{list.string()};
        if (*c.keyword) args.push_back(c.keyword);
        zvtest::ProgramRun run;
        {
            const std::string window = std::string(c.window) == "LIST" ? list.string() : c.window;
            ScreenClerk clerk(screen.display(), {{window, "Escape"}});
            run = runOn(screen.display(), *c.program, home, args);
        }
        ASSERT_NE(run.status, killedAtDeadline) << "the run waited for a person\n" << run.messages;
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        EXPECT_EQ(readFileBytes(list), text);
    }
}

// A workbook of one sheet is read whatever sheet name the command line gives,
// by both programs, with a screen or without.
TEST(ScreenWindows, AWorkbookOfOneSheetIsReadWhateverTheNameGiven) {
    expectTheOneSheetRead("");
}

TEST(ScreenWindows, AWorkbookOfOneSheetIsReadWhateverTheNameGivenOnAScreen) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    expectTheOneSheetRead(screen.display());
}

// A screen that is named but cannot be reached (a scheduled job that kept the
// name of a screen that has gone, without XDG_RUNTIME_DIR as under cron): a
// window start ends with the program's own sentence, as without a screen,
// and a keyword run goes on without it; either says once that the screen
// cannot be reached, and neither aborts nor passes on Qt's words.
TEST(ScreenWindows, AScreenThatCannotBeReachedIsSaidOnce) {
    const std::string gone = goneScreen();
    struct Case {
        const Program* program;
        bool withList;
        const char* keyword;  // "" for a window start
        int status;
        const char* said;  // besides the screen's line
    };
    const std::vector<Case> cases = {
        {&zalvort, true, "", 1, "zalvort: no screen to show the main window on"},
        {&zalvort, false, "", 1, "zalvort: no screen to show the main window on"},
        {&zalvort, true, "NOWARN", 0, "written into"},
        {&lumatag, false, "", 1, "lumatag: no screen to show the main window on"},
        {&lumatag, true, "NOWARN", 0,
         "lumatag: no screen: the Field Identification window takes OK"},
        {&lumatag, true, "NOSTOP", 0, "lumatag: no screen: the Preferences window takes Next"},
    };
    for (const Case& c : cases) {
        const Program& p = *c.program;
        SCOPED_TRACE(std::string(p.name) + (c.withList ? " LIST " : " ") + c.keyword);
        zvtest::TempDir dir;
        const fs::path list = dir / "list.txt";
        const std::string text = mergeList();
        writeFileAtomically(list, text);
        std::vector<std::string> args;
        if (c.withList) args.push_back(list.string());
        if (*c.keyword) args.push_back(c.keyword);
        const zvtest::ProgramRun run = runOn(gone, p, dir / "home", args, {noRuntimeFolder});
        EXPECT_EQ(run.status, c.status) << run.messages;
        const std::string line = std::string(p.name) + ": the screen " + gone +
                                 " (DISPLAY) cannot be reached: " + p.name +
                                 " runs as without a screen.\n";
        const auto first = run.messages.find(line);
        ASSERT_NE(first, std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find(line, first + 1), std::string::npos) << run.messages;
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        for (const char* qt : {"qt.qpa", "Reinstalling the application", "xcb"})
            EXPECT_EQ(run.messages.find(qt), std::string::npos) << qt << "\n" << run.messages;
        expectNoLineOfQts(p, run.messages);
        EXPECT_EQ(readFileBytes(list) != text, c.status == 0);
    }
}

// Qt speaks only through the programs: without XDG_RUNTIME_DIR, with no screen
// or a Wayland screen that cannot be reached, keyword runs (zalvort's prints
// its reports through Qt) say nothing but their own lines. Qt's warning
// about the missing folder is there to be seen when ZV_QT_DEBUG asks.
TEST(ScreenWindows, QtSaysNothingOnStandardError) {
    const Variables noScreen = {noRuntimeFolder};
    const Variables goneWayland = {noRuntimeFolder, {"WAYLAND_DISPLAY", "wayland-zv"}};
    for (const Program* p : {&zalvort, &lumatag}) {
        for (const Variables* more : {&noScreen, &goneWayland}) {
            SCOPED_TRACE(std::string(p->name) + (more == &noScreen ? "" : " with Wayland"));
            zvtest::TempDir dir;
            const fs::path list = dir / "list.txt";
            writeFileAtomically(list, mergeList());
            const zvtest::ProgramRun run =
                runOn("", *p, dir / "home", {list.string(), "NOWARN"}, *more);
            EXPECT_EQ(run.status, 0) << run.messages;
            expectNoLineOfQts(*p, run.messages);
        }
    }

    zvtest::TempDir dir;
    writeFileAtomically(dir / "list.txt", mergeList());
    const zvtest::ProgramRun asked =
        runOn("", zalvort, dir / "home", {(dir / "list.txt").string(), "NOWARN"},
              {noRuntimeFolder, {"ZV_QT_DEBUG", "1"}});
    EXPECT_EQ(asked.status, 0) << asked.messages;
    EXPECT_NE(asked.messages.find("zalvort: Qt warning: QStandardPaths: XDG_RUNTIME_DIR not set"),
              std::string::npos)
        << asked.messages;
}

// On a screen, without XDG_RUNTIME_DIR, as on a desktop reached through su.
TEST(ScreenWindows, QtSaysNothingOnStandardErrorOnAScreen) {
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    for (const Program* p : {&zalvort, &lumatag}) {
        SCOPED_TRACE(p->name);
        zvtest::TempDir dir;
        const fs::path list = dir / "list.txt";
        writeFileAtomically(list, mergeList());
        const fs::path home = p == &lumatag ? postnetHome(dir) : dir / "home";
        zvtest::ProgramRun run;
        {
            // lumatag shows its steps; each takes its default button.
            ScreenClerk clerk(screen.display(), {});
            run = runOn(screen.display(), *p, home,
                        {list.string(), p == &lumatag ? "NOSTOP" : "NOWARN"}, {noRuntimeFolder});
        }
        ASSERT_NE(run.status, killedAtDeadline) << run.messages;
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(readFileBytes(list), mergeList());
        expectNoLineOfQts(*p, run.messages);
    }
}

// A screen that goes away under a window (its server ended, the session
// closed) ends the program with status 1 and the program's own sentence.
TEST(ScreenWindows, AScreenThatGoesAwayIsSaid) {
    if (!ScreenClerk::missing().empty()) GTEST_FAIL() << ScreenClerk::missing();
    for (const Program* p : {&zalvort, &lumatag}) {
        SCOPED_TRACE(p->name);
        std::optional<zvtest::VirtualScreen> screen(std::in_place);
        if (screen->display().empty()) GTEST_FAIL() << screen->whyNot();
        const std::string display = screen->display();
        zvtest::TempDir dir;
        const zvtest::ProgramStart start = startOn(display, *p, dir / "home", {});
        const pid_t child = zvtest::spawnProgram(start);
        // The screen goes once the program shows its window on it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (zvtest::commandOutput("DISPLAY=" + display +
                                     " xdotool search --onlyvisible --name . 2>/dev/null")
                   .empty() &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen.reset();
        const zvtest::ProgramRun run = zvtest::finishProgram(child, start);
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_NE(run.messages.find(std::string(p->name) +
                                    ": the connection to the screen was lost (its server ended "
                                    "or the session was closed): " +
                                    p->name + " ends here without finishing."),
                  std::string::npos)
            << run.messages;
        EXPECT_EQ(run.messages.find("X11"), std::string::npos) << run.messages;
    }
}
