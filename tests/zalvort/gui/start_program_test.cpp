// The start of a run as main() makes it: what seeding put back or replaced is
// shown to a person at the window, who never sees the error stream; either
// way it is said there once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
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

// Standard error, kept for the life of the object.
class ErrorStream {
  public:
    ErrorStream() : before_(std::cerr.rdbuf(kept_.rdbuf())) {}
    ~ErrorStream() { std::cerr.rdbuf(before_); }
    std::string text() const { return kept_.str(); }

  private:
    std::ostringstream kept_;
    std::streambuf* before_;
};

// How often `part` stands in `text`.
std::size_t timesIn(const std::string& text, const std::string& part) {
    std::size_t times = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++times;
    return times;
}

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
        const ErrorStream errors;
        if (!c.person) {
            // Said once, on the error stream, not again as a message.
            std::ostringstream messages;
            platform::ui::ConsoleUi console(messages);
            ASSERT_TRUE(zalvort::startProgram(c.args, console));
            EXPECT_EQ(messages.str(), "");
            EXPECT_EQ(timesIn(errors.text(), "zalvort: " + named), 1u) << errors.text();
            continue;
        }
        // The window says its boxes on the error stream, as on a screen.
        platform::ui::ScriptedUi ui;
        ui.sayBoxesOn(std::cerr, "zalvort");
        ASSERT_TRUE(zalvort::startProgram(c.args, ui));
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].kind, platform::ui::MessageKind::Warning);
        EXPECT_TRUE(ui.shown()[0].text.starts_with(named)) << ui.shown()[0].text;
        EXPECT_EQ(timesIn(errors.text(), named), 1u) << errors.text();
        EXPECT_EQ(timesIn(errors.text(), "zalvort warning: " + named), 1u) << errors.text();
    }
}

// A settings file brought up to date at start-up is always said on standard
// error, and shown in a box to a person at the window.
TEST(StartProgram, ASettingsFileBroughtUpToDateIsSaidOnTheErrorStreamAndShownToAPerson) {
    zvtest::TempDir dir;
    const fs::path home = dir / "home";
    const HomeVariable variable(home);
    platform::ui::ScriptedUi first;
    ASSERT_TRUE(zalvort::startProgram({}, first));
    const fs::path prefs = home / "tables" / "prefs.dat";
    const std::string said = "The settings file " + prefs.string() +
                             " had 6 lines, not 11, and was brought up to date: lines 2-10 were "
                             "set to their defaults";
    for (const bool person : {true, false}) {
        SCOPED_TRACE(person ? "a person at the window" : "a NOWARN run without one");
        platform::text::TextList cut = platform::text::TextList::load(prefs);
        // The older layout, without the report switches.
        cut.lines().resize(6);
        cut.save(prefs);
        const ErrorStream errors;
        platform::ui::ScriptedUi ui;
        std::ostringstream console;
        platform::ui::ConsoleUi consoleUi(console);
        if (person)
            ASSERT_TRUE(zalvort::startProgram({}, ui));
        else
            ASSERT_TRUE(zalvort::startProgram({(dir / "list.txt").string(), "NOWARN"}, consoleUi));
        EXPECT_NE(errors.text().find("zalvort: " + said), std::string::npos) << errors.text();
        if (person) {
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].kind, platform::ui::MessageKind::Warning);
            EXPECT_TRUE(ui.shown()[0].text.starts_with(said)) << ui.shown()[0].text;
        } else {
            // Once: the error stream says it, not the console's messages again.
            EXPECT_EQ(console.str(), "");
        }
        EXPECT_EQ(platform::text::TextList::load(prefs).count(), 11u);
    }
}
