#include <iostream>
#include <string>
#include <vector>

#include "platform/print/deferred_printer.h"
#include "platform/shell/large_heap.h"
#include "platform/shell/program_module.h"
#include "platform/shell/shell.h"
#include "platform/text/errors.h"
#include "platform/ui/console_ui.h"
#include "zalvort/frame/commands.h"
#include "zalvort/frame/session.h"
#include "zalvort/qt_parts.h"
#include "zalvort/wiring.h"

namespace {

const zalvort::QtParts& qtParts() {
    static const auto* parts =
        static_cast<const zalvort::QtParts*>(platform::shell::openProgramModule(zalvort::qtModule));
    return *parts;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    platform::shell::prepareHeapForLargeLists();
    platform::ui::ConsoleUi console(std::cerr);
    try {
        if (platform::ui::screenAvailable()) return qtParts().screenMain(argc, argv);

        // Without a screen the sort runs without Qt; the printer, which lays out
        // the printed pages on Qt's offscreen platform, comes with the first
        // report printed.
        auto start = zalvort::startProgram(args, console);
        if (!start) return 1;
        platform::print::DeferredPrinter printer(
            [&start] { return qtParts().offscreenPrinter(start->folders.printoutsDir); });
        zalvort::NoPrintingWindow noWindow;
        zalvort::Session session(start->folders, start->commandLine, start->tables, console,
                                 printer, noWindow);
        zalvort::wireParts(session.services, start->site, [](const std::string& stored) {
            return qtParts().printerFonts(stored);
        });
        session.services.openDocument = [](const std::string& path) {
            return platform::shell::openDocument(path);
        };
        zalvort::MainCommands commands(session);
        if (start->commandLine.keywordRun()) {
            commands.runKeyword();
            return commands.exitStatus();
        }
        std::cerr << "zalvort: no screen to show the main window on; give a list and the "
                     "keyword NOSTOP or NOWARN to sort without one.\n";
        return 0;
    } catch (const platform::UserError& e) {
        console.show(e);
        return 1;
    }
}
