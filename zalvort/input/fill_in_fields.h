#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/tables/record_source.h"
#include "zalvort/input/column_values.h"
#include "zalvort/input/record_lists.h"

// The fields a sort fills in (sort order, tray, group, endorsement) and what
// it writes there: the one test of whether a field of the list holds the
// person's own data, for the opener and the write-back alike.
namespace zalvort::input {

// The widths of what the write-back writes: sort order numbers of six digits
// at least, tray and group numbers of five, endorsement lines padded to 25
// characters. A dBase field must hold them.
inline constexpr int sequenceWidth = 6;
inline constexpr int numberWidth = 5;
inline constexpr int endorsementWidth = 25;

struct FillInRole {
    int RoleColumns::*column;
    bool RoleColumns::*cleared;
    std::string_view name;   // of the field the write-back adds or finds again
    std::string_view value;  // what it writes there, in words
    int width;               // the characters a field needs for it
};
inline constexpr FillInRole fillInRoles[] = {
    {&RoleColumns::sortOrderColumn, &RoleColumns::sortOrderCleared, "sort", "sort order number",
     sequenceWidth},
    {&RoleColumns::trayColumn, &RoleColumns::trayCleared, "tray", "tray or sack number",
     numberWidth},
    {&RoleColumns::groupColumn, &RoleColumns::groupCleared, "group", "group number", numberWidth},
    {&RoleColumns::endorsementColumn, &RoleColumns::endorsementCleared, "endorsement",
     "endorsement line", endorsementWidth}};

// What the write-back writes into the field of `role` of a list of
// `records` records: sort order numbers of six digits (after `sortPrefix`, the
// column's heading in a sheet), tray and group numbers of five (00000 for a
// record it could not place), each no higher than the records; the
// endorsement lines of bundles.
WrittenValues writtenForRole(int RoleColumns::*role, std::size_t records,
                             std::string sortPrefix = {});

// Whether the first record of a list whose first line or row is read as a
// record (a tab or comma list, a sheet) names the fields instead: its ZIP
// field, or its first-5 and last-4 fields joined, says "ZIP" or names the
// field otherwise ("Postal Code") in three letters or more and no digit, which
// no ZIP code has; a state code ("NY") or "N/A" names nothing. `field` gives
// the record's fields by column. It tells only what the write-back leaves as
// it is: the reader counts such a record as any other rejected for its ZIP (a
// sheet's row that says "ZIP" as its header row), and the write-back keeps a
// first record rejected for its ZIP first, names or not.
bool firstRecordNamesFields(const RoleColumns& columns,
                            const std::function<std::string(std::size_t)>& field);

// Whether a sheet's first row names its fields rather than holding a record,
// by the rule above. The write-back leaves that row as it is, on top.
bool sheetHeaderRow(const platform::tables::RecordSource& sheet, const RoleColumns& columns);

// What the write-back puts before the sort order numbers of a sheet whose
// first row names its fields: the heading of their column `field`, blanks
// around it aside.
std::string sheetSortPrefix(const platform::tables::RecordSource& sheet, int field);

// The first record the write-back writes into: 1 in a sheet whose first row
// names its fields, else 0.
std::size_t firstWrittenRecord(const platform::tables::RecordSource& list,
                               std::string_view listType, const RoleColumns& columns);

// What the write-back writes into `field` for `role` in `list` from record
// `first` on (a sheet's sort order numbers follow its heading).
WrittenValues writtenInField(int RoleColumns::*role, const platform::tables::RecordSource& list,
                             std::string_view listType, std::size_t first, int field);

}  // namespace zalvort::input
