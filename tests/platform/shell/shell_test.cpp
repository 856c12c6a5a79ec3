#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/shell/shell.h"
#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

namespace {

// Waits until `done` holds, at most a minute: a child on a loaded machine may
// take seconds to get going. Says whether it came to hold.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A shell command that puts the shell's process number into `file` whole, so
// that a reader who sees the file never reads half of it.
std::string tellProcessNumber(const std::filesystem::path& file) {
    const std::string named = "'" + file.string() + "'", half = "'" + file.string() + ".new'";
    return "echo $$ > " + half + " && /bin/mv " + half + " " + named;
}

TEST(Shell, StartsAProgramWithItsArgumentsAsGiven) {
    zvtest::TempDir dir;
    // A name a shell would split and expand must arrive as one argument.
    std::filesystem::path file = dir / "list $HOME; a b.txt";
    ASSERT_TRUE(platform::shell::startDetached({"touch", file.string()}));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(file); }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Shell, AProgramThatIsNotThereIsReported) {
    EXPECT_FALSE(platform::shell::startDetached({"no-such-program-zv"}));
    EXPECT_FALSE(platform::shell::startDetached({}));
}

}  // namespace

namespace {

// A stand-in xdg-open on the PATH: a script with the given body, or none.
struct Opener {
    zvtest::TempDir dir;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit Opener(const char* body) {
        if (body) {
            std::filesystem::path script = dir / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        // /bin stays for the script's shell; no other xdg-open may be found.
        setenv("PATH", dir.path().c_str(), 1);
    }
    ~Opener() { setenv("PATH", oldPath.c_str(), 1); }
};

// An opener's verdict is waited for as soon as it comes, however long that
// takes; one that stays with its browser past the wait counts as opened, and
// the wait ends without it.
TEST(Shell, OpenDocumentSaysWhetherTheDesktopOpenedIt) {
    struct Case {
        const char* script;
        bool opened;
    };
    const std::vector<Case> cases = {
        {nullptr, false},   // no xdg-open at all
        {"exit 3", false},  // xdg-open found no program for it
        {"exit 0", true},   // opened
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Opener opener(cases[i].script);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(platform::shell::openDocument("/tmp/page.html", std::chrono::minutes(2)),
                  cases[i].opened)
            << "case " << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1))
            << "case " << i;
    }

    // An opener that stays until the test ends it: no machine is slow enough
    // for its verdict to come within the wait. Its watcher, which stays with
    // it, keeps no lock the run held when it asked: a list let go is free.
    zvtest::TempDir told;
    const std::filesystem::path pid = told / "opener.pid";
    const std::filesystem::path list = told / "list.txt";
    platform::text::writeFileAtomically(list, "a\r\n");
    std::optional<platform::text::ListLock> held =
        platform::text::ListLock::hold(list, {"test", "testing", ""});
    const std::string staying =
        "exec >/dev/null 2>&1; " + tellProcessNumber(pid) + "; exec /bin/sleep 120";
    Opener opener(staying.c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::shell::openDocument("/tmp/page.html", std::chrono::milliseconds(500)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pid); }));
    held.reset();
    EXPECT_NO_THROW(platform::text::ListLock::hold(list, {"test", "testing", ""}, false,
                                                   std::chrono::milliseconds(0)));
    ::kill(std::stoi(platform::text::readFileBytes(pid)), SIGKILL);
}

bool alive(pid_t pid) {
    // A child of a dead parent is reaped by init; a zombie counts as gone.
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return false;
    int ignored = 0;
    char state = 0;
    char name[256];
    const bool read = std::fscanf(f, "%d %255s %c", &ignored, name, &state) == 3;
    std::fclose(f);
    return read && state != 'Z';
}

// A helper a run started goes with the run however it ends, and it holds
// none of the run's locks: a killed run leaves nothing working on its files.
TEST(Shell, AHelperDiesWithItsParentAndInheritsNoLock) {
    zvtest::TempDir dir;
    const std::filesystem::path list = dir / "list.txt";
    platform::text::writeFileAtomically(list, "a\r\n");
    const std::filesystem::path said = dir / "helper.txt";
    pid_t parent = ::fork();
    if (parent == 0) {
        auto lock = platform::text::ListLock::hold(list, {"test", "testing", ""});
        auto folder = platform::text::FolderLock::tryLock(dir.path());
        // The helper lists what it holds, then tells its number.
        const std::string script = "ls -l /proc/$$/fd > '" + said.string() + ".fds'; " +
                                   tellProcessNumber(said) + "; sleep 120";
        platform::shell::runProgram({"sh", "-c", script}, std::chrono::minutes(3));
        ::_exit(0);
    }
    const bool started = eventually([&] { return std::filesystem::exists(said); });
    if (!started) ::kill(parent, SIGKILL);
    ASSERT_TRUE(started) << "the helper did not start";
    const pid_t helper = std::stoi(platform::text::readFileBytes(said));
    const std::string fds = platform::text::readFileBytes(said.string() + ".fds");
    EXPECT_EQ(fds.find(list.string()), std::string::npos) << fds;
    EXPECT_EQ(fds.find(dir.path().string() + "\n"), std::string::npos) << fds;
    ::kill(parent, SIGKILL);
    int status = 0;
    ::waitpid(parent, &status, 0);
    // The kill reaches the helper as its parent ends; it may take a while to
    // be carried out on a busy machine, never a helper's whole sleep.
    EXPECT_TRUE(eventually([&] { return !alive(helper); }));
    if (alive(helper)) ::kill(helper, SIGKILL);
    // Nothing holds the list any more.
    EXPECT_NO_THROW(platform::text::ListLock::hold(list, {"test", "testing", ""}, false,
                                                   std::chrono::milliseconds(0)));
}

}  // namespace
