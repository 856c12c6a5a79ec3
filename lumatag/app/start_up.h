#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/folder_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/setting_lines.h"

// Start-up of lumatag: its data folder with the settings files prefs.dat and
// fonts.dat, their upgrade from older layouts, and the command line.
namespace lumatag::app {

using platform::text::TextList;

inline constexpr const char* versionText = "3.4.2";
inline constexpr const char* releaseDate = "10/20/11";

// "Version 3.4.2 - Updated 10/20/11", as the splash and About box show it.
std::string versionLine();

// The installed defaults: <prefix>/share/lumatag beside an installed program,
// else the source tree's data/lumatag (a program run from the build tree).
std::filesystem::path findProgramDir(const std::filesystem::path& executable);
// lumatag's data folder: $LUMATAG_HOME, else $XDG_DATA_HOME/lumatag, else
// ~/.local/share/lumatag.
std::filesystem::path findDataDir();

// What seeding did, for the run to tell the user.
struct SeedReport {
    bool firstRun = false;
    std::vector<std::string> copied;  // file names copied into the data folder
    // One message for each settings file of an already seeded folder that had
    // gone missing and was put back, naming it and what it means for the run.
    std::vector<std::string> putBack;
};

// A data folder without fonts.dat or prefs.dat is seeded from the installed
// defaults: a folder holding neither is a first run, which also receives the
// sample list; a file missing beside the other is put back on its own and
// named. fonts.dat is written last, so a run killed while seeding leaves a
// folder the next run seeds again. The user's prefs.dat is never overwritten
// (it holds the next serial number, and a serial must never be used twice),
// nor a sample.txt of theirs. Throws UserError when the folder cannot be made
// or the defaults are missing.
SeedReport initDataDir(const std::filesystem::path& programDir,
                       const std::filesystem::path& dataDir);

// The settings lists every part of lumatag reads.
struct Settings {
    std::filesystem::path dataDir;
    TextList prefsList;
    TextList fontsList;
    // Lines of prefsList set in memory only, with the value prefs.dat holds.
    std::map<std::size_t, std::string> memoryOnly;
    // What loading did to files of an older layout, for the run to say.
    std::vector<platform::ui::LayoutUpdate> updates;

    std::filesystem::path prefsPath() const { return dataDir / "prefs.dat"; }
    std::filesystem::path fontsPath() const { return dataDir / "fonts.dat"; }

    // Sets a line for this run only: saving prefs.dat keeps the file's value.
    void setInMemoryOnly(std::size_t line, std::string value);
    // A person chose the line's value: it is saved from now on.
    void chosenByUser(std::size_t line) { memoryOnly.erase(line); }

    // prefs.dat is shared by every run of the folder, and line 10 is the next
    // serial number another run may have advanced since this one loaded it:
    // a save never writes the list loaded at start-up back whole. It reads
    // the file as it is now and puts in only `lines` from prefsList (a line
    // set in memory only keeps the file's value).
    //
    // Waits for the hold of the data folder first (holdDataFolder); false,
    // with nothing written, when the person gave up the wait.
    bool savePrefs(platform::ui::Ui& ui, const std::vector<std::size_t>& lines) const;
    // The same for a caller that already holds the data folder.
    void putPrefsLines(const std::vector<std::size_t>& lines) const;
    // Line `line` of prefs.dat as the file holds it now; prefsList's where
    // the file lacks it.
    std::string storedPrefsLine(std::size_t line) const;
};

// Waits for the hold on lumatag's data folder, which one run has from reading
// a line of prefs.dat to writing it back: two runs must never read the same
// next serial number, nor one put back a number the other advanced. The wait
// goes through the Ui, so a window keeps painting and offers a Cancel;
// nothing when the person gave up waiting, a UserError after two minutes.
std::optional<platform::text::FolderLock> holdDataFolder(platform::ui::Ui& ui,
                                                         const std::filesystem::path& folder);

inline constexpr std::size_t prefsLineCount = 22;

// Brings a prefs.dat of an older layout (fewer than 22 lines) up to date in the
// list: missing lines added, the Intelligent Mail lines 9 to 19 set to their
// defaults except a next serial (line 10) of digits, and in the oldest layout
// (fewer than 19 lines) the first settings moved one line down. Returns what it
// changed, `written` when it changed anything (and the file must be saved).
platform::ui::LayoutUpdate upgradePrefs(TextList& prefsList);

// How loading meets a damaged settings line: `who` Stop (a keyword run) ends
// the run with a UserError naming it; with Ask the person may go on with the
// installed value from `programDir` for this run.
struct SettingsCheck {
    platform::ui::Ui& ui;
    platform::ui::DamagedLines who;
    std::filesystem::path programDir;
};

// Builds the Intelligent Mail character tables, loads prefs.dat (upgrading and
// saving an older layout at once) and fonts.dat (a 7-line file gets line 7
// "0", in memory only), and keeps what either upgrade did in `updates`. Every
// line is checked against what it may hold, and a file of fewer than 19 lines
// counts as the oldest layout only when it holds that layout's values. A
// prefs.dat of 19 to 21 lines whose lines all fit the current layout is of
// that layout: the lines it lacks at its end are read empty where their steps
// let them be (said, not written) and named as missing otherwise. A damaged
// line is settled through `check` before anything is written. Each call reads
// the files again.
Settings loadSettingsAndTables(const std::filesystem::path& dataDir, const SettingsCheck& check);

// The command line after the program name.
struct CommandLine {
    std::vector<std::string> args;  // as given, argument 1 made absolute
    std::string listPath;           // argument 1, absolute; "" when none
    std::string keyword;            // argument 2 upper-cased when NOSTOP, IDATA or NOWARN
    std::string tableName;          // argument 3, only with a keyword

    bool hasArguments() const { return !args.empty(); }
    // NOSTOP: the guessed fields are used without the field identification
    // dialog, and the road's closing message is not shown.
    bool noStop() const { return keyword == "NOSTOP"; }
    // Argument 3 names the Excel sheet with NOSTOP and IDATA, not with NOWARN.
    std::string sheetName() const { return keyword == "NOWARN" ? "" : tableName; }
    // Argument 3 names the Access table with every keyword.
    const std::string& accessTableName() const { return tableName; }
};
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::filesystem::path& currentDir);

}  // namespace lumatag::app
