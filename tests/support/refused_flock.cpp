// The lists of a test lie on a file system that refuses locks, as some network
// file systems do, while the home folder does not: while ZV_REFUSE_FLOCK is
// set, flock on a file (not a folder) fails with ENOLCK; everything else goes
// to the kernel. Linked into a test program it stands in for the C library's
// flock there; built as a module it is preloaded into a program the test starts.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int flock(int fd, int operation) noexcept {
    struct stat st;
    if (std::getenv("ZV_REFUSE_FLOCK") && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}
