// The print and tag dialogs of both programs on a screen of their own, as a
// person sees them: what the screen shows of each window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumatag/app/print_dialog.h"
#include "lumatag/app/tag_dialogs.h"
#include "lumatag/gui/single_reply_view.h"
#include "lumatag/gui/tag_views.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_screen.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/print_views.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/gui/qt_ui.h"

namespace {

// The application on the virtual screen; null (with the reason) when there is
// none. Every test of this program runs on that one screen.
QApplication* screenApp(std::string& whyNot) {
    static zvtest::VirtualScreen screen;
    whyNot = screen.whyNot();
    if (screen.display().empty()) return nullptr;
    ::setenv("DISPLAY", screen.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return &zvtest::qtApp();
}

// What the screen showed of a window.
struct Look {
    bool drawn = false;  // more than one colour
    QSize size;
    QSize contents;  // what its layout asks for
};

// Looks at `window` on the screen until it is drawn or ten seconds have gone.
Look lookAt(QWidget* window) {
    Look look;
    QElapsedTimer clock;
    clock.start();
    while (!look.drawn && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!window->isVisible()) continue;
        const QImage seen = window->screen()->grabWindow(window->winId()).toImage();
        for (int y = 0; y < seen.height() && !look.drawn; ++y)
            for (int x = 0; x < seen.width() && !look.drawn; ++x)
                look.drawn = seen.pixel(x, y) != seen.pixel(0, 0);
    }
    look.size = window->size();
    if (window->layout()) look.contents = window->layout()->totalSizeHint();
    return look;
}

// Looks at the next modal dialog `open` shows, then closes it.
Look lookAtDialog(const std::function<void()>& open) {
    Look look;
    bool looked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || looked) return;
        looked = true;
        watch.stop();
        look = lookAt(dialog);
        // Straight to its end: no question of its own about closing.
        dialog->done(QDialog::Rejected);
    });
    watch.start(20);
    open();
    EXPECT_TRUE(looked) << "no dialog came up";
    return look;
}

TEST(ScreenDialogs, EachPrintAndTagDialogOpensDrawnAndNoSmallerThanItsContents) {
    std::string whyNot;
    if (!screenApp(whyNot)) GTEST_FAIL() << whyNot;
    lumatag::app::test::RoadFixture f(
        {{6, "101"}, {7, "ACME"}, {8, "AUSTIN TX"}, {9, "123456789"}});
    platform::print::RecordingPrinter recorder;
    platform::print::QtPrinter printer(f.dir / "printouts", false);
    zalvort::gui::QtUi ui;
    lumatag::gui::registerSingleReplyViews(ui, recorder);
    lumatag::gui::registerTagViews(ui, [](lumatag::app::TtagsDlog&) {});
    lumatag::app::TmailclassDlog mailType(f.settings);
    lumatag::app::TtagsDlog tags(mailType);
    lumatag::app::TPrintDialog printDialog;
    lumatag::app::TLabelFontsDlg fonts(f.settings, {"Arial"});
    zalvort::TPrintSelectDlog alone, afterSort;
    alone.FormActivate("Laser");
    afterSort.FormActivate("Laser");
    afterSort.ReportSelect = afterSort.reportBoxesVisible = true;
    afterSort.caption = "Sorting is complete. Ready to print reports.";

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"lumatag's Print", [&] { ui.run(printDialog); }},
        {"lumatag's Mail Type", [&] { ui.run(mailType); }},
        {"lumatag's Tag Information", [&] { ui.run(tags); }},
        {"lumatag's tag size and fonts", [&] { ui.run(fonts); }},
        {"Printer Setup and Page Setup",
         [&] { zalvort::gui::runPrinterSetup(printer, nullptr, "Printer Setup"); }},
        {"zalvort's print dialog", [&] { zalvort::gui::showPrintSelect(alone, nullptr); }},
        {"zalvort's print dialog after a sort",
         [&] { zalvort::gui::showPrintSelect(afterSort, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Look look = lookAtDialog(c.open);
        EXPECT_TRUE(look.drawn) << "one colour all over";
        EXPECT_GE(look.size.width(), look.contents.width());
        EXPECT_GE(look.size.height(), look.contents.height());
    }

    // The printing window, which waits for nobody.
    zalvort::gui::TCancelPrint printing;
    printing.showPage(1);
    const Look look = lookAt(&printing);
    printing.close();
    EXPECT_TRUE(look.drawn) << "the printing window is one colour all over";
    EXPECT_GE(look.size.width(), look.contents.width());
    EXPECT_GE(look.size.height(), look.contents.height());
}

}  // namespace
