#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "zalvort/frame/start_up.h"
#include "zalvort/frame/table_registry.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::ui::ConsoleUi console(std::cerr);
    platform::ui::Ui& ui = console;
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
        if (commandLine.keywordRun()) {
            std::cerr << "zalvort: " << commandLine.keyword << " run on " << commandLine.listPath
                      << ": the sort road is not built yet; nothing was read or written.\n";
        }
        return 0;
    } catch (const platform::UserError& e) {
        ui.show(e);
        return 1;
    }
}
