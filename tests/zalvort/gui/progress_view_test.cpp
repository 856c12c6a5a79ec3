/*
 * Tests the progress window in three ways. ProgressView must show, hide and paint its labels and
 * images from each ProgressState it is handed. stickerDrawing must turn a colour value into a
 * sticker's shapes. QtUi, wired to a TMainWindow, must pass states on to the window and wait out a
 * tick while Qt events keep running. Pictures are compared as lists of shapes through sameShapes,
 * never as pixels.
 */
#include "zalvort/gui/progress_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <sstream>

#include "platform/print/recording.h"
#include "platform/ui/console_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/test_app.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/qt_ui.h"

namespace {

using zalvort::input::ProgressShape;
using zalvort::input::Rgb;

// Two drawings match only when they have the same number of shapes and each pair agrees in kind,
// points, brush, pen and pen width, in the same order.
bool sameShapes(const std::vector<ProgressShape>& a, const std::vector<ProgressShape>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].points != b[i].points || !(a[i].brush == b[i].brush) ||
            !(a[i].pen == b[i].pen) || a[i].penWidth != b[i].penWidth)
            return false;
    }
    return true;
}

TEST(ProgressView, PaintsTheStateTheCoreHandsOver) {
    zvtest::guiApp();
    zalvort::gui::ProgressView view(1.0);
    view.show();

    platform::ui::ProgressState reading;
    reading.activity = "Reading";
    reading.fileName = "members.txt";
    reading.readingSheet = true;
    reading.visible = true;
    reading.stepShown = true;
    reading.step = 2;
    view.showProgress(reading);
    EXPECT_EQ(view.TopLabel->text(), "Reading");
    EXPECT_EQ(view.BottomLabel->text(), "members.txt");
    for (QWidget* part :
         {static_cast<QWidget*>(view.TopLabel), static_cast<QWidget*>(view.BottomLabel),
          static_cast<QWidget*>(view.Image1), static_cast<QWidget*>(view.Image2)})
        EXPECT_TRUE(part->isVisible());
    // A state that reads a sheet shows the reading picture in Image1, so the sticker stays hidden.
    EXPECT_FALSE(view.Stckr->isVisible());
    EXPECT_TRUE(sameShapes(view.Image1->shapes(), zalvort::input::readingPictureDrawing(100, 100)));
    EXPECT_TRUE(sameShapes(view.Image2->shapes(), zalvort::input::progressStepDrawing(2)));

    // A presort level: the preparation text below and the sticker instead of
    // the sheet.
    platform::ui::ProgressState level;
    // This state leaves readingSheet false and fileName empty. The bottom label should therefore
    // show the preparation text, and Image1 should show the sticker.
    level.activity = "Building";
    level.preparation = "Trays";
    level.sticker = "5";
    level.stickerColour = 0x0000FF;
    level.visible = true;
    level.step = 4;
    view.showProgress(level);
    EXPECT_EQ(view.BottomLabel->text(), "Trays");
    EXPECT_TRUE(view.Stckr->isVisible());
    EXPECT_EQ(view.Stckr->text(), "5");
    EXPECT_TRUE(sameShapes(view.Image1->shapes(), zalvort::gui::stickerDrawing(0x0000FF)));

    // A default state has visible false, and every part of the view must hide, including the
    // sticker shown just before.
    view.showProgress(platform::ui::ProgressState{});
    for (QWidget* part :
         {static_cast<QWidget*>(view.TopLabel), static_cast<QWidget*>(view.BottomLabel),
          static_cast<QWidget*>(view.Stckr), static_cast<QWidget*>(view.Image1),
          static_cast<QWidget*>(view.Image2)})
        EXPECT_FALSE(part->isVisible());
}

TEST(ProgressView, TheStickerTakesItsColourFromTheWindowsValue) {
    struct Case {
        std::uint32_t colour;
        Rgb rgb;
    };
    // The windows' value keeps red in its lowest byte. For 0x80FFFF that gives red FF=255, green
    // FF=255 and blue 80=128, which is the {255, 255, 128} expected here.
    for (const Case& c : {Case{0x0000FF, {255, 0, 0}}, Case{0x00FF00, {0, 255, 0}},
                          Case{0xFF0000, {0, 0, 255}}, Case{0x80FFFF, {255, 255, 128}}}) {
        auto shapes = zalvort::gui::stickerDrawing(c.colour);
        ASSERT_EQ(shapes.size(), 9u);
        // The first shape's brush is teal whatever colour is asked for; only the second shape
        // takes the sticker's colour.
        EXPECT_EQ(shapes[0].brush, zalvort::input::colour::teal);
        EXPECT_EQ(shapes[1].brush, c.rgb) << std::hex << c.colour;
        EXPECT_EQ(shapes[1].points, (std::vector<std::pair<int, int>>{{10, 25}, {90, 75}}));
        EXPECT_EQ(shapes[1].penWidth, 0);  // no outline
    }
    // The bar lines scale with the image and stand inside the sticker.
    auto big = zalvort::gui::stickerDrawing(0xFF, 150, 150);
    EXPECT_EQ(big[2].points, (std::vector<std::pair<int, int>>{{69, 39}, {69, 111}}));
    EXPECT_EQ(big[8].points, (std::vector<std::pair<int, int>>{{123, 39}, {123, 111}}));
    EXPECT_EQ(big[8].penWidth, 2);
}

TEST(ProgressView, TheWindowPacesEachStepOnItsTimerAndKeepsPainting) {
    zvtest::guiApp();
    zvtest::TempDir dir;
    zalvort::TableLists tables(dir.path());
    std::ostringstream out;
    platform::ui::ConsoleUi console(out);
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow window;
    zalvort::Session session(zalvort::makeFolders(dir.path(), dir.path()), {}, tables, console,
                             printer, window);
    zalvort::MainCommands commands(session);
    zalvort::gui::TMainWindow main(commands);

    zalvort::gui::QtUi ui;
    // The ui passes each state to the main window and uses the window's waitTick as its pacer.
    // ui.showProgress and ui.waitTick below therefore reach the window.
    ui.setProgressView([&](const platform::ui::ProgressState& s) { main.showProgress(s); });
    ui.setPacer([&] { main.waitTick(); });

    platform::ui::ProgressState state;
    state.activity = "Reading";
    state.visible = true;
    state.step = 5;
    ui.showProgress(state);
    EXPECT_EQ(main.progressView()->TopLabel->text(), "Reading");

    // Events go on while the step waits: a timer of the window fires before
    // the tick ends the wait.
    bool eventsRan = false;
    QTimer::singleShot(50, [&] { eventsRan = true; });
    QElapsedTimer clock;
    clock.start();
    ui.waitTick();
    // Half a second at least (a coarse timer may fire a little early); a
    // loaded machine may add seconds, but the tick does end the wait.
    EXPECT_GE(clock.elapsed(), 450);
    // The upper bound only catches a wait that never ends; it does not measure the tick's length.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(eventsRan);
}

}  // namespace
