#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::print {

// Writes `bytes` as a new file in `folder` (made when missing) and returns its
// name: `stem` + `extension`, or, where a file of that name is there already,
// `stem`-2, -3 ... A name is taken only by making its file, never after a look
// at the folder, so no two writers, of this program or another, ever write one
// file, however their work overlaps.
//
// The file is written whole before it takes its name (writeFileUnderFreeName;
// `namelessFirst` false, for tests, writes it as a working copy), except on a
// file system without links, where it is made under its name and written
// there. Throws UserError, saying that no file was made, when anything fails;
// what it made is then removed.
std::filesystem::path writeNewFile(const std::filesystem::path& folder, const std::string& stem,
                                   std::string_view extension, std::string_view bytes,
                                   bool namelessFirst = true);

// Where a printout is written: its folder, and the name writeNewFile takes
// there (numbered apart from a file already there, so nothing another program
// saved is ever written over).
struct PrintoutName {
    std::filesystem::path folder;
    std::string stem;
    std::string extension;
};

// The name of a printout of `reportName`. With no file named by the person,
// it goes to `printoutsDir` by report, then `stamp` (its date and time). A file
// named is where it goes, ".pdf" added when the name has no extension; when
// the run prints several reports, each report's name is added to the name
// ("Mailing.pdf" gives "Mailing - Postage Statement.pdf").
PrintoutName printoutName(const std::filesystem::path& printoutsDir,
                          const std::filesystem::path& namedFile, std::string_view reportName,
                          bool severalReports, std::string_view stamp);

}  // namespace platform::print
