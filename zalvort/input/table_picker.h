#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace zalvort::input {

// What the picker lists: the tables of an Access database or the sheets of an
// Excel workbook.
enum class PickerKind { Access, Excel };

// The table picker: the model of the "Table Selector" / "Sheet Selector"
// dialog. The view shows `TablesGrid` as a one-column grid and calls
// `TablesGridDblClick` with the row double-clicked, or highlighted when
// Return is pressed; when that returns true it closes with OK. Cancel closes
// it with no choice.
struct TTableDlog : platform::ui::Form {
    std::string_view formType() const override { return "TTableDlog"; }
    std::string title() const override { return Caption; }
    // "Give the sheet's name after the keyword."
    std::string commandLineInstead() const override;

    std::string Caption = "Table Selector";
    // Where a command line names a sheet: a program whose keywords do not all
    // take one says which do ("the keyword NOSTOP or IDATA").
    std::string sheetNameAfter = "the keyword";
    std::string Label1;
    std::string Label2;
    std::vector<std::string> TablesGrid;  // one row per table or sheet name

    // The choice, set by a double-click on a row with a name.
    std::optional<std::size_t> chosenRow;
    std::string chosenName;
    PickerKind shownKind = PickerKind::Access;  // what the picker lists

    // Fills the captions and the grid; a choice of an earlier showing is
    // forgotten, so closing without a choice reads nothing.
    void FormActivate(PickerKind kind, const std::vector<std::string>& names);
    // Takes the row's text as the choice; a row out of the grid or with an
    // empty text does nothing and leaves the picker open (false).
    bool TablesGridDblClick(std::size_t row);
};

// The table or sheet an opening goes on with.
struct TableChoice {
    std::size_t index = 0;
    // The name as the opener keeps it: the name in the file, or in a keyword run
    // the third argument with its letters as typed.
    std::string name;
    // A line for the terminal: the name given on the command line was not the
    // name of the only sheet or table, which is read all the same.
    std::string note;
};

// The refusal of a sheet or table name the list does not hold, with the names
// it does hold.
std::string missingTableMessage(PickerKind kind, const std::vector<std::string>& names,
                                std::string_view thirdArgument);

// The refusal of a list of several sheets or tables where nobody can pick one,
// with the names it holds.
std::string severalTablesMessage(const TTableDlog& picker, PickerKind kind,
                                 const std::vector<std::string>& names);

// Chooses the table or sheet of a list: the only one when there is exactly one
// (whatever name the command line gives, said in the choice's note); in a
// keyword run that names one the list holds, that one, letter case ignored;
// otherwise the one the user picks in the picker. Where nobody can pick (a Ui
// that is not interactive) the list is refused instead, with a message naming
// its sheets or tables. Nothing when the picker is closed without a choice.
std::optional<TableChoice> chooseTable(platform::ui::Ui& ui, TTableDlog& picker, PickerKind kind,
                                       const std::vector<std::string>& names, bool keywordRun,
                                       std::string_view thirdArgument);

}  // namespace zalvort::input
