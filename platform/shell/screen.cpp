#include "platform/shell/screen.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace platform::shell {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The library of the connection, from the system, once; null when it is not
// there (then Qt's platform of that kind cannot be there either).
void* systemLibrary(const char* name) {
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// An X server answers when a connection to it is made whole: the same
// handshake, authorization included, that Qt's xcb platform makes first.
bool xServerAnswers() {
    static void* xcb = systemLibrary("libxcb.so.1");
    // Without libxcb no X program runs here at all; let the window start
    // find that out in its own words.
    if (!xcb) return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect) return true;
    void* connection = connect(nullptr, nullptr);
    // xcb hands back an object in its error state rather than none.
    const bool answers = connection && hasError(connection) == 0;
    if (connection) disconnect(connection);
    return answers;
}

bool waylandAnswers() {
    // A name that is no path is a socket in XDG_RUNTIME_DIR: without that
    // folder nothing answers, and libwayland would say so on standard error
    // in words of its own.
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (!variable("WAYLAND_DISPLAY").starts_with('/') && !runtime.starts_with('/')) return false;
    static void* wayland = systemLibrary("libwayland-client.so.0");
    if (!wayland) return false;
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(wayland, "wl_display_disconnect"));
    if (!connect || !disconnect) return false;
    void* display = connect(nullptr);
    if (display) disconnect(display);
    return display != nullptr;
}

}  // namespace

ScreenCheck checkScreen() {
    const std::string platform = variable("QT_QPA_PLATFORM");
    if (std::string_view(platform).starts_with("offscreen")) return {};
    const std::string x = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty()) return {};
    // A platform Qt was told to use is the only one asked; one we do not
    // know how to ask (a VNC or framebuffer platform) is taken at its word.
    const bool askX = !x.empty() && (platform.empty() || platform.starts_with("xcb"));
    const bool askWayland =
        !wayland.empty() && (platform.empty() || platform.starts_with("wayland"));
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland"))
        return {true, ""};
    const bool xAnswers = askX && xServerAnswers();
    const bool waylandAnswers_ = askWayland && waylandAnswers();
    if (xAnswers || waylandAnswers_) {
        if (platform.empty() && askX && askWayland && xAnswers != waylandAnswers_)
            ::setenv("QT_QPA_PLATFORM", xAnswers ? "xcb" : "wayland", 1);
        return {true, ""};
    }
    std::string named;
    if (askX) named = "the screen " + x + " (DISPLAY)";
    if (askWayland)
        named +=
            (named.empty() ? "the screen " : " and the screen ") + wayland + " (WAYLAND_DISPLAY)";
    if (named.empty()) named = "the screen QT_QPA_PLATFORM names (" + platform + ")";
    return {false, named};
}

}  // namespace platform::shell
