/*
 * Checks the interleaved 2 of 5 digit patterns. It then compares whole symbols, built here from
 * those patterns, with libzint's module for module.
 */
#include "zalvort/output/i2of5.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/zalvort/output/zint_modules.h"

namespace zalvort::output {
namespace {

TEST(InterleavedTwoOfFive, PatternTable) {
    const char* expected[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    for (int d = 0; d < 10; ++d) EXPECT_EQ(i2of5Pattern(static_cast<char>('0' + d)), expected[d]);
    EXPECT_EQ(i2of5Pattern('A'), "");
    EXPECT_EQ(i2of5Pattern(' '), "");
}

// Narrow one module, wide three: the 3:1 ratio of the tags.
std::string i2of5Modules(const std::string& digits) {
    std::string modules = "1010";
    // Digits go in pairs: the first is drawn as bars and the second as the spaces between them, so
    // the input must hold an even number of digits.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        std::string bars = i2of5Pattern(digits[i]);
        std::string spaces = i2of5Pattern(digits[i + 1]);
        for (int e = 0; e < 5; ++e) {
            modules.append(bars[e] == 'W' ? 3 : 1, '1');
            modules.append(spaces[e] == 'W' ? 3 : 1, '0');
        }
    }
    // The start "1010" is two narrow bars with narrow spaces; the stop "11101" is a wide bar, a
    // narrow space and a narrow bar.
    return modules + "11101";
}

TEST(InterleavedTwoOfFive, AgreesWithLibzintModuleForModule) {
    std::mt19937 random(2501);
    for (int i = 0; i < 3000; ++i) {
        std::string digits;
        int length = i % 2 ? 10 : 8;
        // Most strings are 8 or 10 digits; every fifth is any even length from 2 to 20.
        if (i % 5 == 0) length = 2 * (1 + static_cast<int>(random() % 10));
        for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
        ASSERT_EQ(i2of5Modules(digits), zvtest::zintModules(BARCODE_C25INTER, digits)) << digits;
    }
}

}  // namespace
}  // namespace zalvort::output
