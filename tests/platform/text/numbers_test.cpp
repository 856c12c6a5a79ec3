/*
 * Checks the numeric text helpers against fixed tables. Parsing must reject any partial, malformed
 * or out-of-range input. Fixed, grouped and currency formatting must round half away from zero on
 * the decimal digits, whatever the binary value. Products are rounded once from the exact value,
 * positions round half to even, and shortest text drops needless digits. Table tests tag each
 * failure with its input or row index.
 */
#include "platform/text/numbers.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(Numbers, ParseIntTakesOnlyWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Leading spaces, a plus sign and leading zeros are accepted, but a trailing space, a decimal
    // point or a lone sign gives nullopt. Twenty nines exceed the int64 maximum of about 9.22e18,
    // so that row must also give nullopt rather than a wrapped value.
    std::vector<Case> cases = {{"0", 0},
                               {"42", 42},
                               {"-7", -7},
                               {"+3", 3},
                               {"  12", 12},
                               {"007", 7},
                               {"", std::nullopt},
                               {" ", std::nullopt},
                               {"12a", std::nullopt},
                               {"1.0", std::nullopt},
                               {"12 ", std::nullopt},
                               {"-", std::nullopt},
                               {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << c.text;
}

TEST(Numbers, ParseDecimalRefusesWhatDoesNotConvert) {
    EXPECT_EQ(parseDecimal("3.3"), 3.3);
    EXPECT_EQ(parseDecimal(".5"), 0.5);
    EXPECT_EQ(parseDecimal("5."), 5.0);
    EXPECT_EQ(parseDecimal("-1e2"), -100.0);
    // Only the whole string counts: a second point, a comma separator, an exponent with no digits
    // or a doubled sign each give no value.
    for (const char* bad : {"", ".", "1.2.3", "1,5", "abc", "1e", "--1"})
        EXPECT_FALSE(parseDecimal(bad).has_value()) << bad;
}

TEST(Numbers, FixedTextRoundsHalfAwayFromZeroOnDecimalDigits) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 2.675 and 1.005 are stored slightly below the half in binary, yet they must round up. A
    // result that rounds to zero drops its sign, as -0.0001 gives "0.00", and 1e20 is written out
    // digit by digit rather than in exponent form.
    std::vector<Case> cases = {{2.675, 2, "2.68"},
                               {0.125, 2, "0.13"},
                               {-0.125, 2, "-0.13"},
                               {1.005, 2, "1.01"},
                               {0.5, 0, "1"},
                               {1.5, 0, "2"},
                               {2.5, 0, "3"},
                               {-2.5, 0, "-3"},
                               {9.9999, 3, "10.000"},
                               {0.0, 4, "0.0000"},
                               {-0.0001, 2, "0.00"},
                               {123.4, 4, "123.4000"},
                               {1234567.891, 2, "1234567.89"},
                               {0.000001, 4, "0.0000"},
                               {0.00005, 4, "0.0001"},
                               {1e20, 0, "100000000000000000000"}};
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
}

// Halves of amounts go up whether the product that made them lands a binary
// hair above or below the half.
TEST(Numbers, AmountHalvesRoundUpWhateverTheirBinaryValue) {
    struct Case {
        double value;
        int decimals;
        bool currency;
        const char* text;
    };
    // The last two rows show that only the digit past the kept ones decides. At six decimals,
    // 0.1234565 rounds up but 0.12345649 rounds down.
    const std::vector<Case> cases = {
        {75 * 1.3549, 3, false, "101.618"},  // 101.61749999999999 in binary
        {25 * 0.0727, 3, false, "1.818"},    // 1.8175000000000001
        {0.2225, 3, false, "0.223"},         // 0.22249999999999998
        {1234.565, 2, true, "$1,234.57"},    // 1234.5649999999998
        {-75 * 1.3549, 3, false, "-101.618"}, {0.1 + 0.2, 1, false, "0.3"},
        {0.1234565, 6, false, "0.123457"},    {0.12345649, 6, false, "0.123456"},
    };
    // The rows hold computed expressions, so failures are tagged by index rather than by value.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string text =
            c.currency ? formatCurrency(c.value, c.decimals) : formatFixed(c.value, c.decimals);
        EXPECT_EQ(text, c.text) << "row " << i;
    }
}

// A price per pound times pounds of four decimals has eight: rounded once from
// the exact product, never from a rounded one.
TEST(Numbers, ProductsAreRoundedOnceFromTheirExactValue) {
    struct Case {
        double a, b;
        int decimals;
        double product;
    };
    const std::vector<Case> cases = {
        {1.3549, 75, 3, 101.618},
        {0.2495, 0.4998, 4, 0.1247},  // 0.12470010
        {0.3745, 0.3333, 4, 0.1248},  // 0.12482085
        {0.2005, 0.499, 4, 0.1},      // 0.10004950, not 0.100050 then 0.1001
        {0.7, 0.17856, 4, 0.125},     // 0.124992
        {0.0001, 0.5, 4, 0.0001},     // 0.00005 goes up
        {-0.0001, 0.5, 4, -0.0001},   // and away from zero below it
        {12.3456, 98765.4321, 4, 1219318.5185},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so each expected product is the
        // double nearest the rounded decimal.
        EXPECT_DOUBLE_EQ(multiplyRounded(c.a, c.b, c.decimals), c.product) << "row " << i;
    }
    // 101.6175 scales by one million to 101617500. -0.0000005 is half a millionth and goes to -1,
    // away from zero. 1e13 would give 1e19 millionths, and the test requires a range_error for it.
    EXPECT_EQ(toMillionths(101.6175), 101617500);
    EXPECT_EQ(toMillionths(-0.0000005), -1);
    EXPECT_THROW(toMillionths(1e13), std::range_error);
}

TEST(Numbers, GroupedAndCurrencyTexts) {
    EXPECT_EQ(formatNumber(1234567.891, 2), "1,234,567.89");
    // The carry from rounding 999.999 makes a fourth integer digit, so a group separator appears.
    EXPECT_EQ(formatNumber(999.999, 2), "1,000.00");
    EXPECT_EQ(formatNumber(12, 0), "12");
    EXPECT_EQ(formatCurrency(1234.5, 3), "$1,234.500");
    // For a negative amount, the minus sign comes before the dollar sign.
    EXPECT_EQ(formatCurrency(-0.2, 2), "-$0.20");
}

TEST(Numbers, RoundHalfEvenForPositions) {
    // Exact ties go to the even neighbour, negatives included, while 2.51 is not a tie and rounds
    // up to 3.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.51), 3);
}

TEST(Numbers, ShortestText) {
    EXPECT_EQ(formatShortest(0.1), "0.1");
    // A whole number prints with no decimal point or trailing zeros.
    EXPECT_EQ(formatShortest(3), "3");
    EXPECT_EQ(formatShortest(12345.678), "12345.678");
}
