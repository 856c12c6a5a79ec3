/*
 * Turns numbers into text and back. Formatting takes the shortest round-trip digits from to_chars
 * and rounds them as a decimal string, half away from zero; the formatters then add the sign,
 * thousands commas and symbol. toMillionths and multiplyRounded count amounts as whole units at
 * amountDecimals places and multiply them as 128-bit integers, so a product is rounded only once.
 * The parsers skip leading blanks, take an optional sign and refuse any text left over.
 */
#include "platform/text/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace platform::text {

namespace {

// Only spaces and tabs are skipped, and only at the front: a trailing blank still makes parseInt
// and parseDecimal refuse the text.
std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

// The decimal digits and exponent of the shortest round-trip text of a finite
// value: value = 0.d1d2d3... x 10^pointPosition.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; "0" for zero
    int pointPosition = 0;
};

// Scientific to_chars without a precision gives the shortest digits that read back as the same
// double. For example, 123.45 becomes "1.2345e+02", so digits is "12345" and pointPosition is 3.
// The sign comes from signbit, so -0.0 counts as negative.
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    for (char c : mantissa)
        if (c != '.') d.digits += c;
    d.pointPosition = exponent + 1;
    if (d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.pointPosition = 1;
    }
    return d;
}

// Rounds the digit string `all` (`intLength` digits before the point, at least
// `decimals` + 1 after it) to `decimals` places, half away from zero; the sign
// is the caller's.
void roundDigitsAt(std::string& all, int& intLength, int decimals) {
    // Example: all "9995", intLength 2, decimals 1. needed is 3 and the fourth digit '5' rounds
    // up. The carry turns "999" into "000", and a leading '1' makes "1000" with intLength 3, that
    // is 100.0.
    const int needed = intLength + decimals;
    if (static_cast<int>(all.size()) < needed + 1) all.append(needed + 1 - all.size(), '0');
    const bool roundUp = all[static_cast<std::size_t>(needed)] >= '5';
    all.resize(static_cast<std::size_t>(needed));
    if (!roundUp) return;
    int i = needed - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
        all[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++all[static_cast<std::size_t>(i)];
    } else {
        all.insert(all.begin(), '1');
        ++intLength;
    }
}

// Integer part and fraction part, `decimals` long, rounded half away from zero.
// Below six places the value is first taken to the ten-thousandth of a cent:
// an amount is a whole number of those, and a product such as 75 x 1.3549
// that lands a binary hair below its half (101.61749999999999) is still the
// half it stands for.
std::pair<std::string, std::string> roundDecimal(double value, int decimals, bool& negative) {
    Decimal d = toDecimal(value);
    negative = d.negative;
    // Lay the digits out with enough zeros on both sides of the point.
    int lead = d.pointPosition <= 0 ? 1 - d.pointPosition : 0;
    std::string all(static_cast<std::size_t>(lead), '0');
    all += d.digits;
    int intLength = d.pointPosition + lead;
    // There are two roundings. If amountDecimals is six, 101.61749999999999 first becomes
    // 101.617500, so three places then give 101.618 where a single rounding would give 101.617.
    if (decimals < amountDecimals) roundDigitsAt(all, intLength, amountDecimals);
    roundDigitsAt(all, intLength, decimals);
    std::string intPart = all.substr(0, static_cast<std::size_t>(intLength));
    std::string fraction = all.substr(static_cast<std::size_t>(intLength));
    std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    // A value that rounds to all zeros loses its minus sign: -0.001 at two places is "0.00", never
    // "-0.00".
    if (intPart == "0" && fraction.find_first_not_of('0') == std::string::npos) negative = false;
    return {intPart, fraction};
}

// Walks back from the last digit and puts a comma before every third: "1234567" becomes
// "1,234,567".
std::string groupThousands(const std::string& digits) {
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

}  // namespace

// The magnitude may be at most INT64_MAX, so "-9223372036854775808" is refused. An overflowing
// from_chars also gives nothing. "  -42" gives -42, while "4 2" and "-" give nothing.
std::optional<std::int64_t> parseInt(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!isDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    std::int64_t v = static_cast<std::int64_t>(value);
    return negative ? -v : v;
}

