#pragma once
#include <QApplication>

namespace zvtest {

// The one application object of a test program; every test file of the
// program asks for it here, since Qt allows only one. It is never destroyed:
// torn down among the other statics at exit, after typing has started the
// input method, it crashes the program once every test has passed.
inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

}  // namespace zvtest
