#pragma once
#include <string>
#include <vector>

namespace platform::shell {

// Starts a program with its arguments and does not wait for it. The arguments
// go to the program as they are; no shell reads them. Returns false when the
// program could not be started.
bool startDetached(const std::vector<std::string>& argv);

// Opens a document, folder or URL with the desktop's program for it
// (xdg-open). Returns false when nothing could be started.
bool openDocument(const std::string& target);

}  // namespace platform::shell
