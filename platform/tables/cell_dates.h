#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a workbook's number format shows a cell's number, shared by the readers
// of both workbook generations so that a date reads alike from either.
namespace platform::tables {

// What a number format shows of a cell's number: a date, a time of day, both,
// or neither.
enum class DateShown : std::uint8_t { None, Date, Time, DateAndTime };

// The formats Excel numbers itself and never writes out: 14 to 22 and 45 to
// 47 in every language, 27 to 36 and 50 to 58 in East Asian ones.
DateShown builtInFormat(std::uint32_t index);

// What a written-out number format shows: its letters outside quoted texts,
// escaped characters and bracketed colours or conditions. An "m" is the month
// unless the format also shows hours or seconds.
DateShown writtenFormat(std::string_view format);

// A cell's number as the date or time its format shows ("2020-01-31",
// "18:00:00", "2020-01-31 18:00:00"), counted from the workbook's date
// system; nothing for a number no date of Excel's has.
std::optional<std::string> dateText(double serial, DateShown shown, bool from1904);

}  // namespace platform::tables
