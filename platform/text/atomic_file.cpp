#include "platform/text/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/errors.h"
#include "platform/text/list_lock.h"
#include "platform/text/working_copy.h"

namespace platform::text {

namespace fs = std::filesystem;

bool userMayWrite(const fs::path& path) {
    if (::geteuid() == 0) {
        struct stat st;
        return ::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) != 0;
    }
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

namespace {

// The new file under construction. Whatever way the write ends, nothing of it
// stays behind unless it was renamed over the target or linked to a name.
class NewFile {
  public:
    // `mode` is asked for, and the umask takes from it as from any new file.
    NewFile(const fs::path& target, mode_t mode, bool namelessFirst = true) : target_(target) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        // A nameless file is named through /proc; without it, or on a file
        // system that has no nameless files, a unique name does.
        if (namelessFirst && ::access("/proc/self/fd", X_OK) == 0) {
            fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd_ >= 0) return;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                error_ = errno;
                return;
            }
        }
        for (int attempt = 0;; ++attempt) {
            fs::path name = workingCopyName(target_, ".new");
            fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (fd_ >= 0) {
                named_ = name;
                return;
            }
            if (errno != EEXIST || attempt > 100) {
                error_ = errno;
                return;
            }
        }
    }
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!named_.empty()) ::unlink(named_.c_str());
    }

    // The file made under `name` itself, where no file has it (EEXIST
    // otherwise, in error()): for file systems that can neither make a file
    // nameless nor link one, the name is taken by making the file. Until
    // kept, it is removed with this object.
    static std::unique_ptr<NewFile> exactlyAs(const fs::path& name, mode_t mode) {
        std::unique_ptr<NewFile> file(new NewFile(name));
        file->fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (file->fd_ < 0)
            file->error_ = errno;
        else
            file->named_ = name;
        return file;
    }

    // Flushes and closes a file made by exactlyAs and keeps it under its name;
    // the errno, or 0.
    int keep() {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) return errno;
        named_.clear();
        syncFolder();
        return 0;
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }

    // Writes all of `bytes` and flushes them; the errno of the step that
    // failed, or 0.
    int write(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return ::fsync(fd_) == 0 ? 0 : errno;
    }

    // Gives the whole, flushed file the name `name` as well, where no file
    // has it: a link is refused for a name that is taken (EEXIST), so taking
    // it is one step. The errno, or 0.
    int linkAs(const fs::path& name) const {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        const int linked = named_.empty() ? ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                                     AT_SYMLINK_FOLLOW)
                                          : ::link(named_.c_str(), name.c_str());
        if (linked != 0) return errno;
        syncFolder();
        return 0;
    }

    // Flushes, closes and puts the file in the target's place (putInPlace);
    // the errno of the step that failed, or 0.
    int replaceTarget(const ReplaceGuard& beforeReplace) {
        if (::fsync(fd_) != 0) return errno;
        if (named_.empty()) {
            // A nameless file gets a name only now that it is whole.
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            for (int attempt = 0; named_.empty(); ++attempt) {
                fs::path name = workingCopyName(target_, ".new");
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                    0) {
                    named_ = name;
                } else if (errno != EEXIST || attempt > 100) {
                    return errno;
                }
            }
        }
        int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) return errno;
        // From here the file is putInPlace's, whichever way it ends.
        const fs::path made = std::exchange(named_, fs::path());
        if (const int error = putInPlace(made, target_, beforeReplace)) return error;
        syncFolder();
        return 0;
    }

  private:
    explicit NewFile(const fs::path& target) : target_(target) {}

    // The rename is on the disk only once the folder is.
    void syncFolder() const {
        const fs::path folder =
            target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return;
        ::fsync(dir);
        ::close(dir);
    }

    fs::path target_;
    fs::path named_;  // the file's name while it has one of its own
    int fd_ = -1;
    int error_ = 0;
};

// What a new file asks for; the umask takes its part, as for any file made.
constexpr mode_t newFileMode = 0666;

// What a failed write left: the file it was to replace, or nothing at all.
std::string whatWasLeft(bool replacing) {
    return replacing ? "The file was left as it was." : "No file was made.";
}

