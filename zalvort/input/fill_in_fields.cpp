#include "zalvort/input/fill_in_fields.h"

#include <algorithm>
#include <iterator>

#include "platform/text/numbers.h"
#include "zalvort/input/column_values.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

namespace {

// The beginnings of the endorsement lines the presort gives bundles.
constexpr std::string_view labelLineBeginnings[] = {
    "5-DIGIT ",     "SCH 5-DIGIT ", "3-DIGIT ",         "SCH 3-DIGIT ",
    "ALL FOR ADC ", "MIXED ADC ",   "ORIGIN MIXED ADC "};

// A bundle's line as the write-back pads it: "*" in front up to 25
// characters, or a longer line whole.
bool isEndorsementText(std::string_view value) {
    const std::size_t stars = value.find_first_not_of('*');
    if (stars == std::string_view::npos) return false;
    if (stars > 0 ? value.size() != 25 : value.size() < 25) return false;
    const std::string_view line = value.substr(stars);
    return std::any_of(
        std::begin(labelLineBeginnings), std::end(labelLineBeginnings),
        [&](std::string_view b) { return line.size() > b.size() && line.starts_with(b); });
}

}  // namespace

bool writtenForRole(int RoleColumns::*role, std::string_view value, std::string_view heading) {
    value = platform::text::trimmed(value);
    if (value.empty()) return true;
    if (role == &RoleColumns::endorsementColumn) return isEndorsementText(value);
    if (role != &RoleColumns::sortOrderColumn)
        return value.size() >= 5 && platform::text::isDigits(value);
    heading = platform::text::trimmed(heading);
    if (!heading.empty() && value.starts_with(heading)) value.remove_prefix(heading.size());
    return value.size() >= 6 && platform::text::isDigits(value);
}

bool sheetHeaderRow(const platform::tables::RecordSource& sheet, const RoleColumns& columns) {
    const int zip = columns.zipColumn != -1 ? columns.zipColumn : columns.zip5Column;
    if (zip < 0 || !sheet.hasRecord(0)) return false;
    std::string cell = sheet.field(0, static_cast<std::size_t>(zip));
    for (char& c : cell)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return cell.find("ZIP") != std::string::npos;
}

void keepOnlyFillInFieldsOfOurs(RoleColumns& columns, const platform::tables::RecordSource& list,
                                std::string_view listType, platform::ui::Ui& ui) {
    const bool sheet = listType == listType::excel;
    // A sheet's first row is a record unless it names the fields.
    const bool named = !sheet || sheetHeaderRow(list, columns);
    const std::vector<std::string> names = named ? list.fieldNames() : std::vector<std::string>();
    const std::size_t first = sheet && named ? 1 : 0;
    for (const FillInRole& role : fillInRoles) {
        const int column = columns.*role.column;
        // A text list is rewritten in presort order: no sort order number
        // goes into it.
        if (column < 0 || (role.column == &RoleColumns::sortOrderColumn && isAsciiType(listType)))
            continue;
        const auto at = static_cast<std::size_t>(column);
        const std::string_view heading = at < names.size() ? names[at] : std::string_view();
        const auto record = firstRecordFailing(list, at, first, [&](std::string_view value) {
            return writtenForRole(role.column, value, heading);
        });
        if (!record) continue;
        columns.*role.column = -1;
        // A person at the screen sees the list change; a run without one
        // says why the results did not go where the names suggest.
        if (!ui.interactive()) {
            ui.message(platform::ui::MessageKind::Information, platform::Beep::None,
                       leftAloneText("Zalvort", platform::text::trimmed(heading), at,
                                     platform::text::trimmed(list.field(*record, at)), *record,
                                     role.value));
        }
    }
}

}  // namespace zalvort::input
