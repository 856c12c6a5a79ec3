#pragma once
#include <string>

namespace platform::shell {

// A program keeps its windows, its printing and everything else that needs Qt
// in a module beside it, opened only when a run needs them: a run without a
// screen that prints nothing starts without the 50-odd libraries Qt brings.
//
// Opens `moduleFile` from the folder of the running program (once; later calls
// find it open) and returns the address of its function `entry`. Throws
// UserError naming `program`, the file and the loader's reason when the module
// is missing or has no such function.
void* programModuleEntry(const std::string& program, const std::string& moduleFile,
                         const char* entry);

}  // namespace platform::shell
