#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/text/errors.h"

namespace platform::text {

// Whether the person running the program may change the file. The superuser
// passes every permission check, so for it a file that no one may write (mode
// 0444, say) counts as one it may not change either: the mode bits are the
// owner's word that the file is to stay as it is.
bool userMayWrite(const std::filesystem::path& path);

// What a writer asks of the file a new one is to replace: called with the
// name that file has now, it throws (a list changed by another program) when
// that file is not the one the run read, which then stays where it is. Where
// the two are exchanged it looks twice: at the target's name just before, and
// at the file that left, under the working name it took, for which `left` is
// called; the exchange itself gave that file a new change time. A guard made
// of one function looks both times with it.
class ReplaceGuard {
  public:
    using Look = std::function<void(const std::filesystem::path& file)>;
    ReplaceGuard() = default;
    ReplaceGuard(Look look, Look left) : look_(std::move(look)), left_(std::move(left)) {}
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ReplaceGuard> &&
             std::is_invocable_v<const F&, const std::filesystem::path&>) ReplaceGuard(F look)
        : look_(look), left_(std::move(look)) {}

    explicit operator bool() const { return static_cast<bool>(look_); }
    void operator()(const std::filesystem::path& file) const { look_(file); }
    void left(const std::filesystem::path& file) const { left_(file); }

  private:
    Look look_;
    Look left_;
};

// A new file took the target's place, another program had changed the target
// at the last moment, and its changed version could not be put back: the
// target holds what this run wrote (or, where the other program saved again
// meanwhile, the version it saved before its last), and the other version is
// kept beside it (`kept`). Its message says both, in every caller's words alike: it is
// neither "nothing was written" nor a failed write.
class ChangeNotPutBack : public UserError {
  public:
    ChangeNotPutBack(const std::string& message, std::filesystem::path kept)
        : UserError(message, Beep::Exclamation), kept_(std::move(kept)) {}
    const std::filesystem::path& kept() const { return kept_; }

  private:
    std::filesystem::path kept_;
};

// Puts the whole, flushed file `made` (a working copy in `target`'s folder) in
// `target`'s place, the one step every writer replaces a file by. Without a
// guard it is renamed over the target. With one, the file in the target's
// place must be the one the guard expects, and an edit another program makes
// at the last moment is never lost: where the file system can exchange two
// names atomically, the new file and the target are exchanged, the file that
// left is shown to the guard (`left`) under the working name it took, and when
// the guard throws the two are exchanged back, so the other program's version
// stays, and what it threw reaches the caller. The exchange back takes out
// only the new file itself (by its identity), and removes it only while it
// holds exactly what was written: where another program saved over the name
// meanwhile, its save stays, and the file that left is kept beside it; where
// it wrote into the new file in place, that file is kept beside the target
// (at the target's name, where that is free). A kept file is named
// "NAME (kept).ext", "NAME (kept 2).ext" ..., and what the guard threw then
// says where (a ListChanged, kept()); where no such name can be taken, the
// file stays under its working name, marked kept (markKept). Where the
// exchange back itself fails, ChangeNotPutBack is thrown instead. A target
// that is missing is taken only while no file has its name. Where the file
// system has no such exchange, the guard looks at the target just before a
// plain rename. `made` is gone however this ends, unless a kept file could
// take no other name. The errno of a step that failed (the target left as it
// was), or 0.
int putInPlace(const std::filesystem::path& made, const std::filesystem::path& target,
               const ReplaceGuard& guard);

// Why a file could not be made or written, in words for a message that
// names the file: a disk without room for it (ENOSPC), or without room left
// for this user (EDQUOT), is said as a full disk, with the folder the file
// was to go into; any other errno in the system's words.
std::string whyNotWritten(int error, const std::filesystem::path& file);

// Writes bytes to a file so that the file is either the old one or the whole
// new one. The bytes go to a nameless file in the target's folder, which gets a
// working copy's name (workingCopyName) only when complete and flushed, and is
// then renamed over the target; where the file system has no nameless files a
// working copy is written and removed on every failure. Working copies that
// killed runs left beside the target are removed first. The new file keeps the
// mode and group of the one it replaces (takeOwnerGroupAndMode); a file made
// where there was none takes the mode the umask allows. A link is followed, so
// the file it names is replaced. A target the user may not write is
// refused before anything is written; a folder that cannot take a new file is
// named in the error. Throws UserError and leaves the target as it was when
// anything fails.
// `beforeReplace` guards the replacement as putInPlace says.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const ReplaceGuard& beforeReplace = {});

// The same, and the new file is read back before it takes the target's place:
// bytes that do not read back as written leave the target as it was
// (UserError).
void writeFileAtomicallyReadBack(const std::filesystem::path& path, std::string_view bytes,
                                 const ReplaceGuard& beforeReplace = {});

// Writes `bytes` as a new file under the first of the names `nameOf`(1),
// `nameOf`(2) ... (all in one folder) that no file has, and returns that name.
// The file is written whole and flushed before it is linked to a name, and a
// link is refused where the name is taken, so no two writers, of this program
// or another, ever write one file. Written nameless where the file system
// allows it (`namelessFirst`, false for tests), else as a working copy; where
// the file system has no links either, the file is made under the free name
// exclusively and written there. It takes the mode the umask allows. Working
// copies in the folder whose process has ended are removed first, whatever
// file they were for. Throws UserError, saying that no file was made, when
// anything fails, and leaves nothing behind.
std::filesystem::path writeFileUnderFreeName(
    const std::function<std::filesystem::path(int number)>& nameOf, std::string_view bytes,
    bool namelessFirst = true);

// A digest of the bytes of the file `path` leads to, which tells an edit made
// in place that kept the file's size and times; nothing when it cannot be
// read.
std::optional<std::uint64_t> digestOfFile(const std::filesystem::path& path);

// Gives the new file open as `fd`, which is to take the place of the file
// `old` describes, that file's group and mode, and its owner where the system
// allows it (a save by the superuser); otherwise the one who saves owns it, as
// after any save by rename. The errno of a mode that could not be set, or 0.
int takeOwnerGroupAndMode(int fd, const struct stat& old);

}  // namespace platform::text
