// zalvort and lumatag run for real on one list, as a user would start them
// from two terminals: neither may undo what the other wrote, and a list comes
// back with the line ends it had.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::TextList;
using platform::text::writeFileAtomically;

using zvtest::lumatag;
using zvtest::Program;
using zvtest::zalvort;

// A keyword run started without a screen, not waited for; its messages go to
// `errors`. `screen`: with that screen (":N"), which the program never gets
// to open a window on.
pid_t start(const Program& p, const fs::path& home, const fs::path& list, const fs::path& errors,
            const std::string& screen = "") {
    pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        if (!screen.empty()) {
            ::unsetenv("QT_QPA_PLATFORM");
            ::setenv("DISPLAY", screen.c_str(), 1);
        }
        ::setenv(p.homeVariable, home.c_str(), 1);
        if (!std::freopen(errors.c_str(), "w", stderr)) ::_exit(97);
        const std::string path = list.string();
        char* argv[] = {const_cast<char*>(p.binary), const_cast<char*>(path.c_str()),
                        const_cast<char*>("NOWARN"), nullptr};
        ::execv(p.binary, argv);
        ::_exit(96);
    }
    return child;
}

int finish(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the run `child` has `list` open, as it does from the moment it
// takes its hold until it puts the new list in place, or until it has ended
// (it is not reaped here); at most a minute.
void waitUntilItHolds(pid_t child, const fs::path& list) {
    const fs::path descriptors = "/proc/" + std::to_string(child) + "/fd";
    const fs::path wanted = fs::weakly_canonical(list);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == child)
            return;
        std::error_code error;
        for (const auto& fd : fs::directory_iterator(descriptors, error)) {
            std::error_code gone;
            if (fs::read_symlink(fd.path(), gone) == wanted) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int runToEnd(const Program& p, const fs::path& home, const fs::path& list,
             const std::string& screen = "") {
    return finish(start(p, home, list, home.string() + ".err", screen));
}

// A merge list of `count` records with ZIP+4 in one city, enough for presort
// prices; each record's first field names it. `end(i)` ends line i (the
// header is line 0).
std::string mergeList(int count, const std::function<std::string(int line)>& end) {
    std::string text = "\"Name\",\"Address\",\"City\",\"State\",\"Zip\"" + end(0);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d", i);
        text += "\"" + std::string(name) + "\",\"" + std::to_string(i) +
                " Main St\",\"ALBANY\",\"NY\",\"12203-" + std::to_string(1000 + i) + "\"" + end(i);
    }
    return text;
}

std::string crlf(int) {
    return "\r\n";
}

// A home folder each program made for itself on its first run, copied for
// every run so that each starts from the same serial numbers.
class Homes {
  public:
    explicit Homes(const fs::path& dir) : dir_(dir) {
        for (const Program* p : {&zalvort, &lumatag}) {
            const fs::path home = dir / (std::string("template-") + p->name);
            const fs::path list = dir / "seed.txt";
            writeFileAtomically(list, mergeList(5, crlf));
            runToEnd(*p, home, list);
            if (p == &zalvort) {
                // No reports: the runs are about the list.
                TextList prefs = TextList::load(home / "tables/prefs.dat");
                for (std::size_t line = 6; line <= 9; ++line) prefs.set(line, "f");
                prefs.save(home / "tables/prefs.dat");
            }
            templates_[p->name] = home;
        }
    }
    fs::path fresh(const Program& p) {
        const fs::path home = dir_ / ("home" + std::to_string(++made_));
        fs::copy(templates_.at(p.name), home, fs::copy_options::recursive);
        return home;
    }

  private:
    fs::path dir_;
    std::map<std::string, fs::path> templates_;
    int made_ = 0;
};

// What the list holds after the programs ran one after the other, each from a
// fresh home.
std::string oneAfterOther(Homes& homes, const fs::path& dir, const std::string& original,
                          const std::vector<const Program*>& order) {
    const fs::path list = dir / "reference.txt";
    writeFileAtomically(list, original);
    for (const Program* p : order) {
        const int status = runToEnd(*p, homes.fresh(*p), list);
        EXPECT_EQ(status, 0) << p->name << " alone";
    }
    return readFileBytes(list);
}

int rounds() {
    if (const char* given = std::getenv("ZV_TWO_PROGRAM_ROUNDS")) return std::atoi(given);
#if defined(__SANITIZE_ADDRESS__)
    // Each run takes several times as long under the sanitizers: fewer
    // rounds keep the test's time bounded there.
    return 5;
#else
    return 20;
#endif
}

}  // namespace

