#include "platform/shell/program_module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/text/errors.h"

namespace platform::shell {

namespace fs = std::filesystem;

const void* openProgramModule(const ProgramModule& module) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    const fs::path path = (error ? fs::path() : executable.parent_path()) / module.file;
    const std::string program = module.program;
    auto refuse = [&](const std::string& why) {
        return UserError(program + " cannot show its windows or print: its Qt module " +
                         path.string() + " " + why);
    };
    const std::string reinstall = " Install " + program + " and its module from one build.";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw refuse("cannot be opened (" + std::string(why ? why : "no reason given") + ")." +
                     reinstall);
    }
    const auto* entry = static_cast<const ModuleEntry*>(dlsym(handle, module.entry));
    if (!entry) {
        throw refuse("has no " + std::string(module.entry) + ": it is not the module of this " +
                     program + "." + reinstall);
    }
    const bool sameBuild = entry->build && std::strcmp(entry->build, ZV_BUILD_IDENTITY) == 0;
    if (!sameBuild || entry->interfaceVersion != module.interfaceVersion || !entry->parts) {
        throw refuse("does not match this " + program + " (the module: build " +
                     std::string(entry->build ? entry->build : "unnamed") + ", interface " +
                     std::to_string(entry->interfaceVersion) + "; the program: build " +
                     ZV_BUILD_IDENTITY + ", interface " + std::to_string(module.interfaceVersion) +
                     ")." + reinstall);
    }
    return entry->parts;
}

}  // namespace platform::shell
