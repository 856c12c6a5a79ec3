#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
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
    bool refreshed = false;            // the postal data and prices were replaced
    std::vector<std::string> copied;   // file names copied into the tables folder
    std::vector<std::string> backups;  // user files kept as .bak before a refresh
    bool sampleCopied = false;
};

// Fills the working tables folder from the installed defaults. On a first run
// (no asfchrt.dat yet) every table file is copied and the sample list is put in
// the home folder. Later, when line 0 of the working tdchrt.dat differs from
// `version`, the postal files and prices are copied again over the working ones
// (the user's rates.dat and zonechrt.dat are first kept as .bak files); and any
// table file that has gone missing is copied again on its own.
SeedReport seedDataFolder(const Folders& folders, const std::string& version = versionText);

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
