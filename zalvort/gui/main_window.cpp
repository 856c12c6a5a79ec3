#include "zalvort/gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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
    if (running_ || leaving_) return;
    running_ = true;
    menuBar()->setEnabled(false);
    try {
        commands_.invoke(handler);
    } catch (const platform::ui::Abandoned&) {
        // The window was closed meanwhile; the command stopped at a tick.
    }
    menuBar()->setEnabled(true);
    running_ = false;
    if (leaving_ || commands_.quitRequested()) close();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    if (!running_) {
        // A help window or a message left open keeps no program alive.
        event->accept();
        QApplication::quit();
        return;
    }
    // The command is told to stop at its next tick; the window goes now and
    // the program ends when the command has unwound (runCommand).
    leaving_ = true;
    if (ui_) ui_->abandon();
    if (tick_) tick_->quit();
    event->ignore();
    hide();
}

void TMainWindow::showProgress(const platform::ui::ProgressState& state) {
    progress_->showProgress(state);
}

void TMainWindow::waitTick() {
    // The timer runs only while a step waits; the local loop keeps the window
    // painting and leaves user input for after the command.
    if (leaving_) return;
    QEventLoop loop;
    auto tick = connect(Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    Timer1->start();
    tick_ = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    tick_ = nullptr;
    Timer1->stop();
    disconnect(tick);
}

}  // namespace zalvort::gui
