#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/text/errors.h"

namespace platform::text {

// What tells one file from another and from itself after a change: a file put
// in its place has another inode, a file written in place another size or time.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file a name leads to now (links followed).
FileIdentity identityOf(const std::filesystem::path& path);

// The list on disk is no longer the file this run read: nothing was written.
class ListChanged : public UserError {
  public:
    using UserError::UserError;
};

// Another program held the list longer than this run would wait.
class ListBusy : public UserError {
  public:
    using UserError::UserError;
};

// Who holds a list and what it does with it, for the messages: "zalvort",
// "sorting", "Sort it again."
struct ListHolder {
    std::string program;
    std::string doing;
    std::string again;
};

// An exclusive advisory hold on a list file, from reading it to putting the new
// one in place, so that two programs never undo each other's work. The hold is
// on the file the name leads to when the hold is taken: a file replaced while
// this run waited is opened again by its name and held anew, so the run reads
// what the other one wrote. The descriptor is closed on exec: no child keeps
// the hold. The hold ends with the object or with the process.
class ListLock {
  public:
    // Waits for the hold, at most `patience`; then throws ListBusy. A file that
    // cannot be opened is a UserError naming it.
    // `mayBeMissing`: a file that does not exist yet (a separate result file)
    // is held as missing, and must still be missing before it is written.
    static ListLock hold(const std::filesystem::path& path, ListHolder holder,
                         bool mayBeMissing = false,
                         std::chrono::milliseconds patience = std::chrono::minutes(2));

    ListLock(ListLock&& other) noexcept;
    ListLock& operator=(ListLock&& other) noexcept;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

    const std::filesystem::path& path() const { return path_; }
    const FileIdentity& identity() const { return identity_; }
    // Throws ListChanged when the file the name leads to is no longer the one
    // held, with the size and time it had when the hold was taken.
    void checkUnchanged() const;
    // checkUnchanged as the last step before a writer replaces the list.
    std::function<void()> beforeReplace() const {
        return [this] { checkUnchanged(); };
    }

  private:
    ListLock(std::filesystem::path path, ListHolder holder, int fd, FileIdentity identity)
        : path_(std::move(path)), holder_(std::move(holder)), fd_(fd), identity_(identity) {}
    std::filesystem::path path_;
    ListHolder holder_;
    int fd_ = -1;
    FileIdentity identity_;
};

// In a child just forked from `parent`: the child is killed when the parent
// ends, however it ends, so that no child goes on working on the parent's
// files or keeps the holds it shares with it.
void endWithParent(pid_t parent);

// Waits for an exclusive flock on an open descriptor, at most `patience`;
// false when the time ran out. Throws UserError on any other failure, naming
// `what`.
bool waitForFlock(int fd, std::chrono::milliseconds patience, const std::string& what);

}  // namespace platform::text