// Each pair starts the second run a little later every other round, from at
// once on; in the rounds between, the second starts once the first holds the
// list, however slowly a loaded machine gets it there. A round ends with both
// runs' results in the list, one after the other, or with one run refused
// (exit 1 and its message) and the other's result alone; never a run that
// exits 0 and whose results are not in the list.
TEST(TwoPrograms, OnOneListNeitherUndoesTheOther) {
    struct Pair {
        const Program* first;
        const Program* second;
    };
    const std::vector<Pair> pairs = {
        {&zalvort, &lumatag}, {&lumatag, &lumatag}, {&zalvort, &zalvort}};
    zvtest::TempDir dir;
    Homes homes(dir.path());
    const std::string original = mergeList(300, crlf);
    const int count = rounds();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::string(pair.first->name) + " then " + pair.second->name);
        const std::string firstThenSecond =
            oneAfterOther(homes, dir.path(), original, {pair.first, pair.second});
        const std::string secondThenFirst =
            oneAfterOther(homes, dir.path(), original, {pair.second, pair.first});
        const std::string firstAlone = oneAfterOther(homes, dir.path(), original, {pair.first});
        const std::string secondAlone = oneAfterOther(homes, dir.path(), original, {pair.second});
        ASSERT_NE(firstThenSecond, original);
        int both = 0;
        for (int round = 0; round < count; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const fs::path list = dir / "list.txt";
            writeFileAtomically(list, original);
            const fs::path homeA = homes.fresh(*pair.first);
            const fs::path homeB = homes.fresh(*pair.second);
            const pid_t a = start(*pair.first, homeA, list, homeA.string() + ".err");
            if (round % 2 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(15 * round));
            else
                waitUntilItHolds(a, list);
            const pid_t b = start(*pair.second, homeB, list, homeB.string() + ".err");
            const int statusA = finish(a);
            const int statusB = finish(b);
            const std::string after = readFileBytes(list);
            auto refused = [](int status, const fs::path& home) {
                const std::string said = readFileBytes(home.string() + ".err");
                return status == 1 &&
                       (said.find("was changed by another program") != std::string::npos ||
                        said.find("was held by another program") != std::string::npos);
            };
            if (statusA == 0 && statusB == 0) {
                EXPECT_TRUE(after == firstThenSecond || after == secondThenFirst)
                    << "both exited 0, but the list holds neither order's result";
                ++both;
            } else if (statusA == 0 && refused(statusB, homeB)) {
                EXPECT_EQ(after, firstAlone);
            } else if (statusB == 0 && refused(statusA, homeA)) {
                EXPECT_EQ(after, secondAlone);
            } else {
                ADD_FAILURE() << "exit " << statusA << " and " << statusB << "\n"
                              << readFileBytes(homeA.string() + ".err") << "\n"
                              << readFileBytes(homeB.string() + ".err");
            }
        }
        // The hold makes the later run wait and read what the first wrote.
        EXPECT_EQ(both, count);
    }
}

namespace {

// A file's lines with the bytes that end each.
std::vector<std::pair<std::string, std::string>> linesWithEnds(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        const std::size_t endLength =
            bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.emplace_back(bytes.substr(start, i - start), bytes.substr(i, endLength));
        i += endLength - 1;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start), "");
    return lines;
}

}  // namespace

