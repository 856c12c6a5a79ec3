#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text_list.h"

namespace zvtest {

struct ProgramRun {
    int status = -1;
    std::string messages;  // what the program wrote to standard error
    std::string output;    // what it wrote to standard output, when that was kept
};

// How a built program is started for a test.
struct ProgramStart {
    std::vector<std::string> argv;  // the program, then its arguments
    // Variables set for the run; one without a value is removed.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::filesystem::path errors;  // standard error goes into this file
    std::filesystem::path output;  // standard output likewise; "" leaves it ours
    std::filesystem::path folder;  // the working folder; "" leaves it ours
    std::optional<unsigned> user;  // that user id (and group of the same number)
    // With `user`: its groups, the primary group first; empty: the group of
    // the user's number alone. The caller's own groups are never kept.
    std::vector<unsigned> groups = {};
    std::optional<mode_t> umask = std::nullopt;  // the program's umask; unset keeps ours
};

// Runs a built program to its end.
inline ProgramRun runProgram(const ProgramStart& start) {
    pid_t child = ::fork();
    if (child == 0) {
        if (start.user) {
            std::vector<gid_t> groups(start.groups.begin(), start.groups.end());
            if (groups.empty()) groups.push_back(*start.user);
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(groups[0]) != 0 ||
                ::setuid(*start.user) != 0)
                ::_exit(95);
        }
        if (start.umask) ::umask(*start.umask);
        for (const auto& [name, value] : start.environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        if (!std::freopen(start.errors.c_str(), "w", stderr)) ::_exit(97);
        if (!start.output.empty() && !std::freopen(start.output.c_str(), "w", stdout)) ::_exit(97);
        if (!start.folder.empty() && ::chdir(start.folder.c_str()) != 0) ::_exit(98);
        std::vector<char*> argv;
        for (const auto& a : start.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(96);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.messages = platform::text::readFileBytes(start.errors);
    if (!start.output.empty()) run.output = platform::text::readFileBytes(start.output);
    return run;
}

// Runs a built program as a script would on a machine without a screen, with
// its home folder in `homeVariable`; its standard error is kept beside the home.
// `user`: run as that user id (and group of the same number) instead of the
// caller.
inline ProgramRun runWithoutScreen(const char* program, const char* homeVariable,
                                   const std::filesystem::path& home,
                                   const std::vector<std::string>& args,
                                   std::optional<unsigned> user = std::nullopt) {
    ProgramStart start;
    start.argv.push_back(program);
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.environment = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {homeVariable, home.string()}};
    start.errors = home.parent_path() / (home.filename().string() + ".err");
    start.user = user;
    return runProgram(start);
}

}  // namespace zvtest
