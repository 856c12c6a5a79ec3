#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace zvtest {

// The output of a shell command, as a screen test asks the X tools; "" when
// it fails.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

// What of `needed` (each tool with its Debian package) is not there, as
// "needs xwd (package x11-apps)"; "" when all is. A screen test fails with
// it: set-up installs every one, and a test passed over would count as passed.
inline std::string missingTools(std::initializer_list<std::pair<const char*, const char*>> needed) {
    for (const auto& [tool, package] : needed)
        if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
            return std::string("needs ") + tool + " (package " + package + ")";
    return "";
}

// How many distinct pixel values the window `id` holds on the screen
// `display`, as the X server gives them: 1 when nothing was drawn in it, 0
// when it could not be looked at.
inline std::size_t distinctPixels(const std::string& display, const std::string& id) {
    const std::string image =
        commandOutput("DISPLAY=" + display + " xwd -silent -id " + id + " 2>/dev/null");
    if (image.size() < 100) return 0;
    auto field = [&](std::size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + 4 * i;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               p[3];
    };
    const std::size_t headerSize = field(0), height = field(5), bytesPerLine = field(12),
                      colours = field(19);
    const std::size_t from = headerSize + colours * 12;
    if (image.size() < from + bytesPerLine * height) return 0;
    std::set<std::uint32_t> values;
    for (std::size_t at = from; at + 4 <= from + bytesPerLine * height; at += 4) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
            value = value << 8 | static_cast<unsigned char>(image[at + k]);
        values.insert(value);
    }
    return values.size();
}

// A screen of the test's own: an Xvfb server on a display number it picks
// itself, ended with the object. A program started on it can show windows
// that nobody will ever answer. Without Xvfb, or when it does not start,
// there is no screen and `whyNot` says why: the test fails with it, since
// set-up installs Xvfb and a screen test passed over would count as passed.
class VirtualScreen {
  public:
    VirtualScreen() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            whyNot_ = "needs Xvfb (package xvfb)";
            return;
        }
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            whyNot_ = "no pipe for Xvfb";
            return;
        }
        server_ = ::fork();
        if (server_ == 0) {
            // Xvfb writes its display number on this descriptor once it takes
            // connections. Without a window manager the screen often has no
            // client at all between two tools' looks at it; an X server resets
            // then and refuses connections for a moment, which a program
            // starting just then would take for a screen that is not there.
            ::dup2(ready[1], 3);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(96);
        }
        ::close(ready[1]);
        std::string number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server_ > 0 && std::chrono::steady_clock::now() < until) {
            pollfd wait{ready[0], POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(ready[0]);
        if (number.empty()) {
            whyNot_ = "Xvfb did not start within 30 seconds";
            return;
        }
        display_ = ":" + number;
    }
    ~VirtualScreen() {
        if (server_ <= 0) return;
        ::kill(server_, SIGTERM);
        int status = 0;
        ::waitpid(server_, &status, 0);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // ":N"; "" when there is no screen.
    const std::string& display() const { return display_; }
    const std::string& whyNot() const { return whyNot_; }

  private:
    pid_t server_ = -1;
    std::string display_;
    std::string whyNot_;
};

}  // namespace zvtest
