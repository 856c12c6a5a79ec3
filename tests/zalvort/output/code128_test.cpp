/*
 * Checks the subset C Code 128 encoder: its symbol pattern table, its check value and the symbol
 * string it builds. It then compares the bar-and-space modules the encoder yields with libzint's
 * for thousands of digit strings. Keys are two characters: "00" to "99" for values 0 to 99, and
 * "H" plus a digit for 100 and up, as the loop over 0 to 102 builds them.
 */
#include "zalvort/output/code128.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/zalvort/output/zint_modules.h"

namespace zalvort::output {
namespace {

TEST(Code128, PatternTable) {
    EXPECT_EQ(code128Pattern("00"), "212222");
    EXPECT_EQ(code128Pattern("99"), "113141");
    EXPECT_EQ(code128Pattern("H0"), "114131");
    EXPECT_EQ(code128Pattern("H2"), "411131");
    EXPECT_EQ(code128Pattern("H5"), "211232");
    // The stop pattern alone has seven elements and 13 modules, so it stays out of the six-element
    // loop below.
    EXPECT_EQ(code128Pattern("H6"), "2331112");
    for (const char* outside : {"H3", "H4", "H7", "H9", "", "0", "000", "A0", "0A", "-1"})
        EXPECT_EQ(code128Pattern(outside), "") << outside;
    // Every symbol is 11 modules of three bars and three spaces, and no two of
    // 0-102 are alike.
    std::set<std::string> seen;
    for (int value = 0; value <= 102; ++value) {
        // Value 7 becomes "07" and 101 becomes "H1".
        std::string key = value < 100 ? std::string{char('0' + value / 10), char('0' + value % 10)}
                                      : "H" + std::to_string(value - 100);
        std::string pattern = code128Pattern(key);
        ASSERT_EQ(pattern.size(), 6u) << key;
        int modules = 0;
        for (char c : pattern) modules += c - '0';
        EXPECT_EQ(modules, 11) << key;
        seen.insert(pattern);
    }
    // 103 distinct patterns for 103 values proves that no two values share one.
    EXPECT_EQ(seen.size(), 103u);
}

TEST(Code128, CheckValue) {
    struct Case {
        const char* digits;
        const char* check;
    };
    const std::vector<Case> cases = {
        {"00000000", "02"},                  // 105 mod 103
        {"12", "14"},                        // 105 + 12
        {"", "02"},         {"98", "H0"},    // 105 + 98 = 203 -> 100
        {"99", "H1"},       {"0050", "H2"},  // 105 + 0 + 2 * 50 = 205 -> 102
        {"0001", "04"},
    };
    for (const Case& c : cases) EXPECT_EQ(code128CheckValue(c.digits), c.check) << c.digits;
    // Start C (H5), the pair 12, its check 14 (105 + 12 = 117 mod 103), then stop (H6).
    EXPECT_EQ(code128Symbols("12"), "H51214H6");
}

// The module pattern of a whole subset C symbol as bars "1" and spaces "0".
std::string code128Modules(const std::string& digits) {
    std::string modules;
    const std::string symbols = code128Symbols(digits);
    // Symbols take two characters each. Even-indexed widths are bars and odd ones spaces, so
    // "212222" becomes "11011001100".
    for (std::size_t s = 0; s < symbols.size(); s += 2) {
        const std::string pattern = code128Pattern(symbols.substr(s, 2));
        for (std::size_t e = 0; e < pattern.size(); ++e)
            modules.append(pattern[e] - '0', e % 2 == 0 ? '1' : '0');
    }
    return modules;
}

TEST(Code128, AgreesWithLibzintModuleForModule) {
    std::mt19937 random(15417);
    std::vector<std::string> inputs = {"00000000", "12", "98", "99", "0050"};
    // Every pair value in every place, and check values over the whole range.
    for (int value = 0; value < 100; ++value) {
        std::string pair{char('0' + value / 10), char('0' + value % 10)};
        // Each string is 24 digits, with the pair first and again as the eleventh pair, so every
        // value is checked at weight 1 and at weight 11.
        inputs.push_back(pair + "000000000000000000" + pair + "0000");
    }
    for (int i = 0; i < 3000; ++i) {
        std::string digits;
        int length = 2 * (1 + static_cast<int>(random() % 15));
        if (i % 3 == 0) length = 24;
        for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
        inputs.push_back(digits);
    }
    std::set<std::string> checkValues;
    for (const std::string& digits : inputs) {
        ASSERT_EQ(code128Modules(digits), zvtest::zintModules(BARCODE_CODE128, digits)) << digits;
        checkValues.insert(code128CheckValue(digits));
    }
    // Across all these inputs the check values must reach every one of the 103 possible.
    EXPECT_EQ(checkValues.size(), 103u);
}

}  // namespace
}  // namespace zalvort::output