std::int64_t parseIntOr(std::string_view text, std::int64_t fallback) {
    auto v = parseInt(text);
    return v ? *v : fallback;
}

// A hand scan first checks the whole shape: a sign, digits with at most one point, and an optional
// exponent that must have digits. So "1e", "." and "inf" are refused before from_chars sees them,
// and from_chars, which reads no plus sign, gets the text without one.
std::optional<double> parseDecimal(std::string_view text) {
    text = skipBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0, points = 0;
    while (i < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
        (text[i] == '.' ? points : digits)++;
        ++i;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    std::string_view number = text;
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    bool negative = false;
    auto [intPart, fraction] = roundDecimal(value, decimals, negative);
    std::string out = negative ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fraction;
    return out;
}

std::string formatNumber(double value, int decimals) {
    if (!std::isfinite(value)) return formatFixed(value, decimals);
    bool negative = false;
    auto [intPart, fraction] = roundDecimal(value, decimals, negative);
    std::string out = negative ? "-" : "";
    // Commas go only into the integer part: 1234567.891 at two places is "1,234,567.89".
    out += groupThousands(intPart);
    if (decimals > 0) out += "." + fraction;
    return out;
}

std::string formatCurrency(double value, int decimals, std::string_view symbol) {
    std::string number = formatNumber(value, decimals);
    if (!number.empty() && number[0] == '-') return "-" + std::string(symbol) + number.substr(1);
    return std::string(symbol) + number;
}

std::int64_t roundHalfEven(double value) {
    // In the default round-to-nearest mode, nearbyint sends halves to the even neighbour: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::string formatShortest(double value) {
    if (!std::isfinite(value)) return formatFixed(value, 0);
    Decimal d = toDecimal(value);
    // These are the places the shortest digits need. 123.45 has five digits and pointPosition 3,
    // so two places; 1200 has digits "12" and pointPosition 4, so none.
    int decimals = static_cast<int>(d.digits.size()) - d.pointPosition;
    if (d.digits == "0") decimals = 0;
    return formatFixed(value, decimals > 0 ? decimals : 0);
}

std::int64_t toMillionths(double value) {
    if (!std::isfinite(value)) throw std::range_error("not an amount");
    bool negative = false;
    auto [intPart, fraction] = roundDecimal(value, amountDecimals, negative);
    // More than 12 integer digits is refused before the integer and fraction digits are joined
    // into one count and read by stoll.
    if (intPart.size() > 12) throw std::range_error("amount too large");
    const std::int64_t units = std::stoll(intPart + fraction);
    return negative ? -units : units;
}

double multiplyRounded(double a, double b, int decimals) {
    // Both factors in millionths, so the product is exact in millionths of
    // millionths and is rounded once.
    __int128 product = static_cast<__int128>(toMillionths(a)) * toMillionths(b);
    const bool negative = product < 0;
    if (negative) product = -product;
    __int128 divisor = 1;
    // The magnitude is divided by 10 to the power 2 × amountDecimals − decimals and rounded half
    // up, which is half away from zero once the sign returns. With six places, 75 × 1.3549 at two
    // decimals is 101617500000000. Dividing by 10^10 leaves 10161 with remainder 7500000000, whose
    // double reaches the divisor, so the result is 10162, read as 101.62.
    for (int i = decimals; i < 2 * amountDecimals; ++i) divisor *= 10;
    __int128 quotient = product / divisor;
    if (2 * (product % divisor) >= divisor) ++quotient;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(quotient % 10)));
        quotient /= 10;
    } while (quotient != 0);
    if (decimals > 0) {
        // Zero-padded so that one digit stands before the point: quotient 5 at two places becomes
        // "005", then "0.05".
        if (static_cast<int>(digits.size()) <= decimals)
            digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    }
    double result = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), result);
    return negative ? -result : result;
}

}  // namespace platform::text
