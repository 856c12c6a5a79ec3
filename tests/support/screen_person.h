#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/virtual_screen.h"

namespace zvtest {

// Where a window stands on the screen, in pixels.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// A person at a screen of the test's own, looking at it from outside the
// programs with xdotool, xwininfo, xprop and xwd: finds windows by title
// (those of one running program, or any), learns where they stand, waits for
// them, clicks in them, types and presses keys.
class ScreenPerson {
  public:
    // `program`: the process whose windows `windows` finds; 0 for any.
    explicit ScreenPerson(std::string display, pid_t program = 0)
        : display_(std::move(display)), program_(program) {}

    // What an X tool prints for `command` on this screen; "" when it fails.
    std::string run(const std::string& command) const {
        return commandOutput("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
    }

    // The visible windows whose title matches the regular expression `title`.
    std::vector<std::string> windows(const std::string& title) const {
        const std::string pid = program_ > 0 ? " --pid " + std::to_string(program_) : "";
        std::istringstream ids(
            run("xdotool search --all --onlyvisible" + pid + " --name '" + title + "'"));
        std::vector<std::string> found;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) found.push_back(id);
        return found;
    }

    std::string title(const std::string& id) const {
        std::string name = run("xdotool getwindowname " + id);
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // A dialog or box, not a main window or splash, by the type the window
    // gives itself.
    bool isDialog(const std::string& id) const {
        return run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("DIALOG") != std::string::npos;
    }

    WindowPlace place(const std::string& id) const {
        WindowPlace p;
        std::istringstream lines(run("xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X") p.x = value;
            if (name == "Y") p.y = value;
            if (name == "WIDTH") p.width = value;
            if (name == "HEIGHT") p.height = value;
        }
        return p;
    }

    // The first window titled `title` that is none of `known` and, where
    // given, `fits`, within `seconds`; "" when none came.
    std::string waitFor(const std::string& title, const std::set<std::string>& known = {},
                        int seconds = 20,
                        const std::function<bool(const WindowPlace&)>& fits = {}) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (const std::string& id : windows(title))
                if (!known.count(id) && (!fits || fits(place(id)))) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    // The main window titled `title`, told from a splash or box of that title
    // by its size, within 30 seconds; "" when none came.
    std::string mainWindow(const std::string& title) const {
        return waitFor(title, {}, 30,
                       [](const WindowPlace& p) { return p.width >= 400 && p.width < 500; });
    }

    // Whether within `seconds` no window titled `title` is left, or only
    // `keep` is.
    bool gone(const std::string& title, const std::string& keep = "", int seconds = 10) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const std::vector<std::string> left = windows(title);
            if (left.empty() || (left.size() == 1 && left.front() == keep)) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    // The menu that popped up under the program's title `owner`, wider than
    // `narrowest` and narrower than `widest` pixels, lower than `tallest`: a
    // window no window manager would list, found among the screen's top
    // windows within ten seconds; "" when none came.
    std::string popupMenu(const std::string& owner, int narrowest, int widest = 400,
                          int tallest = 160) const {
        const std::regex line("(0x[0-9a-f]+) \"" + owner + "\":.* (\\d+)x(\\d+)\\+");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const std::string tree = run("xwininfo -root -children");
            for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
                const int width = std::stoi((*it)[2]), height = std::stoi((*it)[3]);
                if (width > narrowest && width < widest && height < tallest &&
                    run("xwininfo -id " + (*it)[1].str()).find("IsViewable") != std::string::npos)
                    return (*it)[1];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    // A click `across` and `down` pixels into the window `id`.
    void click(const std::string& id, int across, int down) const {
        const WindowPlace p = place(id);
        run("xdotool mousemove " + std::to_string(p.x + across) + " " + std::to_string(p.y + down) +
            " click 1");
    }
    // `keys` ("Return", "alt+f ctrl+a") pressed in the window `id` once it has
    // the input.
    void press(const std::string& id, const std::string& keys) const {
        run("xdotool windowfocus --sync " + id + " sleep 0.3 key " + keys);
    }
    // `text` typed where the input is.
    void type(const std::string& text) const { run("xdotool type --delay 50 " + text); }

    std::size_t distinctPixels(const std::string& id) const {
        return zvtest::distinctPixels(display_, id);
    }
    // Whether the window `id` is drawn within five seconds: more than a
    // background and a frame.
    bool drawn(const std::string& id) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (distinctPixels(id) <= 2) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return true;
    }

  private:
    std::string display_;
    pid_t program_;
};

// The person at the screen while runs go on: looks at the dialogs on the
// screen every few tenths of a second, keeps every title it saw, and answers
// each dialog with the keys `answers` gives for its title (Return when it
// names none, or, unless `answerTheRest`, leaves it alone), pressing them
// again while the dialog stays.
class ScreenClerk {
  public:
    ScreenClerk(std::string display, std::map<std::string, std::string> answers,
                bool answerTheRest = true)
        : person_(std::move(display)),
          answers_(std::move(answers)),
          answerTheRest_(answerTheRest),
          worker_([this] { work(); }) {}
    ~ScreenClerk() {
        stop_ = true;
        worker_.join();
    }
    ScreenClerk(const ScreenClerk&) = delete;
    ScreenClerk& operator=(const ScreenClerk&) = delete;

    // What the clerk needs to look at the screen and press keys with, and
    // is not there; "" when it has all.
    static std::string missing() {
        return missingTools({{"xdotool", "xdotool"}, {"xprop", "x11-utils"}});
    }

    std::set<std::string> seen() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return seen_;
    }
    // How many dialogs it answered.
    int answered() const { return answered_; }

  private:
    void work() {
        std::map<std::string, std::chrono::steady_clock::time_point> pressed;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (const std::string& id : person_.windows(".")) {
                // Dialogs only: the main window and the splash wait for nobody.
                if (!person_.isDialog(id)) continue;
                const std::string title = person_.title(id);
                {
                    std::lock_guard<std::mutex> hold(mutex_);
                    seen_.insert(title);
                }
                auto answer = answers_.find(title);
                if (answer == answers_.end() && !answerTheRest_) continue;
                // A dialog answered a moment ago is still closing; one that
                // stays took the keys before it took input.
                const auto now = std::chrono::steady_clock::now();
                auto last = pressed.find(id);
                if (last != pressed.end() && now - last->second < std::chrono::seconds(2)) continue;
                if (last == pressed.end()) ++answered_;
                pressed[id] = now;
                person_.press(
                    id, "--delay 100 " + (answer == answers_.end() ? "Return" : answer->second));
            }
        }
    }

    ScreenPerson person_;
    std::map<std::string, std::string> answers_;
    bool answerTheRest_;
    mutable std::mutex mutex_;
    std::set<std::string> seen_;
    std::atomic<int> answered_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread worker_;
};

}  // namespace zvtest
