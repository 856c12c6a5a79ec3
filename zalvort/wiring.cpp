/*
 * Fills the session's service slots with functions that drive the list reader, the presort, the
 * write-back of sort results, the postal list editors, the statement and the setup steps, and
 * prepares what a run needs before its session begins. The reader moves the session's list, roles,
 * records and counters into its own state and always hands them back, so every service leaves the
 * session holding the latest data. Loading or presorting rebuilds the session's sort index as soon
 * as the sort result changes. startProgram comes before all of these: it parses the command line,
 * finds the folders, seeds the data folder and loads the tables, or returns empty once the user
 * has been told why.
 */
#include "zalvort/wiring.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "platform/shell/shell.h"
#include "platform/ui/setting_lines.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/input/read_summary.h"
#include "zalvort/input/workbook_opener.h"
#include "zalvort/output/output_services.h"
#include "zalvort/output/write_back.h"
#include "zalvort/presort/postal_list_editor.h"
#include "zalvort/presort/presort.h"
#include "zalvort/presort/zip_range_editor.h"
#include "zalvort/session/session.h"
#include "zalvort/setup/rate_dlog.h"
#include "zalvort/setup/setup_mail_categories.h"
#include "zalvort/setup/setup_mailer_info.h"
#include "zalvort/setup/setup_periodicals.h"
#include "zalvort/setup/setup_preferences.h"
#include "zalvort/setup/setup_statement_info.h"
#include "zalvort/setup/setup_tag_fonts.h"
#include "zalvort/statement/statement.h"

