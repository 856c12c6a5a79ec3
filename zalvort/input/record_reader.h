#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tables/record_source.h"
#include "platform/tables/text_record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/progress_picture.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::input {

// What checkZip needs of the settings and the postal chart, looked up once per
// list rather than once per record.
struct ZipRules {
    bool rejectWithoutPlus4 = false;  // barcoded mailing, prefs.dat line 5 not "1"
    bool coSacked = false;            // mailtype.dat line 11 "2"
    bool excel = false;               // the list is a workbook: its header row is code 3
    // tdchrt.dat lines 0-999 as numbers; no value for a line that is not one.
    std::array<std::optional<int>, 1000> chart{};

    static ZipRules from(const TableLists& tables, std::string_view listType);
};

// The zipList value of one ZIP text, which is trimmed of its blanks in place;
// raises rejectedCount or noPlus4Count. Throws UserError when the postal chart
// line of the ZIP's prefix is not a number.
std::int32_t checkZip(std::string& zipText, int recordNumber, const ZipRules& rules,
                      ReadCounters& counters);

// Splits a city-state or city and state values into the city and the state as
// the per-record lists hold them (upper case, trailing blanks off).
void splitCityState(std::string_view cityState, std::string& city, std::string& state);

// Reads every record of an opened list into the per-record lists: the ZIP value,
// the raw line (text lists), the city and state and the in-county mark; then
// asks the in-county question. `records` and `fields` are the opener's counts;
// state.counters.recordCount already includes `records`.
void readRecords(const std::string& path, int records, int fields,
                 const platform::tables::RecordSource& source, InputState& state,
                 TableLists& tables, platform::ui::Ui& ui, ProgressPicture& progress);

// Reads a PAVE test file (its header line and the fixed-column records after
// it) into the per-record lists, then asks the in-county question. Throws
// UserError naming the line whose ZIP is not a number.
void readPaveList(const std::string& path, const platform::tables::TextLines& lines,
                  InputState& state, TableLists& tables, platform::ui::Ui& ui);

inline constexpr std::string_view inCountyQuestion =
    "For in-county prices, you must have fewer than 10000 total pcs, or, more than half of the "
    "pcs must be incounty. This mailing appears not to qualify. Do you want to use incounty "
    "prices anyway?";

// A Periodicals mailing with in-county prices whose list does not seem to
// qualify: No turns in-county prices off for this run (in memory only).
void askInCountyQuestion(InputState& state, TableLists& tables, platform::ui::Ui& ui);

}  // namespace zalvort::input
