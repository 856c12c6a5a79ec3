#pragma once
#include <string_view>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"

// The fields a sort fills in (sort order, tray, group, endorsement) and what
// it writes there: the one test of whether a field of the list holds the
// person's own data, for the opener and the write-back alike.
namespace zalvort::input {

struct FillInRole {
    int RoleColumns::*column;
    bool RoleColumns::*cleared;
    std::string_view name;   // of the field the write-back adds or finds again
    std::string_view value;  // what it writes there, in words
};
inline constexpr FillInRole fillInRoles[] = {
    {&RoleColumns::sortOrderColumn, &RoleColumns::sortOrderCleared, "sort", "sort order number"},
    {&RoleColumns::trayColumn, &RoleColumns::trayCleared, "tray", "tray or sack number"},
    {&RoleColumns::groupColumn, &RoleColumns::groupCleared, "group", "group number"},
    {&RoleColumns::endorsementColumn, &RoleColumns::endorsementCleared, "endorsement",
     "endorsement line"}};

// Whether the write-back writes `value` into the field of `role`: sort order
// numbers (after the column's heading in a sheet), tray and group numbers,
// the endorsement lines of bundles. Lists pad a field with blanks (dBase) or
// blank a cleared one (Excel), so blanks around a value and a blank value
// count for nothing.
bool writtenForRole(int RoleColumns::*role, std::string_view value, std::string_view heading);

// Whether a sheet's first row names its fields rather than holding a record:
// its ZIP cell says "ZIP". The reader rejects that row, and the write-back
// leaves it as it is.
bool sheetHeaderRow(const platform::tables::RecordSource& sheet, const RoleColumns& columns);

// For a sort into the list in which nobody confirmed the guessed roles (a
// keyword run, a run without a screen): a fill-in role the guess gave a field
// keeps it only when every value there is one the write-back writes for the
// role, as after an earlier sort or in an empty field (a text list's sort
// order, which is never written, is left as it is). Otherwise the role is left without a
// field, and the results go where they go for a role the person cleared; it
// is not marked cleared, so that a field an earlier sort added under the
// role's name is still found. Each field is read once. A run without a
// screen is told which fields were left alone.
void keepOnlyFillInFieldsOfOurs(RoleColumns& columns, const platform::tables::RecordSource& list,
                                std::string_view listType, platform::ui::Ui& ui);

}  // namespace zalvort::input
