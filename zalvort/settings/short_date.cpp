/*
 * Reads and writes month/day/year dates and gives the machine's local date. parseShortDate splits
 * the text at its first two slashes, takes one to four digits in each part, adds 2000 to a year of
 * one or two digits, and refuses a month or day the calendar lacks, with February's length from
 * the leap-year rule.
 */
#include "zalvort/settings/short_date.h"

#include <ctime>

#include "platform/text/numbers.h"

namespace zalvort {

namespace {

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, because days[m - 1] is read unchecked; parseShortDate tests the month
    // before it calls this.
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

}  // namespace

std::string shortDateText(const CalendarDate& date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
           std::to_string(date.year);
}

std::optional<CalendarDate> parseShortDate(std::string_view text) {
    std::size_t first = text.find('/');
    // When the first slash is missing, npos is carried on, so text with no slash or only one slash
    // fails the next test.
    std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    std::string_view parts[3] = {text.substr(0, first), text.substr(first + 1, second - first - 1),
                                 text.substr(second + 1)};
    for (auto p : parts)
        if (p.empty() || p.size() > 4 || !platform::text::isDigits(p)) return std::nullopt;
    CalendarDate d;
    d.month = static_cast<int>(*platform::text::parseInt(parts[0]));
    d.day = static_cast<int>(*platform::text::parseInt(parts[1]));
    d.year = static_cast<int>(*platform::text::parseInt(parts[2]));
    // "3/7/26" gives 2026, but "3/7/026" keeps year 26 because it has three digits.
    if (parts[2].size() <= 2) d.year += 2000;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

CalendarDate localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so both are shifted back to calendar
    // numbers.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace zalvort
