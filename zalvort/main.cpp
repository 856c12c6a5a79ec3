#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "zalvort/frame/commands.h"
#include "zalvort/frame/session.h"
#include "zalvort/frame/start_up.h"
#include "zalvort/frame/table_registry.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/postal_list_views.h"
#include "zalvort/gui/print_views.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/output/services.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;

namespace {

// The parts of the program the commands drive. The mailing-list reader
// (openMailingList, resetReadProgress), the presort (presortMailing,
// loadSortResult), the postage statement (printStatement), the setup steps
// (services.setup) and the editors are put in here as they are built.
void wireParts(zalvort::Services& services) {
    zalvort::output::installOutputServices(services);
    zalvort::wireCoreParts(services);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool screen = platform::ui::screenAvailable();

    // Without a screen Qt still lays out the printed pages (fonts, PDF files),
    // on its offscreen platform; no window is ever made.
    std::unique_ptr<QGuiApplication> app;
    if (screen) {
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QGuiApplication::setApplicationName(QStringLiteral("Zalvort"));

    platform::ui::ConsoleUi console(std::cerr);
    std::unique_ptr<zalvort::gui::QtUi> qtUi;
    if (screen) {
        qtUi = std::make_unique<zalvort::gui::QtUi>();
        zalvort::gui::registerPrintViews(*qtUi);
        zalvort::gui::registerPostalListViews(*qtUi);
    }
    platform::ui::Ui& ui = screen ? static_cast<platform::ui::Ui&>(*qtUi) : console;

    try {
        zalvort::CommandLine commandLine = zalvort::parseCommandLine(args, fs::current_path());
        zalvort::Folders folders = zalvort::makeFolders(
            zalvort::findProgramDir(fs::path("/proc/self/exe")), zalvort::findHomeDir());
        if (!fs::exists(folders.programTablesDir / "tdchrt.dat")) {
            ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand,
                       zalvort::notInstalledMessage);
            return 1;
        }
        zalvort::SeedReport seeded = zalvort::seedDataFolder(folders);
        if (!seeded.copied.empty()) {
            std::cerr << "zalvort: copied " << seeded.copied.size() << " table files into "
                      << folders.dataTablesDir.string() << '\n';
        }
        if (seeded.sampleCopied) {
            std::cerr << "zalvort: the sample list is " << (folders.homeDir / "sample.txt").string()
                      << '\n';
        }
        auto tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        if (!tables) return 1;
        std::cerr << "zalvort: tables loaded from " << folders.dataTablesDir.string() << '\n';

        platform::print::QtPrinter printer(folders.printoutsDir, screen);
        zalvort::NoPrintingWindow noWindow;
        std::unique_ptr<zalvort::gui::TCancelPrint> printingWindow;
        if (screen) printingWindow = std::make_unique<zalvort::gui::TCancelPrint>();
        zalvort::PrintingWindow& window =
            printingWindow ? static_cast<zalvort::PrintingWindow&>(*printingWindow) : noWindow;

        zalvort::Session session(folders, commandLine, *tables, ui, printer, window);
        wireParts(session.services);
        if (screen) {
            auto pageSetup = [&printer] {
                QPrintDialog dialog(&printer.qprinter(), QApplication::activeWindow());
                dialog.setWindowTitle(QStringLiteral("Page Setup"));
                if (dialog.exec() == QDialog::Accepted) printer.printerChosen();
            };
            session.services.pageSetup = [pageSetup](zalvort::Session&) { pageSetup(); };
            session.printRun.dialog.setup = [pageSetup, &printer] {
                pageSetup();
                return printer.name();
            };
            session.services.openDocument = [](const std::string& path) {
                return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
            };
        } else {
            session.services.openDocument = platform::shell::openDocument;
        }
        zalvort::MainCommands commands(session);

        if (commandLine.keywordRun()) {
            commands.runKeyword();
            return commands.exitStatus();
        }
        if (!screen) {
            std::cerr << "zalvort: no screen to show the main window on; give a list and the "
                         "keyword NOSTOP or NOWARN to sort without one.\n";
            return 0;
        }

        zalvort::gui::TMainWindow mainWindow(commands);
        qtUi->setParent(&mainWindow);
        qtUi->setProgressView(
            [&mainWindow](const platform::ui::ProgressState& s) { mainWindow.showProgress(s); });
        mainWindow.show();
        QTimer::singleShot(0, &mainWindow, [&] {
            if (session.services.versionCheck &&
                fs::exists(folders.programTablesDir / "version.dat")) {
                session.services.versionCheck(session, false);
            }
            // A list given without a keyword goes to the sort wizard.
            if (commandLine.hasArguments()) mainWindow.runCommand("SortWizard1Click");
        });
        app->exec();
        return commands.exitStatus();
    } catch (const platform::UserError& e) {
        ui.show(e);
        return 1;
    }
}