// Both programs rewrite every line of a text list; each line keeps the end it
// had (zalvort moves the records into presort order, and each takes its end
// along), every byte of every record stays in front of what was added, and a
// list that ended without a line end still does.
TEST(TwoPrograms, ARewrittenListKeepsItsLineEnds) {
    struct Case {
        const char* name;
        std::function<std::string(int line)> end;
        bool finalEnd;
    };
    const std::vector<const char*> cycle = {"\n", "\r\n", "\r"};
    const std::vector<Case> cases = {
        {"LF", [](int) { return std::string("\n"); }, true},
        {"CR LF", crlf, true},
        {"CR", [](int) { return std::string("\r"); }, true},
        {"mixed", [&](int i) { return std::string(cycle[static_cast<std::size_t>(i) % 3]); }, true},
        {"LF, none at the end", [](int) { return std::string("\n"); }, false},
        {"mixed, none at the end",
         [&](int i) { return std::string(cycle[static_cast<std::size_t>(i) % 3]); }, false},
    };
    zvtest::TempDir dir;
    Homes homes(dir.path());
    const int records = 250;
    for (const Case& c : cases) {
        for (const Program* p : {&zalvort, &lumatag}) {
            SCOPED_TRACE(std::string(c.name) + " through " + p->name);
            std::string original = mergeList(records, c.end);
            if (!c.finalEnd) original.erase(original.find_last_not_of("\r\n") + 1);
            const fs::path list = dir / "ends.txt";
            writeFileAtomically(list, original);
            ASSERT_EQ(runToEnd(*p, homes.fresh(*p), list), 0);
            const std::string written = readFileBytes(list);
            ASSERT_NE(written, original) << "nothing was written";
            const auto before = linesWithEnds(original);
            const auto after = linesWithEnds(written);
            ASSERT_EQ(after.size(), before.size());
            std::map<std::string, std::size_t> byName;  // "N0001" to its line
            for (std::size_t i = 1; i < before.size(); ++i)
                byName[before[i].first.substr(1, 5)] = i;
            EXPECT_EQ(after[0].first.substr(0, before[0].first.size()), before[0].first);
            EXPECT_EQ(after[0].second, before[0].second);
            for (std::size_t i = 1; i < after.size(); ++i) {
                const auto found = byName.find(after[i].first.substr(1, 5));
                ASSERT_NE(found, byName.end()) << after[i].first;
                const auto& [line, end] = before[found->second];
                EXPECT_EQ(after[i].first.substr(0, line.size()), line);
                const bool last = i + 1 == after.size();
                const std::string expected = last && !c.finalEnd ? ""
                                             : end.empty()       ? before[0].second
                                                                 : end;
                EXPECT_EQ(after[i].second, expected) << line;
                byName.erase(found);
            }
            EXPECT_TRUE(byName.empty());
        }
    }
}

// A run without a screen starts without Qt and without the HTTP library: the
// loader lists neither among what the programs need.
TEST(TwoPrograms, StartWithoutQt) {
    for (const Program* p : {&zalvort, &lumatag}) {
        SCOPED_TRACE(p->name);
        const std::string command = std::string("LD_TRACE_LOADED_OBJECTS=1 ") + p->binary;
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string libraries;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            libraries.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0);
        EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
        EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
        EXPECT_EQ(libraries.find("libcurl"), std::string::npos) << libraries;
        EXPECT_TRUE(
            fs::exists(fs::path(p->binary).parent_path() / (p->name + std::string("_qt.so"))));
    }
}

