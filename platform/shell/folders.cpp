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

Arguments parseArguments(const std::vector<std::string>& args,
                         const std::filesystem::path& currentDir) {
    Arguments line;
    line.args = args;
    if (!args.empty() && !args[0].empty()) {
        std::filesystem::path list(args[0]);
        if (list.is_relative()) list = currentDir / list;
        line.listPath = list.lexically_normal().string();
        line.args[0] = line.listPath;
    }
    if (args.size() >= 2) {
        std::string word = args[1];
        for (char& c : word)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (word == "IDATA" || word == "NOSTOP" || word == "NOWARN") {
            line.keyword = word;
            if (args.size() >= 3) line.third = args[2];
        }
    }
    return line;
}

}  // namespace platform::shell