[[noreturn]] void fail(const fs::path& path, int error, bool replacing) {
    throw UserError("Cannot write the file " + path.string() + ": " + whyNotWritten(error, path) +
                    ". " + whatWasLeft(replacing));
}

}  // namespace

std::string whyNotWritten(int error, const fs::path& file) {
    if (error != ENOSPC && error != EDQUOT) return std::strerror(error);
    std::error_code ec;
    fs::path folder = fs::absolute(folderOf(file), ec);
    if (ec) folder = folderOf(file);
    const std::string disk = "the disk that holds the folder " + folder.lexically_normal().string();
    return error == ENOSPC
               ? "there is no space left on " + disk
               : "there is no space left for you on " + disk + " (your disk quota is used up)";
}

namespace {

// Reads the new file back through its descriptor's name and compares.
bool readsBackAs(int fd, std::string_view bytes) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int in = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string back;
    back.resize(bytes.size() + 1);
    std::size_t got = 0;
    while (got < back.size()) {
        ssize_t n = ::read(in, back.data() + got, back.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(in);
    return got == bytes.size() && std::string_view(back.data(), got) == bytes;
}

void writeWhole(const fs::path& target, std::string_view bytes, bool readBack,
                const ReplaceGuard& beforeReplace);

}  // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes,
                         const ReplaceGuard& beforeReplace) {
    writeWhole(target, bytes, false, beforeReplace);
}

void writeFileAtomicallyReadBack(const fs::path& target, std::string_view bytes,
                                 const ReplaceGuard& beforeReplace) {
    writeWhole(target, bytes, true, beforeReplace);
}

namespace {

void writeWhole(const fs::path& target, std::string_view bytes, bool readBack,
                const ReplaceGuard& beforeReplace) {
    std::error_code ec;
    fs::path path = fs::is_symlink(target, ec) ? fs::weakly_canonical(target, ec) : target;
    if (ec) path = target;

    struct stat existing;
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    if (replacing) {
        if (!userMayWrite(path)) {
            throw UserError("The file " + path.string() +
                            " is read-only for you, so it was left as it was.");
        }
    }

    removeDeadWorkingCopies(path);
    NewFile file(path, newFileMode);
    if (file.fd() < 0) {
        const fs::path folder =
            path.parent_path().empty() ? fs::current_path(ec) : path.parent_path();
        throw UserError("No new file can be made in the folder " + folder.string() + ": " +
                        whyNotWritten(file.error(), path) + ". " +
                        (replacing ? "The file " + path.filename().string() + " was left as it was."
                                   : std::string("No file was made.")));
    }
    if (const int error = file.write(bytes)) fail(path, error, replacing);
    if (replacing) {
        if (const int error = takeOwnerGroupAndMode(file.fd(), existing))
            fail(path, error, replacing);
    }
    if (readBack && !readsBackAs(file.fd(), bytes)) {
        throw UserError("The new " + path.filename().string() +
                        " did not read back as it was written. " + whatWasLeft(replacing));
    }
    if (int error = file.replaceTarget(beforeReplace)) fail(path, error, replacing);
}

}  // namespace

namespace {

int renamed(const fs::path& from, const fs::path& to, unsigned flags) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

// Whether renameat2 failed for want of the flag asked, not for the names.
bool flagRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The file a name leads to, by its identity on the disk; nothing when the
// name is free.
struct NamedFile {
    dev_t device;
    ino_t inode;
    bool operator==(const NamedFile&) const = default;
};
std::optional<NamedFile> fileAt(const fs::path& name) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return std::nullopt;
    return NamedFile{st.st_dev, st.st_ino};
}

// A descriptor closed with its scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// What the program wrote, as it stood before it took the target's name. An
// edit made into it in place keeps its identity, and may keep its size, and
// its time too within one tick of the clock: only its bytes tell, so they are
// summed up as well.
struct Written {
    NamedFile file;
    off_t size = 0;
    timespec modified{};
    std::uint64_t digest = 0;
};

