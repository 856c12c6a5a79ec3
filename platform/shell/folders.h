#pragma once
#include <filesystem>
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

}  // namespace platform::shell
