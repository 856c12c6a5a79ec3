/*
 * Builds the main window: a menu bar whose items pass their handler name through runCommand to the
 * onCommand callback, and a fixed-size teal surface holding two text labels and two progress
 * pictures. showProgress copies a ProgressState onto those widgets. waitTick runs a local event
 * loop for one Timer1 tick so the window keeps painting while a caller waits. runCommand allows
 * one command at a time, using the running_ flag and a disabled menu bar, and closeEvent hands
 * closing to onClose before Qt's own handling.
 */
#include "lumatag/gui/main_window.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "lumatag/app/help_menu.h"
#include "zalvort/gui/progress_view.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/input/progress_picture.h"

namespace lumatag::gui {

namespace colour = zalvort::input::colour;
using zalvort::gui::placedLabel;
using zalvort::gui::scaled;

namespace {

// A menu entry: the shown caption and the handler name that runCommand receives.
struct Item {
    const char* caption;
    const char* handler;  // "" for a separator
};

// Appends the items to `menu` in order; an empty handler makes a separator and its caption is
// ignored. Each action's object name is its handler, so it can be found by that name.
void addItems(QMenu* menu, std::initializer_list<Item> items, TMainWindow* window) {
    for (const Item& item : items) {
        if (std::string_view(item.handler).empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.handler));
        // The lambda keeps its own copy of the handler rather than the Item's pointer, so it does
        // not depend on the item list after this call.
        std::string handler = item.handler;
        QObject::connect(action, &QAction::triggered, window,
                         [window, handler] { window->runCommand(handler); });
    }
}

}  // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Lumatag"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    addItems(file, {{"Printer Setup", "PrinterSetup1Click"}, {"", ""}, {"E&xit", "ExitClick"}},
             this);
    QMenu* barcodes = menuBar()->addMenu(QStringLiteral("Barcodes for Addresses"));
    addItems(barcodes,
             {{"Add Barcodes to a File of Addresses", "AddBarcodestoaFile1Click"},
              {"Create a Single Reply Mail Barcode", "OneAddressataTime1Click"}},
             this);
    QMenu* tags = menuBar()->addMenu(QStringLiteral("Barcoded Tray/Sack Tags"));
    addItems(tags,
             {{"Create and Print Traditional Tags", "StandardTags1Click"},
              {"Create and Print Intelligent Tags", "IntelligentTags1Click"},
              {"Set Tag Size and Fonts", "SetTagFonts1Click"}},
             this);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Instructions/Help"));
    // Page 0 of helpPages goes directly in the Help menu; pages 1 onward go in the Step-by-Step
    // submenu below it.
    const app::HelpPage& contents = app::helpPages[0];
    addItems(help, {{contents.caption.data(), contents.handler.data()}}, this);
    QMenu* steps = help->addMenu(QStringLiteral("Step-by-Step"));
    for (std::size_t i = 1; i < app::helpPages.size(); ++i) {
        const app::HelpPage& page = app::helpPages[i];
        // The sized conversion takes exactly the caption's characters and needs no terminating
        // null.
        QAction* action = steps->addAction(
            QString::fromUtf8(page.caption.data(), static_cast<qsizetype>(page.caption.size())));
        std::string handler(page.handler);
        action->setObjectName(QString::fromStdString(handler));
        connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    }
    // The separator and About come after the submenu, at the end of the Help menu.
    addItems(help, {{"", ""}, {"About", "About1Click"}}, this);

    // The client area is 472 x 249 at 96 pixels per inch, scaled to the screen.
    double factor = 1.0;
    // With no primary screen the factor stays 1.0; at 144 logical dots per inch it is 1.5, which
    // scaled applies to every size and position below.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        factor = screen->logicalDotsPerInch() / 96.0;
    surface_ = new QWidget;
    surface_->setAutoFillBackground(true);
    QPalette teal = surface_->palette();
    teal.setColor(QPalette::Window, QColor(colour::teal.r, colour::teal.g, colour::teal.b));
    surface_->setPalette(teal);
    // The surface has a fixed size, so the window is sized around it rather than by the user.
    surface_->setFixedSize(scaled(472, factor), scaled(249, factor));
    setCentralWidget(surface_);
    TopLabel = placedLabel(surface_, factor, 213, 35, 196, 16, 13, Qt::white);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    BottomLabel = placedLabel(surface_, factor, 213, 192, 196, 16, 13, Qt::white);
    BottomLabel->setObjectName(QStringLiteral("BottomLabel"));
    // The pictures are drawn straight on the window's teal, as zalvort's are.
    Image1 = new zalvort::gui::ProgressImage(100, 100, 1.0, surface_);
    Image1->resize(scaled(100, factor), scaled(100, factor));
    Image1->move(scaled(261, factor), scaled(74, factor));
    // Both pictures start hidden; only showProgress shows them.
    Image1->hide();
    Image2 = new zalvort::gui::ProgressImage(200, 200, factor, surface_);
    Image2->move(scaled(6, factor), scaled(43, factor));
    Image2->hide();
    // Timer1 is only started by waitTick, so each tick waits 500 ms.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // adjustSize must come first, so that rect() below has the final size when the window is
    // centred on the screen's available area.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainWindow::runCommand(const std::string& handler) {
    // The progress step lets events through while it waits; a second road on
    // the same list would interleave its serial numbers, so the menus are
    // locked until the command ends.
    if (running_ || !onCommand) return;
    // The flag and the menu bar are restored only after onCommand returns.
    running_ = true;
    menuBar()->setEnabled(false);
    onCommand(handler);
    menuBar()->setEnabled(true);
    running_ = false;
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // onClose runs before the base handler, so it sees the window still open.
    if (onClose) onClose();
    QMainWindow::closeEvent(event);
}

void TMainWindow::showProgress(const platform::ui::ProgressState& state) {
    // The label texts are set even when hidden, so they are current the moment `visible` turns on.
    TopLabel->setText(zalvort::gui::displayText(state.activity));
    BottomLabel->setText(zalvort::gui::displayText(state.fileName));
    TopLabel->setVisible(state.visible);
    BottomLabel->setVisible(state.visible);
    // Nothing of the picture stays on the window once a road is over or has
    // stopped before its work.
    Image1->setShapes(state.readingSheet
                          ? zalvort::input::readingPictureDrawing(Image1->width(), Image1->height())
                          : std::vector<zalvort::input::ProgressShape>{});
    Image1->setVisible(state.visible && state.readingSheet);
    // Image2 is redrawn only while a step is shown; otherwise it keeps its last drawing but is
    // hidden. Image1, by contrast, is emptied.
    if (state.stepShown)
        Image2->setShapes(zalvort::input::progressStepDrawing(state.step, Image2->imageWidth(),
                                                              Image2->imageHeight()));
    Image2->setVisible(state.stepShown);
}

// Blocks until Timer1's next timeout. ExcludeUserInputEvents lets paint and timer events through
// but holds back clicks and keys during the wait.
void TMainWindow::waitTick() {
    QEventLoop loop;
    auto tick = connect(Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    Timer1->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    Timer1->stop();
    // The connection is dropped so each later tick quits only its own loop.
    disconnect(tick);
}

}  // namespace lumatag::gui
