#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace platform::shell {

// Starts a program with its arguments and does not wait for it. The arguments
// go to the program as they are; no shell reads them. Returns false when the
// program could not be started.
bool startDetached(const std::vector<std::string>& argv);

// Opens a document, folder or URL with the desktop's program for it
// (xdg-open). Returns false when xdg-open is missing or says within
// `verdictWait` that it failed; an opener still busy then counts as opened.
bool openDocument(const std::string& target,
                  std::chrono::milliseconds verdictWait = std::chrono::seconds(3));

// How a program run to its end went.
struct RunResult {
    bool started = false;
    bool timedOut = false;    // killed when its time ran out
    int exitStatus = -1;      // -1 when it ended by a signal or was not started
    std::string errorOutput;  // what it wrote to its standard error (at most 64 KB)
};

// Runs a program with its arguments (no shell reads them) and waits for it, at
// most `timeout`; a program still running then is killed.
RunResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace platform::shell
