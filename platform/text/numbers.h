#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers in files and dialogs, always in the C locale: "." is the decimal point
// and "," groups thousands, whatever the machine's settings say.
namespace platform::text {

// A whole number: optional leading blanks, an optional sign, then only digits.
// Anything else ("", "12a", "1.0", " ") gives nothing.
std::optional<std::int64_t> parseInt(std::string_view text);
// parseInt, or `fallback` when the text is not a whole number.
std::int64_t parseIntOr(std::string_view text, std::int64_t fallback);

// A decimal number: optional leading blanks, optional sign, digits with at most
// one ".", at least one digit, an optional exponent ("1e3"). "1.2.3" and "."
// give nothing.
std::optional<double> parseDecimal(std::string_view text);

// True when the text is not empty and holds only the digits 0-9.
bool isDigits(std::string_view text);
// The text without the spaces at either end.
std::string_view trimmed(std::string_view text);
// Whether two names are the same but for the case of their letters A-Z,
// whatever the machine's language: the names of fields, sheets and tables.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Amounts are whole numbers of ten-thousandths of a cent: six decimals of a
// dollar. Every price has at most four, so a price times a count is one.
inline constexpr int amountDecimals = 6;

// Fixed-point text with `decimals` places, rounded half away from zero on the
// decimal digits of the shortest text that reads back as `value` (so 2.675 gives
// "2.68", as a person reading the number expects), taken first to
// `amountDecimals` places when fewer are asked for (75 x 1.3549 gives
// "101.618"). Negative zero prints as zero.
std::string formatFixed(double value, int decimals);
// As formatFixed, with "," between groups of three digits before the point.
std::string formatNumber(double value, int decimals);
// Currency text: "$" before the number, thousands grouped, a leading "-" for
// negative amounts ("-$1,234.50").
std::string formatCurrency(double value, int decimals, std::string_view symbol = "$");

// `value` as a whole number of millionths (ten-thousandths of a cent), rounded
// as formatFixed rounds. A value of more than 12 whole digits is a range_error.
std::int64_t toMillionths(double value);
// a x b computed exactly from the two factors taken to millionths, rounded once
// to `decimals` places (at most 12), half away from zero: a price per pound
// times pounds of four decimals has eight, which no double holds exactly.
double multiplyRounded(double a, double b, int decimals);

// Rounds to the nearest whole number, ties to the even neighbour (2.5 -> 2,
// 3.5 -> 4), as positions on a page are rounded.
std::int64_t roundHalfEven(double value);

// Shortest decimal text that reads back as `value` ("0.1", "3", "1e+20" never:
// large values print all their digits).
std::string formatShortest(double value);

}  // namespace platform::text