namespace {

// What is put beside a copy of a program where its module belongs.
struct ModuleCase {
    const char* what;
    const char* fake;  // the module put beside the program: none, text, or a fake's file
    const char* saying;
    std::size_t cut = 0;  // instead of a fake, the program's own module cut to this size
};

// A copy of `p` alone in the folder `alone`, beside the module `c` names;
// returns the copy's binary.
fs::path copyBeside(const Program& p, const ModuleCase& c, const fs::path& alone) {
    fs::create_directories(alone);
    fs::copy_file(p.binary, alone / p.name);
    const fs::path module = alone / (p.name + std::string("_qt.so"));
    if (c.cut) {
        const fs::path own = fs::path(p.binary).parent_path() / module.filename();
        writeFileAtomically(module, readFileBytes(own).substr(0, c.cut));
    } else if (c.fake && *c.fake) {
        fs::copy_file(c.fake, module);
    } else if (c.fake) {
        writeFileAtomically(module, "not a module\n");
    }
    return alone / p.name;
}

// Every program of `programs`, copied beside each module that is not the
// whole module of its build, runs on a list (on the screen `display`, or
// without one when it is ""): it names the module, calls nothing in it, exits
// with 1 before it reads the list, and says the list was left as it was.
void expectEveryOtherModuleRefused(const std::vector<const Program*>& programs,
                                   const std::string& display) {
    const std::vector<ModuleCase> cases = {
        {"no module", nullptr, "cannot be opened"},
        {"a file that is no module", "", "cannot be opened"},
        {"a module of another interface version", FAKE_MODULE_other_interface,
         "does not match this"},
        {"a module of another build", FAKE_MODULE_other_build, "does not match this"},
        {"a module from before the entry said its build", FAKE_MODULE_old_entry, "has no "},
        {"its own module cut to 4,096 bytes", nullptr, "does not match this", 4096},
        {"its own module cut to 100,000 bytes", nullptr, "does not match this", 100000},
        {"its own module cut to 1,000,000 bytes", nullptr, "does not match this", 1000000},
    };
    zvtest::TempDir dir;
    const std::string original = mergeList(40, crlf);
    int run = 0;
    for (const ModuleCase& c : cases) {
        for (const Program* program : programs) {
            const Program& p = *program;
            SCOPED_TRACE(std::string(c.what) + ", " + p.name);
            const fs::path alone = dir / ("alone" + std::to_string(++run));
            const std::string binary = copyBeside(p, c, alone).string();
            const fs::path module = alone / (p.name + std::string("_qt.so"));
            const Program besideIt{p.name, binary.c_str(), p.homeVariable};
            const fs::path list = alone / "list.txt";
            writeFileAtomically(list, original);
            // A fresh home prints every report.
            const fs::path home = alone / "home";
            EXPECT_EQ(runToEnd(besideIt, home, list, display), 1);
            EXPECT_EQ(readFileBytes(list), original);
            const std::string said = readFileBytes(home.string() + ".err");
            EXPECT_NE(said.find(module.string() + " " + c.saying), std::string::npos) << said;
            EXPECT_NE(said.find("The list " + list.string() + " was left as it was: nothing was " +
                                (&p == &zalvort ? "sorted." : "barcoded.")),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("fake Qt module was called"), std::string::npos) << said;
            if (c.cut) {
                EXPECT_NE(said.find("the file is cut short"), std::string::npos) << said;
            }
            // The list was not read, let alone sorted.
            EXPECT_EQ(said.find("records"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(home / "ZvPrint"));
            // With a screen the module is the first thing the program opens.
            if (!display.empty()) {
                EXPECT_FALSE(fs::exists(home));
            }
        }
    }
}

}  // namespace

// The windows and the printing come with the Qt module beside the program,
// and only the whole module of the program's own build: a program beside
// none, beside a file that is no module, beside a module of another build or
// interface version, or beside its own module cut short (a copy that was
// interrupted) is refused. Without a screen zalvort opens the module before
// it reads a list it will print reports of; a run that prints nothing needs
// none.
TEST(TwoPrograms, PrintOnlyThroughTheModuleOfTheirOwnBuild) {
    expectEveryOtherModuleRefused({&zalvort}, "");

    zvtest::TempDir dir;
    Homes homes(dir.path());
    const fs::path alone = dir / "alone";
    const Program& p = zalvort;
    const std::string binary = copyBeside(p, {"no module", nullptr, ""}, alone).string();
    const Program besideIt{p.name, binary.c_str(), p.homeVariable};
    const std::string original = mergeList(40, crlf);
    writeFileAtomically(alone / "list.txt", original);
    const fs::path home = homes.fresh(p);
    EXPECT_EQ(runToEnd(besideIt, home, alone / "list.txt"), 0)
        << readFileBytes(home.string() + ".err");
    EXPECT_NE(readFileBytes(alone / "list.txt"), original);
}

// With a screen both programs open their module before anything else.
TEST(TwoPrograms, ShowWindowsOnlyThroughTheModuleOfTheirOwnBuild) {
    // A screen that answers: a program opens its module only for one.
    const zvtest::VirtualScreen screen;
    if (screen.display().empty()) GTEST_FAIL() << screen.whyNot();
    expectEveryOtherModuleRefused({&zalvort, &lumatag}, screen.display());
}

// Neither program takes options, with a screen or without: --help and -h,
// wherever they stand, print how to run it and end with 0, and nothing else is
// done; any other argument that begins with '-', the sheet or table name after
// a keyword included, and a fourth argument are refused with that text and 2,
// and nothing is opened. Neither makes its home folder.
TEST(TwoPrograms, AnOptionIsAnsweredBeforeAnythingElse) {
    struct Case {
        std::vector<std::string> args;
        bool screen;
        int status;
        const char* refusal = "";  // what status 2 says first, after the program's name
    };
    const std::vector<Case> cases = {
        {{"--help"}, false, 0},
        {{"-h"}, false, 0},
        {{"--help"}, true, 0},
        {{"--nonsense"}, false, 2, "unknown option --nonsense"},
        {{"--nonsense"}, true, 2, "unknown option --nonsense"},
        {{"-list.txt", "NOWARN"}, false, 2, "unknown option -list.txt"},
        {{"-list.txt", "NOWARN"}, true, 2, "unknown option -list.txt"},
        {{"./-list.txt", "-h"}, false, 0},
        {{"./-list.txt", "NOWARN", "-h"}, false, 0},
        {{"./-list.txt", "NOWARN", "Sheet1", "--help"}, false, 0},
        {{"./-list.txt", "--nonsense", "Sheet1"}, false, 2, "unknown option --nonsense"},
        {{"./-list.txt", "NOWARN", "--x"}, false, 2, "unknown option --x"},
        {{"./-list.txt", "NOWARN", "-Q1"}, true, 2, "unknown option -Q1"},
        {{"./-list.txt", "NOWARN", "Sheet1", "extra"}, false, 2, "one argument too many: extra"},
        {{"./-list.txt", "NOWARN", "Sheet1", "extra"}, true, 2, "one argument too many: extra"},
    };
    zvtest::TempDir dir;
    const std::string original = mergeList(40, crlf);
    writeFileAtomically(dir / "-list.txt", original);
    int run = 0;
    for (const Program* p : {&zalvort, &lumatag}) {
        for (const Case& c : cases) {
            std::string line = p->name;
            for (const std::string& a : c.args) line += " " + a;
            SCOPED_TRACE(line + (c.screen ? " with a screen" : ""));
            zvtest::ProgramStart start;
            start.argv = {p->binary};
            start.argv.insert(start.argv.end(), c.args.begin(), c.args.end());
            const fs::path home = dir / ("home" + std::to_string(++run));
            start.environment = {{p->homeVariable, home.string()},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt}};
            if (c.screen) {
                start.environment.push_back({"QT_QPA_PLATFORM", std::nullopt});
                start.environment.push_back({"DISPLAY", ":zv-no-such-display"});
            }
            start.errors = home.string() + ".err";
            start.output = home.string() + ".out";
            start.folder = dir.path();
            const zvtest::ProgramRun done = zvtest::runProgram(start);
            EXPECT_EQ(done.status, c.status) << done.messages;
            const std::string usage =
                "Usage: " + std::string(p->name) + " [LIST [KEYWORD [SHEET]]]";
            const std::string& text = c.status == 0 ? done.output : done.messages;
            EXPECT_NE(text.find(usage), std::string::npos) << text;
            for (const char* told : {"NOWARN", "NOSTOP", "IDATA", "SHEET", p->homeVariable,
                                     "XDG_DATA_HOME", "Exit status"})
                EXPECT_NE(text.find(told), std::string::npos) << told;
            if (c.status == 2) {
                EXPECT_EQ(done.messages.find(std::string(p->name) + ": " + c.refusal + "\n"), 0u)
                    << done.messages;
                EXPECT_EQ(done.output, "");
            } else {
                EXPECT_EQ(done.output.find(usage), 0u);
                EXPECT_EQ(done.messages, "");
            }
            EXPECT_FALSE(fs::exists(home));
            EXPECT_EQ(readFileBytes(dir / "-list.txt"), original);
        }
        // A sheet or table name that does not begin with '-' is a name: the
        // text list, which has none, is sorted or barcoded.
        SCOPED_TRACE(std::string(p->name) + " ./-list.txt NOWARN Sheet1");
        const fs::path home = dir / ("home" + std::to_string(++run));
        const zvtest::ProgramRun done =
            zvtest::runProgram({{p->binary, "./-list.txt", "NOWARN", "Sheet1"},
                                {{p->homeVariable, home.string()},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt}},
                                home.string() + ".err",
                                "",
                                dir.path(),
                                std::nullopt});
        EXPECT_EQ(done.status, 0) << done.messages;
        EXPECT_NE(readFileBytes(dir / "-list.txt"), original);
        writeFileAtomically(dir / "-list.txt", original);
    }
}

