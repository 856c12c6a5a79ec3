#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/text_list.h"

namespace zvtest {

struct ProgramRun {
    int status = -1;
    std::string messages;  // what the program wrote to standard error
};

// Runs a built program as a script would on a machine without a screen, with
// its home folder in `homeVariable`; its standard error is kept beside the home.
// `user`: run as that user id (and group of the same number) instead of the
// caller.
inline ProgramRun runWithoutScreen(const char* program, const char* homeVariable,
                                   const std::filesystem::path& home,
                                   const std::vector<std::string>& args,
                                   std::optional<unsigned> user = std::nullopt) {
    const std::filesystem::path errors = home.parent_path() / (home.filename().string() + ".err");
    pid_t child = ::fork();
    if (child == 0) {
        if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(95);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv(homeVariable, home.c_str(), 1);
        if (!std::freopen(errors.c_str(), "w", stderr)) ::_exit(97);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(96);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.messages = platform::text::readFileBytes(errors);
    return run;
}

}  // namespace zvtest
