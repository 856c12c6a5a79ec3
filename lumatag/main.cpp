#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "lumatag/app/barcode_road.h"
#include "lumatag/app/start_up.h"
#include "lumatag/qt_parts.h"
#include "platform/shell/large_heap.h"
#include "platform/shell/program_module.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"

namespace fs = std::filesystem;
using namespace lumatag;

namespace {

void tellSeeding(const app::SeedReport& seeded, const fs::path& dataDir) {
    if (seeded.firstRun) {
        std::cerr << "lumatag: first run: copied " << seeded.copied.size() << " default files into "
                  << dataDir.string() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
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
        const fs::path dataDir = app::findDataDir();
        const fs::path programDir = app::findProgramDir(fs::path("/proc/self/exe"));
        tellSeeding(app::initDataDir(programDir, dataDir), dataDir);

        if (parts) return parts->screenMain(argc, argv, commandLine, dataDir, programDir);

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
