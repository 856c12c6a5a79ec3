#pragma once
#include <QApplication>

namespace zvtest {

// The one application object of a test program, made on first use. It is
// never destroyed: run at exit it would outlive the input devices Qt tears
// down before it.
inline QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

}  // namespace zvtest
