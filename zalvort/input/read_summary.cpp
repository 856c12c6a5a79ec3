/*
 * Writes the lines a keyword run reports after it reads a list. readLine counts the records read,
 * the deleted records passed over, and the records left out, sorted by reason using the problem
 * code inside each negative zipList entry. fieldsLine names the field given to each role.
 * readSummary joins the two and adds the fields line only when at least one role has a field.
 * fieldCountDiffersLines and fieldCountDiffersSentence give the editor line numbers of records
 * whose field count differs from the list's, taken from the same zipList.
 */
#include "zalvort/input/read_summary.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/tables/text_record_source.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

namespace {

// How many records a sort leaves out for each reason the reader gives.
struct LeftOut {
    int noZip = 0;     // nothing in the ZIP field
    int unusable = 0;  // not a ZIP code of 5 or 9 digits
    int noArea = 0;    // a 3-digit area the postal chart gives no use
    int noPlus4 = 0;   // a barcoded mailing's piece without ZIP+4
    int misfits = 0;   // a line of more or fewer fields than the list's
    int total() const { return noZip + unusable + noArea + noPlus4 + misfits; }
};

LeftOut leftOut(const InputState& state) {
    LeftOut out;
    const std::vector<std::int32_t>& zips = state.records.zipList;
    // zipList[0] holds no record; a left-out record holds -(problem * 100000 + ZIP).
    for (std::size_t r = 1; r < zips.size(); ++r) {
        // Accepted values are passed over, including the negative ones (down to -99999) of
        // co-sacked pieces without ZIP+4, and so is the header row.
        if (acceptedZip(zips[r]) || isHeaderRow(state.records, r)) continue;
        // The problem code is the hundred-thousands of the negated value: -712345 gives 7, a piece
        // without ZIP+4.
        switch (-zips[r] / 100000) {
            case zipProblemNoPostOffice:
                ++out.noArea;
                break;
            case zipProblemNoPlus4:
                ++out.noPlus4;
                break;
            case zipProblemFieldCount:
                ++out.misfits;
                break;
            // Every other code, the shape code among them, counts as unusable here; the blank ZIP
            // fields are moved out of this count below.
            default:
                ++out.unusable;
        }
    }
    // The records counted by the reader in noZipCount land in the default branch too, so they are
    // taken out of unusable and counted apart: 5 unusable of which 2 are blank gives unusable 3
    // and noZip 2.
    out.unusable -= state.counters.noZipCount;
    out.noZip = state.counters.noZipCount;
    return out;
}

std::string counted(int n, const char* one, const char* many) {
    // The singular is used only for exactly 1, so 0 reads as "0 records".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string readLine(const InputState& state, const std::string& listName) {
    const LeftOut out = leftOut(state);
    // A sheet's header row is no record of the mailing.
    const int records =
        static_cast<int>(state.records.records()) - (isHeaderRow(state.records, 1) ? 1 : 0);
    std::string line = "read " + counted(records, "record", "records") + " of " + listName;
    if (state.counters.deletedRecordCount > 0)
        line += " (" +
                counted(state.counters.deletedRecordCount, "record marked deleted was",
                        "records marked deleted were") +
                " passed over)";
    // When nothing is left out, the line ends here with no list of reasons.
    if (out.total() == 0) return line + "; none is left out";
    std::vector<std::string> reasons;
    auto add = [&](int n, const std::string& why) {
        // A reason with a count of 0 is dropped, so the list names only reasons that occurred.
        if (n > 0) reasons.push_back(std::to_string(n) + " " + why);
    };
    add(out.noZip, "without a ZIP code");
    add(out.unusable, "with a ZIP code it could not use");
    add(out.noArea, "with a ZIP code of a 3-digit area the postal chart does not serve");
    add(out.noPlus4, "without the ZIP+4 a barcoded mail category needs");
    // Misfits get a built text that states the list's field count and the line numbers of those
    // records, not a fixed phrase.
    if (out.misfits > 0) {
        const auto misfits = static_cast<std::size_t>(out.misfits);
        add(out.misfits, platform::tables::fieldCountDiffersText(
                             misfits, static_cast<std::size_t>(state.list.fieldCount)) +
                             " (" +
                             platform::tables::lineNumbersText(
                                 fieldCountDiffersLines(state.list, state.records)) +
                             ")");
    }
    // For example, 3 left out, 2 of them blank and 1 unusable, gives "; 3 are left out: 2 without
    // a ZIP code, 1 with a ZIP code it could not use".
    line += "; " + counted(out.total(), "is", "are") + " left out: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) line += (i ? ", " : "") + reasons[i];
    return line;
}

std::string fieldsLine(const RoleColumns& c, const std::vector<std::string>& fieldList) {
    using Role = TVerifyDlog::Role;
    // The line names the roles in this fixed order, whatever the order of their columns.
    const std::array<std::pair<Role, int>, TVerifyDlog::roleCount> roles = {{
        {TVerifyDlog::zip, c.zipColumn},
        {TVerifyDlog::zip5, c.zip5Column},
        {TVerifyDlog::zip4, c.zip4Column},
        {TVerifyDlog::city, c.cityColumn},
        {TVerifyDlog::state, c.stateColumn},
        {TVerifyDlog::citystate, c.cityStateColumn},
        {TVerifyDlog::county, c.countyColumn},
        {TVerifyDlog::sort, c.sortOrderColumn},
        {TVerifyDlog::tray, c.trayColumn},
        {TVerifyDlog::pkg, c.groupColumn},
        {TVerifyDlog::oel, c.endorsementColumn},
    }};
    std::string line;
    for (const auto& [role, column] : roles) {
        // A role with no field (-1) is left out of the line.
        if (column < 0) continue;
        std::string caption(TVerifyDlog::roleCaption(role));
        // The caption's trailing colon is dropped, because ": field" follows it.
        if (caption.ends_with(':')) caption.pop_back();
        // Fields are shown numbered from 1: column 0 reads "field 1".
        line += (line.empty() ? "" : "; ") + caption + ": field " + std::to_string(column + 1);
        const auto at = static_cast<std::size_t>(column);
        // A dBase name fills its descriptor with NULs.
        std::string name = at < fieldList.size() ? fieldList[at].substr(0, fieldList[at].find('\0'))
                                                 : std::string();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // A field without a name, or a column beyond fieldList as in a list without names, is
        // shown by number alone.
        if (!name.empty()) line += " (" + name + ")";
    }
    // With no role given a field the result is empty, and readSummary then leaves the line out.
    return line.empty() ? "" : "fields used, as Field Identification shows them: " + line;
}

}  // namespace

