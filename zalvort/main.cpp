/*
 * Starts the program. Options such as help are answered first. Then a reachable screen hands the
 * whole run, with the original arguments, to the Qt module's screenMain. A run without a screen
 * builds a Session itself and drives it through MainCommands. The Qt module is opened only through
 * qtParts, at most once, and only when something asks for it: the screen start, a sort that will
 * print, the printer fonts or the offscreen printer. A platform::UserError thrown inside the try
 * block ends the run with its message and status 1.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/print/deferred_printer.h"
#include "platform/shell/folders.h"
#include "platform/shell/large_heap.h"
#include "platform/shell/program_module.h"
#include "platform/shell/screen.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "zalvort/frame/commands.h"
#include "zalvort/output/printout.h"
#include "zalvort/qt_parts.h"
#include "zalvort/session/session.h"
#include "zalvort/wiring.h"

namespace {

// Passed to answerOptions together with both output streams. The statuses it lists match what main
// returns here: for example, 1 for each screenless start that is not a keyword run.
constexpr const char* usage = R"(Usage: zalvort [LIST [KEYWORD [SHEET]]]
       zalvort --help (or -h)

zalvort presorts and prices a mailing list, prints its postage statement,
reports and tags, and writes the presort results back into the list.

With a screen, zalvort opens its main window; given a LIST alone, it starts
the sort wizard on it after the splash. A KEYWORD (any letter case) runs on
LIST and ends the program when the run is done:
  NOSTOP  sort without any setup step, print the reports the preferences
          ask for without the print dialog, and write the results back
  NOWARN  as NOSTOP, with no beeps, questions or messages of the sort, its
          reports and tags (a mailing below the minimum quantity is priced
          at presort prices); the list's own messages and the in-county
          question still appear
  IDATA   run the sort wizard without its Preferences step (needs a screen)
Any other word there is no keyword: with a screen zalvort starts as for
LIST alone.
SHEET, after a keyword, names the Excel sheet or Access table to read (any
letter case); a workbook or database of one sheet or table is read whatever
SHEET says (standard error says so when the name differs). Where the list
holds several and SHEET names none of them, zalvort asks in its window, or
stops in a run without one, naming those it holds.

Without a screen, give NOSTOP or NOWARN: the messages go to standard error,
with the records read and left out (and why) and the fields used, each
question takes the answer that changes nothing, and the printouts go to PDF
files in the home folder's printouts folder. With a screen, NOSTOP shows the
sort's questions and messages in boxes and, when the reports went to PDF
files, one box at the end saying where; NOWARN shows none of these. Every
answer a keyword run takes itself is said on standard error. A list whose
name begins with '-' is given as ./-NAME. --help or -h, wherever it
stands, prints this text and does nothing else.

Home folder (working tables, printouts, the saved sort): $ZALVORT_HOME, else
$XDG_DATA_HOME/zalvort, else ~/.local/share/zalvort.
Qt, which shows the windows and prints, says only what ends the program;
ZV_QT_DEBUG=1 shows all its messages on standard error, marked as Qt's.

Exit status:
  0  the run did what it was asked
  1  it did not, or not all of it: a list that could not be read or written
     back, a list with no piece to sort (no records, or every ZIP code
     refused), results that went to the separate sort-information file because
     the list could not take them (a workbook whose rows cannot be put into
     presort order, say), a busy or read-only list, a workbook of several
     sheets without SHEET or with a SHEET it does not hold (with no screen to
     pick one on), a damaged settings file or postal table, a cancelled step,
     question or picker (in a start on LIST alone too), pieces left unpriced
     on the statement, tags printed without their barcode, a Qt module missing
     or of another build, a start without a keyword (with or without a list,
     or with a word that is none) and no screen; the messages say which
  2  an unknown option, a SHEET that begins with '-' or an argument after
     SHEET: nothing was done
)";

// The module, opened at the first call; `list` as openProgramModule has it.
const zalvort::QtParts& qtParts(const std::string& list = "") {
    // A function-local static, so openProgramModule runs at the first call only and every later
    // call returns the same parts. The `list` given at that first call is the one the module sees;
    // a later call's `list` is ignored, which is why the screenless run passes the list path early
    // when the sort will print.
    static const auto* parts = static_cast<const zalvort::QtParts*>(
        platform::shell::openProgramModule(zalvort::qtModule, list));
    return *parts;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // When answerOptions gives a status, main ends with it at once, before the heap, the console
    // or the screen are touched. An empty result means the arguments are for the run.
    if (auto status = platform::shell::answerOptions(args, "zalvort", usage, std::cout, std::cerr))
        return *status;
    // Prepared once, before any code in this run reads a list.
    platform::shell::prepareHeapForLargeLists();
    // Messages of the screenless run, and any UserError caught at the end, go to standard error
    // through this console.
    platform::ui::ConsoleUi console(std::cerr);
    try {
        // A screen that is named but cannot be reached is as none: said once,
        // before Qt, which would end the program there in words of its own.
        const platform::shell::ScreenCheck screen = platform::shell::checkScreen();
        // The notice is printed whether or not `available` is set; only `available` decides which
        // start follows.
        if (!screen.unreachable.empty())
            std::cerr << "zalvort: " << screen.unreachable
                      << " cannot be reached: zalvort runs as without a screen.\n";
        if (screen.available) {
            // Only the list path is taken from the parsed arguments here, so the module can be
            // opened with it. screenMain itself gets the raw argc and argv.
            const std::string list =
                platform::shell::parseArguments(args, std::filesystem::current_path()).listPath;
            return qtParts(list).screenMain(argc, argv);
        }

        // Without a screen the sort runs without Qt; the printer, which lays out
        // the printed pages on Qt's offscreen platform, comes with the first
        // report printed.
        auto start = zalvort::startProgram(args, console);
        // An empty start ends the run with status 1 before any session exists.
        if (!start) return 1;
        // The console gets the stream, the program name and the words "nothing was sorted" only
        // when the command line holds arguments.
        if (start->commandLine.hasArguments())
            console.tellRunOn({&std::cerr, "zalvort", "nothing was sorted"});
        // The lambda captures `start` by reference. `start` lives until the try block ends, past
        // the printer and the session that use it, so the first report printed can still reach its
        // printouts folder.
        platform::print::DeferredPrinter printer(
            [&start] { return qtParts().offscreenPrinter(start->folders.printoutsDir); });
        // The session needs a window object; without a screen it gets a NoPrintingWindow.
        zalvort::NoPrintingWindow noWindow;
        zalvort::Session session(start->folders, start->commandLine, start->tables, console,
                                 printer, noWindow);
        // A sort that will print opens the module before it reads the list.
        if (zalvort::output::printsAfterSort(session)) qtParts(start->commandLine.listPath);
        // The fonts callback calls qtParts() with no list, so it opens the module at that moment
        // if no earlier step has.
        zalvort::wireParts(session.services, start->site, [](const std::string& stored) {
            return qtParts().printerFonts(stored);
        });
        // Documents are opened through the platform shell, so this needs no Qt module.
        session.services.openDocument = [](const std::string& path) {
            return platform::shell::openDocument(path);
        };
        zalvort::MainCommands commands(session);
        // A keyword run is the only screenless path that sorts. Its exit status comes from what
        // the commands recorded during the run.
        if (start->commandLine.keywordRun()) {
            commands.runKeyword();
            return commands.exitStatus();
        }
        const std::vector<std::string>& given = start->commandLine.args;
        // given[0] is the list and given[1] the word after it. Reaching here means keywordRun()
        // was false, so that word was no keyword.
        if (given.size() >= 2) {
            std::cerr << "zalvort: \"" << given[1]
                      << "\" is not a keyword (NOSTOP, NOWARN or IDATA), so zalvort would open "
                         "its main window, and there is no screen to show it on; give NOSTOP or "
                         "NOWARN after the list to sort without one.\n";
        } else {
            std::cerr << "zalvort: no screen to show the main window on; give a list and the "
                         "keyword NOSTOP or NOWARN to sort without one.\n";
        }
        // A window start without a window did not do what it was started for.
        return 1;
    } catch (const platform::UserError& e) {
        // Whatever step threw, the error's own message is shown on standard error and the run ends
        // with status 1.
        console.show(e);
        return 1;
    }
}
