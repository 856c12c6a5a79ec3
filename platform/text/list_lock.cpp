#include "platform/text/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

namespace platform::text {

namespace fs = std::filesystem;

namespace {

FileIdentity identityFrom(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

}  // namespace

FileIdentity identityOf(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return identityFrom(st);
}

void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
}

bool waitForFlock(int fd, std::chrono::milliseconds patience, const std::string& what) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            throw UserError("Cannot lock " + what + ": " + std::strerror(errno) + ".");
        }
        if (steady_clock::now() >= giveUp) return false;
        // The other holder is a whole run of a program: a short nap between
        // tries costs nothing it would notice.
        std::this_thread::sleep_for(milliseconds(20));
    }
}

ListLock ListLock::hold(const fs::path& path, ListHolder holder, bool mayBeMissing,
                        std::chrono::milliseconds patience) {
    using namespace std::chrono;
    const std::string name = path.filename().string();
    const auto giveUp = steady_clock::now() + patience;
    for (;;) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT && mayBeMissing) return ListLock(path, std::move(holder), -1, {});
            throw UserError("Cannot open the file " + path.string() + ": " + std::strerror(errno) +
                            ".");
        }
        const auto left = duration_cast<milliseconds>(giveUp - steady_clock::now());
        bool held = false;
        try {
            held = waitForFlock(fd, std::max(left, milliseconds(0)), path.string());
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (!held) {
            ::close(fd);
            throw ListBusy(name +
                               " is busy: another program has been writing it for two "
                               "minutes. Try again when it has finished.",
                           Beep::Exclamation);
        }
        // The file held must be the one the name leads to now: the run that
        // held it before may have put a new file in its place.
        struct stat opened;
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            throw UserError("Cannot read the file " + path.string() + ": " + std::strerror(error) +
                            ".");
        }
        const FileIdentity now = identityOf(path);
        if (now.exists && now.device == opened.st_dev && now.inode == opened.st_ino)
            return ListLock(path, std::move(holder), fd, identityFrom(opened));
        ::close(fd);
        if (!now.exists && mayBeMissing) return ListLock(path, std::move(holder), -1, {});
    }
}

ListLock::ListLock(ListLock&& other) noexcept
    : path_(std::move(other.path_)),
      holder_(std::move(other.holder_)),
      fd_(other.fd_),
      identity_(other.identity_) {
    other.fd_ = -1;
}

ListLock& ListLock::operator=(ListLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        holder_ = std::move(other.holder_);
        fd_ = other.fd_;
        identity_ = other.identity_;
        other.fd_ = -1;
    }
    return *this;
}

ListLock::~ListLock() {
    if (fd_ >= 0) ::close(fd_);
}

void ListLock::checkUnchanged() const {
    if (identityOf(path_) == identity_) return;
    throw ListChanged(path_.filename().string() + " was changed by another program while " +
                          holder_.program + " was " + holder_.doing + " it; nothing was written. " +
                          holder_.again,
                      Beep::Exclamation);
}

}  // namespace platform::text
