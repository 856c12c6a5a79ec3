#pragma once
#include <filesystem>

#include "lumatag/app/start_up.h"
#include "platform/shell/program_module.h"

namespace lumatag {

// What the program's Qt module (lumatag_qt.so, beside the program) gives it: a
// run without a screen never opens it.
struct QtParts {
    // The program with its windows, once the command line is read and the data
    // folder filled (`seeded` says what was put back into it).
    int (*screenMain)(int argc, char** argv, const app::CommandLine& commandLine,
                      const std::filesystem::path& dataDir, const std::filesystem::path& programDir,
                      const app::SeedReport& seeded);
};

// The module's `extern "C" const platform::shell::ModuleEntry lumatagQtModule`,
// whose parts are a QtParts. The build's token keeps out a module of another
// build folder; the interface version keeps out one made in this folder before
// QtParts, or a type it passes, changed: raise it with such a change.
inline constexpr platform::shell::ProgramModule qtModule{"lumatag", "lumatag_qt.so",
                                                         "lumatagQtModule", 2, "barcoded"};

}  // namespace lumatag