// Without a screen each program tells what a window would have shown, and
// names each window by the title the person sees on it, never by the name
// the program's insides give it; a window the run cannot do without says
// what to give on the command line instead.
TEST(TwoPrograms, AHeadlessRunNamesWindowsByTheirTitles) {
    struct Case {
        const Program* program;
        const char* list;  // a file of the test folder, or "" for none
        std::vector<std::string> after;
        const char* saying;  // a part of the messages
    };
    const std::vector<Case> cases = {
        {&zalvort,
         "list.txt",
         {"IDATA"},
         "zalvort: the Mailing Categories window needs a screen; cancelled. Give the keyword "
         "NOWARN instead"},
        {&zalvort, "list.txt", {"NOWARN"}, "written into"},
        {&zalvort, "list.txt", {"NOSTOP"}, "written into"},
        {&zalvort, "two.xlsx", {"NOWARN"}, "give the sheet's name after the keyword"},
        {&zalvort, "", {}, ""},
        {&lumatag,
         "list.txt",
         {"NOWARN"},
         "lumatag: no screen: the Field Identification window takes OK"},
        {&lumatag,
         "list.txt",
         {"IDATA"},
         "lumatag: no screen: the Intelligent Barcode Setup window takes Next"},
        {&lumatag,
         "two.xlsx",
         {"NOWARN"},
         "lumatag error: This workbook holds several sheets, \"Addresses\" and \"Notes\": "
         "give the sheet's name after the keyword NOSTOP or IDATA."},
        {&lumatag, "", {}, ""},
    };
    const std::regex insides(R"(\bT[A-Za-z]*(Dlog|Dlg|Dialog|Form)\b|\bTformdata\b)");
    zvtest::TempDir dir;
    int run = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args;
        if (*c.list) {
            const fs::path list = dir / (std::to_string(++run) + "-" + c.list);
            if (std::string(c.list) == "two.xlsx")
                fs::copy_file(
                    fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xlsx", list);
            else
                writeFileAtomically(list, mergeList(300, crlf));
            args.push_back(list.string());
        }
        args.insert(args.end(), c.after.begin(), c.after.end());
        const zvtest::ProgramRun ran =
            zvtest::runWithoutScreen(c.program->binary, c.program->homeVariable,
                                     dir / ("home" + std::to_string(++run)), args);
        std::string line = c.program->name;
        for (const std::string& a : c.after) line += " " + a;
        SCOPED_TRACE(line + "\n" + ran.messages);
        EXPECT_NE(ran.messages.find(c.saying), std::string::npos);
        std::smatch found;
        EXPECT_FALSE(std::regex_search(ran.messages, found, insides)) << found.str();
    }
}

