/*
 * Starts lumatag. It answers the help and usage options, checks for a screen and, with one, passes
 * the parsed command line and the seeded data folder to the Qt module's screenMain, whose result
 * is the exit status. Without a screen the module is never opened: settings are loaded here, and a
 * run given a LIST adds barcodes through runAddBarcodesRoad on a console that speaks on standard
 * error. The command line is parsed and the module opened before the data folder is found and
 * seeded.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/app/start_up.h"
#include "lumatag/qt_parts.h"
#include "platform/shell/folders.h"
#include "platform/shell/large_heap.h"
#include "platform/shell/program_module.h"
#include "platform/shell/screen.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/setting_lines.h"

namespace fs = std::filesystem;
using namespace lumatag;

namespace {

constexpr const char* usage = R"(Usage: lumatag [LIST [KEYWORD [SHEET]]]
       lumatag --help (or -h)

lumatag adds an Intelligent Mail or Postnet barcode to every address of a
mailing list, makes single reply-mail barcodes and prints tray and sack tags.

With a screen, lumatag opens its main window; given a LIST, with or without
a keyword, it starts adding barcodes to it after the splash: the Preferences
step, the Intelligent Barcode Setup step for Intelligent Mail barcodes, the
field identification dialog and a closing message, and ends when that road
does. Without a screen (none named in DISPLAY or WAYLAND_DISPLAY, or one that
cannot be reached, which it says), it opens no window: it adds the barcodes
at once, each step taking its default button, and says on standard error
what it did. The barcodes of a LIST given here go into the list itself (into
Barcode.txt, with the reason, when the list cannot take them). A KEYWORD (any
letter case):
  NOSTOP  use the guessed fields without the field identification dialog,
          show no box once the list is written (standard error says what
          the closing message would), and let SHEET name an Excel sheet or
          Access table
  IDATA   let SHEET name an Excel sheet or Access table
  NOWARN  let SHEET name an Access table (not an Excel sheet)
SHEET, after a keyword, names the sheet or table to read (any letter case);
a workbook or database of one sheet or table is read whatever SHEET says
(standard error says so when the name differs). Where the list holds several
and SHEET names none of them (or after NOWARN, for a workbook), the program
asks in its window, or stops in a run without one, naming those it holds. A
list whose name begins with '-' is given as ./-NAME. --help or -h, wherever
it stands, prints this text and does nothing else.

Home folder (settings, printouts): $LUMATAG_HOME, else $XDG_DATA_HOME/lumatag,
else ~/.local/share/lumatag.
Qt, which shows the windows and prints, says only what ends the program;
ZV_QT_DEBUG=1 shows all its messages on standard error, marked as Qt's.

Exit status:
  0  the barcodes went into the list; with a screen and no LIST, the
     window was closed
  1  they did not: a list that could not be read or written, a list none
     of whose records makes a barcode, barcodes that went to Barcode.txt
     because the list could not take them, a workbook or database of
     several without a SHEET it holds and no screen to ask on, a busy
     list, a damaged settings file, a cancelled step or picker, no LIST and
     no screen, a Qt module missing or of another build; the messages say
     which
  2  an unknown option, a SHEET that begins with '-' or an argument after
     SHEET: nothing was done
)";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A returned status ends the run with that status at once; no status lets it go on.
    if (auto status = platform::shell::answerOptions(args, "lumatag", usage, std::cout, std::cerr))
        return *status;
    platform::shell::prepareHeapForLargeLists();
    // The console is made outside the try so the catch below can still show the error through it.
    // It writes on standard error under the name lumatag.
    platform::ui::ConsoleUi console(std::cerr, "lumatag");
    try {
        // A screen that is named but cannot be reached is as none: said once,
        // before Qt, which would end the program there in words of its own.
        const platform::shell::ScreenCheck screen = platform::shell::checkScreen();
        if (!screen.unreachable.empty())
            std::cerr << "lumatag: " << screen.unreachable
                      << " cannot be reached: lumatag runs as without a screen.\n";
        // A module that is not of this build is refused before anything is
        // made in the data folder.
        const app::CommandLine commandLine = app::parseCommandLine(args, fs::current_path());
        // parts stays null without a screen, and that null is the only test below that chooses
        // between the windowed and the console run.
        const auto* parts = screen.available
                                ? static_cast<const QtParts*>(platform::shell::openProgramModule(
                                      qtModule, commandLine.listPath))
                                : nullptr;
        const fs::path dataDir = app::findDataDir();
        // On Linux, /proc/self/exe names the running program's own file, so the program folder
        // follows the executable wherever it is started from.
        const fs::path programDir = app::findProgramDir(fs::path("/proc/self/exe"));
        const app::SeedReport seeded = app::initDataDir(programDir, dataDir);
        if (seeded.firstRun) {
            std::cerr << "lumatag: first run: copied " << seeded.copied.size()
                      << " default files into " << dataDir.string() << '\n';
        }
        // The windows show what was put back, in a box that is said here.
        if (parts) return parts->screenMain(argc, argv, commandLine, dataDir, programDir, seeded);
        // Without windows, what the seeding put back is told through the console.
        platform::ui::tellStartNews(seeded.putBack, false, console, std::cerr, "lumatag");

        // Nobody can agree to an installed value here: a damaged line stops the run.
        app::Settings settings = app::loadSettingsAndTables(
            dataDir, {console, platform::ui::DamagedLines::Stop, programDir});
        platform::ui::tellLayoutUpdates(settings.updates, console, std::cerr, "lumatag");
        std::cerr << "lumatag " << app::versionLine() << ": settings loaded from "
                  << dataDir.string() << '\n';
        // Settings are loaded first, so a damaged settings file ends the run before this
        // missing-list message can appear.
        if (!commandLine.hasArguments()) {
            std::cerr << "lumatag: no screen to show the main window on; give a list to add "
                         "barcodes to it without one: lumatag LIST NOWARN\n";
            return 1;
        }
        // From here, a run that stops says so on standard error with "nothing was barcoded", as
        // the windowed run does when started on a list.
        console.tellRunOn({&std::cerr, "lumatag", "nothing was barcoded"});
        // Barcodes go into the list itself, for this run only.
        settings.setInMemoryOnly(2, "0");
        // Exit status 0 only when the road reports the barcodes done; any other end gives 1.
        return app::runAddBarcodesRoad(console, settings, commandLine).done ? 0 : 1;
    } catch (const platform::UserError& e) {
        console.show(e);
        return 1;
    }
}
