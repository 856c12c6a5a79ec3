#pragma once
#include <filesystem>
#include <string_view>

namespace platform::text {

// A name beside `file` for a working copy of it made by this process:
// ".NAME.zv<pid>-<random><suffix>". Every writer names its copies this way, so
// that the copies a killed run left can be told from those of a run still
// working, whichever writer made them.
std::filesystem::path workingCopyName(const std::filesystem::path& file,
                                      std::string_view suffix = "");

// Whether `file` is named as a working copy (of any file, by any process).
bool isWorkingCopyName(const std::filesystem::path& file);

// The folder `file` lies in; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Marks `copy`, a file under a working copy's name that is kept for the person
// (another program's version that could take no name of its own), so that no
// cleanup removes it, whatever process made the name. False where the file
// system cannot hold the mark.
bool markKept(const std::filesystem::path& copy);
// Whether `copy` bears that mark.
bool markedKept(const std::filesystem::path& copy);

// Removes every working copy of `file` whose process is gone (including what a
// library made from the copy's name, such as its own temporary file), but one
// marked kept.
void removeDeadWorkingCopies(const std::filesystem::path& file);

// Removes every working copy in `folder` whose process is gone, whatever file
// it was a copy of: for a folder of the program's own (the printouts), where a
// killed run's copy belongs to a file no later run will write under that name.
// A copy marked kept stays.
void removeDeadWorkingCopiesIn(const std::filesystem::path& folder);

}  // namespace platform::text
