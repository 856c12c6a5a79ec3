#pragma once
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

// Whether a sheet's first row names its fields rather than holding a record:
// its ZIP cell names the field ("ZIP", "Postal Code"). The reader rejects that
// row, and the write-back leaves it as it is.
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
