// The statement lines: one line per price cell from the bundles of the cell,
// the lowest price, the pound lines and the combined price of a heavy piece;
// and the layout files the pages are placed by.
#include "zalvort/statement/statement_lines.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/text/errors.h"
#include "tests/support/temp_dir.h"
#include "zalvort/statement/form_layout.h"

using namespace zalvort::prices;
using zalvort::presort::SortResult;

namespace {

// Bundles (cell, pieces, container) in containers with the given entries.
SortResult mailing(const std::vector<std::string>& entries,
                   const std::vector<std::tuple<std::string, int, int>>& bundles) {
    SortResult r;
    // Builds a sort result in which container i, counted from 1 in entry order, holds zero pieces
    // and carries entries[i-1] as its entry, so each bundle tuple names its container by that
    // 1-based number.
    for (const std::string& e : entries) r.addContainer(0, "5DG", "", "1", "", e);
    // Every bundle gets sort code "5DG"; only its cell, pieces and container vary, so the tests
    // pick bundles by cell and by the entry of their container.
    for (const auto& [cell, pieces, container] : bundles)
        r.addBundle(false, pieces, container, "5DG", "", "", cell);
    return r;
}

}  // namespace

// The line asks for cell "3B" while the only bundle is "5B", so nothing matches, yet a line is
// still written with quantity "0" and a zero postage: four decimals with permit imprint, three
// without, and a leading "$" for PAL. An empty line leaves lowestPrice at its unset value of 50.
TEST(RateCellLine, EmptyCellGivesZeroInEachPostageForm) {
    SortResult r = mailing({"None"}, {{"5B", 10, 1}});
    struct Case {
        std::string code;
        bool permitImprint;
        std::string postage;
    } cases[] = {{"SAL", true, "0.0000"}, {"SAL", false, "0.000"}, {"PAL", true, "$0.0000"}};
    for (const Case& c : cases) {
        StatementLines lines;
        RateCellSource source(r, c.code, c.permitImprint, 1, false);
        EXPECT_EQ(rateCellLine(lines, source, RateMode::Pieces, "3B", "None", "0.2"), 0.0);
        EXPECT_EQ(lines.lineQuantities, std::vector<std::string>{"0"}) << c.code;
        EXPECT_EQ(lines.linePostages, std::vector<std::string>{c.postage}) << c.code;
        EXPECT_FALSE(lines.lowestPriceSet);
        EXPECT_EQ(lines.lowestPrice, 50.0);
    }
}

// Entries None and DSCF become containers 1 and 2.
TEST(RateCellLine, CountsOnlyBundlesOfTheEntryExceptForPeriodicals) {
    SortResult r = mailing({"None", "DSCF"}, {{"5B", 10, 1}, {"5B", 7, 2}, {"3B", 5, 1}});
    StatementLines lines;
    RateCellSource standard(r, "SAL", true, 1, false);
    // The SAL line for 5B/None counts only the 10 pieces in container 1, so 10 × 0.25 = 2.5; the
    // DSCF line then takes the 7 pieces of container 2, 7 × 0.2 = 1.4.
    EXPECT_NEAR(rateCellLine(lines, standard, RateMode::Pieces, "5B", "None", "0.25"), 2.5, 1e-12);
    rateCellLine(lines, standard, RateMode::Pieces, "5B", "DSCF", "0.2");
    RateCellSource periodicals(r, "PAL", true, 1, false);
    // PAL is given an empty entry and sums both 5B bundles whatever their container, 17 × 0.1 =
    // 1.7, with "$" on its postage.
    rateCellLine(lines, periodicals, RateMode::Pieces, "5B", "", "0.1");
    EXPECT_EQ(lines.lineQuantities, (std::vector<std::string>{"10", "7", "17"}));
    EXPECT_EQ(lines.linePostages, (std::vector<std::string>{"2.5000", "1.4000", "$1.7000"}));
    // All three calls add to one StatementLines, and the lowest price among lines with pieces is
    // 0.1.
    EXPECT_DOUBLE_EQ(lines.lowestPrice, 0.1);
}

TEST(RateCellLine, InCountyPiecesLeaveTheLine) {
    SortResult r = mailing({"None"}, {{"5D", 10, 1}, {"5D", 6, 1}});
    std::vector<int> seen;
    // The callback gets each bundle's number, pieces and cell and returns the pieces that stay on
    // the line; here two leave from each bundle.
    auto takeTwo = [&](int bundle, int pieces, const std::string& cell) {
        EXPECT_EQ(cell, "5D");
        seen.push_back(bundle);
        return pieces - 2;
    };
    StatementLines lines;
    // With the fifth argument true the callback is called for bundles 1 and 2, so the line holds 8
    // + 4 = 12 pieces.
    RateCellSource withPrices(r, "PNAL", true, 1, true, takeTwo);
    rateCellLine(lines, withPrices, RateMode::Pieces, "5D", "", "0.1");
    // With it false the callback is not called at all, since seen stays {1, 2}, and all 16 pieces
    // stay.
    RateCellSource withoutPrices(r, "PNAL", true, 1, false, takeTwo);
    rateCellLine(lines, withoutPrices, RateMode::Pieces, "5D", "", "0.1");
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(lines.lineQuantities, (std::vector<std::string>{"12", "16"}));
}

