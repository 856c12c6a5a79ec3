/*
 * Tests of the Postnet text builders. Highrise derives the two delivery-point digits from an
 * address, and Tagora uses given digits and falls back to the address when they are empty. Both
 * frame ZIP, delivery point and check digit with the frame bar. The unit-number helpers behind
 * that derivation are checked on fixed cases, against a literal reimplementation of the search
 * rule on random addresses, and the digit string against libzint's Postnet encoder.
 */
#include "lumatag/app/postnet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/zint_reads.h"

namespace lumatag::app {
namespace {

// ZIP 123456789 has the digit sum 45.
TEST(Postnet, DeliveryPointsOfAddresses) {
    // An address and the framed Postnet text expected for ZIP 123456789.
    struct Case {
        const char* address;
        const char* text;
    };
    // Worked example: "100 MAIN ST APT 5" gives delivery point 05, the digit sum is 45 + 0 + 5 =
    // 50 and the check digit 0, so the result is "/123456789050/". An address with no usable
    // number, like "" or "RR 2", gives 99, a sum of 63 and check digit 7.
    const std::vector<Case> cases = {
        {"100 MAIN ST APT 5", "/123456789050/"},
        {"1234 MAIN ST", "/123456789348/"},
        {"100 MAIN ST #12B", "/123456789221/"},
        {"100 MAIN ST STE 1234", "/123456789096/"},
        {"100 MAIN ST APT C", "/123456789753/"},
        {"100 MAIN ST APT 5 1/2", "/123456789050/"},
        {"100 MAIN ST APT 3/4", "/123456789005/"},
        {"100 MAIN ST APT 5 REAR BLDG", "/123456789799/"},
        {"7 ELM ST", "/123456789078/"},
        {"123A MAIN ST", "/123456789230/"},
        {"1/2 MAIN ST", "/123456789997/"},
        {"ONE MAIN ST", "/123456789997/"},
        {"PO BOX 1234", "/123456789348/"},
        {"RR 2 BOX 15", "/123456789159/"},
        {"RR 2", "/123456789997/"},
        {"UNIT 2050 BOX 4190", "/123456789906/"},
        {"", "/123456789997/"},
        // Lower case and extra blanks are read as the upper-case, single-blank text.
        {"  100  main st   apt 5  ", "/123456789050/"},
        {"100 Main St Apt. 7", "/123456789078/"},
        {"100 MAIN ST STE NO. 12", "/123456789122/"},
        {"100 MAIN ST # 5", "/123456789050/"},
        {"100 MAIN ST APT B #5", "/123456789050/"},
        {"100 MAIN ST UNIT 123", "/123456789483/"},  // 0123: H 1, L 23
        {"100 MAIN ST RM K1", "/123456789113/"},
        {"100 MAIN ST APT 3K", "/123456789519/"},
        {"100 MAIN ST APT 9Z", "/123456789366/"},
        {"100 MAIN ST APT 0A", "/123456789014/"},
        {"100 MAIN ST APT 1-2", "/123456789122/"},
        {"N 1200 MAIN ST", "/123456789005/"},  // the second word holds the number
        {"100 42 ST", "/123456789005/"},       // a numbered street: the first word
        {"N 12TH ST", "/123456789997/"},
        // Leading blanks hide no box or route address.
        {" PO BOX 12", "/123456789122/"},
        {" RR 2 BOX 15", "/123456789159/"},
        {"   P.O. BOX 77", "/123456789771/"},
        {"PO DRAWER 5", "/123456789997/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Highrise(c.address, "123456789", "/"), c.text) << c.address;
}

// Tagora keeps a given "07" even though the address would give 34. With an empty delivery point it
// falls back to the address, so "1234 MAIN ST" still gives 34 and "HC 3 BOX 7A" gives 07 (45 + 7 =
// 52, check 8).
TEST(Postnet, GivenDeliveryPointAndFrameBar) {
    EXPECT_EQ(Tagora("1234 MAIN ST", "123456789", "07", "/"), "/123456789078/");
    EXPECT_EQ(Tagora("", "123456789", "", "/"), "/123456789997/");
    EXPECT_EQ(Tagora("1234 MAIN ST", "123456789", "", "/"), "/123456789348/");
    EXPECT_EQ(Tagora("POST OFFICE BOX 5", "123456789", "", "/"), "/123456789050/");
    EXPECT_EQ(Tagora("HC 3 BOX 7A", "123456789", "", "/"), "/123456789078/");
    // An empty frame bar leaves the digits alone; another one frames them.
    EXPECT_EQ(Highrise("100 MAIN ST APT 5", "123456789", ""), "123456789050");
    EXPECT_EQ(Highrise("100 MAIN ST APT 5", "123456789", "|"), "|123456789050|");
    // The check digit brings the digit sum up to a multiple of ten: "12345678905" sums to 50 and
    // gets 0, and a single 1 gets 9.
    EXPECT_EQ(postnetCheckDigit("12345678905"), '0');
    EXPECT_EQ(postnetCheckDigit("00000000000"), '0');
    EXPECT_EQ(postnetCheckDigit("00000000001"), '9');
}

// findUnitNumber returns the text after a designator that has a blank before it, allowing ".", "#"
// and "NO" between them. A result with two or more blanks, or a designator with nothing after it,
// yields "".
TEST(Postnet, UnitNumbers) {
    struct Case {
        const char* designator;
        const char* text;
        const char* unit;
    };
    const std::vector<Case> cases = {
        {"APT", "100 MAIN ST APT 5", "5"},
        {"APT", "100 MAIN ST APT 5 1/2", "5 1/2"},
        {"APT", "100 MAIN ST APT 5 REAR BLDG", ""},  // two blanks: not a unit
        {"REAR", "100 MAIN ST APT 5 REAR BLDG", "BLDG"},
        {"APT", "100 MAIN ST APT. 5", "5"},
        {"APT", "100 MAIN ST APT# 5", "5"},
        {"APT", "100 MAIN ST APT #5", "5"},
        {"APT", "100 MAIN ST APT NO 5", "5"},
        {"APT", "100 MAIN ST APT. NO. 5", "5"},
        {"#", "100 MAIN ST #12B", "12B"},
        {"#", "100 MAIN ST # 12B", "12B"},
        {"APT", "100 MAIN ST APTS 5", ""},
        {"APT", "APT 5", ""},  // the designator needs a blank before it
        {"APT", "100 MAIN ST APT ", ""},
        {"STE", "100 MAIN ST", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findUnitNumber(c.designator, c.text), c.unit) << c.designator << " in " << c.text;

    struct Dp {
        const char* four;
        const char* dp;
    };
    // unitNumberDP turns a four-digit unit number into two delivery-point digits.
    for (const Dp& d : {Dp{"0007", "07"}, Dp{"0305", "80"}, Dp{"1234", "09"}, Dp{"0512", "37"},
                        Dp{"0099", "99"}, Dp{"9999", "99"}, Dp{"0400", "00"}})
        EXPECT_EQ(unitNumberDP(d.four), d.dp) << d.four;

    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::vector<std::string> digits = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                             "0",  "21", "22", "23", "24", "25", "26", "27", "28",
                                             "29", "30", "41", "42", "43", "44", "45", "46"};
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(unitLetterDigits(letters[i]), digits[i]) << letters[i];
}

// Letters, digits and mixes after "APT". "AB" gives the same 74 as "B" alone, and a five-digit
// "91234" gives the 09 of "1234".
TEST(Postnet, UnitKindsGiveTheirDeliveryPoints) {
    struct Case {
        const char* unit;
        const char* dp;
    };
    const std::vector<Case> cases = {
        {"B12", "22"}, {"K1", "11"}, {"12B", "22"},  {"3K", "51"},  {"9Z", "36"},
        {"0A", "01"},  {"A", "73"},  {"B", "74"},    {"Z", "98"},   {"AB", "74"},
        {"5", "05"},   {"12", "12"}, {"0305", "80"}, {"512", "37"}, {"91234", "09"},
    };
    for (const Case& c : cases) {
        // Only the first 12 characters are compared, leaving out the check digit and the closing
        // frame.
        std::string expected = "/123456789" + std::string(c.dp);
        std::string text = Highrise(std::string("9 ELM ST APT ") + c.unit, "123456789", "/");
        EXPECT_EQ(text.substr(0, 12), expected) << c.unit;
    }
}

// The unit search as the rule is written: every pattern built for every
// designator on every call.
std::string unitAsWritten(std::string_view designator, std::string_view text) {
    // Every ending is tried in order, and a later match overwrites result. The unit therefore
    // comes from the last matching pattern in this list, each found at its first place in the
    // text.
    static constexpr std::string_view endings[] = {" ",     ". ",   "# ",     " #",   ". #",
                                                   " NO. ", " NO ", ". NO. ", ". NO "};
    std::string result;
    auto tryPattern = [&](const std::string& pattern) {
        std::size_t at = text.find(pattern);
        if (at != std::string_view::npos) result = std::string(text.substr(at + pattern.size()));
    };
    for (std::string_view ending : endings)
        tryPattern(" " + std::string(designator) + std::string(ending));
    // For "#" a bare " #" is also tried, so "#12B" with no blank after the sign still matches.
    if (designator == "#") tryPattern(" #");
    while (result.size() > 1 && result.front() == ' ') result.erase(0, 1);
    while (result.size() > 1 && result.back() == ' ') result.pop_back();
    // Trimming keeps at least one character, so an all-blank tail ends as " " and is rejected here
    // along with any unit holding two or more blanks.
    if (result == " " || std::count(result.begin(), result.end(), ' ') >= 2) return "";
    return result;
}

TEST(Postnet, TheUnitSearchAgreesWithTheRuleAsWrittenOnRandomAddresses) {
    // Pieces chosen to hit the rule's corners: punctuation, "NO", fractions, dashes,
    // designator-like words and a double blank.
    static constexpr std::string_view words[] = {
        "12",  "4B",  "MAIN", "ST",        "#",     "NO.",     "NO",   ".",   "1/2",  "A",   "7",
        "APT", "STE", "FL",   "UNIT",      "LOT",   "RM",      "BOX",  "PO",  "N",    "3RD", "-",
        "9-",  "B#5", "PH",   "APARTMENT", "SUITE", "TRAILER", "REAR", "OAK", "2100", "  "};
    // Fixed seed, so a failing address is the same on every run.
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        std::string address;
        const int count = 1 + static_cast<int>(random() % 7);
        for (int w = 0; w < count; ++w) {
            std::string_view word = words[random() % std::size(words)];
            // One word in five is replaced by a real designator, so most addresses contain
            // matches.
            if (random() % 5 == 0) word = unitDesignators[random() % unitDesignators.size()];
            address += std::string(word);
            // Five words in six get a separator, a blank three times in four and otherwise ". ",
            // so words also run together.
            if (random() % 6) address += random() % 4 ? " " : ". ";
        }
        std::string expected;
        for (std::string_view designator : unitDesignators) {
            const std::string unit = unitAsWritten(designator, address);
            ASSERT_EQ(findUnitNumber(designator, address), unit) << designator << " in " << address;
            // expected becomes the unit of the first designator, in unitDesignators order, whose
            // unit is not empty.
            if (expected.empty()) expected = unit;
        }
        ASSERT_EQ(firstUnitNumber(address), expected) << address;
    }
}

// Random ZIPs and delivery points with no address. The 14 characters are two frames plus 12
// digits, and the 12 must match libzint's digits for the same 11 input digits.
TEST(Postnet, DigitsAndCheckDigitAgreeWithLibzint) {
    std::mt19937 random(7141);
    for (int i = 0; i < 2000; ++i) {
        std::string zip, dp;
        for (int d = 0; d < 9; ++d) zip += static_cast<char>('0' + random() % 10);
        for (int d = 0; d < 2; ++d) dp += static_cast<char>('0' + random() % 10);
        std::string text = Tagora("", zip, dp, "/");
        ASSERT_EQ(text.size(), 14u);
        EXPECT_EQ(text.substr(1, 12), zvtest::zintPostnetDigits(zip + dp)) << zip << dp;
    }
}

}  // namespace
}  // namespace lumatag::app
