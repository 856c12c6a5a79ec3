/*
 * Recognizes which spreadsheet number formats show dates or times, and renders a cell's serial
 * number as date or time text. builtInFormat classifies built-in format numbers, and writtenFormat
 * scans a written format code for date and time letters. dateText uses the resulting DateShown to
 * choose date, time or both for a serial counted from 1900 or 1904.
 */
#include "platform/tables/cell_dates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace platform::tables {

namespace {

// A day's number since 1970-01-01 as its year, month and day.
void civilDate(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Day 0 becomes 1 March of year 0; an era is 400 Gregorian years of 146097 days, and counting
    // from March puts the leap day last in the year. Example: days 0 gives era 4, dayOfEra 135080,
    // yearOfEra 369, dayOfYear 306 and shifted 10, so 1970-01-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // Months count from March, so shifted 10 and 11 are January and February, which belong to the
    // following year.
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

DateShown builtInFormat(std::uint32_t index) {
    if ((index >= 14 && index <= 17) || (index >= 27 && index <= 36) ||
        (index >= 50 && index <= 58))
        return DateShown::Date;
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47)) return DateShown::Time;
    if (index == 22) return DateShown::DateAndTime;
    return DateShown::None;
}

DateShown writtenFormat(std::string_view format) {
    bool date = false, time = false, month = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (c == '"') {
            const std::size_t end = format.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t end = format.find(']', i + 1);
            if (end == std::string_view::npos) break;
            // [h], [mm] and [ss] are elapsed times.
            const std::string_view inside = format.substr(i + 1, end - i - 1);
            if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [](char k) {
                    k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
                    return k == 'h' || k == 'm' || k == 's';
                }))
                time = true;
            i = end;
        } else if (c == 'y' || c == 'd') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            // 'm' may mean months or minutes; it makes a date only when no h or s appears, so
            // "mm:ss" is a time and "mmm yy" a date.
            month = true;
        } else if (c == ';') {
            break;  // the format of positive numbers decides
        }
    }
    if (month && !time) date = true;
    if (date && time) return DateShown::DateAndTime;
    if (date) return DateShown::Date;
    return time ? DateShown::Time : DateShown::None;
}

std::optional<std::string> dateText(double serial, DateShown shown, bool from1904) {
    // 9999-12-31 is Excel's last day.
    if (!(serial >= 0) || serial >= 2958466) return std::nullopt;
    // Rounding to whole seconds can carry into the next day: 0.999999999 becomes day 1 at
    // 00:00:00.
    const auto seconds = static_cast<std::int64_t>(std::llround(serial * 86400));
    std::int64_t days = seconds / 86400;
    const std::int64_t time = seconds % 86400;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    if (from1904) {
        civilDate(days - 24107, year, month, day);  // 1904-01-01
    } else if (days == 60) {
        // Excel counts a 29 February 1900, as Lotus 1-2-3 did.
        year = 1900, month = 2, day = 29;
    } else {
        // Below 60 one day is added, making up for the counted 29 February. Serial 1 becomes day
        // 2, which is 1899-12-30 plus two days, 1900-01-01; serial 61 is not shifted and gives
        // 1900-03-01.
        if (days < 60) ++days;
        civilDate(days - 25569, year, month, day);  // 1899-12-30
    }
    char out[40];
    const int hh = static_cast<int>(time / 3600), mm = static_cast<int>(time / 60 % 60),
              ss = static_cast<int>(time % 60);
    if (shown == DateShown::Time)
        std::snprintf(out, sizeof out, "%02d:%02d:%02d", hh, mm, ss);
    else if (shown == DateShown::Date)
        std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(year), month, day);
    else
        std::snprintf(out, sizeof out, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(year),
                      month, day, hh, mm, ss);
    return std::string(out);
}

}  // namespace platform::tables
