#include "platform/text/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"

namespace platform::text {

namespace fs = std::filesystem;

namespace {

fs::path linkTarget(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
}

fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The working copies of a file are named after it and after the process that
// made them, so that a copy left by a run that was killed can be told from one
// another run is still making.
std::string copyPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".zv";
}

void removeCopiesOfDeadRuns(const fs::path& path) {
    const std::string prefix = copyPrefix(path);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 6 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

}  // namespace

void checkReplaceable(const fs::path& given) {
    const fs::path path = linkTarget(given);
    const std::string name = path.filename().string();
    std::error_code ec;
    if (fs::exists(path, ec) && !userMayWrite(path)) {
        throw UserError("The file " + name + " is marked read-only or may not be changed.",
                        Beep::Exclamation);
    }
    const fs::path folder = folderOf(path);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw UserError("No file may be written in the folder " + folder.string() + " (" +
                            std::strerror(errno) + "), so " + name + " cannot be replaced.",
                        Beep::Exclamation);
    }
}

void copyOriginal(const fs::path& original, const fs::path& copy) {
    std::error_code ec;
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        throw UserError("Cannot make a working copy of " + original.filename().string() + " (" +
                        ec.message() + ").");
    }
}

void replaceWithCheckedCopy(const fs::path& given, const CopyStep& make, const CopyStep& check) {
    const fs::path path = linkTarget(given);
    removeCopiesOfDeadRuns(path);
    std::random_device rd;
    fs::path copy = folderOf(path) / (copyPrefix(path) + std::to_string(::getpid()) + "-" +
                                      std::to_string(rd()) + ".tmp");
    auto removeCopy = [&] {
        std::error_code ignored;
        fs::remove(copy, ignored);
    };
    auto refuse = [&](const std::string& why) {
        removeCopy();
        throw UserError("Cannot save " + path.filename().string() + ": " + why +
                            " The file was left as it was.",
                        Beep::Exclamation);
    };
    try {
        make(copy);
        check(copy);
    } catch (const std::exception& e) {
        refuse(e.what());
    }
    mode_t mode = 0644;
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
    if (::chmod(copy.c_str(), mode) != 0) refuse(std::strerror(errno));
    // The copy is on the disk before it takes the original's place.
    if (FILE* f = std::fopen(copy.c_str(), "rb")) {
        int failed = ::fsync(fileno(f));
        int error = errno;
        std::fclose(f);
        if (failed != 0) refuse(std::strerror(error));
    } else {
        refuse(std::strerror(errno));
    }
    std::error_code ec;
    fs::rename(copy, path, ec);
    if (ec) refuse(ec.message() + ".");
}

}  // namespace platform::text
