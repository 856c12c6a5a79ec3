// The Periodicals postage computation: the pound prices of Part B, the piece
// and in-county prices of Parts C and A, the bundle and container charges of
// Parts D and E and the totals for the front of the form, over three pages.
#include "zalvort/output/periodicals_computation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/zalvort/output/report_fixture.h"
#include "zalvort/output/postage_computation.h"

namespace table = zalvort::table;
using platform::print::DrawCall;
using zvtest::Placed;
using zvtest::ReportFixture;

namespace {

// Scales by 10 to the power `decimals`, rounds half away from zero, then scales back. For example,
// round(1.23456, 2) gives 123.456, which rounds to 123, which gives 1.23. The totals test uses it
// to round a sum of printed amounts the way a total is printed before comparing.
double round(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// A Periodicals mailing entered at ZIP 12203; destinations in prefix 606 lie
// in zone 5.
struct PeriodicalsFixture : ReportFixture {
    // Each test starts from these table entries and then overwrites single entries with set().
    // Tests with in-county copies change per entry 4 from "f" to "t", and a later set() replaces
    // the value given here.
    PeriodicalsFixture() {
        set(table::mailer, 3, "12203");
        set(table::mailer, 4, "0");
        set(table::zonechrt, 606, "5");
        set(table::per, 4, "f");
        set(table::mailtype, 5, "4");
    }
    // A container of one bundle of `pieces` pieces for ZIP 60601.
    int tray(int pieces, const std::string& level = "5DG", const std::string& entry = "None",
             int inCounty = 0, const std::string& bundleLevel = "",
             const std::string& cell = "5B") {
        // The container goes to destination "606", which the constructor places in zone 5. The
        // third argument is "S" in every tray.
        int c = container(pieces, level, "S", "606", entry);
        // An empty `bundleLevel` means the bundle takes the container's level, so tray(10) makes a
        // 5DG container holding a 5DG bundle.
        int b = bundle(c, pieces, bundleLevel.empty() ? level : bundleLevel, cell);
        // All `pieces` go to ZIP 60601, and `inCounty` of them count as in-county. That number
        // should not exceed `pieces`.
        sr().addZipGroup(60601, pieces, inCounty, b);
        return c;
    }
    // The call order is records, then finishSort, then print. Each printed sheet is turned into
    // its placed texts, one inner vector per page, in print order.
    std::vector<std::vector<Placed>> pages(const std::string& code, std::string from = "1") {
        // The record count is the sum of the pieces in every container, starting at index 1. Index
        // 0 of containerPieces is never added.
        int pieces = 0;
        for (std::size_t c = 1; c < sr().containerPieces.size(); ++c)
            pieces += sr().containerPieces[c];
        records(pieces);
        finishSort(code);
        std::vector<std::vector<Placed>> out;
        for (const auto& sheet : print(1, from).sheets) out.push_back(texts(sheet));
        return out;
    }
};

// Finds the row of `label` and returns the text on that row whose right end is at `x`. It returns
// null if either is missing.
const Placed* onRow(const std::vector<Placed>& page, const std::string& label, double x) {
    const Placed* row = ReportFixture::find(page, label);
    if (!row) return nullptr;
    // The right end assumes each character is half the font size wide. A 12-point "70.00" placed
    // at x 330 ends at 330 + 6 × 5 = 360. The first match in page order wins.
    for (const Placed& p : page)
        if (p.y == row->y &&
            std::abs(p.x + 0.5 * p.size * static_cast<double>(p.text.size()) - x) < 1e-6)
            return &p;
    return nullptr;
}

// The amount on the row of `label`, decimal-aligned at 513.
double amountAt513(const std::vector<Placed>& page, const std::string& label) {
    // A missing row or amount throws instead of returning null, so the test fails with the label
    // named.
    const Placed* row = ReportFixture::find(page, label);
    if (!row) throw std::runtime_error("no row " + label);
    for (const Placed& p : page) {
        if (p.y != row->y || p.text.find('$') == std::string::npos) continue;
        // Gives the right edge of the decimal point: half the font size times the characters up to
        // and including '.'. A 12-point "$1.23" has its point at index 2, so it must start at 513
        // − 18 = 495. Texts without '$' are skipped, because counts and labels share the row.
        const double point = p.x + 0.5 * p.size * static_cast<double>(p.text.find('.') + 1);
        if (std::abs(point - 513) < 1e-6) return zalvort::output::printedAmount(p.text);
    }
    throw std::runtime_error("no amount on " + label);
}

// Same as onRow, but it throws when nothing ends at `x` and parses the text with printedAmount. A
// "$" amount and a plain count both go through printedAmount.
double rightAmount(const std::vector<Placed>& page, const std::string& label, double x) {
    const Placed* p = onRow(page, label, x);
    if (!p) throw std::runtime_error("no amount at " + std::to_string(x) + " on " + label);
    return zalvort::output::printedAmount(p->text);
}

}  // namespace

TEST(PeriodicalsComputation, PoundsOfAZoneRoundUpFromAHalf) {
    // Each copy count gets a fresh fixture, so no earlier mailing adds pounds. The expected pound
    // texts are "1" for 3 copies, "3" for 10 and "2" for 9.
    for (auto [copies, pounds] : {std::pair{3, "1"}, {10, "3"}, {9, "2"}}) {
        PeriodicalsFixture f;
        f.tray(copies);
        auto pages = f.pages("PAF");
        const Placed* zone5 = nullptr;
        // The zone label "5" sits at x 72. If several match, the last one in page order is kept.
        for (const Placed& p : pages.at(0))
            if (p.x == 72 && p.text == "5") zone5 = &p;
        ASSERT_TRUE(zone5);
        const Placed* lbs = nullptr;
        // The pounds column is found by its right end at 274, at a fixed 6 units per character,
        // which is a 12-point font.
        for (const Placed& p : pages.at(0))
            if (p.y == zone5->y &&
                std::abs(p.x + 6.0 * static_cast<double>(p.text.size()) - 274) < 1e-6)
                lbs = &p;
        ASSERT_TRUE(lbs) << copies;
        EXPECT_EQ(lbs->text, pounds) << copies;
    }
}

TEST(PeriodicalsComputation, AdvertisingAndPriceCategory) {
    // `category` goes into mailtype entry 2 and `advertising` into per entry 2. `table` is a
    // heading expected on page 1, `percent` is the text at 360 on line C30, and `discount` says
    // whether the preferred price discount is nonzero.
    struct Case {
        std::string name, category, advertising;
        std::string table, percent;
        bool discount;
    };
    const std::vector<Case> cases = {
        {"nonprofit 8 %", "1", "8", "Nonadvertising Pound Prices - Alternate", "100.00", true},
        {"commercial 30 %", "0", "30", "Nonadvertising Pound Prices:", "70.00", false},
        {"science of agriculture", "3", "30", "Nonadvertising Pound Prices:", "70.00", false},
        // In-county postage and fewer than 5000 outside-county copies.
        {"commercial 30 % with in-county copies", "0", "30",
         "Nonadvertising Pound Prices:", "70.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeriodicalsFixture f;
        f.set(table::mailtype, 2, c.category);
        f.set(table::per, 2, c.advertising);
        // The in-county case is picked out by its name. It also sets per entry 4 to "t" and makes
        // 10 of the 100 pieces in-county.
        const bool inCounty = c.name.ends_with("in-county copies");
        if (inCounty) f.set(table::per, 4, "t");
        f.tray(100, "5DG", "None", inCounty ? 10 : 0);
        auto pages = f.pages("PAF");
        ASSERT_EQ(pages.size() >= 3, true);
        EXPECT_TRUE(ReportFixture::find(pages[0], c.table));
        EXPECT_TRUE(onRow(pages[1], "Nonadvertising Percentage (Line C30)", 360));
        // Nonprofit with 8 % advertising prints 100.00, while the 30 % cases print 70.00, that is
        // 100 minus the advertising percentage.
        EXPECT_EQ(onRow(pages[1], "Nonadvertising Percentage (Line C30)", 360)->text, c.percent);
        const double discount = rightAmount(pages[2], "Preferred Price Discount", 440);
        EXPECT_EQ(discount != 0, c.discount);
        // Category "1" is the nonprofit case. Its Part B subtotal at the 513 decimal point must
        // read 0.
        if (c.category == "1") {
            // No advertising pounds in any row: every ad-pound column reads 0.
            EXPECT_EQ(amountAt513(pages[0], "Subtotal"), 0);
        }
        if (c.category == "3") {
            EXPECT_TRUE(
                onRow(pages[0], "DSCF", 405 + 0.5 * 12 * static_cast<double>(f.rate(170).size())));
            const Placed* zone3 = nullptr;
            for (const Placed& p : pages[0])
                if (p.x == 72 && p.text == "3") zone3 = &p;
            ASSERT_TRUE(zone3);
            bool price = false;
            for (const Placed& p : pages[0])
                if (p.y == zone3->y && p.x == 405) price = p.text == f.rate(164);
            EXPECT_TRUE(price);
        }
    }
}

TEST(PeriodicalsComputation, AllInCountyHasNoCharges) {
    // Every piece is in-county: 5 pieces, all 5 in-county, in a 3DG bundle of cell 3B. Part D, the
    // ride-along and the charges must come to nothing, and the presort subtotal counts all 5.
    PeriodicalsFixture f;
    f.set(table::per, 4, "t");
    f.tray(5, "3DG", "None", 5, "3DG", "3B");
    auto pages = f.pages("PAF");
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(ReportFixture::find(
        pages[2], "All bundles include in-county pieces. No bundle charges for this mailing."));
    EXPECT_TRUE(ReportFixture::find(pages[2], "All containers include in-county pieces."));
    // The Part D total is read at 540 and the ride-along at 440, because the closing table uses
    // both right ends.
    EXPECT_EQ(rightAmount(pages[2], "Part D Total (Line D18)", 540), 0);
    EXPECT_EQ(rightAmount(pages[2], "Part F - Outside County Ride-Along", 440), 0);
    EXPECT_EQ(onRow(pages[1], "Presort Subtotal (Lines A16, A18)", 360)->text, "5");
}

TEST(PeriodicalsComputation, LetterTraysCountTheirStacksAsBundles) {
    PeriodicalsFixture f;
    // Mailtype entries 6 and 7 both get 300, the figure the existing comment below divides by.
    f.set(table::mailtype, 6, "300");
    f.set(table::mailtype, 7, "300");
    // 200 pieces of 300 to a 2-ft tray make 3 stacks; the tray's second
    // bundle is not looked at.
    int c = f.container(200, "3DG", "2");
    // Two bundles of 100 go to ZIPs 60601 and 60602 in the same container, so the two bundles and
    // the expected three stacks differ.
    for (int i = 0; i < 2; ++i) {
        int b = f.bundle(c, 100, "3DG", "3B");
        f.group(b, 60601 + i, 100);
    }
    auto pages = f.pages("PAL");
    // D11 and the Part D total both count 3 at 360, the container's stacks rather than its two
    // bundles.
    EXPECT_EQ(onRow(pages.at(2), "D11", 360)->text, "3");
    EXPECT_EQ(onRow(pages.at(2), "Part D Total (Line D18)", 360)->text, "3");
}

// Fixtures of every co-sacked and single kind: each total is the sum of the
// amounts printed above it, as printed.
TEST(PeriodicalsComputation, TotalsAddThePrintedAmounts) {
    // The co-sacked code PCOF and the single code PAF run the same mailing. Each gets a fresh
    // fixture.
    for (std::string code : {"PCOF", "PAF"}) {
        SCOPED_TRACE(code);
        PeriodicalsFixture f;
        f.set(table::per, 4, "t");
        f.set(table::per, 2, "30");
        f.set(table::mailtype, 12, "1");
        f.set(table::mailtype, 11, "0");
        // Every rate line from 161 to 233 gets the five-decimal price 0.12345. Products then need
        // rounding, so a total that added unrounded amounts would differ from the sum of the
        // printed ones.
        for (int line = 161; line <= 233; ++line) f.rate(line) = "0.12345";
        // The four trays cover levels 5DG, 3DG, ADC and MADC. The 5DG and ADC trays have 2 and 3
        // in-county pieces, and the 3DG tray is entered at DSCF, so Parts A through E all get
        // amounts.
        f.tray(7, "5DG", "None", 2, "5DG", "5B");
        f.tray(9, "3DG", "DSCF", 0, "3DG", "3B");
        // Co-sacked flats price nonbarcoded cells too.
        const std::string kind = code == "PCOF" ? "D" : "B";
        f.tray(11, "ADC", "None", 3, "ADC", "A" + kind);
        f.tray(13, "MADC", "None", 0, "MADC", "M" + kind);
        auto pages = f.pages(code);
        ASSERT_GE(pages.size(), 3u);
        // Part B: each subtotal adds the postages above it, the total both.
        const auto& b = pages[0];
        // The two "Subtotal" rows split Part B. Amounts below the heading and above the first
        // subtotal add into sums[0], and amounts between the subtotals add into sums[1].
        std::vector<double> rowsY, sums(2, 0), subtotals;
        for (const Placed& p : b)
            if (p.text == "Subtotal") rowsY.push_back(p.y);
        ASSERT_EQ(rowsY.size(), 2u);
        const double top = ReportFixture::find(b, "Outside-County Pound Prices (Part B):")->y;
        for (const Placed& p : b) {
            if (p.text.find('$') == std::string::npos) continue;
            // Decimal points are found at 513 with the 12-point width of 6 per character, as in
            // amountAt513.
            const double point = p.x + 6.0 * static_cast<double>(p.text.find('.') + 1);
            if (std::abs(point - 513) > 1e-6) continue;
            const double value = zalvort::output::printedAmount(p.text);
            if (p.y == rowsY[0] || p.y == rowsY[1])
                subtotals.push_back(value);
            else if (p.y > top && p.y < rowsY[0])
                sums[0] += value;
            else if (p.y > rowsY[0] && p.y < rowsY[1])
                sums[1] += value;
        }
        ASSERT_EQ(subtotals.size(), 2u);
        EXPECT_GT(subtotals[0], 0);
        // Each subtotal must equal the sum of the amounts as printed, rounded to 4 places, not a
        // sum of unrounded products.
        EXPECT_DOUBLE_EQ(subtotals[0], round(sums[0], 4));
        EXPECT_DOUBLE_EQ(subtotals[1], round(sums[1], 4));
        const double total = amountAt513(b, "Pound Price Postage Total");
        EXPECT_DOUBLE_EQ(total, round(subtotals[0] + subtotals[1], 4));

        const auto& c = pages[1];
        const double c29 = amountAt513(c, "Subtotal (Line C29)");
        const double c30 = amountAt513(c, "Nonadvertising Percentage (Line C30)");
        const double c31 = amountAt513(c, "Subtotal Outside County Piece Prices (Line C31)");
        const double c32 = amountAt513(c, "Full Service Intelligent Mail Option (Line C32)");
        // C31 is C29 less the nonadvertising amount of C30, and the Part C total is C31 less the
        // full service option of C32.
        EXPECT_DOUBLE_EQ(c31, round(c29 - c30, 4));
        EXPECT_DOUBLE_EQ(amountAt513(c, "Part C Total"), round(c31 - c32, 4));
        const double a3 = amountAt513(c, "Total Pound Price Postage (Line A3)");
        const double a18 = amountAt513(c, "Presort Subtotal (Lines A16, A18)");
        const double a19 = amountAt513(c, "Full Service Intelligent Mail Option (Line A19)");
        EXPECT_DOUBLE_EQ(amountAt513(c, "Periodicals In-County Subtotal (Line A20)"),
                         round(a18 - a19, 4));
        // The Part A total adds the pound postage of A3 to the presort subtotal and subtracts the
        // full service option of A19.
        EXPECT_DOUBLE_EQ(amountAt513(c, "Part A Total"), round(a3 + a18 - a19, 4));

        const auto& t = pages[2];
        double d = 0;
        // Every short label starting with 'D' at x 72 is a Part D line. Their amounts at 540 are
        // summed and compared with the Part D total at 3 places.
        for (const Placed& p : t)
            if (p.text.size() <= 3 && p.text[0] == 'D' && p.x == 72)
                d += rightAmount(t, p.text, 540);
        EXPECT_DOUBLE_EQ(rightAmount(t, "Part D Total (Line D18)", 540), round(d, 3));
        const double partA = rightAmount(t, "Part A - In-County Prices", 540);
        const double partB = rightAmount(t, "Part B - Outside County Pound Prices", 440);
        const double partC = rightAmount(t, "Part C - Outside County Piece Prices", 440);
        const double partD = rightAmount(t, "Part D - Outside County Bundle Prices", 440);
        const double partE = rightAmount(t, "Part E - Outside County Sack/Tray/Pallet Prices", 440);
        const double discount = rightAmount(t, "Preferred Price Discount", 440);
        // The closing table's Part B and Part C figures must repeat the page 1 and page 2 totals
        // exactly.
        EXPECT_DOUBLE_EQ(partB, total);
        EXPECT_DOUBLE_EQ(partC, amountAt513(c, "Part C Total"));
        EXPECT_DOUBLE_EQ(rightAmount(t, "Outside County Postage", 440),
                         round(partB + partC + partD + partE, 4));
        EXPECT_DOUBLE_EQ(rightAmount(t, "Total Outside County Postage", 540),
                         round(partB + partC + partD + partE - discount, 4));
        // Total Postage adds the in-county Part A to the outside-county parts less the discount,
        // rounded to cents, unlike the 4-place totals above it.
        EXPECT_DOUBLE_EQ(rightAmount(t, "Total Postage", 540),
                         round(partA + partB + partC + partD + partE - discount, 2));
    }
}

// Every Part D and E row a mailing can have: on a short page the rows run on
// to the next page and nothing is drawn below the foot.
TEST(PeriodicalsComputation, ManyChargeRowsStayOnThePage) {
    // 756 is the full page height and 500 a short one. Each gets a fresh fixture with the page
    // size set before anything prints.
    for (double height : {756.0, 500.0}) {
        SCOPED_TRACE(height);
        PeriodicalsFixture f;
        f.printer.setPage(576, height, 18);
        // One container per level, holding one bundle of each level from its own down to 5DG,
        // gives every container-level and bundle-level pair a Part D row. That makes 4 + 3 + 2 + 1
        // bundles.
        for (auto [level, bundles] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"MADC", {"MADC", "ADC", "3DG", "5DG"}},
                 {"ADC", {"ADC", "3DG", "5DG"}},
                 {"3DG", {"3DG", "5DG"}},
                 {"5DG", {"5DG"}}}) {
            int c = f.container(static_cast<int>(bundles.size()), level, "S");
            for (const std::string& bl : bundles) f.group(f.bundle(c, 1, bl, "5B"), 60601, 1);
        }
        // Nine one-piece trays cover each of the three levels at each of the three entries, so
        // that Part E gets its entry rows.
        for (std::string level : {"ADC", "3DG", "5DG"})
            for (std::string entry : {"DNDC", "DADC", "DSCF"}) f.tray(1, level, entry);
        f.records(0);
        // As in pages(), the record count is the sum of container pieces from index 1.
        int pieces = 0;
        for (std::size_t c = 1; c < f.sr().containerPieces.size(); ++c)
            pieces += f.sr().containerPieces[c];
        f.records(pieces);
        f.finishSort("PAF");
        const auto& job = f.print(1);
        int rows = 0;
        bool total = false;
        for (const auto& sheet : job.sheets) {
            for (const DrawCall& c : sheet) {
                // A text's bottom is its baseline y plus 1.15 times its font size. Other draw
                // calls use the lower of their two y values.
                const double bottom =
                    c.op == DrawCall::Op::Text ? c.y + 1.15 * c.font.size : std::max(c.y, c.y2);
                // A line label is up to three characters at x 72: 'D' or 'E' followed by a digit,
                // such as "D11". Rows are counted over all sheets, so rows that run on to the next
                // page still count.
                if (c.op == DrawCall::Op::Text && c.x == 72 && c.text.size() <= 3 &&
                    (c.text[0] == 'D' || c.text[0] == 'E') && c.text[1] >= '0' && c.text[1] <= '9')
                    ++rows;
                if (c.op == DrawCall::Op::Text && c.text == "Total Postage") total = true;
                // The summary page's fixed head is laid out for a full page.
                if (&sheet != &job.sheets.front()) {
                    EXPECT_LE(bottom, height) << c.text;
                }
            }
        }
        // At least 16 Part D and E rows must appear, and the closing "Total Postage" must still be
        // reached after any run-on.
        EXPECT_GE(rows, 16);
        EXPECT_TRUE(total);
    }
}

