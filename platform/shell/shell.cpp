#include "platform/shell/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/text/list_lock.h"

extern char** environ;

namespace platform::shell {

namespace {

// Runs `work` in a watcher of its own session, adopted by init at once: a
// go-between child starts the session, forks the watcher and leaves, so
// nothing the watcher starts lingers as our zombie. The watcher's yes or no
// comes back through a pipe; we listen for it at most `wait` (without end when
// none), and a watcher still busy then counts as a yes.
bool askDetached(const std::function<bool()>& work, std::optional<std::chrono::milliseconds> wait) {
    int verdict[2];
    if (pipe2(verdict, O_CLOEXEC) != 0) return false;
    pid_t middle = fork();
    if (middle < 0) {
        close(verdict[0]);
        close(verdict[1]);
        return false;
    }
    if (middle == 0) {
        close(verdict[0]);
        // The watcher lives on without an exec, so close-on-exec closes
        // nothing in it: it keeps only the standard three and its pipe, never
        // a list's lock or a window's socket of ours.
        const unsigned keep = static_cast<unsigned>(verdict[1]);
        if (keep > 3) close_range(3, keep - 1, 0);
        close_range(std::max(keep + 1, 3U), ~0U, 0);
        setsid();
        if (fork() != 0) _exit(0);
        const char ok = work();
        if (write(verdict[1], &ok, 1) != 1) _exit(1);
        _exit(0);
    }
    close(verdict[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pollfd ready{verdict[0], POLLIN, 0};
    const int timeout = wait ? static_cast<int>(wait->count()) : -1;
    int polled = 0;
    while ((polled = poll(&ready, 1, timeout)) < 0 && errno == EINTR) {
    }
    bool yes = true;
    if (polled > 0) {
        char ok = 0;
        yes = read(verdict[0], &ok, 1) == 1 && ok;
    }
    close(verdict[0]);
    return yes;
}

}  // namespace

bool startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return askDetached(
        [&args] {
            pid_t child = 0;
            return posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) == 0;
        },
        std::nullopt);
}

bool openDocument(const std::string& target, std::chrono::milliseconds verdictWait) {
    // xdg-open says by its exit status whether the desktop had a program for
    // the document, but it may also stay as long as the browser it started.
    char* args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    return askDetached(
        [&args] {
            pid_t child = 0;
            if (posix_spawnp(&child, args[0], nullptr, nullptr, args, environ) != 0) return false;
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        },
        verdictWait);
}

}  // namespace platform::shell

namespace platform::shell {

RunResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    RunResult result;
    if (argv.empty()) return result;
    // The program is found before the fork: the child does nothing but set
    // itself up and exec.
    std::string program = argv[0];
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::string all = path ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            std::string candidate = all.substr(start, end - start) + "/" + argv[0];
            if (::access(candidate.c_str(), X_OK) == 0) {
                program = candidate;
                break;
            }
            start = end + 1;
        }
    }
    if (::access(program.c_str(), X_OK) != 0) return result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child == 0) {
        // The helper dies with us: a killed run leaves nothing working on its
        // files. Every descriptor of ours is closed on exec, so it holds no
        // lock of ours either.
        platform::text::endWithParent(parent);
        int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(pipeFds[1], STDERR_FILENO) < 0)
            ::_exit(127);
        ::execve(program.c_str(), args.data(), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    bool open = true;
    int status = 0;
    bool ended = false;
    while (!ended) {
        char buffer[4096];
        while (open) {
            ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                if (result.errorOutput.size() < 65536)
                    result.errorOutput.append(buffer, static_cast<std::size_t>(n));
            } else {
                if (n == 0) open = false;
                break;
            }
        }
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            ended = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            result.timedOut = true;
            ended = true;
        } else {
            ::usleep(5000);
        }
    }
    // What it wrote just before it ended.
    char buffer[4096];
    ssize_t n;
    while (open && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        if (result.errorOutput.size() < 65536)
            result.errorOutput.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

}  // namespace platform::shell
