#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/progress_picture.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::input {

// Opens an Excel workbook or an Access database: connects ("Access2007"
// becomes "Access"), chooses the sheet or table (the third command-line
// argument in a keyword run, the only one, or the table picker), sets
// listSheetName, listSheetIndex or accessTableName, and returns the chosen
// sheet or table, or nothing when nothing is to be read (after its messages).
using WorkbookOpener = std::function<std::unique_ptr<platform::tables::RecordSource>(
    InputState& state, const std::string& path, const CommandLine& commandLine,
    platform::ui::Ui& ui)>;

inline constexpr std::string_view workbooksLaterMessage =
    "This version of Zalvort cannot open Excel workbooks or Access databases yet. Please save "
    "the mailing list as a comma-delimited text file or a dBase file and open that file instead.";
// The opener of workbooks until they can be read: says so and opens nothing.
std::unique_ptr<platform::tables::RecordSource> workbooksComeLater(InputState& state,
                                                                   const std::string& path,
                                                                   const CommandLine& commandLine,
                                                                   platform::ui::Ui& ui);

// What the opener works with besides the list's own state.
struct InputContext {
    TableLists& tables;
    platform::ui::Ui& ui;
    const CommandLine& commandLine;
    ProgressPicture& progress;
    WorkbookOpener openWorkbook = workbooksComeLater;
    std::filesystem::path homeDir;  // where the open dialog starts before any list was opened
    // The help pages, named by file to a run without a window to click Help in.
    std::filesystem::path helpDir = {};
    // Where a run nobody watches says what it read and left out (readSummary);
    // nowhere when null.
    std::ostream* readReport = nullptr;
};

// The kinds of list the open dialog offers. Linux names are case-sensitive, so
// each extension is offered in both cases.
inline constexpr std::string_view listFileFilter =
    "All Files (*);;Access (*.mdb *.MDB *.accdb *.ACCDB);;Ascii Comma-delimited (*.txt *.TXT);;"
    "Ascii Tab-delimited (*.txt *.TXT);;Ascii Merge (*.txt *.TXT);;"
    "dBase (*.dbf *.DBF *.dbt *.DBT);;Excel (*.xls *.XLS *.xlsx *.XLSX)";

inline constexpr std::string_view limitMessage =
    "You have tried to load more than 100,000 zip codes, exceeding the limit of the program.";
inline constexpr int recordLimit = 100000;
inline constexpr std::string_view idataCheckMessage =
    "Your database file is not set up properly. Please contact your database software vendor for "
    "help.";
// The refusal of a list another program holds (a share that will not give a
// file open elsewhere); every other failure to read says its own reason.
std::string couldNotReadMessage(const std::string& path);

// The messages of the confirmation checks for one pass over the chosen roles,
// in order: checks 1-3 each on its own, then at most one of checks 4-9 when
// none of 1-3 spoke. The verify command needs no county or state, so checks 2
// and 3 do not run for it. `helpDir`, for a run without a window: a message
// that would send the person to the Help button names the help page's file
// in it instead.
std::vector<std::string> confirmationMessages(const RoleColumns& columns, const ListInfo& list,
                                              int records, std::string_view mode,
                                              const TableLists& tables, bool idata,
                                              const std::filesystem::path* helpDir = nullptr);

// The one road by which a mailing list gets into memory: chooses the file (the
// command line, or the open dialog), tells and opens its type, guesses and
// confirms the field roles, checks them, enforces the limit of 100,000 records
// and reads every record into state. `mode` is "sort" or "verify". Returns the
// list's path, or "" when nothing was read.
std::string openMailingList(std::string_view mode, InputState& state, InputContext& context);

}  // namespace zalvort::input
