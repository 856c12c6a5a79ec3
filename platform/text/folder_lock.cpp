/*
 * Opens the folder and takes an exclusive flock on it without waiting. The descriptor is kept in a
 * move-only FolderLock, and closing it ends the hold; the destructor closes it, and so does
 * move-assignment before it takes another descriptor.
 */
#include "platform/text/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/text/errors.h"

namespace platform::text {

std::optional<FolderLock> FolderLock::tryLock(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw UserError("Cannot open the folder " + folder.string() + ": " + std::strerror(errno) +
                        ".");
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        // Busy only means another process holds the folder, so the caller gets no hold rather than
        // an error. The descriptor is closed before either way out.
        if (error == EWOULDBLOCK) return std::nullopt;
        throw UserError("Cannot lock the folder " + folder.string() + ": " + std::strerror(error) +
                        ".");
    }
    return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::text
