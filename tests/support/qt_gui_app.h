#pragma once
#include <QGuiApplication>

namespace zvtest {

// The one application object of a test program that paints without widgets
// (the Qt printer, offscreen); Qt allows only one per program.
inline QGuiApplication& qtGuiApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
    return instance;
}

}  // namespace zvtest
