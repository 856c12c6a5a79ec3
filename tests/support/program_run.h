#pragma once
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

// In a child of the tests: takes on that user id and `groups` (the primary
// group first; empty: the group of the user's number alone), as a run for
// `ProgramStart::user` does. The caller's own groups are never kept.
inline bool becomeUser(unsigned user, const std::vector<unsigned>& groups = {}) {
    std::vector<gid_t> ids(groups.begin(), groups.end());
    if (ids.empty()) ids.push_back(user);
    return ::setgroups(ids.size(), ids.data()) == 0 && ::setgid(ids[0]) == 0 && ::setuid(user) == 0;
}

// What keeps `user` from the files a run needs, each with the access it
// needs (X_OK for a program, R_OK | X_OK for a folder read through): the
// first that user cannot reach, named with the reason; "" when it can reach
// them all. A checkout in a folder closed to others (a clone under a
// `mktemp -d` folder) keeps every other user from its programs.
inline std::string unreachableFor(
    unsigned user, const std::vector<std::pair<std::filesystem::path, int>>& needed) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe to ask a child with";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        int failed[2] = {-1, 0};  // which of `needed`, and why
        if (!becomeUser(user)) {
            failed[1] = errno;
        } else {
            for (std::size_t i = 0; i < needed.size() && failed[1] == 0; ++i) {
                if (::access(needed[i].first.c_str(), needed[i].second) != 0)
                    failed[0] = static_cast<int>(i), failed[1] = errno;
            }
        }
        const bool told = ::write(report[1], failed, sizeof failed) == sizeof failed;
        ::_exit(told ? 0 : 1);
    }
    ::close(report[1]);
    int failed[2] = {-1, 0};
    const bool heard = ::read(report[0], failed, sizeof failed) == sizeof failed;
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string who = "user " + std::to_string(user);
    if (!heard) return "could not learn what " + who + " may reach";
    if (failed[1] == 0) return "";
    if (failed[0] < 0) return "could not become " + who + ": " + std::strerror(failed[1]);
    return who + " cannot reach " + needed[static_cast<std::size_t>(failed[0])].first.string() +
           " (" + std::strerror(failed[1]) + ")";
}

// Starts a built program; finishProgram waits for its end.
inline pid_t spawnProgram(const ProgramStart& start) {
    pid_t child = ::fork();
    if (child == 0) {
        if (start.user && !becomeUser(*start.user, start.groups)) ::_exit(95);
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
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(96);
    }
    return child;
}

// Waits for the end of a program spawnProgram started; `meanwhile`, when
// given, is called about ten times a second while it runs (a person at its
// screen, say).
inline ProgramRun finishProgram(pid_t child, const ProgramStart& start,
                                const std::function<void()>& meanwhile = {}) {
    int status = 0;
    if (meanwhile) {
        while (::waitpid(child, &status, WNOHANG) == 0) {
            meanwhile();
            ::usleep(100'000);
        }
    } else {
        ::waitpid(child, &status, 0);
    }
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.messages = platform::text::readFileBytes(start.errors);
    if (!start.output.empty()) run.output = platform::text::readFileBytes(start.output);
    return run;
}

// A program started for a test, ended with the test whatever happens in it.
struct RunningProgram {
    pid_t pid;
    ~RunningProgram() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// Runs a built program to its end.
inline ProgramRun runProgram(const ProgramStart& start) {
    return finishProgram(spawnProgram(start), start);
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

// One of the two built programs: the name its lines on standard error begin
// with, where it was built, and the variable that names its home folder.
struct Program {
    const char* name;
    const char* binary;
    const char* homeVariable;
};
#if defined(ZALVORT_BIN) && defined(LUMATAG_BIN)
inline const Program zalvort{"zalvort", ZALVORT_BIN, "ZALVORT_HOME"};
inline const Program lumatag{"lumatag", LUMATAG_BIN, "LUMATAG_HOME"};
#endif

inline ProgramRun runWithoutScreen(const Program& p, const std::filesystem::path& home,
                                   const std::vector<std::string>& args) {
    return runWithoutScreen(p.binary, p.homeVariable, home, args);
}

}  // namespace zvtest
