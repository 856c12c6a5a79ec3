#include "platform/shell/folders.h"

#include <cstdlib>

namespace platform::shell {

namespace fs = std::filesystem;

fs::path installedDataDir(const fs::path& executable, std::string_view program,
                          std::string_view marker, const fs::path& sourceData) {
    std::error_code ec;
    fs::path exeDir = fs::weakly_canonical(executable, ec).parent_path();
    fs::path installed = exeDir.parent_path() / "share" / program;
    if (fs::exists(installed / marker)) return installed;
    return sourceData.empty() ? installed : sourceData;
}

fs::path userDataDir(const char* overrideVariable, std::string_view program) {
    if (const char* own = std::getenv(overrideVariable); own && *own) return fs::path(own);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / program;
    const char* user = std::getenv("HOME");
    return fs::path(user && *user ? user : ".") / ".local" / "share" / program;
}

}  // namespace platform::shell
