#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::shell {

bool startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A go-between child spawns the program and leaves at once, so the program
    // is adopted by init and never lingers as our zombie.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    pid_t middle = fork();
    if (middle < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (middle == 0) {
        close(ready[0]);
        setsid();
        pid_t child = 0;
        char ok = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) == 0;
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    ssize_t got = read(ready[0], &ok, 1);
    close(ready[0]);
    int status = 0;
    waitpid(middle, &status, 0);
    return got == 1 && ok;
}

bool openDocument(const std::string& target) {
    return startDetached({"xdg-open", target});
}

}  // namespace platform::shell
