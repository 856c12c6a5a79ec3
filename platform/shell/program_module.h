#pragma once
#include <filesystem>
#include <string>

#include "platform/shell/build_identity.h"

namespace platform::shell {

// A program keeps its windows, its printing and everything else that needs Qt
// in a module beside it, opened only when a run needs them: a run without a
// screen that prints nothing starts without the 50-odd libraries Qt brings.
//
// Program and module hand each other C++ objects, laid out by the compiler of
// the build that made them, so a program calls into no module but the one of
// its own build. The module exports one object, laid out alike in every build,
// that says which build made it; the program reads it before any call.
struct ModuleEntry {
    const char* build;     // ZV_BUILD_IDENTITY of the module's build
    int interfaceVersion;  // of the table `parts` points to
    const void* parts;     // the program's own table of functions
};

// What a program looks for beside itself.
struct ProgramModule {
    const char* program;   // the program's name, for its messages
    const char* file;      // "zalvort_qt.so"
    const char* entry;     // the name of the module's ModuleEntry
    int interfaceVersion;  // of the table the program was built with
    const char* work;      // what a run does to its list: "sorted"
};

// Opens the module from the folder of the running program (once; later calls
// find it open) and returns its table of functions. Throws UserError naming
// the program and the module's path when the module is missing, is no module,
// has no entry of that name, is cut short, or comes from another build or
// interface version. A run given a list opens the module before it reads the
// list; `list` names it, and a refusal then says that the list was left as it
// was and nothing was done to it.
const void* openProgramModule(const ProgramModule& module, const std::string& list = "");

// What is missing from a shared object of this machine's kind that is shorter
// than its own headers say ("it holds 4096 bytes; its headers reach to byte
// 6184248"), "" when the file is whole or no such object (the loader refuses
// those by itself). The loader maps what the headers give without looking at
// the file's size, and the first touch past its end kills the program.
std::string moduleCutShort(const std::filesystem::path& file);

}  // namespace platform::shell
