// Another program edits a file at the last moment before a new one takes its
// place, and a file system that cannot exchange two names. While
// ZV_EDIT_BEFORE_REPLACE is set, each renameat2 that is to put a file in
// another's place atomically (RENAME_EXCHANGE, RENAME_NOREPLACE) first appends
// the variable's bytes to the file under the new name, making it where there
// is none. While ZV_REFUSE_EXCHANGE is set, such a renameat2 fails with
// EINVAL, as on a file system without it. While ZV_SAVE_BEFORE_EXCHANGE is
// "N:bytes", another program saves those bytes by rename under the second
// name of the N-th exchange (RENAME_EXCHANGE) from then on, just before it;
// each exchange counts N down. ZV_EDIT_BEFORE_EXCHANGE, "N:bytes" too, has
// another program write those bytes over the start of the file under that
// name in place instead (the file keeps its identity). ZV_MOVE_AFTER_EXCHANGE,
// "N:", has another program move the file under that name away just after
// the N-th exchange, to that name with ".moved" added. ZV_FAIL_EXCHANGE, "N:",
// makes the N-th exchange from then on fail with an input/output error, before
// anything else happens at it. While ZV_FAIL_KEPT is set, a link or a rename
// to a name holding " (kept" fails with an input/output error. Everything else
// goes to the kernel.
// Linked into a test program it stands in for the C library's renameat2
// there; built as a module it is preloaded into a program the test starts.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Counts an exchange down in the setting `name` ("N:bytes"): true, with the
// bytes, at the exchange it names.
bool exchangeCountedDown(const char* name, std::string& bytes) {
    const char* setting = std::getenv(name);
    if (!setting) return false;
    char* rest = nullptr;
    const long count = std::strtol(setting, &rest, 10);
    if (count <= 0 || *rest != ':') return false;
    bytes = rest + 1;
    ::setenv(name, (std::to_string(count - 1) + ":" + bytes).c_str(), 1);
    return count == 1;
}

// At the exchange ZV_SAVE_BEFORE_EXCHANGE names, saves its bytes at `to` as
// an editor does: a whole new file renamed over the name. False when that
// save failed.
bool saveByRenameBeforeExchange(int toFolder, const char* to) {
    std::string bytes;
    if (!exchangeCountedDown("ZV_SAVE_BEFORE_EXCHANGE", bytes)) return true;
    const std::string saved = std::string(to) + ".other-save";
    const int fd =
        ::openat(toFolder, saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool whole =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return whole && ::renameat(toFolder, saved.c_str(), toFolder, to) == 0;
}

// At the exchange ZV_EDIT_BEFORE_EXCHANGE names, writes its bytes over the
// start of the file at `to`, in place, within the same tick of the file
// system's clock as the file's last change: its time stays as it was. False
// when that write failed.
bool editInPlaceBeforeExchange(int toFolder, const char* to) {
    std::string bytes;
    if (!exchangeCountedDown("ZV_EDIT_BEFORE_EXCHANGE", bytes)) return true;
    const int fd = ::openat(toFolder, to, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat before {};
    bool done = ::fstat(fd, &before) == 0 &&
                ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    done = done && ::futimens(fd, times) == 0;
    ::close(fd);
    return done;
}

// Whether a link or rename to `to` fails as ZV_FAIL_KEPT asks.
bool keptNameRefused(const char* to) {
    return std::getenv("ZV_FAIL_KEPT") && std::strstr(to, " (kept") != nullptr;
}

}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
    if (keptNameRefused(to)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
    std::string unused;
    if (((flags & RENAME_EXCHANGE) != 0 && exchangeCountedDown("ZV_FAIL_EXCHANGE", unused)) ||
        keptNameRefused(to)) {
        errno = EIO;
        return -1;
    }
    if ((flags & (RENAME_EXCHANGE | RENAME_NOREPLACE)) != 0) {
        if (std::getenv("ZV_REFUSE_EXCHANGE")) {
            errno = EINVAL;
            return -1;
        }
        if (const char* bytes = std::getenv("ZV_EDIT_BEFORE_REPLACE")) {
            const int fd = ::openat(toFolder, to, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                const std::size_t size = std::strlen(bytes);
                const bool whole = ::write(fd, bytes, size) == static_cast<ssize_t>(size);
                ::close(fd);
                if (!whole) {
                    errno = EIO;
                    return -1;
                }
            }
        }
    }
    if ((flags & RENAME_EXCHANGE) != 0 &&
        (!saveByRenameBeforeExchange(toFolder, to) || !editInPlaceBeforeExchange(toFolder, to))) {
        errno = EIO;
        return -1;
    }
    const bool moveAfter =
        (flags & RENAME_EXCHANGE) != 0 && exchangeCountedDown("ZV_MOVE_AFTER_EXCHANGE", unused);
    const int done =
        static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
    if (done == 0 && moveAfter &&
        ::renameat(toFolder, to, toFolder, (std::string(to) + ".moved").c_str()) != 0) {
        errno = EIO;
        return -1;
    }
    return done;
}
