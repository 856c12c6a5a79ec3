#pragma once
#include <filesystem>

#include "lumatag/app/start_up.h"

namespace lumatag {

// What the program's Qt module (lumatag_qt.so, beside the program) gives it: a
// run without a screen never opens it.
struct QtParts {
    // The program with its windows, once the command line is read and the data
    // folder filled.
    int (*screenMain)(int argc, char** argv, const app::CommandLine& commandLine,
                      const std::filesystem::path& dataDir,
                      const std::filesystem::path& programDir);
};

inline constexpr const char* qtModuleFile = "lumatag_qt.so";
// The module's `extern "C" const QtParts* lumatagQtParts()`.
inline constexpr const char* qtPartsEntry = "lumatagQtParts";

}  // namespace lumatag
