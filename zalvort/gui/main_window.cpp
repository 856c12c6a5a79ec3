#include "zalvort/gui/main_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "zalvort/gui/qt_ui.h"

namespace zalvort::gui {

TMainWindow::TMainWindow(MainCommands& commands, QWidget* parent)
    : QMainWindow(parent), commands_(commands) {
    setWindowTitle(QStringLiteral("Zalvort"));
    for (const MenuItem& menu : menuTree())
        addItems(menuBar()->addMenu(QString::fromStdString(menu.caption)), menu.items);

    auto* surface = new QWidget;
    surface->setAutoFillBackground(true);
    QPalette teal = surface->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    teal.setColor(QPalette::WindowText, Qt::white);
    surface->setPalette(teal);
    auto* layout = new QVBoxLayout(surface);
    TopLabel = new QLabel;
    Stckr = new QLabel;
    BottomLabel = new QLabel;
    for (QLabel* label : {TopLabel, Stckr, BottomLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        layout->addWidget(label);
    }
    setCentralWidget(surface);

    // 458 x 314 at 96 pixels per inch, scaled to the screen.
    double factor = 1.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        factor = screen->logicalDotsPerInch() / 96.0;
    resize(static_cast<int>(std::lround(458 * factor)),
           static_cast<int>(std::lround(314 * factor)));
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
    TopLabel->setText(displayText(state.activity));
    BottomLabel->setText(displayText(state.fileName));
    Stckr->setText(displayText(state.sticker));
    for (QLabel* label : {TopLabel, Stckr, BottomLabel}) label->setVisible(state.visible);
}

}  // namespace zalvort::gui
