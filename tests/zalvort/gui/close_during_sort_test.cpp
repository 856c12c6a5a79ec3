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

TEST(ClosingTheMainWindow, WhileIdleEndsTheProgramAtOnce) {
    QApplication& app = zvtest::qtApp();
    Program p;
    p.window->show();
    QTimer::singleShot(0, &*p.window, [&] { p.window->close(); });
    const auto start = Clock::now();
    app.exec();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(p.window->isVisible());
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
        // A program that never ends would hang the test: a guard ends the loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &app, [&] { app.exit(99); });
        guard.start(60000);
        const int status = app.exec();
        const auto ended = Clock::now();
        guard.stop();
        ASSERT_NE(status, 99) << "the program did not end";
        ASSERT_TRUE(closed.has_value()) << "the sort ended before tick " << closeAt;
        EXPECT_LT(ended - *closed, std::chrono::seconds(5));
        EXPECT_EQ(ticksAfterClose, 0);
        EXPECT_FALSE(p.window->isVisible());
        for (const auto& [text, when] : p.boxes)
            EXPECT_LT(when, *closed) << "shown after the close: " << text.toStdString();
        EXPECT_EQ(platform::text::readFileBytes(p.list), p.before);
    }
}

}  // namespace
