#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell {

// The folder of a program's installed data: <prefix>/share/<program> beside an
// installed program when it holds `marker`, else the source tree's `sourceData`
// folder (a program run from the build tree).
std::filesystem::path installedDataDir(const std::filesystem::path& executable,
                                       std::string_view program, std::string_view marker,
                                       const std::filesystem::path& sourceData);

// A program's own folder in the user's data: $<overrideVariable> when set, else
// $XDG_DATA_HOME/<program>, else ~/.local/share/<program>.
std::filesystem::path userDataDir(const char* overrideVariable, std::string_view program);

// A program's command line after its name, as both programs read it: argument
// 1 a list path, made absolute against `currentDir` (the current folder is
// never changed); argument 2 a keyword (IDATA, NOSTOP or NOWARN, any letter
// case), upper-cased; argument 3 a sheet or table name, kept only after a
// keyword.
struct Arguments {
    std::vector<std::string> args;  // as given, argument 1 made absolute
    std::string listPath;
    std::string keyword;
    std::string third;
};
Arguments parseArguments(const std::vector<std::string>& args,
                         const std::filesystem::path& currentDir);

// Whether a command-line argument reads as an option: it begins with '-'.
// Neither program takes such an argument as a list or a sheet or table name.
bool readsAsOption(std::string_view arg);

// Neither program takes options; the command line is looked at for them before
// anything else, with a screen or without. --help or -h anywhere writes
// `usage` to `out` and gives 0, and nothing else is done; any other argument
// that begins with '-', the sheet or table name after a keyword included, is
// refused (never opened as a list) with `usage` on `err` and gives 2, and so
// is a fourth argument. Nothing when the run goes on.
std::optional<int> answerOptions(const std::vector<std::string>& args, std::string_view program,
                                 std::string_view usage, std::ostream& out, std::ostream& err);

}  // namespace platform::shell
