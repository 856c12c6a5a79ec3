#pragma once
#include <filesystem>
#include <optional>

namespace platform::text {

// An exclusive hold on a folder for one piece of work, so two runs of a program
// do not share the files they keep there. The hold ends with the object, or
// with the process however it ends.
class FolderLock {
  public:
    // The hold, or nothing when another process has it. Throws UserError when
    // the folder cannot be opened.
    static std::optional<FolderLock> tryLock(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform::text
