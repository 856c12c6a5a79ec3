#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::output {

// Where a record landed in the presort: its container (tray or sack), bundle and
// zip group, numbered as the sort result numbers them.
struct Placement {
    int record = 0;
    int container = 0;
    int bundle = 0;
    int zipGroup = 0;
};

// Records in presort order: container by container, bundle by bundle, zip group
// by zip group; within a zip group the in-county records first (Periodicals with
// in-county prices), each part in file order. A co-sacked bundle of pieces
// without ZIP+4 takes only those. `eligible` says which records may be placed
// (text lists: those whose line is not empty). Each zip group takes at most its
// pieces; records left over are the caller's to write after the walk.
std::vector<Placement> presortWalk(const presort::SortResult& sortResult,
                                   const input::RecordLists& records,
                                   std::string_view mailCategoryCode, bool inCountyPrices,
                                   const std::vector<bool>& eligible);

// The three values of a placed record, as the list receives them.
struct SortValues {
    std::string tray;         // 5 digits at least
    std::string group;        // 5 digits at least
    std::string endorsement;  // the bundle's line padded with "*" to 25, or ""
};
SortValues sortValues(const presort::SortResult& sortResult, const Placement& placement);
SortValues rejectedValues();
std::string zeroPadded(long long value, int width);
std::string paddedEndorsement(const std::string& labelLine);

// One line of a text list with the sort values put in: where a role column is
// identified its field's value is replaced inside the field's own quoting, the
// other values are added as new fields after the last field the field count
// covers, and whatever the line holds beyond that follows unchanged. Every other
// byte stays as it was.
std::string rewriteLine(std::string_view line, std::string_view listFileType, int fieldCount,
                        const input::RoleColumns& columns, const SortValues& values);
// Whether the write-back could have written every value of the list's
// `column` there for `role`, looked at in one pass over the records (a header
// line or row is no record).
using ColumnScan = std::function<bool(int column, int input::RoleColumns::*role)>;

// The columns an earlier write-back of this program added, found by the names
// it gives them ("sort", "tray", "group", "endorsement", or one of them with a
// number, in any case, blanks around them aside), for the roles `columns`
// leaves without a field: so a sort after a sort rewrites them rather than
// adding them again, also when the Field Identification step had no use for
// the role this time. A column is the person's own, and never taken, when the
// person cleared its role in this run, or when `holdsOnly` finds a value there
// the write-back could not have written. Only the first `fieldCount` fields
// count, and a field that plays another role is never taken.
input::RoleColumns withOwnColumns(const input::RoleColumns& columns,
                                  const std::vector<std::string>& fieldNames,
                                  std::size_t fieldCount, const ColumnScan& holdsOnly);

// The names of the columns a text list gets for the roles `columns` leaves
// without a field, in the order they are added (tray, group, endorsement):
// each the role's own name, unless a field of `fieldNames` has that name in
// any case already.
struct AddedColumn {
    std::string_view base;  // the role's own name
    std::string name;       // the name it gets
    std::string_view what;  // what goes into it, in words
};
std::vector<AddedColumn> addedColumns(const input::RoleColumns& columns,
                                      const std::vector<std::string>& fieldNames);

// The header line of a Merge or Bar list with the names of the values that have
// no column of their own added.
std::string rewriteHeader(std::string_view header, std::string_view listFileType,
                          const std::vector<AddedColumn>& added);

// What the PAVE result file needs of the prices side, by container level,
// container and bundle, or ZIP code; a look-up not given leaves its columns
// blank.
struct PaveLookups {
    std::function<std::string(const std::string& containerLevel)> cinCode;     // "nnn01"
    std::function<std::string(const std::string& containerLevel)> cinVerbage;  // content line
    std::function<std::string(int container, int bundle)> icrate;  // in-county price cell
    std::function<std::string(long long zip)> zoneFinder;
};

// What a list without fields for some of the sort results received, and
// which fields would take the rest.
struct ResultsLeftOut {
    std::string written;  // "the presort order alone was"
    std::string how;      // "its rows put into that order"
    std::string advice;   // "The tray and bundle numbers are on the reports alone: ..."
};

