#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "lumatag/app/start_up.h"
#include "lumatag/gui/welcome_dlog.h"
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

// What follows the splash for a list on the command line. Barcodes go into the
// list itself then, in memory only: the saved preference stays as it was.
void startRoad(app::Settings& settings, const app::CommandLine& commandLine) {
    settings.prefsList.set(2, "0");
    std::cerr << "lumatag: adding barcodes to " << commandLine.listPath
              << " is not built yet; nothing was read or written.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::ui::ConsoleUi console(std::cerr);
    try {
        const app::CommandLine commandLine = app::parseCommandLine(args, fs::current_path());
        const fs::path dataDir = app::findDataDir();
        tellSeeding(app::initDataDir(app::findProgramDir(fs::path("/proc/self/exe")), dataDir),
                    dataDir);

        if (!platform::ui::screenAvailable()) {
            app::Settings settings = app::loadSettingsAndTables(dataDir);
            std::cerr << "lumatag " << app::versionLine() << ": settings loaded from "
                      << dataDir.string() << '\n';
            if (commandLine.hasArguments()) startRoad(settings, commandLine);
            return 0;
        }

        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Lumatag"));
        std::optional<app::Settings> settings;
        gui::TWelcomeDlog welcome;
        welcome.onActivate = [&] {
            try {
                settings = app::loadSettingsAndTables(dataDir);
            } catch (const platform::UserError& e) {
                QMessageBox::critical(nullptr, QStringLiteral("Lumatag"),
                                      QString::fromLocal8Bit(e.what()));
                QApplication::exit(1);
            }
        };
        welcome.onTimer = [&] {
            if (settings && commandLine.hasArguments()) startRoad(*settings, commandLine);
            // The main window and its menus come with the address-barcoding road.
            QApplication::quit();
        };
        welcome.Tag = 0;
        welcome.show();
        return application.exec();
    } catch (const platform::UserError& e) {
        console.show(e);
        return 1;
    }
}
