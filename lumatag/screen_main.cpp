#include <QApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/app/help_menu.h"
#include "lumatag/app/single_reply.h"
#include "lumatag/app/start_up.h"
#include "lumatag/app/tag_printing.h"
#include "lumatag/gui/main_window.h"
#include "lumatag/gui/road_views.h"
#include "lumatag/gui/single_reply_view.h"
#include "lumatag/gui/tag_views.h"
#include "lumatag/gui/welcome_dlog.h"
#include "lumatag/qt_parts.h"
#include "platform/print/qt_messages.h"
#include "platform/print/qt_printer.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/setting_lines.h"
#include "zalvort/gui/default_button.h"
#include "zalvort/gui/help_window.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/screen_colormap.h"

// lumatag's Qt module: the program with its windows (see qt_parts.h).

namespace fs = std::filesystem;
using namespace lumatag;

namespace {

// Qt speaks through the program from the moment the module is loaded, before
// any of its entries runs.
[[maybe_unused]] const bool qtMessagesRouted = (platform::print::routeQtMessages("lumatag"), true);

int screenMain(int argc, char** argv, const app::CommandLine& commandLine, const fs::path& dataDir,
               const fs::path& programDir, const app::SeedReport& seeded) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumatag"));
    zalvort::gui::useScreenColormap();
    const zalvort::gui::DefaultButtonKeeper defaultButtons;
    zalvort::gui::QtUi ui;
    ui.setTitle(QStringLiteral("Lumatag"));
    // Every box is said on standard error as it shows, with a question's
    // answer; a run started on a list also says there why it stopped.
    ui.sayBoxesOn(std::cerr, "lumatag");
    if (commandLine.hasArguments()) ui.tellRunOn({&std::cerr, "lumatag", "nothing was barcoded"});
    gui::TMainWindow window;
    ui.setParent(&window);
    ui.setProgressView([&window](const platform::ui::ProgressState& s) { window.showProgress(s); });
    ui.setPacer([&window] { window.waitTick(); });
    // Where the desktop cannot show a page, the program's own window does;
    // a page that is not there is said, never passed over in silence.
    zalvort::gui::HelpPages help(
        [](const std::string& path) { return platform::shell::openDocument(path); });
    auto openHelp = [&help, &ui, programDir](const std::string& page) {
        const fs::path path = programDir / page;
        if (!help.open(path)) ui.warning("The help page " + path.string() + " was not found.");
    };
    gui::registerRoadViews(ui, openHelp);
    platform::print::QtPrinter printer(dataDir / "printouts", true);
    gui::registerSingleReplyViews(ui, printer);

    std::optional<app::Settings> settings;
    // The tag dialogs live for the run: their rows are kept between showings.
    std::optional<app::TmailclassDlog> mailType;
    std::optional<app::TtagsDlog> tagsDlog;
    app::TPrintDialog tagPrintDialog;
    gui::registerTagViews(ui, [&](app::TtagsDlog& tags) {
        if (settings) app::PrintClick(ui, printer, tags, *settings, tagPrintDialog);
    });
    gui::TWelcomeDlog welcome(&window);
    // Every activation loads the settings again; what an upgrade did is said
    // once a run, however often a change kept only in memory is made again.
    std::set<std::string> told;
    bool stopping = false;
    welcome.onActivate = [&] {
        if (stopping) return;
        try {
            // A keyword run has nobody to ask about a damaged line.
            settings = app::loadSettingsAndTables(
                dataDir, {ui,
                          commandLine.keyword.empty() ? platform::ui::DamagedLines::Ask
                                                      : platform::ui::DamagedLines::Stop,
                          programDir});
            std::vector<platform::ui::LayoutUpdate> news;
            for (const platform::ui::LayoutUpdate& update : settings->updates)
                if (told.insert(update.message()).second) news.push_back(update);
            platform::ui::tellLayoutUpdates(news, ui, std::cerr, "lumatag");
        } catch (const platform::UserError& e) {
            // The splash's first activation comes before the event loop runs,
            // where an exit would be lost: the loop ends once it has begun.
            stopping = true;
            // Every exit 1 says why on standard error, a run without a list too.
            if (!ui.repeatsOnTerminal()) std::cerr << "lumatag: " << e.what() << '\n';
            ui.show(e);
            QMetaObject::invokeMethod(
                &application, [] { QApplication::exit(1); }, Qt::QueuedConnection);
        }
    };
    // A start with a list has done its job only when a road put the barcodes
    // in; one that ends otherwise (its Preferences step cancelled, then the
    // window closed) did not.
    int exitStatus = commandLine.hasArguments() ? 1 : 0;
    // The settings lists go with the program; a road still running keeps
    // them until it has returned.
    auto EndApplication = [&] {
        if (!window.commandRunning()) settings.reset();
        QApplication::exit(exitStatus);
    };
    window.onClose = EndApplication;
    window.onCommand = [&](const std::string& handler) {
        if (handler == "AddBarcodestoaFile1Click") {
            if (!settings) return;
            const app::RoadResult result = app::runAddBarcodesRoad(ui, *settings, commandLine);
            if (result.done) exitStatus = 0;
            if (result.terminate) QApplication::exit(result.done ? 0 : 1);
        } else if (handler == "PrinterSetup1Click") {
            // The printer chosen here is the one the barcodes and tags print on.
            zalvort::gui::runPrinterSetup(printer, &window, QStringLiteral("Printer Setup"));
        } else if (handler == "ExitClick") {
            EndApplication();
        } else if (handler == "About1Click") {
            welcome.Tag = 1;
            welcome.show();
        } else if (handler == "OneAddressataTime1Click") {
            if (!settings) return;
            imb::TsingleDlog dialog(*settings);
            imb::OneAddressataTime1Click(ui, dialog);
        } else if (handler == "StandardTags1Click" || handler == "IntelligentTags1Click") {
            if (!settings) return;
            if (!mailType) {
                mailType.emplace(*settings);
                tagsDlog.emplace(*mailType);
            }
            app::runTagsDialog(ui, *settings, *mailType, *tagsDlog,
                               handler == "StandardTags1Click" ? "S" : "I");
        } else if (handler == "SetTagFonts1Click") {
            if (!settings) return;
            const app::TextList& stored = settings->fontsList;
            app::TLabelFontsDlg dialog(
                *settings, zalvort::gui::printerFonts(stored.count() > 1 ? stored.at(1) : "Arial"));
            app::SetTagFonts1Click(ui, dialog);
        } else {
            for (const app::HelpPage& page : app::helpPages)
                if (page.handler == handler) openHelp(std::string(page.page));
        }
    };
    welcome.onTimer = [&] {
        if (settings && commandLine.hasArguments()) {
            settings->setInMemoryOnly(2, "0");
            window.runCommand("AddBarcodestoaFile1Click");
        }
    };
    welcome.Tag = 0;
    window.show();
    // A person at the window never sees the error stream.
    platform::ui::tellStartNews(seeded.putBack, true, ui, std::cerr, "lumatag");
    welcome.show();
    return application.exec();
}

const QtParts parts{screenMain};

}  // namespace

extern "C" __attribute__((visibility("default")))
const platform::shell::ModuleEntry lumatagQtModule{ZV_BUILD_IDENTITY,
                                                   lumatag::qtModule.interfaceVersion, &parts};
