// A filesystem mounted read-only or of a few kilobytes, for the failures a
// disk gives; mounting needs root, so tests skip when `mounted` is false.
#pragma once

#include <sys/mount.h>

#include <filesystem>

namespace zvtest {

struct SmallFilesystem {
    std::filesystem::path path;
    bool mounted = false;
    SmallFilesystem(const std::filesystem::path& where, const char* options) : path(where) {
        std::filesystem::create_directories(path);
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;
    void remountReadOnly() const {
        ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
    }
    ~SmallFilesystem() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
};

}  // namespace zvtest