// A digest of the bytes of the open file `fd` from its start, eight bytes a
// step; nothing when it cannot be read. The buffer is filled whole before it
// is summed, so that a short read never moves where a step begins.
std::optional<std::uint64_t> digestOf(int fd) {
    constexpr std::uint64_t prime = 0x100000001b3;
    std::uint64_t digest = 0xcbf29ce484222325;
    std::array<char, 1 << 16> buffer;
    for (off_t at = 0;;) {
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t got = ::pread(fd, buffer.data() + filled, buffer.size() - filled,
                                        at + static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return std::nullopt;
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        std::size_t i = 0;
        for (; i + 8 <= filled; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, buffer.data() + i, 8);
            digest = (digest ^ word) * prime;
            digest ^= digest >> 29;
        }
        for (; i < filled; ++i) digest = (digest ^ static_cast<unsigned char>(buffer[i])) * prime;
        if (filled < buffer.size()) return digest;
        at += static_cast<off_t>(filled);
    }
}

}  // namespace

std::optional<std::uint64_t> digestOfFile(const fs::path& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) return std::nullopt;
    return digestOf(file.fd());
}

namespace {

// `written` as the open file `fd` stands now; false when it cannot be read.
bool describe(int fd, Written& written) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    const std::optional<std::uint64_t> digest = digestOf(fd);
    if (!digest) return false;
    written = {{st.st_dev, st.st_ino}, st.st_size, st.st_mtim, *digest};
    return true;
}

// Whether the open file `fd` still holds exactly what was written.
bool holdsWhatWasWritten(int fd, const Written& written) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    if (NamedFile{st.st_dev, st.st_ino} != written.file || st.st_size != written.size ||
        st.st_mtim.tv_sec != written.modified.tv_sec ||
        st.st_mtim.tv_nsec != written.modified.tv_nsec)
        return false;
    return digestOf(fd) == written.digest;
}

// Names are tried in turn only while the earlier ones are taken; a folder
// holding this many of one kind is not worth going on with.
constexpr int mostNames = 10000;

