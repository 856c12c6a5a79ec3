#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zalvort {

struct Session;

// The setup steps of the sort wizard and the Settings menu. Each runs its
// dialog filled from its settings file, stores and saves it, and returns 1 for
// Next or OK, -1 for Back and 0 for Cancel. `wizard` is true inside the sort
// wizard. A step not given yet counts as Next with the stored settings.
struct SetupSteps {
    using Step = std::function<int(Session&, bool wizard)>;
    Step mailCategories;        // Mail Categories
    Step mailerInformation;     // Mailer Information
    Step periodicals;           // Periodicals Settings
    Step statementInformation;  // Statement Information
    Step preferences;           // Preferences
    Step tagFonts;              // Tag Style and Fonts (Settings menu only)
};

// The work the commands hand to the other parts of the program. Each is
// wired where the program is put together; one left empty is a part not built
// yet: a menu command says so, and the sort road goes on without it.
struct Services {
    // Opens, identifies and reads the mailing list in the mode "sort" or
    // "verify" into the session's records, counters, list and role columns.
    // Returns the list's file name, or nothing when no list was read.
    std::function<std::optional<std::string>(Session&, std::string_view mode)> openMailingList;
    // Puts the progress picture's reading counters back to the start.
    std::function<void(Session&)> resetReadProgress;
    // Presorts the records into the session's sort result and saves it.
    std::function<void(Session&)> presortMailing;
    // Loads the saved sort result in the mode "complete" or "labels"; returns 1
    // when it was loaded (it reports a missing result itself).
    std::function<int(Session&, std::string_view mode)> loadSortResult;

    // The reports. Each follows the report protocol of the print run.
    std::function<void(Session&)> printStatement;
    std::function<void(Session&, int instructions)> printInstructions;  // 1 or 0 (verification)
    std::function<void(Session&)> printQualReport;
    std::function<void(Session&)> printTags;
    // The reports chosen after a sort.
    std::function<void(Session&)> printAfterSort;
    // Writes the sort results back into the list or a separate file; false
    // when they did not go where the settings ask.
    std::function<bool(Session&)> writeBackSortResults;
    // The postal lists of the Postal Lists menu, by item 0-17.
    std::function<void(Session&, int item)> editPostalList;
    std::function<void(Session&, int item)> printPostalList;
    // The price pages: 0 Standard, 1 First-Class, 2 Periodicals.
    std::function<void(Session&, int page)> editPrices;
    // The About box.
    std::function<void(Session&)> about;
    // The online version check; `warn` shows its warning.
    std::function<void(Session&, bool warn)> versionCheck;
    // The printer set-up dialog of Page Setup; the printer chosen becomes the
    // printer of all later printing.
    std::function<void(Session&)> pageSetup;
    // Opens a help page or document with the desktop's program for it.
    std::function<bool(const std::string& path)> openDocument;
    // A NOWARN run whose list is read: from here on the sort, its reports and
    // the write-back show no box (what a box would say goes to standard
    // error). Not set where nothing is shown anyway.
    std::function<void(Session&)> hushSortRoad;

    SetupSteps setup;
};

}  // namespace zalvort