// A list that is not there, or holds nothing but its header, is called so by
// both programs, not blamed on another application or on its kind.
TEST(TwoPrograms, AListNotThereOrOfItsHeaderAloneIsCalledSo) {
    struct Case {
        const char* list;
        const char* contents;  // nullptr: no such file
        const char* saying;
    };
    const std::vector<Case> cases = {
        {"none.txt", nullptr, "There is no file named none.txt in the folder "},
        {"none.xlsx", nullptr, "There is no file named none.xlsx in the folder "},
        {"header.txt", "Name,Address,City,State,Zip\r\n",
         "The file header.txt holds only one line, with no addresses after it."},
    };
    zvtest::TempDir dir;
    int run = 0;
    for (const Program* p : {&zalvort, &lumatag}) {
        for (const Case& c : cases) {
            const fs::path list = dir / c.list;
            if (c.contents) writeFileAtomically(list, c.contents);
            const zvtest::ProgramRun ran = zvtest::runWithoutScreen(
                p->binary, p->homeVariable, dir / ("home" + std::to_string(++run)),
                {list.string(), "NOWARN"});
            SCOPED_TRACE(std::string(p->name) + " " + c.list + "\n" + ran.messages);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(ran.messages.find(c.saying), std::string::npos);
            EXPECT_EQ(ran.messages.find("another application"), std::string::npos);
            EXPECT_EQ(ran.messages.find("this kind of file"), std::string::npos);
            if (c.contents) {
                EXPECT_EQ(readFileBytes(list), c.contents);
            }
        }
    }
}

