#include "platform/shell/program_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/text/errors.h"

namespace platform::shell {

namespace fs = std::filesystem;

void* programModuleEntry(const std::string& program, const std::string& moduleFile,
                         const char* entry) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    const fs::path path = (error ? fs::path() : executable.parent_path()) / moduleFile;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        throw UserError(program + " cannot show its windows or print: " +
                        std::string(why ? why : path.string()));
    }
    void* address = dlsym(module, entry);
    if (!address) {
        throw UserError(program + " cannot show its windows or print: " + path.string() +
                        " has no " + entry + ".");
    }
    return address;
}

}  // namespace platform::shell
