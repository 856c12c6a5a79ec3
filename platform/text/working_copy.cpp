#include "platform/text/working_copy.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

namespace platform::text {

namespace fs = std::filesystem;

namespace {

std::string copyPrefix(const fs::path& file) {
    return "." + file.filename().string() + ".zv";
}

}  // namespace

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

fs::path workingCopyName(const fs::path& file, std::string_view suffix) {
    static thread_local std::mt19937_64 random(std::random_device{}() ^
                                               static_cast<unsigned>(::getpid()));
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = copyPrefix(file) + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 10; ++i) name += digits[random() % 36];
    name += suffix;
    return file.parent_path() / name;
}

void removeDeadWorkingCopies(const fs::path& file) {
    const std::string prefix = copyPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* after = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &after, 10);
        if (after == name.c_str() + prefix.size() || *after != '-' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

}  // namespace platform::text
