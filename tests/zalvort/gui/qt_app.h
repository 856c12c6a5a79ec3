#pragma once
#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>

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

// With ZV_SCREENSHOTS naming a folder, a test keeps a picture of the window
// there under `name`, for a person to look at.
inline void keepPicture(QWidget* window, const char* name) {
    const char* folder = std::getenv("ZV_SCREENSHOTS");
    if (folder && *folder)
        window->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

}  // namespace zvtest
