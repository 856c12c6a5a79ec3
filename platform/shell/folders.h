#pragma once
#include <filesystem>
#include <string_view>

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

}  // namespace platform::shell
