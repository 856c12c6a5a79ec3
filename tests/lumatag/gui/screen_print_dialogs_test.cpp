// lumatag's dialogs looked at from outside the program: the built program on a
// screen of the test's own with no window manager, driven the way a person
// drives it, each window captured by its X window id.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The person at the screen: finds the program's windows, clicks and types.
class Person {
  public:
    Person(std::string display, pid_t program) : display_(std::move(display)), program_(program) {}

    std::string run(const std::string& command) const {
        return zvtest::commandOutput("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
    }

    // The visible windows of the program whose title matches `title`.
    std::vector<std::string> windows(const std::string& title) const {
        std::istringstream ids(run("xdotool search --all --onlyvisible --pid " +
                                   std::to_string(program_) + " --name '" + title + "'"));
        std::vector<std::string> found;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) found.push_back(id);
        return found;
    }

    Geometry geometry(const std::string& id) const {
        Geometry g;
        std::istringstream lines(run("xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X") g.x = value;
            if (name == "Y") g.y = value;
            if (name == "WIDTH") g.width = value;
            if (name == "HEIGHT") g.height = value;
        }
        return g;
    }

    // The first window titled `title` that is not one of `known` and passes
    // `fits`, within `seconds`; "" when none came.
    std::string waitFor(const std::string& title, const std::set<std::string>& known = {},
                        int seconds = 20, bool (*fits)(const Geometry&) = nullptr) const {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < until) {
            for (const std::string& id : windows(title))
                if (!known.count(id) && (!fits || fits(geometry(id)))) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    // The menu that popped up, between `narrowest` and `widest` pixels wide:
    // a window of the program's title that no window manager would list,
    // found among the screen's top windows.
    std::string popupMenu(int narrowest = 200, int widest = 400) const {
        static const std::regex line(R"((0x[0-9a-f]+) "Lumatag":.* (\d+)x(\d+)\+)");
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            const std::string tree = run("xwininfo -root -children");
            for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
                const int width = std::stoi((*it)[2]), height = std::stoi((*it)[3]);
                if (width > narrowest && width < widest && height < 80 &&
                    run("xwininfo -id " + (*it)[1].str()).find("IsViewable") != std::string::npos)
                    return (*it)[1];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    void click(int x, int y) const {
        run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    void type(const std::string& text) const { run("xdotool type --delay 50 " + text); }
    void press(const std::string& id, const std::string& key) const {
        run("xdotool windowfocus --sync " + id + " key " + key);
    }

    std::size_t distinctPixels(const std::string& id) const {
        return zvtest::distinctPixels(display_, id);
    }

  private:
    std::string display_;
    pid_t program_;
};

bool mainWindowSize(const Geometry& g) {
    return g.width >= 400 && g.width < 500;
}

// The program's run, ended with the test whatever happens in it.
struct Started {
    pid_t pid;
    ~Started() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// lumatag on a screen of the test's own, at its main window once the splash
// over it has gone.
class LumatagScreenDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = zvtest::missingTools(
            {{"xdotool", "xdotool"}, {"xwd", "x11-apps"}, {"xwininfo", "x11-utils"}});
        if (!missing.empty()) GTEST_FAIL() << missing;
        if (screen_.display().empty()) GTEST_FAIL() << screen_.whyNot();
        zvtest::ProgramStart start;
        start.argv = {LUMATAG_BIN};
        start.environment = {{"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt},
                             {"CUPS_SERVER", "/nonexistent/cups.sock"},
                             {"LUMATAG_HOME", (dir_ / "home").string()},
                             {"DISPLAY", screen_.display()}};
        start.errors = dir_ / "lumatag.err";
        program_.emplace(zvtest::spawnProgram(start));
        person_.emplace(screen_.display(), program_->pid);

        main_ = person_->waitFor("^Lumatag$", {}, 30, mainWindowSize);
        ASSERT_FALSE(main_.empty()) << "no main window";
        const auto until = Clock::now() + std::chrono::seconds(15);
        while (person_->windows("^Lumatag$").size() > 1 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Opens the menu whose title stands `across` pixels into the main
    // window's menu bar, a menu between `narrowest` and `widest` pixels wide,
    // and picks the item at `item` pixels across and down from its corner.
    void pick(int across, Geometry item, int narrowest = 200, int widest = 400) {
        const Geometry m = person_->geometry(main_);
        person_->click(m.x + across, m.y + 9);
        const std::string menu = person_->popupMenu(narrowest, widest);
        ASSERT_FALSE(menu.empty()) << "the menu at " << across << " did not open";
        const Geometry pop = person_->geometry(menu);
        person_->click(pop.x + item.x, pop.y + item.y);
    }

    // The window titled `title` that opens next, drawn within a moment, not
    // only once something else happens; then Return on it.
    void drawnWhenItOpens(const char* what, const char* title) {
        const std::string id = person_->waitFor(title, known_);
        ASSERT_FALSE(id.empty()) << what << " did not open";
        known_.insert(id);
        std::size_t pixels = 0;
        const auto drawnBy = Clock::now() + std::chrono::seconds(5);
        while ((pixels = person_->distinctPixels(id)) <= 2 && Clock::now() < drawnBy)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        EXPECT_GT(pixels, 2u) << what << " is black: nothing of it reached the screen";
        person_->press(id, "Return");
    }

    zvtest::VirtualScreen screen_;
    zvtest::TempDir dir_;
    std::optional<Started> program_;
    std::optional<Person> person_;
    std::string main_;
    std::set<std::string> known_;
};

TEST_F(LumatagScreenDialogs, TheDialogsOfTheSingleReplyWindowAreDrawnWhenTheyOpen) {
    // Barcodes for Addresses > Create a Single Reply Mail Barcode.
    pick(115, {100, 33});
    const Person& person = *person_;
    const std::string single = person.waitFor("Single Reply");
    ASSERT_FALSE(single.empty()) << "no Single Reply window";
    const Geometry s = person.geometry(single);
    EXPECT_GT(person.distinctPixels(single), 2u) << "the Single Reply window is black";

    person.click(s.x + 290, s.y + 256);
    person.type("12345");
    person.click(s.x + 470, s.y + 256);
    person.type("6789");
    person.click(s.x + 100, s.y + 415);

    // Print Code opens the print dialog over the window; printing says where
    // the barcode went, in a box over both.
    known_ = {main_, single};
    drawnWhenItOpens("the Print dialog", "^Print$");
    drawnWhenItOpens("the box saying where the barcode went", "^Lumatag$");
}

// Printer Setup sends the printout to a file named there; the tags of Tag
// Information, printed through the print dialog over it, go to that file and
// the box saying so opens over three of the program's windows.
TEST_F(LumatagScreenDialogs, ThePrintTagsDialogAndTheBoxAfterPrinterSetupWithAFileAreDrawn) {
    const Person& person = *person_;
    // File > Printer Setup: the output file named, Return for OK.
    pick(20, {60, 11}, 100, 200);
    const std::string setup = person.waitFor("^Printer Setup$");
    ASSERT_FALSE(setup.empty()) << "no Printer Setup dialog";
    const std::string named = (dir_ / "Tray Tags").string();
    person.run("xdotool windowfocus --sync " + setup + " key alt+f ctrl+a");
    person.run("xdotool type --delay 30 '" + named + "'");
    person.press(setup, "Return");
    const auto closedBy = Clock::now() + std::chrono::seconds(10);
    while (!person.windows("^Printer Setup$").empty() && Clock::now() < closedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Barcoded Tray/Sack Tags > Create and Print Traditional Tags: the mailer's
    // city in Mail Type, then one tag.
    pick(273, {100, 11});
    const std::string mailType = person.waitFor("^Mail Type$");
    ASSERT_FALSE(mailType.empty()) << "no Mail Type window";
    const Geometry t = person.geometry(mailType);
    person.click(t.x + 320, t.y + t.height - 51);
    person.type("'ALBANY NY'");
    person.click(t.x + t.width - 138, t.y + t.height - 23);
    const std::string tags = person.waitFor("^Tag Information");
    ASSERT_FALSE(tags.empty()) << "no Tag Information window";
    const Geometry g = person.geometry(tags);
    EXPECT_GT(person.distinctPixels(tags), 2u) << "the Tag Information window is black";
    person.click(g.x + 166, g.y + 75);
    person.type("'ALBANY NY 12203'");
    person.click(g.x + 376, g.y + 75);
    person.run("xdotool sleep 0.5 key Down Return");
    person.click(g.x + 505, g.y + 75);
    person.type("C001");
    person.click(g.x + 295, g.y + 355);

    known_ = {main_, tags};
    drawnWhenItOpens("the Print dialog of Print Tags", "^Print$");
    drawnWhenItOpens("the box saying where the tags went", "^Lumatag$");
    EXPECT_TRUE(std::filesystem::exists(named + ".pdf")) << "the tags did not go to the file named";
}

}  // namespace
