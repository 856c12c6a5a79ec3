#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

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
