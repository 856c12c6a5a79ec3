#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"

namespace platform::text {

// What tells one file from another and from itself after a change: a file put
// in its place has another inode, a file written in place another size or
// time. A program can set the modification time back; the change time moves
// with every change and no program sets it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file a name leads to now (links followed).
FileIdentity identityOf(const std::filesystem::path& path);

// Another program held the list longer than this run would wait, or the person
// gave up waiting for it (`givenUp`: nothing more to tell them).
class ListBusy : public UserError {
  public:
    ListBusy(const std::string& message, bool givenUp)
        : UserError(message, Beep::Exclamation), givenUp_(givenUp) {}
    bool givenUp() const { return givenUp_; }

  private:
    bool givenUp_;
};

// Who holds a list and what it does with it, for the messages: "zalvort",
// "sorting", "Sort it again."
struct ListHolder {
    std::string program;
    std::string doing;
    std::string again;
};

// The list on disk is no longer the file this run read: nothing was written.
// It names the file and its holder, so a caller that did more than write the
// list can say what was done all the same.
class ListChanged : public UserError {
  public:
    ListChanged(std::string file, ListHolder holder);
    ListChanged(std::string file, ListHolder holder, const std::string& message);
    // The file's name, without its folder.
    const std::string& file() const { return file_; }
    const ListHolder& holder() const { return holder_; }
    // Where files the other program wrote were kept beside the list, in
    // words said after the message ("" when none was); a caller that says
    // the change in words of its own says this too.
    const std::string& kept() const { return kept_; }
    // The same change, its message followed by `kept`.
    ListChanged keeping(const std::string& kept) const;

  private:
    std::string file_;
    ListHolder holder_;
    std::string kept_;
};

// Between two tries for a list another program holds: shows `waiting` (what
// the run waits for, and how long at most), lets a little time pass and says
// whether to try again; false gives the list up.
using ListWait = std::function<bool(const std::string& waiting)>;

// An exclusive advisory hold on a list file, from reading it to putting the new
// one in place, so that two programs never undo each other's work. The hold is
// on the file the name leads to when the hold is taken: a file replaced while
// this run waited is opened again by its name and held anew, so the run reads
// what the other one wrote, whether or not the other still holds the file it
// replaced. The descriptor is closed on exec: no child keeps
// the hold. The hold ends with the object or with the process.
//
// Where the file system refuses locks (some network file systems), the list is
// held by its identity alone: nothing keeps another program out meanwhile, but
// checkUnchanged still refuses to replace a list that changed.
class ListLock {
  public:
    // Waits for the hold, at most `patience`, calling `wait` between tries (a
    // short pause when none is given); then throws ListBusy. A file that
    // cannot be opened is a UserError naming it.
    // `mayBeMissing`: a file that does not exist yet (a separate result file)
    // is held as missing, and must still be missing before it is written.
    static ListLock hold(const std::filesystem::path& path, ListHolder holder,
                         bool mayBeMissing = false,
                         std::chrono::milliseconds patience = std::chrono::minutes(2),
                         const ListWait& wait = {});

    ListLock(ListLock&& other) noexcept;
    ListLock& operator=(ListLock&& other) noexcept;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

    const std::filesystem::path& path() const { return path_; }
    const FileIdentity& identity() const { return identity_; }
    // Why the file system refused the lock ("No locks available"); "" when the
    // list is locked (or missing).
    const std::string& refusal() const { return refusal_; }
    // What the person is told once when the lock was refused: what is not
    // kept out, and what is still checked; "" when the list is locked.
    std::string refusalWarning() const;
    // Throws ListChanged when the file the name leads to is no longer the one
    // held, with the size and times it had when the hold was taken.
    void checkUnchanged() const;
    // The same for the file `file` leads to (the list reached through a link).
    void checkUnchanged(const std::filesystem::path& file) const;
    // For a writer that replaces the list: the file in the list's place must
    // be the one held (see ReplaceGuard). The file that left it in an
    // exchange, whose change time the exchange moved, must be the one held
    // and hold the bytes the file at the list's name held when it was looked
    // at, so an edit in place between that look and the exchange shows.
    ReplaceGuard beforeReplace() const;

  private:
    // The file that left the list's place for a new one, under the name it
    // had to take; `looked` the digest of the list at the last look.
    void checkLeft(const std::filesystem::path& file, std::optional<std::uint64_t> looked) const;
    ListLock(std::filesystem::path path, ListHolder holder, int fd, FileIdentity identity,
             std::string refusal = {})
        : path_(std::move(path)),
          holder_(std::move(holder)),
          fd_(fd),
          identity_(identity),
          refusal_(std::move(refusal)) {}
    std::filesystem::path path_;
    ListHolder holder_;
    int fd_ = -1;
    FileIdentity identity_;
    std::string refusal_;
};

// A list another program changed after it was read fails to open or save in
// whatever way the changed file gives; the change is the cause to tell. Throws
// ListChanged when the list `lock` holds has changed; nothing without a hold.
void throwIfChanged(const ListLock* lock);

// A span of waiting in words, for the messages: "two minutes", "90 seconds".
std::string waitInWords(std::chrono::milliseconds wait);

// In a child just forked from `parent`: the child is killed when the parent
// ends, however it ends, so that no child goes on working on the parent's
// files or keeps the holds it shares with it.
void endWithParent(pid_t parent);

// In a child that runs a library over a file that may be damaged: a crash
// there ends the child by its signal, whatever handler the process had set
// for it (a sanitizer's would make it an exit status), so the parent can
// tell a crash from a reader that gave up.
void crashBySignal();

}  // namespace platform::text
