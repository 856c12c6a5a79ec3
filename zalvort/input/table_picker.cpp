#include "zalvort/input/table_picker.h"

#include "platform/text/numbers.h"

namespace zalvort::input {

using platform::text::sameIgnoringCase;

std::string TTableDlog::commandLineInstead() const {
    return shownKind == PickerKind::Access ? "Give the table's name after the keyword."
                                           : "Give the sheet's name after " + sheetNameAfter + ".";
}

void TTableDlog::FormActivate(PickerKind kind, const std::vector<std::string>& names) {
    shownKind = kind;
    if (kind == PickerKind::Access) {
        Caption = "Table Selector";
        Label1 = "The database you selected has more than one table.";
        Label2 = "Double-click on the table you would like to sort:";
    } else {
        Caption = "Sheet Selector";
        Label1 = "The database you selected has more than one sheet.";
        Label2 = "Double-click on the sheet you would like to sort:";
    }
    TablesGrid = names;
    chosenRow.reset();
    chosenName.clear();
}

bool TTableDlog::TablesGridDblClick(std::size_t row) {
    if (row >= TablesGrid.size() || TablesGrid[row].empty()) return false;
    chosenRow = row;
    chosenName = TablesGrid[row];
    return true;
}

std::string missingTableMessage(PickerKind kind, const std::vector<std::string>& names,
                                std::string_view thirdArgument) {
    const bool access = kind == PickerKind::Access;
    std::string text = std::string(access ? "This database holds no table named \""
                                          : "This workbook holds no sheet named \"") +
                       std::string(thirdArgument) + "\".";
    if (names.empty()) return text;
    text += names.size() == 1 ? (access ? " Its table is " : " Its sheet is ")
                              : (access ? " Its tables are " : " Its sheets are ");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text + ": give " + (names.size() == 1 ? "that name" : "one of these names") +
           " after the keyword.";
}

std::optional<TableChoice> chooseTable(platform::ui::Ui& ui, TTableDlog& picker, PickerKind kind,
                                       const std::vector<std::string>& names, bool keywordRun,
                                       std::string_view thirdArgument) {
    if (keywordRun && !thirdArgument.empty()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (sameIgnoringCase(names[i], thirdArgument))
                return TableChoice{i, std::string(thirdArgument)};
        // A run that reads another sheet than the one it was given would
        // sort, print and write back data nobody asked for.
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand,
                   missingTableMessage(kind, names, thirdArgument));
        return std::nullopt;
    }
    if (names.size() == 1) return TableChoice{0, names[0]};
    if (keywordRun && !ui.interactive()) {
        // Nobody is there to pick; the run needs the name on its command line.
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand,
                   kind == PickerKind::Access
                       ? "This database holds several tables: give the table's name after the "
                         "keyword."
                       : "This workbook holds several sheets: give the sheet's name after the "
                         "keyword.");
        return std::nullopt;
    }
    picker.FormActivate(kind, names);
    platform::ui::FormResult result = ui.run(picker);
    if (result == platform::ui::FormResult::Cancel || !picker.chosenRow) return std::nullopt;
    return TableChoice{*picker.chosenRow, picker.chosenName};
}

}  // namespace zalvort::input
