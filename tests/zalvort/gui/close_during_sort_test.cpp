// Closing the main window with its close box: idle, the program ends at once;
// during a sort, the sort stops at its next tick with the list as it was, no
// message box appears any more, and the program ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/print/recording.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/frame/commands.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/output/output_services.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The Qt Ui with each dialog of the road confirmed as shown (Field
// Identification's OK); message boxes are real.
class RoadUi : public zalvort::gui::QtUi {
  public:
    platform::ui::FormResult run(platform::ui::Form& form) override {
        if (abandoned()) return QtUi::run(form);
        const platform::ui::FormResult pressed = form.defaultButton();
        return pressed == platform::ui::FormResult::Cancel ? platform::ui::FormResult::Ok : pressed;
    }
};

// The program as main() puts it together, on a home folder of its own with
// the sample list given as the list to sort.
struct Program {
    zvtest::TempDir dir;
    zalvort::Folders folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", dir.path());
    RoadUi ui;
    std::optional<zalvort::TableLists> tables;
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow noWindow;
    std::optional<zalvort::Session> session;
    std::optional<zalvort::MainCommands> commands;
    std::optional<zalvort::gui::TMainWindow> window;
    fs::path list;
    std::string before;
    // Boxes that appeared, with the time each did.
    std::vector<std::pair<QString, Clock::time_point>> boxes;
    QTimer boxWatch;

    Program() {
        zalvort::seedDataFolder(folders);
        list = dir / "sample.txt";
        before = platform::text::readFileBytes(list);
        tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        session.emplace(folders, zalvort::parseCommandLine({list.string()}, dir.path()), *tables,
                        ui, printer, noWindow);
        zalvort::output::installOutputServices(session->services);
        zalvort::wireCoreParts(session->services);
        commands.emplace(*session);
        window.emplace(*commands);
        window->setUi(&ui);
        ui.setParent(&*window);
        // Any box is noted and answered with its default button.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.emplace_back(box->text(), Clock::now());
                box->done(QMessageBox::Ok);
            }
        });
        boxWatch.start(20);
    }
};

// The program ends for good within `seconds`: a guard ends the event loop
// with 99 after that, so a program that never ends cannot hang the test.
int runUntilItEnds(QApplication& app, int seconds) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &app, [&] { app.exit(99); });
    guard.start(seconds * 1000);
    return app.exec();
}

TEST(ClosingTheMainWindow, WhileIdleEndsTheProgramAtOnce) {
    QApplication& app = zvtest::qtApp();
    Program p;
    p.window->show();
    // At once: the close is taken in the call itself, with nothing left to
    // wait for, and the event loop ends after it.
    bool taken = false;
    QTimer::singleShot(0, &*p.window, [&] { taken = p.window->close(); });
    ASSERT_NE(runUntilItEnds(app, 60), 99) << "the program did not end";
    EXPECT_TRUE(taken);
    EXPECT_FALSE(p.window->isVisible());
    EXPECT_TRUE(p.boxes.empty());
}

TEST(ClosingTheMainWindow, DuringASortStopsItAtItsNextTickAndEndsTheProgram) {
    QApplication& app = zvtest::qtApp();
    // The sample list's sort ticks 32 times: the close comes while the list is
    // read, while it is sorted, and while the results are written back.
    for (int closeAt : {1, 12, 30}) {
        SCOPED_TRACE(closeAt);
        Program p;
        int ticks = 0;
        int ticksAfterClose = 0;
        std::optional<Clock::time_point> closed;
        p.ui.setPacer([&] {
            if (closed) ++ticksAfterClose;
            if (++ticks == closeAt) {
                QTimer::singleShot(100, &*p.window, [&] {
                    closed = Clock::now();
                    p.window->close();
                });
            }
            p.window->waitTick();
        });
        p.window->show();
        QTimer::singleShot(0, &*p.window, [&] { p.window->runCommand("SortOneFileClick"); });
        // The sort paces 32 ticks of half a second; a loaded machine adds its
        // own slowness to the work between them.
        const int status = runUntilItEnds(app, 180);
        const auto ended = Clock::now();
        ASSERT_NE(status, 99) << "the program did not end";
        ASSERT_TRUE(closed.has_value()) << "the sort ended before tick " << closeAt;
        // The sort stops at its next tick: no tick is paced after the close,
        // and the program is gone soon after it.
        EXPECT_EQ(ticksAfterClose, 0);
        EXPECT_LT(ended - *closed, std::chrono::seconds(30));
        EXPECT_FALSE(p.window->isVisible());
        for (const auto& [text, when] : p.boxes)
            EXPECT_LT(when, *closed) << "shown after the close: " << text.toStdString();
        EXPECT_EQ(platform::text::readFileBytes(p.list), p.before);
    }
}

}  // namespace
