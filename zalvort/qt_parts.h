#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/print_job.h"
#include "platform/shell/program_module.h"

namespace zalvort {

// What the program's Qt module (zalvort_qt.so, beside the program) gives it.
// The module holds a whole copy of the program for a run with a screen; a run
// without one opens it only to print.
struct QtParts {
    // The program with its windows.
    int (*screenMain)(int argc, char** argv);
    // The printer of a run without a screen: every report becomes a PDF file
    // in `printoutsDir`.
    std::unique_ptr<platform::print::Printer> (*offscreenPrinter)(
        const std::filesystem::path& printoutsDir);
    // The fonts the printer offers for the tags, the stored family among them.
    std::vector<std::string> (*printerFonts)(const std::string& stored);
};

// The module's `extern "C" const platform::shell::ModuleEntry zalvortQtModule`,
// whose parts are a QtParts. The build's token keeps out a module of another
// build folder; the interface version keeps out one made in this folder before
// QtParts, or a type it passes, changed: raise it with such a change.
inline constexpr platform::shell::ProgramModule qtModule{"zalvort", "zalvort_qt.so",
                                                         "zalvortQtModule", 1, "sorted"};

}  // namespace zalvort