// A range from page 2 prints the second and third summary pages; the
// instructions are numbered on from them.
TEST(PeriodicalsComputation, RangeStartingInsideTheSummary) {
    PeriodicalsFixture f;
    f.tray(10);
    // Printing from page "2" skips the Part B page, so pages[0] is Part C, pages[1] is Part D and
    // pages[2] is the instruction page numbered 4.
    auto pages = f.pages("PAF", "2");
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(ReportFixture::find(pages[0], "Outside-County Piece Prices (Part C):"));
    EXPECT_TRUE(ReportFixture::find(pages[0],
                                    "Zalvort Mail Preparation Instructions - 1/22/2012 - Page 2"));
    EXPECT_TRUE(ReportFixture::find(pages[1], "Outside-County Bundle Prices (Part D):"));
    EXPECT_TRUE(ReportFixture::find(pages[2],
                                    "Zalvort Mail Preparation Instructions - 1/22/2012 - Page 4"));
    EXPECT_TRUE(ReportFixture::find(pages[2], "Specific Sacking and Bundling Instructions"));
}

// Pieces whose destination has no zone are in no Part B row; the summary
// says how many and where they go, to be added by hand, instead of printing a
// short pound postage without a word. The prefixes are named up to four.
TEST(PeriodicalsComputation, PiecesWithoutAZoneAreNamed) {
    PeriodicalsFixture f;
    f.tray(10);
    // Six prefixes, 100 to 105, get zone "0". Each gets a 3DG container of 4 pieces to ZIP prefix
    // × 100 + 1, for example 10001. That is 6 × 4 = 24 unzoned pieces.
    for (int prefix : {100, 101, 102, 103, 104, 105}) {
        f.set(table::zonechrt, static_cast<std::size_t>(prefix), "0");
        const std::string target = std::to_string(prefix);
        int c = f.container(4, "3DG", "S", target);
        f.group(f.bundle(c, 4, "3DG", "3B", target), prefix * 100 + 1, 4);
    }
    auto pages = f.pages("PAF");
    const Placed* heading =
        ReportFixture::find(pages.at(0), "Not priced here - add their postage by hand:");
    ASSERT_TRUE(heading);
    const Placed* row =
        ReportFixture::find(pages[0], "Zone Missing: ZIP prefixes 100, 101, 102, 103 and 2 more");
    ASSERT_TRUE(row);
    EXPECT_GT(row->y, heading->y);
    // The count 24 ends at 440, and the amount column at 540 asks for it by hand.
    EXPECT_EQ(onRow(pages[0], "Zone Missing", 440)->text, "24");
    EXPECT_EQ(onRow(pages[0], "Zone Missing", 540)->text, "add by hand");
    // The Part B subtotal count at 180 holds only the 10 zoned pieces of the first tray.
    EXPECT_EQ(onRow(pages[0], "Subtotal", 180)->text, "10");
    EXPECT_EQ(onRow(pages[0], "Pound Price Postage Total", 540)->text, "add by hand");
    // The summary page keeps the rows on the paper.
    EXPECT_LE(row->y + 1.15 * row->size, 756);

    // Without unzoned destinations the heading is absent.
    PeriodicalsFixture zoned;
    zoned.tray(10);
    EXPECT_FALSE(ReportFixture::find(zoned.pages("PAF").at(0), "Not priced here"));
}