// A dBase list whose header does not match its records is refused by both
// programs with what the header says and what the file holds, before anything
// is printed, and stays byte for byte as it was.
TEST(TwoPrograms, ADbaseListWhoseHeaderDoesNotMatchItsRecordsIsRefused) {
    std::vector<zvtest::DbaseRecord> records;
    for (int i = 1; i <= 300; ++i)
        records.push_back({{"N" + std::to_string(i), std::to_string(i) + " Main St", "ALBANY", "NY",
                            "12203-" + std::to_string(1000 + i), "", ""}});
    // Header 257 bytes (seven fields), records 149 bytes.
    const std::string good = zvtest::dbaseBytes({{"NAME", 20},
                                                 {"ADDRESS", 30},
                                                 {"CITY", 15},
                                                 {"STATE", 2},
                                                 {"ZIP", 10},
                                                 {"SORT", 6},
                                                 {"BARCODE", 65}},
                                                records);
    auto changed = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        zvtest::putLittle(bytes, at, value, at == 4 ? 4 : 2);
        return bytes;
    };
    auto inserted = [&](std::size_t count) {
        std::string bytes = good;
        bytes.insert(257 + 49 * 149 + 5, count, 'Q');
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* saying;
    };
    const std::vector<Case> cases = {
        {"count above", changed(4, 301), "announces 301 records, but the file holds only 300."},
        {"count below", changed(4, 1), "announces 1 record, but the file holds 300 records."},
        {"count 0", changed(4, 0), "announces 0 records, but the file holds 300 records."},
        {"header length +1", changed(8, 258),
         "its header says its records begin at byte 258, but the end mark of its 7 field "
         "descriptions is at byte 256, so its records begin at byte 257."},
        {"header length -1", changed(8, 256),
         "its header says its records begin at byte 256, but the end mark of its 7 field "
         "descriptions is at byte 256, so its records begin at byte 257."},
        {"record length +1", changed(10, 150),
         "its records are 150 bytes long, but its fields add up to 149 bytes"},
        {"record length -1", changed(10, 148),
         "its records are 148 bytes long, but its fields add up to 149 bytes"},
        // Every record after it would be read shifted by the bytes pushed out
        // at the end.
        {"a byte inserted inside record 50", inserted(1),
         "its header counts 300 records of 149 bytes, but 2 bytes are left after them."},
        {"7 bytes inserted inside record 50", inserted(7),
         "its header counts 300 records of 149 bytes, but 8 bytes are left after them."},
    };
    zvtest::TempDir dir;
    int run = 0;
    for (const Program* p : {&zalvort, &lumatag}) {
        for (const Case& c : cases) {
            const fs::path list = dir / ("list" + std::to_string(++run) + ".dbf");
            writeFileAtomically(list, c.bytes);
            const fs::path home = dir / ("home" + std::to_string(run));
            const zvtest::ProgramRun ran = zvtest::runWithoutScreen(
                p->binary, p->homeVariable, home, {list.string(), "NOWARN"});
            SCOPED_TRACE(std::string(p->name) + ", " + c.what + "\n" + ran.messages);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(
                ran.messages.find(list.filename().string() + " cannot be read as a dBase file: "),
                std::string::npos);
            EXPECT_NE(ran.messages.find(c.saying), std::string::npos);
            EXPECT_TRUE(readFileBytes(list) == c.bytes);
            if (fs::exists(home)) {
                for (const auto& made : fs::recursive_directory_iterator(home))
                    EXPECT_NE(made.path().extension(), ".pdf") << made.path();
            }
        }
    }
}
