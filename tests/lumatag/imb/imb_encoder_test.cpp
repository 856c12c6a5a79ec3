/*
 * Checks the IMB encoder against the standard's four worked examples, its character tables, its
 * routing rules, its refusals and its CRC-11 frame check. It also compares the encoder bar for bar
 * with libzint through zvtest::zintImb. Accepted inputs are judged by the letters in
 * imbBarLetters, and refused inputs by ok() being false. The last two tests search or draw many
 * inputs, so a slip in a rarely taken branch shows up as a mismatch with libzint.
 */
#include "lumatag/imb/imb_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/zint_reads.h"

namespace lumatag::imb {
namespace {

// All four cases share one tracking code, so only the routing changes the bars: none, a 5-digit
// ZIP, a 9-digit ZIP, and a 9-digit ZIP with a 2-digit delivery point.
TEST(ImbEncoder, ReproducesTheFourExamplesOfTheStandard) {
    struct Case {
        const char* zip;
        const char* deliveryPoint;
        const char* bars;
    };
    const std::vector<Case> cases = {
        {"", "", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
        {"01234", "", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
        {"012345678", "", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {"012345678", "91", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    for (const Case& c : cases) {
        ImbEncoding encoding =
            encodeTrackingAndRouting("01234567094987654321", c.zip, c.deliveryPoint);
        ASSERT_TRUE(encoding.ok()) << encoding.refusal;
        EXPECT_EQ(encoding.imbBarLetters, c.bars) << "zip " << c.zip << c.deliveryPoint;
    }
}

// Each table is spot-checked at its first entries and its last index (1286 of 1287, 77 of 78) as
// 13-character patterns from characterText. Entries 0 and 1, and 2 and 3, are mirror images of
// each other.
TEST(ImbEncoder, CharacterTablesFollowTheStandardsGeneration) {
    ImbCharacterTables tables = buildCharacterTables();
    EXPECT_EQ(characterText(tables.table5of13[0]), "0000000011111");
    EXPECT_EQ(characterText(tables.table5of13[1]), "1111100000000");
    EXPECT_EQ(characterText(tables.table5of13[2]), "0000000101111");
    EXPECT_EQ(characterText(tables.table5of13[3]), "1111010000000");
    EXPECT_EQ(characterText(tables.table5of13[1286]), "0000111110000");
    EXPECT_EQ(characterText(tables.table2of13[0]), "0000000000011");
    EXPECT_EQ(characterText(tables.table2of13[1]), "1100000000000");
    EXPECT_EQ(characterText(tables.table2of13[77]), "0000010100000");
    // Every 5-of-13 and 2-of-13 value exactly once.
    EXPECT_EQ(std::set<std::uint16_t>(tables.table5of13.begin(), tables.table5of13.end()).size(),
              1287u);
    EXPECT_EQ(std::set<std::uint16_t>(tables.table2of13.begin(), tables.table2of13.end()).size(),
              78u);
    // Building again must give equal tables, and imbCharacterTables() must return the same
    // contents.
    EXPECT_EQ(buildCharacterTables(), tables);
    EXPECT_EQ(imbCharacterTables(), tables);
}

TEST(ImbEncoder, RoutingCodeFollowsTheLengthOfTheZip) {
    const std::string tracking = "01234567094987654321";
    auto bars = [&](const char* zip, const char* dp) {
        ImbEncoding e = encodeTrackingAndRouting(tracking, zip, dp);
        EXPECT_TRUE(e.ok()) << zip << " " << dp << ": " << e.refusal;
        return e.imbBarLetters;
    };
    // Bars with no routing at all, the reference for every ZIP or delivery point that falls back
    // to no routing instead of being refused.
    const std::string none = bars("", "");
    // A 9-digit ZIP without a delivery point uses the 9-digit routing value; with
    // two digits the 11-digit one.
    EXPECT_EQ(bars("012345678", ""),
              "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA");
    EXPECT_NE(bars("012345678", "91"), bars("012345678", ""));
    // Any other ZIP length, or a 1-character delivery point, gives no routing code.
    for (const char* zip : {"1", "1234", "123456", "12345678", "1234567890", "12345678901"})
        EXPECT_EQ(bars(zip, ""), none) << zip;
    EXPECT_EQ(bars("012345678", "9"), none);
    // A 2-digit delivery point beside a 4-digit ZIP still gives no routing code.
    EXPECT_EQ(bars("1234", "12"), none);
    // The delivery point is ignored beside a 5-digit ZIP.
    EXPECT_EQ(bars("01234", "91"), bars("01234", ""));
}

// Unlike a ZIP of the wrong length, these are refused outright, and a refusal leaves imbBarLetters
// empty. The refused inputs are a tracking code that is not exactly 20 digits, a second digit
// above 4, a non-digit in a ZIP of an accepted length, and a non-digit delivery point of any
// length.
TEST(ImbEncoder, RefusesInputsThatCannotMakeATrueBarcode) {
    struct Case {
        const char* tracking;
        const char* zip;
        const char* deliveryPoint;
    };
    const std::vector<Case> refused = {
        {"0123456709498765432", "01234", ""},    // 19 digits
        {"012345670949876543210", "01234", ""},  // 21 digits: not cut to another serial
        {"", "01234", ""},
        {"0123456709498765432X", "01234", ""},
        {"01234567 94987654321", "01234", ""},
        {"05234567094987654321", "01234", ""},  // barcode ID second digit above 4
        {"09234567094987654321", "", ""},
        {"01234567094987654321", "0123A", ""},
        {"01234567094987654321", "01234-567", ""},  // 9 characters with a dash
        {"01234567094987654321", "012345678", "9A"},
        {"01234567094987654321", "012345678", "A"},
    };
    for (const Case& c : refused) {
        ImbEncoding e = encodeTrackingAndRouting(c.tracking, c.zip, c.deliveryPoint);
        EXPECT_FALSE(e.ok()) << c.tracking << " " << c.zip << " " << c.deliveryPoint;
        EXPECT_TRUE(e.imbBarLetters.empty());
    }
}

TEST(ImbEncoder, FrameCheckIsTheStandardsCrc11) {
    // The standard's worked example: tracking 01234567094987654321, routing
    // 01234567891 gives the frame check sequence 0x751.
    EXPECT_EQ(imbFrameCheck(imbBinaryData("01234567891", "01234567094987654321")), 0x751);
}

TEST(ImbEncoder, CodewordAFromTheTwoOf13TableWhenItsFrameBitIsSet) {
    // Find inputs whose codeword A lies above 627 with frame check bit 10 set, so
    // that A + 659 passes 1286 and character A comes from the 2-of-13 table.
    unsigned __int128 divisor = 636;
    // divisor is 636 × 1365^8, so data / divisor is codeword A, what remains once one base of 636
    // and eight bases of 1365 are divided out of the binary data.
    for (int i = 0; i < 8; ++i) divisor *= 1365;
    int found = 0;
    for (int serial = 0; serial < 100000 && found < 20; ++serial) {
        // A fixed prefix, six serial digits and a final 9 make 20 digits; to_string(1000000 +
        // serial).substr(1) zero-pads the serial, e.g. 42 gives "1000042" and then "000042".
        std::string tracking = "9499999999999" + std::to_string(1000000 + serial).substr(1) + "9";
        unsigned __int128 data = imbBinaryData("99999999999", tracking);
        if (!(imbFrameCheck(data) & 0x400) || data / divisor < 628) continue;
        ++found;
        ImbEncoding e = encodeTrackingAndRouting(tracking, "999999999", "99");
        ASSERT_TRUE(e.ok());
        EXPECT_EQ(e.imbBarLetters, zvtest::zintImb(tracking, "99999999999")) << tracking;
    }
    // Twenty matches must turn up within 100000 serials, so the test also fails if the search
    // stops reaching this branch.
    EXPECT_EQ(found, 20);
}

TEST(ImbEncoder, AgreesWithLibzintBarForBarOnRandomInputs) {
    std::mt19937_64 random(20111020);
    auto digits = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    int compared = 0;
    for (int i = 0; i < 5000; ++i) {
        // The second digit is drawn from 0 to 4 so every random tracking code is one the encoder
        // accepts.
        std::string tracking = digits(1) + static_cast<char>('0' + random() % 5) + digits(18);
        std::string zip, deliveryPoint;
        // The four routing shapes come up with equal chance: none, 5 digits, 9 digits, and 9
        // digits plus a 2-digit delivery point.
        switch (random() % 4) {
            case 0:
                break;
            case 1:
                zip = digits(5);
                break;
            case 2:
                zip = digits(9);
                break;
            default:
                zip = digits(9), deliveryPoint = digits(2);
                break;
        }
        // Now and then the extremes of each field.
        if (i % 50 == 0) tracking = i % 100 ? "94999999999999999999" : "00000000000000000000";
        // Every 70th draw forces the largest 11-digit routing; at i = 0 it meets the lowest
        // tracking code and at i = 350 the highest.
        if (i % 70 == 0) zip = "999999999", deliveryPoint = "99";
        ImbEncoding ours = encodeTrackingAndRouting(tracking, zip, deliveryPoint);
        ASSERT_TRUE(ours.ok()) << ours.refusal;
        std::string theirs = zvtest::zintImb(tracking, zip + deliveryPoint);
        ASSERT_EQ(ours.imbBarLetters, theirs) << tracking << " " << zip << deliveryPoint;
        ++compared;
    }
    EXPECT_EQ(compared, 5000);
}

}  // namespace
}  // namespace lumatag::imb
