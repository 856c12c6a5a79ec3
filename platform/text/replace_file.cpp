#include "platform/text/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text/atomic_file.h"
#include "platform/text/c_file.h"
#include "platform/text/errors.h"
#include "platform/text/working_copy.h"

namespace platform::text {

namespace fs = std::filesystem;

namespace {

fs::path linkTarget(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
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

void checkListReplaceable(const fs::path& list, const std::string& cannot) {
    try {
        checkReplaceable(list);
    } catch (const UserError& e) {
        throw UserError(cannot + ". " + e.what() + " The list was left as it was.", e.beep());
    }
}

namespace {

// Copies the bytes of `from` to a new file `to`; the errno of the step that
// failed, or 0. The library's own copy says a copy cut short by a full disk
// as an input/output error.
int copyBytes(const fs::path& from, const fs::path& to) {
    std::vector<char> buffer(1 << 20);
    const CFile in(std::fopen(from.c_str(), "rbe"));
    if (!in) return errno;
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = 0;
    while (error == 0) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got == 0) {
            if (std::ferror(in.get())) error = errno != 0 ? errno : EIO;
            break;
        }
        for (std::size_t done = 0; done < got && error == 0;) {
            const ssize_t wrote = ::write(fd, buffer.data() + done, got - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0)
                error = errno;
            else
                done += static_cast<std::size_t>(wrote);
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

void copyOriginal(const fs::path& original, const fs::path& copy) {
    if (const int error = copyBytes(original, copy)) {
        throw UserError("Cannot make a working copy of " + original.filename().string() + " (" +
                        whyNotWritten(error, copy) + ").");
    }
}

void replaceWithCheckedCopy(const fs::path& given, const CopyStep& make, const CopyStep& check,
                            const ReplaceGuard& beforeReplace) {
    const fs::path path = linkTarget(given);
    removeDeadWorkingCopies(path);
    const fs::path copy = folderOf(path) / workingCopyName(path, ".tmp").filename();
    std::error_code exists;
    const bool replacing = fs::exists(path, exists);
    auto removeCopy = [&] {
        std::error_code ignored;
        fs::remove(copy, ignored);
    };
    auto refuse = [&](const std::string& why) {
        removeCopy();
        throw UserError("Cannot save " + path.filename().string() + ": " + why +
                            (replacing ? " The file was left as it was." : " No file was made."),
                        Beep::Exclamation);
    };
    try {
        make(copy);
        check(copy);
    } catch (const std::exception& e) {
        refuse(e.what());
    }
    // The copy takes the original's group and mode, whoever made it (a
    // library, the helper); a file made where there was none keeps the mode
    // the umask gave it. It is on the disk before it takes the original's
    // place.
    if (FILE* f = std::fopen(copy.c_str(), "rbe")) {
        struct stat existing;
        int error = 0;
        if (::stat(path.c_str(), &existing) == 0)
            error = takeOwnerGroupAndMode(fileno(f), existing);
        if (error == 0 && ::fsync(fileno(f)) != 0) error = errno;
        std::fclose(f);
        if (error != 0) refuse(whyNotWritten(error, copy) + ".");
    } else {
        refuse(whyNotWritten(errno, copy) + ".");
    }
    // The copy is putInPlace's from here, however it ends.
    if (const int error = putInPlace(copy, path, beforeReplace))
        refuse(whyNotWritten(error, path) + ".");
}

}  // namespace platform::text
