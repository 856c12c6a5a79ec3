// Another program edits a file at the last moment before a new one takes its
// place, and a file system that cannot exchange two names. While
// ZV_EDIT_BEFORE_REPLACE is set, each renameat2 that is to put a file in
// another's place atomically (RENAME_EXCHANGE, RENAME_NOREPLACE) first appends
// the variable's bytes to the file under the new name, making it where there
// is none. While ZV_REFUSE_EXCHANGE is set, such a renameat2 fails with
// EINVAL, as on a file system without it. Everything else goes to the kernel.
// Linked into a test program it stands in for the C library's renameat2
// there; built as a module it is preloaded into a program the test starts.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}