// FAL with permit imprint records the price text as given, SAL without permit imprint records an
// empty string, and SAL with permit imprint records nothing.
TEST(RateCellLine, PriceListGrowsForFirstClassAndForMeterOrStampsOnly) {
    SortResult r = mailing({"None"}, {{"5B", 10, 1}});
    struct Case {
        std::string code;
        bool permitImprint;
        std::vector<std::string> prices;
    } cases[] = {{"FAL", true, {".243"}}, {"SAL", false, {""}}, {"SAL", true, {}}};
    for (const Case& c : cases) {
        StatementLines lines;
        RateCellSource source(r, c.code, c.permitImprint, 1, false);
        rateCellLine(lines, source, RateMode::Pieces, "5B", "None", ".243");
        EXPECT_EQ(lines.linePrices, c.prices) << c.code << c.permitImprint;
    }
}

TEST(RateCellLine, LowestPriceComesFromLinesWithPieces) {
    SortResult r = mailing({"None"}, {{"5B", 600, 1}, {"3B", 400, 1}});
    StatementLines lines;
    RateCellSource source(r, "SAL", false, 1, false);
    // Cell AB has no bundles, so its 0.1 price must not become the lowest; it still gets a "0.000"
    // postage line.
    rateCellLine(lines, source, RateMode::Pieces, "AB", "None", "0.1");  // no pieces
    rateCellLine(lines, source, RateMode::Pieces, "5B", "None", "0.243");
    rateCellLine(lines, source, RateMode::Pieces, "3B", "None", "0.219");
    // 600 × 0.243 = 145.8 and 400 × 0.219 = 87.6, each at three decimals because permitImprint is
    // false.
    EXPECT_EQ(lines.linePostages, (std::vector<std::string>{"0.000", "145.800", "87.600"}));
    EXPECT_TRUE(lines.lowestPriceSet);
    EXPECT_DOUBLE_EQ(lines.lowestPrice, 0.219);
}

TEST(RateCellLine, PoundLineWeighsThePiecesAtFourDecimals) {
    // 5 oz is 0.3125 lb: 1,001 pieces weigh 312.8125 lb.
    SortResult r = mailing({"None"}, {{"5D", 1001, 1}});
    StatementLines lines;
    // The fourth argument is the piece weight in ounces; in Pounds mode the quantity is the total
    // weight, and no price entry is added.
    RateCellSource source(r, "SNAF", true, 5, false);
    const double postage = rateCellLine(lines, source, RateMode::Pounds, "5D", "None", "0.7");
    // 312.8125 × 0.7 = 218.96875, rounded to four decimals in both the returned value and the
    // postage text.
    EXPECT_DOUBLE_EQ(postage, 218.9688);
    EXPECT_EQ(lines.lineQuantities, std::vector<std::string>{"312.8125"});
    EXPECT_EQ(lines.linePostages, std::vector<std::string>{"218.9688"});
    EXPECT_TRUE(lines.linePrices.empty());
}

TEST(RateCellLine, AmountsKeepTheirDecimalsAtAnySize) {
    SortResult r = mailing({"None"}, {{"5B", 2000000, 1}});
    StatementLines lines;
    RateCellSource source(r, "SAL", true, 1, false);
    rateCellLine(lines, source, RateMode::Pieces, "5B", "None", "0.12345");
    // Lines accumulate, so back() reads the newest: 2,000,000 × 0.12345 = 246,900 is written with
    // no separators.
    EXPECT_EQ(lines.linePostages.back(), "246900.0000");
    RateCellSource periodicals(r, "PAL", true, 1, false);
    rateCellLine(lines, periodicals, RateMode::Pieces, "5B", "", "5.00005");
    // PAL gives 2,000,000 × 5.00005 = 10,000,100 with "$" and thousands commas; both forms keep
    // four decimals.
    EXPECT_EQ(lines.linePostages.back(), "$10,000,100.0000");
}

