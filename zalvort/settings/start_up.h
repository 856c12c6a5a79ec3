#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zalvort {

inline constexpr const char* versionText = "8.8.5";
inline constexpr const char* releaseDate = "1/22/12";

// The folders of a run. programTablesDir holds the installed default tables and
// is only read; the home folder holds the working tables, the sample list, the
// saved sort result and the printouts.
struct Folders {
    std::filesystem::path programDir;        // beside the tables: sample.txt, bitmaps, Help
    std::filesystem::path programTablesDir;  // programDir / "tables"
    std::filesystem::path homeDir;           // $ZALVORT_HOME or $XDG_DATA_HOME/zalvort
    std::filesystem::path dataTablesDir;     // homeDir / "tables"
    std::filesystem::path printoutsDir;      // homeDir / "printouts"
};

// The installed data folder: <prefix>/share/zalvort beside an installed program,
// else the source tree's data folder (a program run from the build tree).
std::filesystem::path findProgramDir(const std::filesystem::path& executable);
// The home folder from the environment: $ZALVORT_HOME, else $XDG_DATA_HOME/zalvort,
// else ~/.local/share/zalvort.
std::filesystem::path findHomeDir();
Folders makeFolders(const std::filesystem::path& programDir, const std::filesystem::path& homeDir);

// What seeding did, for the run to tell the user.
struct SeedReport {
    bool firstRun = false;
    bool refreshed = false;           // the postal data and prices were replaced
    std::string replacedVersion;      // line 0 of the working tdchrt.dat a refresh replaced
    std::vector<std::string> copied;  // file names copied into the tables folder
    // The folder that keeps the files a refresh replaced, as they were; empty
    // when nothing was replaced.
    std::filesystem::path keptIn;
    // Files of an already seeded home that had gone missing and were put back
    // from the installed defaults (not on the first run, not by the refresh).
    std::vector<std::string> putBack;
    bool sampleCopied = false;
};

// Fills the working tables folder from the installed defaults. On a first run
// (the home has no seeded mark, nor asfchrt.dat from before the mark) every
// table file is copied and the sample list is put in the home folder, the mark
// last, so a first run cut short is one again.
// Later, when line 0 of the working tdchrt.dat differs from `version`, the
// postal files and prices are copied again over the working ones,
// each replaced file first kept as it was in a new dated folder under the tables
// folder; and any table file that has gone missing is copied again on its own.
SeedReport seedDataFolder(const Folders& folders, const std::string& version = versionText);
// The file in the home folder that marks its tables folder as seeded.
std::filesystem::path seededMarkPath(const Folders& folders);

// What a run says about its seeding, one message a line: the first run's copy,
// the refresh with the folder that keeps what it replaced, and each file put
// back with what it means for the run.
std::vector<std::string> seedMessages(const SeedReport& report, const Folders& folders,
                                      const std::string& version = versionText);

// The permit holder of the installed statement.dat. While line 1 still holds
// it, the statement is printed for the example company.
inline constexpr std::string_view examplePermitHolder = "My Company";
// The statement information window's warning while the permit holder is the
// example's; a keyword run, which shows no window, says it too.
inline constexpr std::string_view demoWarning =
    "Be sure to replace the demo information with the correct information for your company.";

// Copies a text file line by line, so the copy ends its lines with CR LF.
void copyDefaultTable(const Folders& folders, std::string_view name);

// The command line after the program name.
struct CommandLine {
    std::vector<std::string> args;  // as given, argument 1 made absolute
    std::string listPath;           // argument 1, absolute; "" when none
    std::string keyword;            // argument 2 upper-cased when it is a keyword, else ""
    std::string sheetName;          // argument 3, only with a keyword

    bool hasArguments() const { return !args.empty(); }
    bool keywordRun() const { return !keyword.empty(); }
    bool noWarn() const { return keyword == "NOWARN"; }
};
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::filesystem::path& currentDir);

}  // namespace zalvort
