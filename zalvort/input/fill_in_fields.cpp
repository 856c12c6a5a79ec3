/*
 * Tells, for each role a sort fills in, what the write-back writes into its field, so that a
 * field's present values can be told apart from the person's own data. writtenForRole picks the
 * rule by the role's member pointer. firstRecordNamesFields and sheetHeaderRow decide whether a
 * list's first record is a heading. firstWrittenRecord turns that into the record where writing
 * starts, and writtenInField turns it into the record count and the sort order prefix for the
 * role's field.
 */
#include "zalvort/input/fill_in_fields.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/text/numbers.h"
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
    // The count of leading stars: with any stars the value must be exactly 25 characters, and
    // without them at least 25 (a longer line kept whole). An empty or all-star value holds no
    // line.
    const std::size_t stars = value.find_first_not_of('*');
    if (stars == std::string_view::npos) return false;
    const auto width = static_cast<std::size_t>(endorsementWidth);
    if (stars > 0 ? value.size() != width : value.size() < width) return false;
    const std::string_view line = value.substr(stars);
    // The text after the stars must be longer than the beginning it starts with, so "5-DIGIT "
    // padded with 17 stars, which has nothing after the beginning, is not a bundle's line.
    return std::any_of(
        std::begin(labelLineBeginnings), std::end(labelLineBeginnings),
        [&](std::string_view b) { return line.size() > b.size() && line.starts_with(b); });
}

}  // namespace

// Endorsements are told by their text. Sort order numbers run from 1, after the prefix, while tray
// and group numbers run from 0, the 00000 of an unplaced record. Each is capped at the record
// count.
WrittenValues writtenForRole(int RoleColumns::*role, std::size_t records, std::string sortPrefix) {
    if (role == &RoleColumns::endorsementColumn) return WrittenValues::texts(isEndorsementText);
    const auto reach = static_cast<long long>(records);
    if (role == &RoleColumns::sortOrderColumn)
        return WrittenValues::numbers(sequenceWidth, 1, reach, std::move(sortPrefix));
    return WrittenValues::numbers(numberWidth, 0, reach);
}

bool firstRecordNamesFields(const RoleColumns& columns,
                            const std::function<std::string(std::size_t)>& field) {
    auto text = [&](int column) {
        // A negative column adds nothing, so a missing last-4 field leaves the first-5 text alone.
        return column < 0 ? std::string() : field(static_cast<std::size_t>(column));
    };
    // The single ZIP field is used when set; otherwise the first-5 and last-4 texts are joined.
    std::string upper = columns.zipColumn != -1
                            ? text(columns.zipColumn)
                            : text(columns.zip5Column) + text(columns.zip4Column);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // "ZIP" is looked for before the digit test, so "ZIP5" still names fields.
    if (upper.find("ZIP") != std::string::npos) return true;
    int letters = 0;
    // Any digit means a record: "12345" gives false. "Postal Code" has no digit and 10 letters, so
    // it gives true, while "NY" or "N/A" has only 2 letters.
    for (char c : upper) {
        if (c >= '0' && c <= '9') return false;
        if (c >= 'A' && c <= 'Z') ++letters;
    }
    return letters >= 3;
}

bool sheetHeaderRow(const platform::tables::RecordSource& sheet, const RoleColumns& columns) {
    return sheet.hasRecord(0) &&
           firstRecordNamesFields(columns, [&](std::size_t c) { return sheet.field(0, c); });
}

std::string sheetSortPrefix(const platform::tables::RecordSource& sheet, int field) {
    std::string prefix = sheet.field(0, static_cast<std::size_t>(field));
    // An all-blank heading gives npos, which is clamped to the size so that everything is erased;
    // the next erase then starts at npos + 1, which is 0, on an empty string.
    prefix.erase(0, std::min(prefix.find_first_not_of(' '), prefix.size()));
    prefix.erase(prefix.find_last_not_of(' ') + 1);
    return prefix;
}

std::size_t firstWrittenRecord(const platform::tables::RecordSource& list,
                               std::string_view listType, const RoleColumns& columns) {
    return listType == listType::excel && sheetHeaderRow(list, columns) ? 1 : 0;
}

WrittenValues writtenInField(int RoleColumns::*role, const platform::tables::RecordSource& list,
                             std::string_view listType, std::size_t first, int field) {
    // Guards the subtraction when `first` is past the last record.
    const std::size_t records = list.recordCount() > first ? list.recordCount() - first : 0;
    std::string prefix;
    // Only a sheet whose first row is a heading puts that heading before its sort order numbers.
    if (role == &RoleColumns::sortOrderColumn && listType == listType::excel && first == 1)
        prefix = sheetSortPrefix(list, field);
    return writtenForRole(role, records, std::move(prefix));
}

}  // namespace zalvort::input