TEST(RateCellLine, APriceThatIsNoNumberIsRefused) {
    SortResult r = mailing({"None"}, {{"5B", 1, 1}});
    StatementLines lines;
    RateCellSource source(r, "SAL", true, 1, false);
    // A price that is not a number throws UserError before any line is added, so the size stays 0.
    EXPECT_THROW(rateCellLine(lines, source, RateMode::Pieces, "5B", "None", "abc"),
                 platform::UserError);
    EXPECT_EQ(lines.size(), 0u);
}

// addPounds adds perPound × ounces / 16 to the base and returns text without trailing zeros: 0.2 +
// 0.8 × 0.5 gives "0.6", and a zero per-pound price returns the base as "0.15".
TEST(AddPounds, RaisesToTheNextTenthOfACentUnlessOnOne) {
    struct Case {
        double base, perPound, ounces;
        std::string result;
    } cases[] = {
        {0.150, 0.700, 4, "0.325"},   // P 0.25, exactly 0.325
        {0.150, 0.700, 4.1, "0.33"},  // P 0.2563, 0.32941 raised
        {0.200, 0.800, 8, "0.6"},     // a whole multiple stays
        {0.150, 0.000, 4, "0.15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addPounds(c.base, c.perPound, c.ounces), c.result) << c.ounces;
}

TEST(FormLayout, FamilyKeyFromThePageName) {
    // familyKey drops the "_p1" page suffix; "3600fcm" shortens to "3600f", while "3602r" keeps
    // its whole stem. layoutFilePath joins the folder, the key and ".txt".
    EXPECT_EQ(familyKey("3541_p1"), "3541");
    EXPECT_EQ(familyKey("3600fcm_p1"), "3600f");
    EXPECT_EQ(familyKey("3602r_p1"), "3602r");
    EXPECT_EQ(layoutFilePath("/b", "3541_p1"), std::filesystem::path("/b/3541.txt"));
}

TEST(FormLayout, ReadsLinesOneToFiftyEightAndSharesThreePoints) {
    zvtest::TempDir dir;
    {
        std::ofstream out(dir.path() / "3602r.txt");
        out << "any text at all\n";
        for (int line = 1; line <= 58; ++line) out << line * 10 << "\n";
        out << "not read\n";
    }
    FormLayout layout = loadFormLayout(dir.path(), "3602r_p1");
    EXPECT_EQ(layout[1].x, 10);
    EXPECT_EQ(layout[1].y, 20);
    EXPECT_EQ(layout[29].x, 570);
    EXPECT_EQ(layout[29].y, 580);
    // Lines 9-10, 15-16 and 55-56 place two fields each.
    EXPECT_EQ(layout.point5second.x, 90);
    EXPECT_EQ(layout[5].y, 100);
    EXPECT_EQ(layout.point8second.y, 160);
    EXPECT_EQ(layout.point28second.x, 550);
}

TEST(FormLayout, AMissingFileOrABadLineNamesTheFile) {
    zvtest::TempDir dir;
    try {
        // With no file in the folder, loading throws UserError whose message names the expected
        // "3602r.txt".
        loadFormLayout(dir.path(), "3602r_p1");
        FAIL();
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("3602r.txt"), std::string::npos);
    }
    {
        std::ofstream out(dir.path() / "3541.txt");
        out << "layout\n";
        for (int line = 1; line <= 58; ++line) out << (line == 17 ? "1.5" : "4") << "\n";
    }
    try {
        loadFormLayout(dir.path(), "3541_p1");
        FAIL();
    } catch (const platform::UserError& e) {
        // The file's 18th line, as an editor counts it.
        EXPECT_NE(std::string(e.what()).find("Line 18 of the form layout"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("3541.txt"), std::string::npos);
    }
    // A point outside the letter page: across on odd lines, down on even ones.
    struct Case {
        int line;
        const char* value;
    };
    // Each case writes 612 on odd (x) lines and 792 on even (y) lines, all accepted, then puts one
    // value out of range: negative, x past 612, y past 792, or far beyond.
    for (const Case& c :
         {Case{17, "-5000"}, Case{3, "-1"}, Case{3, "613"}, Case{4, "793"}, Case{58, "100000"}}) {
        SCOPED_TRACE(c.value);
        {
            std::ofstream out(dir.path() / "3541.txt");
            out << "layout\n";
            for (int line = 1; line <= 58; ++line)
                out << (line == c.line ? c.value : line % 2 ? "612" : "792") << "\n";
        }
        try {
            loadFormLayout(dir.path(), "3541_p1");
            ADD_FAILURE() << "loaded";
        } catch (const platform::UserError& e) {
            // The message counts the header, so data line c.line is reported as file line c.line +
            // 1.
            EXPECT_NE(std::string(e.what()).find("Line " + std::to_string(c.line + 1) +
                                                 " of the form layout"),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("(a place on the page)"), std::string::npos);
        }
    }
}
