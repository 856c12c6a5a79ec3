#include <QApplication>
#include <QGuiApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/setting_lines.h"
#include "zalvort/frame/commands.h"
#include "zalvort/frame/session.h"
#include "zalvort/gui/field_identification_view.h"
#include "zalvort/gui/help_window.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/postal_list_views.h"
#include "zalvort/gui/price_page_view.h"
#include "zalvort/gui/print_views.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/setup_views.h"
#include "zalvort/gui/table_picker_view.h"
#include "zalvort/gui/welcome_window.h"
#include "zalvort/output/services.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/price_pages.h"
#include "zalvort/setup/setup_mail_categories.h"
#include "zalvort/setup/setup_mailer_info.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"
#include "zalvort/setup/setup_welcome.h"
#include "zalvort/setup/version_check.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;

namespace {

// The parts of the program the commands drive: the reports, the reader, the
// presort and the write-back, the setup steps and the online checks. The
// postage statement (printStatement) and the editors are put in here as they
// are built. `site` outlives the session.
void wireParts(zalvort::Services& services, const zalvort::OnlineSite& site) {
    namespace setup = zalvort::setup;
    using zalvort::Session;
    zalvort::output::installOutputServices(services);
    zalvort::wireCoreParts(services);

    auto mode = [](bool wizard) { return wizard ? setup::Mode::Wizard : setup::Mode::Menu; };
    services.setup.mailCategories = [&site, mode](Session& s, bool wizard) {
        return setup::mailCategoriesStep(s.tables, s.ui, mode(wizard), site);
    };
    services.setup.mailerInformation = [mode](Session& s, bool wizard) {
        return setup::mailerInfoStep(s.tables, s.ui, mode(wizard));
    };
    services.setup.periodicals = [&site, mode](Session& s, bool wizard) {
        return setup::periodicalsStep(s.tables, s.ui, mode(wizard), site);
    };
    services.setup.statementInformation = [mode](Session& s, bool wizard) {
        return setup::statementInfoStep(s.tables, s.ui, mode(wizard));
    };
    services.setup.preferences = [mode](Session& s, bool wizard) {
        return setup::preferencesStep(s.tables, s.ui, mode(wizard));
    };
    services.setup.tagFonts = [](Session& s, bool) {
        return setup::labelFontsDialog(
            s.tables, s.ui, zalvort::gui::printerFonts(s.tables.value(zalvort::table::fonts, 1)));
    };
    services.editPrices = [](Session& s, int command) {
        setup::editPrices(s.tables, s.ui, command);
    };
    services.versionCheck = [&site](Session& s, bool warn) {
        zalvort::check(s.tables, s.ui, site, warn ? 1 : 0);
    };
}

// Opens a help page of the program folder ("Help/mailtype.html"), saying so when
// it is missing or cannot be opened.
void openHelpPage(zalvort::Session& session, const std::string& page) {
    fs::path path = session.folders.programDir / page;
    if (!fs::exists(path)) {
        session.ui.message(platform::ui::MessageKind::Warning, platform::Beep::Exclamation,
                           "The help page " + path.string() + " was not found.");
        return;
    }
    bool opened = session.services.openDocument && session.services.openDocument(path.string());
    if (!opened) {
        session.ui.message(platform::ui::MessageKind::Warning, platform::Beep::Exclamation,
                           "The help page " + path.string() + " could not be opened.");
    }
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
        zalvort::gui::registerTablePickerView(*qtUi);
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
        // A keyword run has nobody to agree to an installed value in place of a
        // damaged settings line: it stops before it writes anything.
        auto tables =
            zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui,
                                commandLine.keywordRun() ? platform::ui::DamagedLines::Stop
                                                         : platform::ui::DamagedLines::Ask);
        if (!tables) return 1;
        std::cerr << "zalvort: tables loaded from " << folders.dataTablesDir.string() << '\n';

        platform::print::QtPrinter printer(folders.printoutsDir, screen);
        zalvort::NoPrintingWindow noWindow;
        std::unique_ptr<zalvort::gui::TCancelPrint> printingWindow;
        if (screen) printingWindow = std::make_unique<zalvort::gui::TCancelPrint>();
        zalvort::PrintingWindow& window =
            printingWindow ? static_cast<zalvort::PrintingWindow&>(*printingWindow) : noWindow;

        const zalvort::OnlineSite site = zalvort::onlineSite(folders);
        zalvort::Session session(folders, commandLine, *tables, ui, printer, window);
        wireParts(session.services, site);
        std::unique_ptr<zalvort::gui::HelpPages> help;
        if (screen) {
            auto pageSetup = [&printer] {
                zalvort::gui::runPrinterSetup(printer, QApplication::activeWindow(),
                                              QStringLiteral("Page Setup"));
            };
            session.services.pageSetup = [pageSetup](zalvort::Session&) { pageSetup(); };
            session.printRun.dialog.setup = [pageSetup, &printer] {
                pageSetup();
                return printer.name();
            };
            help = std::make_unique<zalvort::gui::HelpPages>(
                [](const std::string& path) { return platform::shell::openDocument(path); });
            session.services.openDocument = [&help](const std::string& path) {
                return help->open(path);
            };
            zalvort::gui::registerSetupViews(
                *qtUi, [&session](const std::string& page) { openHelpPage(session, page); });
            zalvort::gui::registerPriceViews(
                *qtUi, [&session](const std::string& page) { openHelpPage(session, page); });
            zalvort::gui::registerFieldIdentificationView(
                *qtUi, folders.programDir / zalvort::input::TVerifyDlog::helpPage,
                session.services.openDocument);
        } else {
            session.services.openDocument = [](const std::string& path) {
                return platform::shell::openDocument(path);
            };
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
        mainWindow.setUi(qtUi.get());
        qtUi->setProgressView(
            [&mainWindow](const platform::ui::ProgressState& s) { mainWindow.showProgress(s); });

        // The splash doubles as the About box. Closed by its timer with a list
        // given, it starts the sort wizard; the start-up check follows its
        // closing either way.
        zalvort::setup::WelcomeForm welcome(commandLine.hasArguments(),
                                            zalvort::startUpCheckWanted(folders));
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
        qtUi->setPacer([&mainWindow] { mainWindow.waitTick(); });
        mainWindow.show();
        welcomeWindow.showAs(zalvort::setup::WelcomeForm::splash);
        app->exec();
        return commands.exitStatus();
    } catch (const platform::UserError& e) {
        ui.show(e);
        return 1;
    }
}
