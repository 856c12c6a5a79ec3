/*
 * Settles which table of an Access database or sheet of an Excel workbook a list is read from.
 * chooseTable decides without the dialog when there is one name, or when a keyword run names one
 * the list holds. Otherwise an interactive Ui fills TTableDlog through FormActivate, runs it, and
 * reads chosenRow and chosenName, which TablesGridDblClick sets. A Ui that is not interactive gets
 * a refusal built by missingTableMessage or severalTablesMessage, and nothing is returned.
 */
#include "zalvort/input/table_picker.h"

#include "platform/text/numbers.h"

namespace zalvort::input {

using platform::text::sameIgnoringCase;

// The wording follows shownKind, which FormActivate sets and severalTablesMessage sets on a copy.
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

namespace {

// For example, A, B and C give "A", "B" and "C" with commas and a final "and"; a single name is
// just quoted, and no names give an empty string.
std::string quotedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text;
}

}  // namespace

std::string missingTableMessage(PickerKind kind, const std::vector<std::string>& names,
                                std::string_view thirdArgument) {
    const bool access = kind == PickerKind::Access;
    std::string text = std::string(access ? "This database holds no table named \""
                                          : "This workbook holds no sheet named \"") +
                       std::string(thirdArgument) + "\".";
    // With no names, the message is only the refusal.
    if (names.empty()) return text;
    text += names.size() == 1 ? (access ? " Its table is " : " Its sheet is ")
                              : (access ? " Its tables are " : " Its sheets are ");
    return text + quotedNames(names) + ": give " +
           (names.size() == 1 ? "that name" : "one of these names") + " after the keyword.";
}

std::string severalTablesMessage(const TTableDlog& picker, PickerKind kind,
                                 const std::vector<std::string>& names) {
    const bool access = kind == PickerKind::Access;
    if (names.empty())
        return access ? "This database holds no table." : "This workbook holds no sheet.";
    // What the picker would have said a keyword run can give instead, with
    // the words of this kind of list.
    TTableDlog shown = picker;
    shown.shownKind = kind;
    std::string instead = shown.commandLineInstead();
    // The first letter is lowered so the sentence continues after the colon: "Give ..." becomes
    // "give ...".
    if (!instead.empty())
        instead[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(instead[0])));
    return std::string(access ? "This database holds several tables, "
                              : "This workbook holds several sheets, ") +
           quotedNames(names) + ": " + instead;
}

std::optional<TableChoice> chooseTable(platform::ui::Ui& ui, TTableDlog& picker, PickerKind kind,
                                       const std::vector<std::string>& names, bool keywordRun,
                                       std::string_view thirdArgument) {
    // A single table or sheet is always read; the note is set only when a third argument is given
    // and differs, ignoring case.
    if (names.size() == 1) {
        TableChoice only{0, names[0], ""};
        if (!thirdArgument.empty() && !sameIgnoringCase(names[0], thirdArgument))
            only.note =
                std::string(kind == PickerKind::Access ? "The database holds one table, \""
                                                       : "The workbook holds one sheet, \"") +
                names[0] + "\": it is read, though the command line names \"" +
                std::string(thirdArgument) + "\".";
        return only;
    }
    // A case-insensitive match keeps the third argument's spelling, not the file's.
    if (keywordRun && !thirdArgument.empty()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (sameIgnoringCase(names[i], thirdArgument))
                return TableChoice{i, std::string(thirdArgument), ""};
    }
    if (!ui.interactive()) {
        // Nobody is there to pick: a run that read another sheet than the one
        // it was given would sort, print and write back data nobody asked for.
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand,
                   keywordRun && !thirdArgument.empty()
                       ? missingTableMessage(kind, names, thirdArgument)
                       : severalTablesMessage(picker, kind, names));
        return std::nullopt;
    }
    picker.FormActivate(kind, names);
    platform::ui::FormResult result = ui.run(picker);
    // Cancel, or closing without a double-clicked name (chosenRow was reset by FormActivate),
    // gives nothing.
    if (result == platform::ui::FormResult::Cancel || !picker.chosenRow) return std::nullopt;
    return TableChoice{*picker.chosenRow, picker.chosenName, ""};
}

}  // namespace zalvort::input
