#include "zalvort/gui/main_window.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "zalvort/gui/qt_ui.h"

namespace zalvort::gui {

TMainWindow::TMainWindow(MainCommands& commands, QWidget* parent)
    : QMainWindow(parent), commands_(commands) {
    setWindowTitle(QStringLiteral("Zalvort"));
    for (const MenuItem& menu : menuTree())
        addItems(menuBar()->addMenu(QString::fromStdString(menu.caption)), menu.items);

    // The form's client area is 458 x 314 at 96 pixels per inch, below the
    // menu bar, scaled to the screen.
    double factor = 1.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        factor = screen->logicalDotsPerInch() / 96.0;
    progress_ = new ProgressView(factor);
    setCentralWidget(progress_);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    resize(static_cast<int>(std::lround(458 * factor)),
           static_cast<int>(std::lround(314 * factor)) + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainWindow::addItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator()) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            addItems(menu->addMenu(QString::fromStdString(item.caption)), item.items);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.caption));
            if (!item.shortcut.empty())
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
            std::string handler = item.handler;
            action->setObjectName(QString::fromStdString(handler));
            connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
        }
    }
}

void TMainWindow::runCommand(const std::string& handler) {
    // A command runs to its end before the menus answer again; the printing
    // window lets events through, so the menus are locked meanwhile.
    if (running_) return;
    running_ = true;
    menuBar()->setEnabled(false);
    commands_.invoke(handler);
    menuBar()->setEnabled(true);
    running_ = false;
    if (commands_.quitRequested()) close();
}

void TMainWindow::showProgress(const platform::ui::ProgressState& state) {
    progress_->showProgress(state);
}

void TMainWindow::waitTick() {
    // The timer runs only while a step waits; the local loop keeps the window
    // painting and leaves user input for after the command.
    QEventLoop loop;
    auto tick = connect(Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    Timer1->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    Timer1->stop();
    disconnect(tick);
}

}  // namespace zalvort::gui