// Everything the write-back reads of the sort just made.
struct WriteBackJob {
    using BarcodingStart = std::function<void(const std::string& listPath)>;
    // What every caller gives; the hooks below keep their defaults unless set.
    WriteBackJob(const presort::SortResult& sortResult, input::RecordLists& records,
                 const input::RoleColumns& columns, input::ListInfo& list,
                 const input::ReadCounters& counters, std::string mailCategoryCode,
                 const TableLists& tables, int fieldCount = 0, bool startedWithArguments = false,
                 std::filesystem::path homeDir = {}, BarcodingStart offerBarcoding = {})
        : sortResult(sortResult),
          records(records),
          columns(columns),
          list(list),
          counters(counters),
          mailCategoryCode(std::move(mailCategoryCode)),
          tables(tables),
          fieldCount(fieldCount),
          startedWithArguments(startedWithArguments),
          homeDir(std::move(homeDir)),
          offerBarcoding(std::move(offerBarcoding)) {}

    const presort::SortResult& sortResult;
    input::RecordLists& records;  // raw lines are used up as records are written
    const input::RoleColumns& columns;
    input::ListInfo& list;
    const input::ReadCounters& counters;
    std::string mailCategoryCode;
    const TableLists& tables;
    int fieldCount = 0;                 // the text list's field count
    bool startedWithArguments = false;  // closing messages only without
    std::filesystem::path homeDir;      // default place of the separate file
    // Starts the barcoding program on the list; given by the caller so that the
    // program is found and started the platform's way.
    BarcodingStart offerBarcoding;
    // Opens a dBase, Access or Excel list for writing; the list's own writer
    // when not given.
    std::function<std::unique_ptr<platform::tables::WritableRecordSource>(const input::ListInfo&)>
        openFieldList;
    PaveLookups pave;
    // Today's date for the PAVE result's header; the clock's when not given.
    std::function<std::tm()> today;
    // Set when the results could not go where the preferences say and went
    // into the separate sort-information file instead.
    bool fellBack = false;
    // The reports of the sort were printed just before (not skipped): the
    // closing message says the pieces will match them.
    bool reportsPrinted = true;
    // The columns a rewritten text list got under another name than their
    // own, because the list had a field of that name.
    std::vector<AddedColumn> renamed;
    // Set when the list had no field for the tray or group numbers.
    std::optional<ResultsLeftOut> leftOut;
};

// The closing messages' sentence after "use that file ... to": the order the
// pieces print in, and the reports they match when some were printed.
std::string printSentence(const WriteBackJob& job);

// The text of a rewritten text list, in presort order, rejected records last;
// the first line of a tab or comma list, rejected for its ZIP, stays first.
// With `fault`, every rewritten line is read back: the first record whose other
// fields would not read as they did, or whose values would not read back, is
// described there ("" when none).
std::string rewrittenList(WriteBackJob& job, std::string* fault = nullptr);
// The separate sort-information file's text: one line per record in file order.
std::string sortInformationText(const WriteBackJob& job);

// Where the sort results went.
struct WriteBackOutcome {
    std::optional<std::filesystem::path> file;  // the file that received them, if any
    bool asked = true;                          // false when they did not go where the settings ask
    std::optional<ResultsLeftOut> leftOut = {};  // what the file could not take
};

// What a run that shows no closing message says of the results that went
// into `outcome.file`: "the sort results were written into PATH", or what a
// list without fields for some of them received and which fields to add.
std::string whereWritten(const WriteBackOutcome& outcome);

// Writes the sort results where prefs.dat line 2 says: into the list itself
// ("0"), into a separate file ("1"), or nowhere. The list is replaced only by a
// whole new file in which every field the run did not mean to change reads as
// it did; otherwise it is left as it was and the separate file is written
// instead, saying why. A list the user may not change is refused before
// anything is written. A failure to write leaves the list as it was and the
// UserError says so.
WriteBackOutcome writeBackSortResults(WriteBackJob& job, platform::ui::Ui& ui);

// The arguments lumatag is started with for a list: an Excel list's sheet
// after IDATA, unless lumatag's command line would refuse its name.
std::vector<std::string> barcodingArguments(const input::ListInfo& list);

}  // namespace zalvort::output
