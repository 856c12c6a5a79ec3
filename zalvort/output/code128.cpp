/*
 * Builds Code 128 subset C symbols as strings of two-character symbol values, and turns each value
 * into its module-width pattern. code128Symbols frames the digits with Start C and Stop and adds
 * the check value from code128CheckValue. Each two-character value can then go to code128Pattern.
 * Values 100 and up are written as "H" plus their last digit, so every value takes exactly two
 * characters.
 */
#include "zalvort/output/code128.h"

#include <array>

namespace zalvort::output {

namespace {

// ISO/IEC 15417 for the values 0 to 106; Start A and Start B are left empty
// because a subset C tag never uses them.
constexpr std::array<std::string_view, 107> patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "",       "",       "211232", "2331112",
};

// Only ASCII '0' to '9' count; the locale plays no part.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Turns 0 to 109 into the two-character form that code128Pattern reads: 7 gives "07", 82 gives
// "82", 102 gives "H2".
std::string symbolValueText(int value) {
    if (value >= 100) return "H" + std::to_string(value - 100);
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

}  // namespace

std::string code128Pattern(std::string_view symbolValue) {
    // Any length other than two, or a second character that is not a digit, gives "". So does a
    // first character that is neither 'H' nor a digit.
    if (symbolValue.size() != 2 || !isDigit(symbolValue[1])) return "";
    int value;
    if (symbolValue[0] == 'H')
        value = 100 + (symbolValue[1] - '0');
    else if (isDigit(symbolValue[0]))
        value = (symbolValue[0] - '0') * 10 + (symbolValue[1] - '0');
    else
        return "";
    // "H7" to "H9" give 107 to 109, which are past the table, and so return "".
    if (value >= static_cast<int>(patterns.size())) return "";
    return std::string(patterns[value]);
}

std::string code128CheckValue(std::string_view digits) {
    // Start C's own value, 105, enters the sum with weight 1 before the first pair.
    int sum = 105;  // Start C
    int place = 1;
    // Pairs take weights 1, 2, 3 and so on. An odd last digit has no partner and stays out of the
    // sum. Example: "1234" gives 105 + 1*12 + 2*34 = 185, and 185 mod 103 = 82, so the result is
    // "82".
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2, ++place)
        sum += place * ((digits[i] - '0') * 10 + (digits[i + 1] - '0'));
    return symbolValueText(sum % 103);
}

std::string code128Symbols(std::string_view digits) {
    // The digit pairs already serve as two-character values, so "1234" becomes "H5", "12", "34",
    // "82", "H6", that is "H5123482H6".
    return "H5" + std::string(digits) + code128CheckValue(digits) + "H6";
}

}  // namespace zalvort::output
