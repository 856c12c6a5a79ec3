#pragma once
#include <optional>
#include <string>
#include <string_view>

// Dates as the settings files hold them: the Statement Information step
// writes the mailing date and the statement reads it back.
namespace zalvort {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CalendarDate&) const = default;
};

// The short date format of the program: month/day/year ("3/7/2026"). A
// two-digit year reads as 20yy.
std::string shortDateText(const CalendarDate& date);
std::optional<CalendarDate> parseShortDate(std::string_view text);
// The local date of the machine.
CalendarDate localToday();

}  // namespace zalvort
