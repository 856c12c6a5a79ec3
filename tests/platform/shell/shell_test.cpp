#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/shell/shell.h"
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

TEST(Shell, OpenDocumentSaysWhetherTheDesktopOpenedIt) {
    struct Case {
        const char* script;
        bool opened;
    };
    const std::vector<Case> cases = {
        {nullptr, false},        // no xdg-open at all
        {"exit 3", false},       // xdg-open found no program for it
        {"exit 0", true},        // opened
        {"/bin/sleep 3", true},  // the opener stays with its browser
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Opener opener(cases[i].script);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(platform::shell::openDocument("/tmp/page.html", std::chrono::milliseconds(500)),
                  cases[i].opened)
            << "case " << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << "case " << i;
    }
}

}  // namespace
