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
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"

namespace fs = std::filesystem;
using namespace lumatag;

namespace {

constexpr const char* usage = R"(Usage: lumatag [LIST [KEYWORD [SHEET]]]
       lumatag --help (or -h)

lumatag adds an Intelligent Mail or Postnet barcode to every address of a
mailing list, makes single reply-mail barcodes and prints tray and sack tags.

With a screen, lumatag opens its main window; given a LIST without a keyword
or with IDATA, it starts adding barcodes to it after the splash. Without a
screen, or with NOSTOP or NOWARN, it opens no window: it adds them at once and
says on standard error what it did. The barcodes of a LIST given here go into
the list itself (into Barcode.txt, with the reason, when the list cannot take
them). A KEYWORD (any letter case):
  NOSTOP  use the guessed fields without the field identification dialog,
          show no closing message, and let SHEET name an Excel sheet or
          Access table
  IDATA   let SHEET name an Excel sheet or Access table
  NOWARN  let SHEET name an Access table (not an Excel sheet)
SHEET, after a keyword, names the sheet or table to read; without it, or
when the list has none of that name, the program asks (with a screen) or
stops (without one) when the list holds several. A list whose name begins
with '-' is given as ./-NAME.

Home folder (settings, printouts): $LUMATAG_HOME, else $XDG_DATA_HOME/lumatag,
else ~/.local/share/lumatag.

Exit status:
  0  the barcodes were added, or no list was given
  1  they were not: a list that could not be read or written, a busy list,
     a damaged settings file, a cancelled step, a Qt module missing or of
     another build; the messages say which
  2  an unknown option
)";

void tellSeeding(const app::SeedReport& seeded, const fs::path& dataDir) {
    if (seeded.firstRun) {
        std::cerr << "lumatag: first run: copied " << seeded.copied.size() << " default files into "
                  << dataDir.string() << '\n';
    }
    for (const std::string& said : seeded.putBack) std::cerr << "lumatag: " << said << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = platform::shell::answerOptions(args, "lumatag", usage, std::cout, std::cerr))
        return *status;
    platform::shell::prepareHeapForLargeLists();
    platform::ui::ConsoleUi console(std::cerr, "lumatag");
    try {
        // A module that is not of this build is refused before anything is
        // made in the data folder.
        const auto* parts =
            platform::ui::screenAvailable()
                ? static_cast<const QtParts*>(platform::shell::openProgramModule(qtModule))
                : nullptr;
        const app::CommandLine commandLine = app::parseCommandLine(args, fs::current_path());
        // A run that ends by itself has nobody at the screen to answer a box:
        // it runs as without a screen.
        if (parts && (commandLine.keyword == "NOSTOP" || commandLine.keyword == "NOWARN")) {
            parts = nullptr;
            console.setUnattendedReason(commandLine.keyword + " run");
        }
        const fs::path dataDir = app::findDataDir();
        const fs::path programDir = app::findProgramDir(fs::path("/proc/self/exe"));
        const app::SeedReport seeded = app::initDataDir(programDir, dataDir);
        tellSeeding(seeded, dataDir);

        if (parts) return parts->screenMain(argc, argv, commandLine, dataDir, programDir, seeded);

        // Nobody can agree to an installed value here: a damaged line stops the run.
        app::Settings settings = app::loadSettingsAndTables(
            dataDir, {console, platform::ui::DamagedLines::Stop, programDir});
        std::cerr << "lumatag " << app::versionLine() << ": settings loaded from "
                  << dataDir.string() << '\n';
        if (!commandLine.hasArguments()) return 0;
        // Barcodes go into the list itself, for this run only.
        settings.setInMemoryOnly(2, "0");
        return app::runAddBarcodesRoad(console, settings, commandLine).done ? 0 : 1;
    } catch (const platform::UserError& e) {
        console.show(e);
        return 1;
    }
}
