// The start of a run as main() makes it: what seeding put back or replaced is
// shown to a person at the window, who never sees the error stream; a run
// without one has it said there once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;

namespace {

// ZALVORT_HOME set for one start, as it was before afterwards.
class HomeVariable {
  public:
    explicit HomeVariable(const fs::path& home) {
        if (const char* was = std::getenv("ZALVORT_HOME")) before_ = was;
        ::setenv("ZALVORT_HOME", home.c_str(), 1);
    }
    ~HomeVariable() {
        if (before_.empty())
            ::unsetenv("ZALVORT_HOME");
        else
            ::setenv("ZALVORT_HOME", before_.c_str(), 1);
    }

  private:
    std::string before_;
};

}  // namespace

TEST(StartProgram, WhatSeedingPutBackIsShownToAPersonAndToldOnceWithoutOne) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool person;  // a Ui with somebody to read a box
    };
    zvtest::TempDir dir;
    const std::string list = (dir / "list.txt").string();
    const std::vector<Case> cases = {
        {"a window run", {}, true},
        {"a list alone starts the wizard at the window", {list}, true},
        {"the wizard run of IDATA at the window", {list, "IDATA"}, true},
        {"a NOWARN run, which speaks on the error stream", {list, "NOWARN"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = dir / "home";
        fs::remove_all(home);
        const HomeVariable variable(home);
        platform::ui::ScriptedUi first;
        ASSERT_TRUE(zalvort::startProgram({}, first));
        // A first run is no news to anybody.
        EXPECT_TRUE(first.shown().empty());

        fs::remove(home / "tables" / "statement.dat");
        const std::string named =
            "statement.dat was missing from " + (home / "tables").string() + ": ";
        if (!c.person) {
            // Said once, on the error stream, not again as a message.
            std::ostringstream messages;
            platform::ui::ConsoleUi console(messages);
            ASSERT_TRUE(zalvort::startProgram(c.args, console));
            EXPECT_EQ(messages.str(), "");
            continue;
        }
        platform::ui::ScriptedUi ui;
        ASSERT_TRUE(zalvort::startProgram(c.args, ui));
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].kind, platform::ui::MessageKind::Warning);
        EXPECT_TRUE(ui.shown()[0].text.starts_with(named)) << ui.shown()[0].text;
    }
}