std::vector<std::size_t> fieldCountDiffersLines(const ListInfo& list, const RecordLists& records) {
    // The header line matters only for the fallback numbering: where the reader kept no line
    // number, each line shifts down by one.
    const bool header = hasHeaderLine(list.listFileType);
    std::vector<std::size_t> lines;
    // Row 0 is the dummy row and is skipped.
    for (std::size_t r = 1; r < records.zipList.size(); ++r)
        if (fieldCountDiffers(records, r)) lines.push_back(recordLineNumber(records, r, header));
    return lines;
}

std::string fieldCountDiffersSentence(const ListInfo& list, const RecordLists& records) {
    const std::vector<std::size_t> lines = fieldCountDiffersLines(list, records);
    // An empty string tells the caller there is nothing to say.
    if (lines.empty()) return "";
    // A single line switches every phrase to the singular: "1 record … was left out of the sort,
    // its line kept as it was: …".
    const bool one = lines.size() == 1;
    return std::to_string(lines.size()) + (one ? " record " : " records ") +
           platform::tables::fieldCountDiffersText(lines.size(),
                                                   static_cast<std::size_t>(list.fieldCount)) +
           (one ? " was" : " were") + " left out of the sort, " +
           (one ? "its line" : "their lines") + " kept as " + (one ? "it was: " : "they were: ") +
           platform::tables::lineNumbersText(lines) + " of the list as it was read.";
}

std::vector<std::string> readSummary(const InputState& state,
                                     const std::vector<std::string>& fieldList,
                                     const std::string& listName) {
    std::vector<std::string> lines{readLine(state, listName)};
    if (std::string fields = fieldsLine(state.columns, fieldList); !fields.empty())
        lines.push_back(std::move(fields));
    return lines;
}

}  // namespace zalvort::input
