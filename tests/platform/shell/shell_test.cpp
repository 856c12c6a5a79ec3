#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/shell/shell.h"
#include "platform/text/folder_lock.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Shell, StartsAProgramWithItsArgumentsAsGiven) {
    zvtest::TempDir dir;
    // A name a shell would split and expand must arrive as one argument.
    std::filesystem::path file = dir / "list $HOME; a b.txt";
    ASSERT_TRUE(platform::shell::startDetached({"touch", file.string()}));
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(file));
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
        platform::shell::runProgram({"sh", "-c",
                                     "ls -l /proc/$$/fd > '" + said.string() +
                                         ".fds'; echo $$ > '" + said.string() + "'; sleep 30"},
                                    std::chrono::seconds(60));
        ::_exit(0);
    }
    for (int i = 0; i < 1000 && !std::filesystem::exists(said); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t helper = std::stoi(platform::text::readFileBytes(said));
    const std::string fds = platform::text::readFileBytes(said.string() + ".fds");
    EXPECT_EQ(fds.find(list.string()), std::string::npos) << fds;
    EXPECT_EQ(fds.find(dir.path().string() + "\n"), std::string::npos) << fds;
    ::kill(parent, SIGKILL);
    int status = 0;
    ::waitpid(parent, &status, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(alive(helper));
    if (alive(helper)) ::kill(helper, SIGKILL);
    // Nothing holds the list any more.
    EXPECT_NO_THROW(platform::text::ListLock::hold(list, {"test", "testing", ""}, false,
                                                   std::chrono::milliseconds(0)));
}

}  // namespace