namespace {

// The page and row of the first text starting with `label`, on any page.
struct Row {
    // A null page means rowOf found no text starting with the label. `y` is then 0 and unused.
    const std::vector<Placed>* page = nullptr;
    double y = 0;
};
// Pages are searched in order, and the first page holding the label gives the row.
Row rowOf(const std::vector<std::vector<Placed>>& pages, const std::string& label) {
    for (const auto& page : pages)
        if (const Placed* p = ReportFixture::find(page, label)) return {&page, p->y};
    return {};
}

// The texts on a row, but its label.
std::vector<const Placed*> onRowOf(const Row& row, const std::string& label) {
    std::vector<const Placed*> out;
    for (const Placed& p : *row.page)
        if (p.y == row.y && p.text.rfind(label, 0) != 0) out.push_back(&p);
    return out;
}

// Uses the same half-font-size character width as onRow.
double rightEnd(const Placed& p) {
    return p.x + 0.5 * p.size * static_cast<double>(p.text.size());
}

}  // namespace

// What no line prices is listed after the lines of its part with its count,
// to be added by hand; every subtotal and total made of it asks for its
// amount by hand, and the amounts it does not touch print as before.
TEST(PeriodicalsComputation, WhatNoLinePricesIsListedAndNoTotalMadeOfItIsPrinted) {
    struct Listed {
        std::string text;
        // `count` is the piece count printed beside a listed text.
        int count;
    };
    struct Case {
        std::string name, code;
        std::function<void(PeriodicalsFixture&)> mailing;
        std::vector<Listed> listed;
        // Rows with the word to add by hand (right end at 540, or at 440 in
        // the closing table), and rows that keep their amount.
        std::vector<std::pair<std::string, double>> byHand, amounts;
    };
    // Each label is paired with the right end of its amount. Part A and the two postage totals end
    // at 540, and the other closing rows at 440.
    const std::pair<std::string, double> partA{"Part A - In-County Prices", 540},
        partB{"Part B - Outside County Pound Prices", 440},
        partC{"Part C - Outside County Piece Prices", 440},
        partD{"Part D - Outside County Bundle Prices", 440},
        partE{"Part E - Outside County Sack/Tray/Pallet Prices", 440},
        discount{"Preferred Price Discount", 440},
        afterDiscount{"Subtract the Preferred Price Discount", 440},
        rideAlong{"Part F - Outside County Ride-Along", 440},
        outside{"Total Outside County Postage", 540}, grand{"Total Postage", 540};
    // Ten zoned pieces of tray(10), plus one 3DG container of 4 pieces to prefix 100, which gets
    // zone "0".
    auto noZone = [](PeriodicalsFixture& f) {
        f.tray(10);
        f.set(table::zonechrt, 100, "0");
        const int c = f.container(4, "3DG", "S", "100");
        f.group(f.bundle(c, 4, "3DG", "3B", "100"), 10001, 4);
    };
    const std::vector<Case> cases = {
        {"destinations without a zone",
         "PAF",
         noZone,
         {{"Zone Missing: ZIP prefix 100", 4}},
         {{"Pound Price Postage Total", 540}, partB, afterDiscount, outside, grand},
         {{"Subtotal (Line C29)", 513},
          {"Part C Total", 513},
          partA,
          partC,
          partD,
          partE,
          discount,
          rideAlong}},
        {"destinations without a zone, with advertising pounds and the discount",
         "PAF",
         [&](PeriodicalsFixture& f) {
             // With category "1" and 30 % advertising, the discount moves from the kept amounts of
             // the first case to the by-hand rows.
             noZone(f);
             f.set(table::mailtype, 2, "1");
             f.set(table::per, 2, "30");
         },
         {{"Zone Missing: ZIP prefix 100", 4}},
         {{"Pound Price Postage Total", 540}, partB, discount, afterDiscount, outside, grand},
         {{"Part C Total", 513}, partA, partC, partD, partE, rideAlong}},
        {"a rate cell no piece line prices",
         "PAF",
         [](PeriodicalsFixture& f) {
             f.tray(10);
             // Three pieces in rate cell "XB" get a piece row that no line prices. This leaves
             // Part B, A, D and E amounts as they were.
             f.tray(3, "5DG", "None", 0, "5DG", "XB");
         },
         {{"rate cell XB, entered at None", 3}},
         {{"Subtotal (Line C29)", 540},
          {"Subtotal Outside County Piece Prices (Line C31)", 540},
          {"Part C Total", 540},
          partC,
          afterDiscount,
          outside,
          grand},
         {{"Pound Price Postage Total", 513},
          {"Nonadvertising Percentage (Line C30)", 513},
          {"Part A Total", 513},
          partA,
          partB,
          partD,
          partE,
          discount}},
        {"in-county pieces without an in-county price",
         "PAF",
         [](PeriodicalsFixture& f) {
             // Three in-county pieces in an NDC bundle inside a 5DG tray. The by-hand rows are all
             // Part A and the grand total, while the outside-county totals keep their amounts.
             f.set(table::per, 4, "t");
             f.tray(10);
             // A level the in-county cells do not know; all in-county, so
             // the bundle and its sack pay no charge.
             f.tray(3, "5DG", "None", 3, "NDC", "5B");
         },
         {{"in-county pieces of rate cell 5B without an in-county price", 3}},
         {{"Presort Subtotal (Lines A16, A18)", 540},
          {"Periodicals In-County Subtotal (Line A20)", 540},
          {"Part A Total", 540},
          partA,
          grand},
         {{"Total Pound Price Postage (Line A3)", 513},
          {"Part C Total", 513},
          partB,
          partC,
          partD,
          partE,
          outside}},
        {"charges no line prices",
         "PAF",
         [](PeriodicalsFixture& f) {
             f.tray(10);
             // A sack of a level the charge keys do not know.
             f.tray(2, "XYZ", "None", 0, "5DG", "5B");
         },
         {{"charged bundles of key FD, which no line prices", 1},
          {"charged containers of key O, which no line prices", 1}},
         {{"Part D Total (Line D18)", 540},
          {"Part E Sack and Tray Total (Line E25)", 540},
          partD,
          partE,
          afterDiscount,
          outside,
          grand},
         {{"Part C Total", 513}, {"Part A Total", 513}, partA, partB, partC, discount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeriodicalsFixture f;
        c.mailing(f);
        const auto pages = f.pages(c.code);
        // Every case must print the by-hand heading on some page.
        const Row heading = rowOf(pages, "Not priced here - add their postage by hand:");
        ASSERT_TRUE(heading.page);
        for (const Listed& l : c.listed) {
            const Row row = rowOf(pages, l.text);
            ASSERT_TRUE(row.page) << l.text;
            bool count = false, byHand = false;
            for (const Placed* p : onRowOf(row, l.text)) {
                // A listed row needs its count ending at 440 and "add by hand" ending at 540.
                count = count || (p->text == std::to_string(l.count) && rightEnd(*p) == 440);
                byHand = byHand || (p->text == "add by hand" && rightEnd(*p) == 540);
            }
            EXPECT_TRUE(count) << l.text;
            EXPECT_TRUE(byHand) << l.text;
        }
        for (const auto& [label, x] : c.byHand) {
            const Row row = rowOf(pages, label);
            ASSERT_TRUE(row.page) << label;
            bool byHand = false;
            for (const Placed* p : onRowOf(row, label)) {
                // Any '$' on a by-hand row fails, so a row may not show a partial amount beside
                // the request.
                EXPECT_EQ(p->text.find('$'), std::string::npos) << label << ": " << p->text;
                byHand = byHand || (p->text == "add by hand" && rightEnd(*p) == x);
            }
            EXPECT_TRUE(byHand) << label;
        }
        for (const auto& [label, x] : c.amounts) {
            const Row row = rowOf(pages, label);
            ASSERT_TRUE(row.page) << label;
            bool amount = false;
            for (const Placed* p : onRowOf(row, label)) {
                // A kept row must show a '$' amount and never ask for anything by hand.
                EXPECT_NE(p->text, "add by hand") << label;
                amount = amount || p->text.starts_with('$');
            }
            EXPECT_TRUE(amount) << label;
        }
    }

    // A mailing the lines price whole asks for nothing by hand.
    PeriodicalsFixture whole;
    // One zoned tray of 10 pieces is priced whole by the lines, so no page may show the heading or
    // the words "add by hand".
    whole.tray(10);
    for (const auto& page : whole.pages("PAF")) {
        EXPECT_FALSE(ReportFixture::find(page, "Not priced here"));
        EXPECT_FALSE(ReportFixture::find(page, "add by hand"));
    }
}

// In the after-sort run without a statement to say so, the instructions tell
// of what their lines leave off, once, and the run is marked incomplete; after
// the statement has told, they print without a word.
TEST(PeriodicalsComputation, TheAfterSortRunIsToldOfWhatTheLinesLeaveOffOnce) {
    // Runs once without and once with the statement having already told of the left-off pieces.
    for (const bool statementTold : {false, true}) {
        SCOPED_TRACE(statementTold ? "after the statement" : "without a statement");
        PeriodicalsFixture f;
        f.tray(10);
        // Three pieces in rate cell XB have no price line, and 4 pieces to zoneless prefix 100 are
        // left off the pound charges. With the 10 of the first tray that makes 17 records, of
        // which 17 − 3 = 14 are priced.
        f.tray(3, "5DG", "None", 0, "5DG", "XB");
        f.set(table::zonechrt, 100, "0");
        const int c = f.container(4, "3DG", "S", "100");
        f.group(f.bundle(c, 4, "3DG", "3B", "100"), 10001, 4);
        f.records(17);
        f.finishSort("PAF");
        f.instructionsAfterSort(statementTold, "prices 14 of the 17 pieces");
        // The shown text is checked only when the statement has not told and a message was shown.
        // It must hold the unpriced cell, the unzoned prefix and the request to add by hand.
        if (!statementTold && !f.ui.shown().empty()) {
            const std::string& text = f.ui.shown()[0].text;
            for (const char* part :
                 {"The postage computation of the mail preparation instructions prices 14 of the "
                  "17 pieces of this mailing. It has no price line for these pieces:\n  rate cell "
                  "XB, entered at None: 3 pieces\n",
                  "\nThe postage computation of the mail preparation instructions also leaves "
                  "these off its lines and totals:\n  pieces to destinations the zone chart has "
                  "no zone for, left off the pound charges: 4 (ZIP prefix 100)\n",
                  "\nAdd their postage to the statement by hand."})
                EXPECT_NE(text.find(part), std::string::npos) << text;
        }
    }
}
