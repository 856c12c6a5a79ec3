// The folders of a test lie on a file system without hard links or nameless
// files, as FAT, exFAT and many SMB mounts are: while ZV_REFUSE_LINKS is set,
// a nameless file (O_TMPFILE) is refused with EOPNOTSUPP and link/linkat with
// EPERM; everything else goes to the C library. Linked into a test program it
// stands in for the C library's calls there; built as a module it is preloaded
// into a program the test starts.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

bool refusingLinks() {
    return std::getenv("ZV_REFUSE_LINKS") != nullptr;
}

bool namelessOpen(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument is there only for calls that may make a file.
mode_t modeOf(int flags, va_list& rest) {
    return (flags & O_CREAT) || namelessOpen(flags) ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

template <typename Call>
Call nextCall(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (refusingLinks() && namelessOpen(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = nextCall<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (refusingLinks() && namelessOpen(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = nextCall<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (refusingLinks() && namelessOpen(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = nextCall<int (*)(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int link(const char* from, const char* to) noexcept {
    if (refusingLinks()) {
        errno = EPERM;
        return -1;
    }
    static const auto real = nextCall<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (refusingLinks()) {
        errno = EPERM;
        return -1;
    }
    static const auto real = nextCall<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"
