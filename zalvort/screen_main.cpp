#include <QApplication>
#include <QGuiApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/qt_messages.h"
#include "platform/print/qt_printer.h"
#include "platform/shell/folders.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/switched_ui.h"
#include "zalvort/frame/commands.h"
#include "zalvort/gui/default_button.h"
#include "zalvort/gui/field_identification_view.h"
#include "zalvort/gui/help_window.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/postal_list_views.h"
#include "zalvort/gui/price_page_view.h"
#include "zalvort/gui/print_views.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/screen_colormap.h"
#include "zalvort/gui/setup_views.h"
#include "zalvort/gui/table_picker_view.h"
#include "zalvort/gui/welcome_window.h"
#include "zalvort/qt_parts.h"
#include "zalvort/session/session.h"
#include "zalvort/setup/setup_welcome.h"
#include "zalvort/setup/version_check.h"
#include "zalvort/wiring.h"

// zalvort's Qt module: the program with its windows, and the printer of a run
// without a screen (see qt_parts.h).

namespace fs = std::filesystem;

namespace {

// Qt speaks through the program from the moment the module is loaded, before
// any of its entries runs.
[[maybe_unused]] const bool qtMessagesRouted = (platform::print::routeQtMessages("zalvort"), true);

// Qt's application object of a run without a screen, made for its first print
// job and kept to the end of the run.
void ensureOffscreenApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "zalvort";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zalvort"));
}

std::unique_ptr<platform::print::Printer> offscreenPrinter(const fs::path& printoutsDir) {
    ensureOffscreenApplication();
    return std::make_unique<platform::print::QtPrinter>(printoutsDir, false);
}

std::vector<std::string> offscreenPrinterFonts(const std::string& stored) {
    ensureOffscreenApplication();
    return zalvort::gui::printerFonts(stored);
}

int screenMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string keyword = platform::shell::parseArguments(args, fs::current_path()).keyword;
    const bool unattended = keyword == "NOSTOP" || keyword == "NOWARN";
    // A scheduled run can inherit the name of a screen that is gone; Qt would
    // end it there. A run that needs no window goes on without the screen
    // then, and its reports go to files as in a run without one.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? "xcb;offscreen"
                                       : "wayland;xcb;offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zalvort"));
    zalvort::gui::useScreenColormap();
    const zalvort::gui::DefaultButtonKeeper defaultButtons;

    zalvort::gui::QtUi qtUi;
    // Every box is said on standard error as it shows, with a question's
    // answer; a run started on a list also says there why it stopped: a
    // script that started it reads there why it failed.
    qtUi.sayBoxesOn(std::cerr, "zalvort");
    const platform::ui::RunTerminal terminal{&std::cerr, "zalvort", "nothing was sorted"};
    if (!args.empty()) qtUi.tellRunOn(terminal);
    zalvort::gui::registerPrintViews(qtUi);
    zalvort::gui::registerTablePickerView(qtUi);
    zalvort::gui::registerPostalListViews(qtUi);
    // A run that ends by itself shows the boxes its keyword keeps: NOSTOP all
    // of them, NOWARN those of the list opener, and once its list is read it
    // speaks and answers on standard error as a run without a screen does.
    // It prints on the printer as the window would.
    platform::ui::ConsoleUi console(std::cerr);
    console.setUnattendedReason(keyword + " run");
    if (!args.empty()) console.tellRunOn(terminal);
    platform::ui::SwitchedUi keywordUi(qtUi, console);
    // Qt's offscreen platform, taken where the screen could not be reached,
    // has nobody to answer a box at all.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        console.setUnattendedReason("no screen");
        keywordUi.hush();
    }
    platform::ui::Ui& ui = unattended ? static_cast<platform::ui::Ui&>(keywordUi) : qtUi;

    try {
        auto start = zalvort::startProgram(args, ui);
        if (!start) return 1;
        platform::print::QtPrinter printer(start->folders.printoutsDir, true);
        zalvort::gui::TCancelPrint window;
        zalvort::Session session(start->folders, start->commandLine, start->tables, ui, printer,
                                 window);
        zalvort::wireParts(session.services, start->site, zalvort::gui::printerFonts);
        auto pageSetup = [&printer] {
            zalvort::gui::runPrinterSetup(printer, QApplication::activeWindow(),
                                          QStringLiteral("Page Setup"));
        };
        session.services.pageSetup = [pageSetup](zalvort::Session&) { pageSetup(); };
        session.printRun.dialog.setup = [pageSetup, &printer] {
            pageSetup();
            return printer.name();
        };
        zalvort::gui::HelpPages help(
            [](const std::string& path) { return platform::shell::openDocument(path); });
        session.services.openDocument = [&help](const std::string& path) {
            return help.open(path);
        };
        auto openHelp = [&session](const std::string& page) {
            zalvort::openHelpPage(session, page);
        };
        zalvort::gui::registerSetupViews(qtUi, openHelp);
        zalvort::gui::registerPriceViews(qtUi, openHelp);
        zalvort::gui::registerFieldIdentificationView(
            qtUi, start->folders.programDir / zalvort::input::TVerifyDlog::helpPage,
            session.services.openDocument);
        zalvort::MainCommands commands(session);

        if (start->commandLine.keywordRun()) {
            // No window shows the progress picture: nobody waits for its ticks.
            qtUi.setPacer([] { QCoreApplication::processEvents(); });
            session.services.hushSortRoad = [&keywordUi](zalvort::Session&) { keywordUi.hush(); };
            commands.runKeyword();
            return commands.exitStatus();
        }

        zalvort::gui::TMainWindow mainWindow(commands);
        qtUi.setParent(&mainWindow);
        mainWindow.setUi(&qtUi);
        qtUi.setProgressView(
            [&mainWindow](const platform::ui::ProgressState& s) { mainWindow.showProgress(s); });

        // The splash doubles as the About box. Closed by its timer with a list
        // given, it starts the sort wizard; the start-up check follows its
        // closing either way.
        zalvort::setup::WelcomeForm welcome(start->commandLine.hasArguments(),
                                            zalvort::startUpCheckWanted(start->folders));
        zalvort::gui::TWelcomeDlog welcomeWindow(
            welcome,
            [&](const zalvort::setup::WelcomeForm::AfterHide& after) {
                if (after.versionCheck) {
                    // Outside any command, so its faults are told here.
                    try {
                        session.services.versionCheck(session, true);
                    } catch (const platform::UserError& e) {
                        ui.show(e);
                    }
                }
                if (after.startWizard) mainWindow.runCommand("SortWizard1Click");
            },
            &mainWindow);
        session.services.about = [&welcomeWindow](zalvort::Session&) {
            welcomeWindow.showAs(zalvort::setup::WelcomeForm::about);
        };
        qtUi.setPacer([&mainWindow] { mainWindow.waitTick(); });
        mainWindow.show();
        welcomeWindow.showAs(zalvort::setup::WelcomeForm::splash);
        app.exec();
        return commands.exitStatus();
    } catch (const platform::UserError& e) {
        ui.show(e);
        return 1;
    }
}

const zalvort::QtParts parts{screenMain, offscreenPrinter, offscreenPrinterFonts};

}  // namespace

extern "C" __attribute__((visibility("default")))
const platform::shell::ModuleEntry zalvortQtModule{ZV_BUILD_IDENTITY,
                                                   zalvort::qtModule.interfaceVersion, &parts};