// Whether a link failed because the file system has none (FAT, exFAT, many
// SMB mounts), not because of the name.
bool linksRefused(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The names a file kept beside `target` takes, in turn: "LIST (kept).txt",
// "LIST (kept 2).txt" and so on, so that it opens as the list does.
fs::path keptName(const fs::path& target, int number) {
    const std::string mark = number == 1 ? " (kept)" : " (kept " + std::to_string(number) + ")";
    return folderOf(target) / (target.stem().string() + mark + target.extension().string());
}

void syncFolderOf(const fs::path& file) {
    const int dir = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Gives the file under `made` a name the person can find beside `target`:
// a working name is hidden, and the next save takes it for what a killed
// run left. The target's own name while no file has it (`targetFirst`),
// else the first kept name free, taken by a link or a rename that refuses a
// taken name. The name the file has now: `made` where none could be taken,
// marked then so that no cleanup takes it for a dead run's copy.
fs::path keepBeside(const fs::path& made, const fs::path& target, bool targetFirst) {
    if (targetFirst && !fileAt(target) && renamed(made, target, RENAME_NOREPLACE) == 0) {
        syncFolderOf(target);
        return target;
    }
    for (int number = 1; number <= mostNames; ++number) {
        const fs::path name = keptName(target, number);
        int error = ::link(made.c_str(), name.c_str()) == 0 ? 0 : errno;
        if (error == 0) {
            ::unlink(made.c_str());
        } else if (error != EEXIST) {
            // A link may fail where a rename does not (no links on this file
            // system, too many links to the file).
            error = renamed(made, name, RENAME_NOREPLACE);
        }
        if (error == 0) {
            syncFolderOf(target);
            return name;
        }
        if (error != EEXIST) break;
    }
    markKept(made);
    return made;
}

// Where a kept file is, in words: its name, and of a file left under a
// working name, that it is hidden and whether a later run may take it for
// a dead run's copy.
std::string keptAt(const fs::path& kept) {
    if (!isWorkingCopyName(kept)) return kept.string();
    return kept.string() + (markedKept(kept)
                                ? " (a hidden name that no later run removes)"
                                : " (a hidden name: move it before the next run, which may take it "
                                  "for a copy a stopped run left)");
}

// The file that left the target's name for the new one, another program's
// changed version, could not go back to it. `newAtName`: the target holds
// the run's new file; otherwise no file has its name.
// What stands at the list's name when a change cannot be put back.
enum class AtName { ours, earlierSave, none };

[[noreturn]] void notPutBack(const fs::path& made, const fs::path& target, int error,
                             AtName atName) {
    const std::string list = target.filename().string();
    const fs::path kept = keepBeside(made, target, false);
    std::string where;
    switch (atName) {
        case AtName::ours:
            where = list +
                    " holds the new version with this run's results, and the changed one is "
                    "kept as " +
                    keptAt(kept) + ".";
            break;
        case AtName::earlierSave:
            // It saved again meanwhile: the exchange back had put its first
            // change back and was taking out that one for its last.
            where = list +
                    " holds the version another program saved before its last one, and "
                    "its last one is kept as " +
                    keptAt(kept) + ".";
            break;
        case AtName::none:
            where =
                "it is kept as " + keptAt(kept) + ", and no file has the name " + list + " now.";
            break;
    }
    throw ChangeNotPutBack(list +
                               " was changed by another program at the moment it was to be "
                               "replaced, and its changed version could not be put back (" +
                               std::strerror(error) + "): " + where,
                           kept);
}

// A file the exchange back kept: the program's own new file, which another
// program wrote into while it stood at the target's name, or a version of
// the target another program saved before its last one.
struct Kept {
    fs::path name;
    bool ours;
};

// What the run says of the files kept, after its message.
std::string keptInWords(const std::vector<Kept>& kept, const fs::path& target) {
    const std::string list = target.filename().string();
    std::string words;
    for (const Kept& file : kept) {
        if (!words.empty()) words += " ";
        words += file.ours ? "Another program also wrote into the new " + list +
                                 " while it stood at that name for a moment; that file, with "
                                 "what it wrote, is kept as " +
                                 keptAt(file.name) + "."
                           : "The version of " + list +
                                 " another program saved before its last one is kept as " +
                                 keptAt(file.name) + ".";
    }
    return words;
}

// The program's own file, under `made` again after the exchange back, is
// removed only while it holds exactly what was written, looked at just before
// the unlink: what another program wrote into it in place while it stood at
// the target's name is kept beside the target instead.
std::optional<Kept> dropOwnFile(const fs::path& made, const fs::path& target, const Written& ours) {
    const Descriptor file(::open(made.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.fd() >= 0 && holdsWhatWasWritten(file.fd(), ours)) {
        ::unlink(made.c_str());
        return std::nullopt;
    }
    if (!fileAt(made)) return std::nullopt;
    return Kept{keepBeside(made, target, true), true};
}

// After an exchange the guard refused: `made` holds the file that left the
// target's name, and the name holds `ours`, the new file, unless another
// program has saved over it since. Only our own file makes way: the file that
// left goes back while the name still holds ours, and ours, once it is under
// `made`, is removed while it holds what was written. A save another program
// made at the name stays there, and the file that left is kept beside it,
// since it is not ours to remove. The files kept.
std::vector<Kept> exchangeBack(const fs::path& made, const fs::path& target, const Written& ours) {
    auto keepLeaving = [&] { return std::vector<Kept>{{keepBeside(made, target, true), false}}; };
    // What the name must hold for the next exchange to take out only what
    // belongs there: ours, or after a save that came between a look and an
    // exchange, that save, which goes straight back.
    NamedFile expected = ours.file;
    for (int round = 0; round < 100; ++round) {
        const std::optional<NamedFile> atName = fileAt(target);
        const std::optional<NamedFile> leaving = fileAt(made);
        if (!leaving) return {};
        if (!atName) {
            // The name was removed: the file that left takes it only while it
            // is still free.
            const int error = renamed(made, target, RENAME_NOREPLACE);
            if (error == 0) return {};
            if (error == EEXIST) return keepLeaving();
            notPutBack(made, target, error, AtName::none);
        }
        if (*atName != expected) return keepLeaving();
        if (const int error = renamed(made, target, RENAME_EXCHANGE)) {
            if (error == ENOENT) continue;
            notPutBack(made, target, error,
                       expected == ours.file ? AtName::ours : AtName::earlierSave);
        }
        // A save by rename can come between the look and the exchange: what
        // the exchange took out must be what was looked at.
        const std::optional<NamedFile> takenOut = fileAt(made);
        if (takenOut == expected) {
            if (expected != ours.file) return keepLeaving();
            if (std::optional<Kept> kept = dropOwnFile(made, target, ours)) return {*kept};
            return {};
        }
        expected = *leaving;
    }
    return fileAt(made) ? keepLeaving() : std::vector<Kept>{};
}

// Throws the error being handled again, followed by `more`.
[[noreturn]] void rethrowSaying(const std::string& more) {
    try {
        throw;
    } catch (const ListChanged& e) {
        throw e.keeping(more);
    } catch (const UserError& e) {
        throw UserError(e.what() + (" " + more), e.beep());
    }
}

}  // namespace

int putInPlace(const fs::path& made, const fs::path& target, const ReplaceGuard& guard) {
    auto dropMade = [&](int error) {
        ::unlink(made.c_str());
        return error;
    };
    auto plainRename = [&] {
        return std::rename(made.c_str(), target.c_str()) == 0 ? 0 : dropMade(errno);
    };
    if (!guard) return plainRename();
    Written ours;
    {
        const Descriptor file(::open(made.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (file.fd() < 0 || !describe(file.fd(), ours)) return dropMade(errno);
    }
    // Each time the target is found missing, or found there after all, the
    // guard looks at it again before the next try.
    bool missing = false;
    for (int attempt = 0;; ++attempt) {
        try {
            guard(target);
        } catch (...) {
            dropMade(0);
            throw;
        }
        int error = 0;
        if (!missing) {
            error = renamed(made, target, RENAME_EXCHANGE);
            if (error == 0) {
                // `made` names the file that left: it must be the one read,
                // not one changed since the guard's look at it.
                try {
                    guard.left(made);
                } catch (...) {
                    const std::vector<Kept> kept = exchangeBack(made, target, ours);
                    if (kept.empty()) throw;
                    rethrowSaying(keptInWords(kept, target));
                }
                return dropMade(0);
            }
            if (error == ENOENT && attempt < 4) {
                missing = true;
                continue;
            }
        } else {
            // No file to exchange with: the new one takes the name only
            // while no other file has it.
            error = renamed(made, target, RENAME_NOREPLACE);
            if (error == 0) return 0;
            if (error == EEXIST && attempt < 4) {
                missing = false;
                continue;
            }
        }
        return flagRefused(error) ? plainRename() : dropMade(error);
    }
}

int takeOwnerGroupAndMode(int fd, const struct stat& old) {
    // Owner and group where the system lets us (the superuser's saves); the
    // group alone where only that is allowed (a member of the file's group).
    // A change of owner clears some mode bits, so the mode is set afterwards.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

namespace {

// Where no file can be linked to its name, the first free name from `number`
// on is taken by making the file under it exclusively; it is written there
// whole, and removed if that fails, so it still overwrites no other.
fs::path writeUnderFreeNameDirectly(const std::function<fs::path(int)>& nameOf, int number,
                                    std::string_view bytes) {
    for (;; ++number) {
        const fs::path name = nameOf(number);
        const std::unique_ptr<NewFile> file = NewFile::exactlyAs(name, newFileMode);
        if (file->fd() < 0) {
            if (file->error() != EEXIST || number >= mostNames) fail(name, file->error(), false);
            continue;
        }
        if (const int error = file->write(bytes)) fail(name, error, false);
        if (const int error = file->keep()) fail(name, error, false);
        return name;
    }
}

}  // namespace

fs::path writeFileUnderFreeName(const std::function<fs::path(int)>& nameOf, std::string_view bytes,
                                bool namelessFirst) {
    const fs::path first = nameOf(1);
    removeDeadWorkingCopiesIn(folderOf(first));
    NewFile file(first, newFileMode, namelessFirst);
    if (file.fd() < 0) fail(first, file.error(), false);
    if (const int error = file.write(bytes)) fail(first, error, false);
    for (int number = 1;; ++number) {
        const fs::path name = number == 1 ? first : nameOf(number);
        const int error = file.linkAs(name);
        if (error == 0) return name;
        if (linksRefused(error)) return writeUnderFreeNameDirectly(nameOf, number, bytes);
        if (error != EEXIST || number >= mostNames) fail(name, error, false);
    }
}

}  // namespace platform::text
