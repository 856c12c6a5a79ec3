#pragma once
#include <string>

namespace platform::shell {

// Whether a run can show windows. A screen named by DISPLAY or
// WAYLAND_DISPLAY is asked whether it takes connections before anything of
// Qt is loaded: Qt ends the whole process on a screen it cannot reach, and
// says so in words that are not ours.
struct ScreenCheck {
    bool available = false;
    // "the screen :99 (DISPLAY)" when a screen is named and none of the named
    // ones can be reached; "" otherwise.
    std::string unreachable;
};

// No screen when neither variable names one, or when Qt is asked for its
// offscreen platform. When only one of two named screens answers and Qt is
// not told which platform to use, QT_QPA_PLATFORM is set to the one that
// answers, so Qt does not try the other first.
ScreenCheck checkScreen();

}  // namespace platform::shell