namespace zalvort {

namespace fs = std::filesystem;

namespace {

// Returns the path that was read, or nullopt when openMailingList gives an empty path; either way
// the session's parts are moved back before it returns.
std::optional<std::string> readList(Session& s, std::string_view mode) {
    // The reader works on one state object; the session keeps its parts apart.
    input::InputState state{std::move(s.list), std::move(s.roles), std::move(s.records),
                            std::move(s.counters)};
    // The progress picture and the table picker are locals of this call, built before the context
    // that is made from them.
    input::ProgressPicture progress(s.ui);
    input::TTableDlog picker;
    input::InputContext context{s.tables,
                                s.ui,
                                s.commandLine,
                                progress,
                                input::workbookOpener(picker),
                                s.folders.homeDir,
                                s.folders.programDir / "Help"};
    // Nobody saw the field step or the progress of a keyword run.
    if (s.commandLine.keywordRun()) context.readReport = &std::cerr;
    // The session gets its parts back however the reading ends.
    struct GiveBack {
        Session& s;
        input::InputState& state;
        // Declared after `state`, so it is destroyed first and moves the parts back while `state`
        // still exists; it also runs if the reading throws. The session's roles come back from the
        // state's columns.
        ~GiveBack() {
            s.list = std::move(state.list);
            s.roles = std::move(state.columns);
            s.records = std::move(state.records);
            s.counters = std::move(state.counters);
        }
    } giveBack{s, state};
    const std::string path = input::openMailingList(mode, state, context);
    if (path.empty()) return std::nullopt;
    return path;
}

// lumatag beside this program (the build folder or the installed bin folder),
// else the one the user points to; started on its own, with its arguments as
// a list, never through a shell.
void launchBarcodingProgram(Session& s, const std::string& listPath) {
    std::error_code ec;
    // If the link cannot be read, `ec` is set and `self` is empty, so the user is asked to find
    // the program.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path program = self.parent_path() / "lumatag";
    if (ec || !fs::exists(program)) {
        platform::ui::FileChoice choice{"Find Lumatag (it is named lumatag)", "All files (*)",
                                        self.parent_path().string(), "", ""};
        auto chosen = s.ui.chooseOpenFile(choice);
        // A cancelled choice launches nothing.
        if (!chosen) return;
        program = *chosen;
    }
    // A copy, so the session's own list keeps its file name; only the arguments name the path that
    // was just written.
    input::ListInfo list = s.list;
    list.listFileName = listPath;
    std::vector<std::string> argv{program.string()};
    for (auto& arg : output::barcodingArguments(list)) argv.push_back(std::move(arg));
    platform::shell::startDetached(argv);
}

bool writeBack(Session& s) {
    int fieldCount = 0;
    // A prefix test: only list types that begin with "Ascii" have their fields counted; for any
    // other type the job gets a field count of 0.
    if (s.list.listFileType.rfind("Ascii", 0) == 0)
        fieldCount = input::countFields(s.list.listFileName, s.list.listFileType, s.ui);
    output::WriteBackJob job{s.sortResult,
                             s.records,
                             s.roles,
                             s.list,
                             s.counters,
                             s.mailCategoryCode,
                             s.tables,
                             fieldCount,
                             s.commandLine.hasArguments(),
                             s.folders.homeDir,
                             [&s](const std::string& path) { launchBarcodingProgram(s, path); }};
    job.reportsPrinted = s.printRun.reportsPrintedAfterSort;
    // The PAVE result names each container's content identifier and each
    // record's price cell and zone as the statement computes them.
    prices::RateMethods rates = s.rateMethods();
    job.pave.cinCode = [&rates](const std::string& level) { return rates.cinCode(level); };
    job.pave.cinVerbage = [&rates](const std::string& level) { return rates.cinVerbage(level); };
    job.pave.icrate = [&rates](int container, int bundle) {
        return rates.icrate(container, bundle);
    };
    job.pave.zoneFinder = [&rates](long long zip) {
        // The zone finder takes an int, so the zip is narrowed here.
        return rates.zoneFinder(static_cast<int>(zip));
    };
    output::WriteBackOutcome outcome = output::writeBackSortResults(job, s.ui);
    // A run started on a list shows no closing message, nor does a run
    // without a screen: either says here where the results went.
    if (outcome.file && (!s.ui.interactive() || job.startedWithArguments)) {
        std::cerr << "zalvort: " << output::whereWritten(outcome) << '\n';
        // A keyword run named them when it said what it read.
        const std::string leftOut = input::fieldCountDiffersSentence(s.list, s.records);
        if (!s.commandLine.keywordRun() && !leftOut.empty())
            std::cerr << "zalvort: " << leftOut << '\n';
    }
    // Returns whether the write-back asked the user, not whether a file was written.
    return outcome.asked;
}

void sortRecords(Session& s) {
    presort::PresortState state;
    state.mailCategoryCode = s.mailCategoryCode;
    // The presort may change the mail category code in its state; the new code is copied back to
    // the session afterwards.
    presort::presortMailing(s.tables, s.records, s.counters, s.sortResult, s.ui, state,
                            s.folders.homeDir);
    // The index is derived from the sort result, so it is rebuilt after every presort.
    s.sortIndex = presort::SortResultIndex(s.sortResult);
    s.mailCategoryCode = state.mailCategoryCode;
    const auto& r = s.sortResult;
    // A run without a screen gets the summary and the saved file's path on the error stream.
    if (!s.ui.interactive()) {
        std::cerr << "zalvort: presorted " << r.placedPieces << " pieces (" << s.mailCategoryCode
                  << ") into " << r.bundleCount - 1 << " bundles and " << r.containerCount - 1
                  << " trays and sacks; saved as "
                  << presort::sortResultPath(s.folders.homeDir).string() << '\n';
    }
    // Pieces that fit no tray or sack are only warned about; the sort result is kept as it is.
    if (r.unplacedPieces > 0) {
        s.ui.informDone(
            platform::ui::MessageKind::Warning, platform::Beep::Exclamation,
            std::to_string(r.unplacedPieces) + " pieces could not be placed in any tray or sack.");
    }
}

// The Help button of both postal list dialogs.
void openListHelp(Session& s) {
    fs::path path = s.folders.programDir / "Help" / "sortlists.html";
    // An empty openDocument slot, or one that returns false, leads to the warning below.
    if (fs::exists(path) && s.services.openDocument && s.services.openDocument(path.string()))
        return;
    s.ui.message(platform::ui::MessageKind::Warning, platform::Beep::Exclamation,
                 "The help page " + path.string() + " could not be opened.");
}

void editList(Session& s, int item) {
    presort::TEditZipsDlog zips(s.tables, s.ui);
    presort::TUpdateDlog dialog(s.tables, s.ui, zips);
    dialog.openHelp = [&s] { openListHelp(s); };
    // `item` indexes the postal list pairs through at(), so an item out of range throws
    // std::out_of_range instead of opening a dialog.
    presort::editPostalList(dialog,
                            presort::postalListPairs().at(static_cast<std::size_t>(item)).key);
}

}  // namespace

void wireCoreParts(Services& services) {
    services.openMailingList = readList;
    services.resetReadProgress = [](Session& s) {
        // A fresh progress picture on the session's screen resets the read counters.
        input::ProgressPicture progress(s.ui);
        progress.resetReadProgress(s.counters);
    };
    services.presortMailing = sortRecords;
    services.loadSortResult = [](Session& s, std::string_view mode) {
        const bool loaded =
            presort::loadSortResult(std::string(mode), s.folders.homeDir, s.sortResult, s.records,
                                    s.counters, s.mailCategoryCode, s.ui);
        // Rebuilt whether or not the load succeeded, so the index always matches whatever the sort
        // result holds now.
        s.sortIndex = presort::SortResultIndex(s.sortResult);
        // The slot reports the outcome as 1 for loaded and 0 otherwise.
        return loaded ? 1 : 0;
    };
    services.writeBackSortResults = writeBack;
    services.editPostalList = editList;
    services.printStatement = [](Session& s) { prices::printStatement(s); };
}

void wireParts(Services& services, const OnlineSite& site, PrinterFonts printerFonts) {
    // The core parts are wired after the output services, so any slot that both assign ends up
    // with the core part.
    output::installOutputServices(services);
    wireCoreParts(services);

    auto mode = [](bool wizard) { return wizard ? setup::Mode::Wizard : setup::Mode::Menu; };
    // `site` is captured by reference, which is why it must outlive the session.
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
    // The font lister is moved into the lambda and called with the family stored in the first
    // value of the fonts table; the bool of the step is ignored.
    services.setup.tagFonts = [printerFonts = std::move(printerFonts)](Session& s, bool) {
        return setup::labelFontsDialog(s.tables, s.ui,
                                       printerFonts(s.tables.value(table::fonts, 1)));
    };
    services.editPrices = [](Session& s, int command) {
        setup::editPrices(s.tables, s.ui, command);
    };
    services.versionCheck = [&site](Session& s, bool warn) {
        // The warn flag is passed on as 1 or 0.
        check(s.tables, s.ui, site, warn ? 1 : 0);
    };
}

void openHelpPage(Session& session, const std::string& page) {
    fs::path path = session.folders.programDir / page;
    // A missing page and a page that fails to open get different messages, so the user can tell
    // the two apart.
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

std::optional<ProgramStart> startProgram(const std::vector<std::string>& args,
                                         platform::ui::Ui& ui) {
    CommandLine commandLine = parseCommandLine(args, fs::current_path());
    Folders folders = makeFolders(findProgramDir(fs::path("/proc/self/exe")), findHomeDir());
    // Without this table in the program's tables folder the program counts as not installed and
    // stops before it seeds or writes anything.
    if (!fs::exists(folders.programTablesDir / "tdchrt.dat")) {
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand, notInstalledMessage);
        return std::nullopt;
    }
    const SeedReport seeded = seedDataFolder(folders);
    // A person at the window never sees the error stream: what was replaced or
    // put back, and where the replaced files are kept, is shown to them.
    platform::ui::tellStartNews(seedMessages(seeded, folders),
                                seeded.refreshed || !seeded.putBack.empty(), ui, std::cerr,
                                "zalvort");
    // A keyword run has nobody to agree to an installed value in place of a
    // damaged settings line: it stops before it writes anything.
    std::vector<platform::ui::LayoutUpdate> updates;
    // On a damaged settings line a keyword run stops, while a window run asks; any layout updates
    // are collected and reported once the tables have loaded.
    auto tables = loadTables(folders.programTablesDir, folders.dataTablesDir, ui,
                             commandLine.keywordRun() ? platform::ui::DamagedLines::Stop
                                                      : platform::ui::DamagedLines::Ask,
                             &updates);
    // The loader has already shown the reason, so this just ends the start.
    if (!tables) return std::nullopt;
    platform::ui::tellLayoutUpdates(updates, ui, std::cerr, "zalvort");
    // Every successful start names the data tables folder on the error stream.
    std::cerr << "zalvort: tables loaded from " << folders.dataTablesDir.string() << '\n';
    // A window run shows this in the statement information window; a keyword
    // run shows no window, so it would print the example's statement unwarned.
    if (commandLine.keywordRun() && tables->value(table::statement, 1) == examplePermitHolder) {
        std::cerr << "zalvort: the permit holder in statement.dat is still the installed "
                     "example, \""
                  << examplePermitHolder << "\". " << demoWarning
                  << " (Settings, Statement Information)\n";
    }
    OnlineSite site = onlineSite(folders);
    // Everything found is moved into the start record; the folders and tables are not used here
    // again.
    return ProgramStart{std::move(commandLine), std::move(folders), std::move(*tables),
                        std::move(site)};
}

}  // namespace zalvort
