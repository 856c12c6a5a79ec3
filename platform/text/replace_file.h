#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/text/atomic_file.h"

namespace platform::text {

// Refuses, with a UserError naming the file, a file the user may not replace:
// one that is read-only, or that lies in a folder where no file may be made
// (a rename would replace a read-only file all the same, so this is asked
// before any work).
void checkReplaceable(const std::filesystem::path& path);

// The check every run that writes into a list makes before any work, so that
// a list it may not replace is refused before anything is read, printed or
// saved: throws checkReplaceable's UserError, led by what the run cannot do
// (`cannot`: "Zalvort cannot write the sort results into list.txt") and
// followed by "The list was left as it was."
void checkListReplaceable(const std::filesystem::path& list, const std::string& cannot);

// Replaces a file by a copy made beside it: `make` writes the copy (it may start
// from a copy of the original, see copyOriginal), `check` reads the copy back
// and throws when it does not hold what was meant. Only then is the copy, with
// the original's group and mode (takeOwnerGroupAndMode), renamed over the
// original; where there was none, the copy keeps the mode it was made with. Whatever fails, the
// copy is removed, the original stays byte for byte as it was, and a UserError
// says why. A link is followed: the file it names is replaced. The copy is
// named by workingCopyName; copies that killed runs left beside the file are
// removed by the next replacement. `beforeReplace` guards the replacement as
// putInPlace says, and what it throws goes to the caller as it is.
using CopyStep = std::function<void(const std::filesystem::path& copy)>;
void replaceWithCheckedCopy(const std::filesystem::path& path, const CopyStep& make,
                            const CopyStep& check, const ReplaceGuard& beforeReplace = {});

// For `make`: the original's bytes copied to `copy`.
void copyOriginal(const std::filesystem::path& original, const std::filesystem::path& copy);

}  // namespace platform::text
