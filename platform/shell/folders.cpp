/*
 * Works out where a program's installed and per-user data live, and reads its command line.
 * installedDataDir and userDataDir pick folders from the executable's place and the environment.
 * answerOptions settles help and refused arguments, and parseArguments splits the rest into list
 * path, keyword and third argument.
 */
#include "platform/shell/folders.h"

#include <cstdlib>
#include <ostream>

namespace platform::shell {

namespace fs = std::filesystem;

namespace {

// Argument 2 upper-cased when it is a keyword (any letter case), else "".
std::string keyword(const std::string& arg) {
    // Only ASCII letters are raised, so "nostop" and "NoStop" both give "NOSTOP".
    std::string word = arg;
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word == "IDATA" || word == "NOSTOP" || word == "NOWARN" ? word : "";
}

}  // namespace

fs::path installedDataDir(const fs::path& executable, std::string_view program,
                          std::string_view marker, const fs::path& sourceData) {
    std::error_code ec;
    // Errors go to ec instead of throwing.
    fs::path exeDir = fs::weakly_canonical(executable, ec).parent_path();
    // An executable at /usr/bin/prog gives /usr/share/prog.
    fs::path installed = exeDir.parent_path() / "share" / program;
    if (fs::exists(installed / marker)) return installed;
    // Without the marker and without a source folder, the installed path is still returned.
    return sourceData.empty() ? installed : sourceData;
}

fs::path userDataDir(const char* overrideVariable, std::string_view program) {
    // An empty variable counts as unset, here and for XDG_DATA_HOME and HOME.
    if (const char* own = std::getenv(overrideVariable); own && *own) return fs::path(own);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / program;
    const char* user = std::getenv("HOME");
    // Without HOME the folder lies under the current folder, as ./.local/share/<program>.
    return fs::path(user && *user ? user : ".") / ".local" / "share" / program;
}

Arguments parseArguments(const std::vector<std::string>& args,
                         const std::filesystem::path& currentDir) {
    Arguments line;
    line.args = args;
    // An empty first argument is left as given and listPath stays empty.
    if (!args.empty() && !args[0].empty()) {
        std::filesystem::path list(args[0]);
        if (list.is_relative()) list = currentDir / list;
        // With currentDir /home/a, "../b/list" becomes /home/b/list.
        line.listPath = list.lexically_normal().string();
        line.args[0] = line.listPath;
    }
    if (args.size() >= 2) {
        // The third argument is kept only when the second is a keyword.
        if (std::string word = keyword(args[1]); !word.empty()) {
            line.keyword = word;
            if (args.size() >= 3) line.third = args[2];
        }
    }
    return line;
}

bool readsAsOption(std::string_view arg) {
    return arg.starts_with('-');
}

std::optional<int> answerOptions(const std::vector<std::string>& args, std::string_view program,
                                 std::string_view usage, std::ostream& out, std::ostream& err) {
    // Help is looked for first, so "--help --bogus" still gives 0.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << usage;
            // Gives 0 only when the stream flushed without error.
            return out.flush() ? 0 : 1;
        }
    }
    auto refuse = [&](const std::string& why) {
        err << program << ": " << why << "\n\n" << usage;
        err.flush();
        return 2;
    };
    // Every argument is checked, the list path included.
    for (const std::string& arg : args)
        if (readsAsOption(arg)) return refuse("unknown option " + arg);
    // The list, the keyword and the sheet or table name are all a run takes.
    if (args.size() > 3) return refuse("one argument too many: " + args[3]);
    return std::nullopt;
}

}  // namespace platform::shell
