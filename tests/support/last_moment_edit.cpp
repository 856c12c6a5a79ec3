// Another program edits a file at the last moment before a new one takes its
// place, and a file system that cannot exchange two names. While
// ZV_EDIT_BEFORE_REPLACE is set, each renameat2 that is to put a file in
// another's place atomically (RENAME_EXCHANGE, RENAME_NOREPLACE) first appends
// the variable's bytes to the file under the new name, making it where there
// is none. While ZV_REFUSE_EXCHANGE is set, such a renameat2 fails with
// EINVAL, as on a file system without it. While ZV_SAVE_BEFORE_EXCHANGE is
// "N:bytes", another program saves those bytes by rename under the second
// name of the N-th exchange (RENAME_EXCHANGE) from then on, just before it;
// each exchange counts N down. Everything else goes to the kernel.
// Linked into a test program it stands in for the C library's renameat2
// there; built as a module it is preloaded into a program the test starts.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Counts an exchange down in ZV_SAVE_BEFORE_EXCHANGE and, at the one it
// names, saves its bytes at `to` as an editor does: a whole new file renamed
// over the name. False when that save failed.
bool saveByRenameBeforeExchange(int toFolder, const char* to) {
    const char* setting = std::getenv("ZV_SAVE_BEFORE_EXCHANGE");
    if (!setting) return true;
    char* rest = nullptr;
    const long count = std::strtol(setting, &rest, 10);
    if (count <= 0 || *rest != ':') return true;
    const std::string bytes(rest + 1);
    ::setenv("ZV_SAVE_BEFORE_EXCHANGE", (std::to_string(count - 1) + ":" + bytes).c_str(), 1);
    if (count != 1) return true;
    const std::string saved = std::string(to) + ".other-save";
    const int fd =
        ::openat(toFolder, saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool whole =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return whole && ::renameat(toFolder, saved.c_str(), toFolder, to) == 0;
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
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
    if ((flags & RENAME_EXCHANGE) != 0 && !saveByRenameBeforeExchange(toFolder, to)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}
