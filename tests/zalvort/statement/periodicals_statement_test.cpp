// The Periodicals statement: its lines worked from a small mailing priced
// from a table whose every line holds a different price, page 1's amounts and
// the later pages on the recording printer.
#include "zalvort/statement/periodicals_statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/print/layout_check.h"
#include "platform/text/numbers.h"
#include "tests/zalvort/session/session_fixture.h"
#include "tests/zalvort/statement/form_shapes.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/statement/statement.h"

namespace table = zalvort::table;
using namespace zalvort::prices;
using namespace zvtest;
using platform::print::DrawCall;
using platform::text::TextList;
namespace L = zalvort::prices::periodicalLine;

namespace {

// Line n of rates.dat costs n/1000 dollars; the adjustment per percent and
// piece and the full-service discount are smaller, as on the real table, and
// still unlike every other line.
std::vector<std::string> fixtureRates() {
    // Holds 434 lines, indexes 0 to 433. Each starts as its own index over 1000, so a price
    // printed on the statement shows which line it was read from.
    std::vector<std::string> rates(434);
    for (std::size_t n = 0; n < rates.size(); ++n)
        rates[n] = platform::text::formatFixed(n / 1000.0, 3);
    rates[210] = "0.0021";
    rates[233] = "0.0033";
    return rates;
}

// Every test starts from this commercial co-sacked flats session. A test changes single table
// values or mailtype entries, then builds its mailing, calls sorted(), and computes or prints.
class PeriodicalsStatement : public ::testing::Test {
  protected:
    // The session, the recording printer and the UI all live in the fixture. The reference members
    // below bind to it in declaration order, so f has to stay declared first.
    SessionFixture f;
    zalvort::Session& s = f.session;
    // Tests write sr = {} to start a new mailing. Through this reference that clears the session's
    // own sort result, which sorted() then indexes again.
    zalvort::presort::SortResult& sr = s.sortResult;

    PeriodicalsStatement() {
        // The form images and their shape drawings are read under this folder. The tests load page
        // 1's layout from its bitmaps subfolder.
        s.folders.programDir = installedBitmaps;
        // The statement table is given as its list of text values. No test here changes it.
        f.tables.list(table::statement) = TextList(
            "statement.dat", {"Zalvort statement information", "My Company", "123 Main Street",
                              "Albany NY 12203", "518-555-0100", "Albany", "0", "77", "0", "01",
                              "15", "12", "Pat Signer", "518-555-0199", "", "", "", "6", ""});
        // Other periodical, 30% advertising, in-county prices, all subscribers.
        f.tables.list(table::per) =
            TextList("per.dat", {"Zalvort Periodicals", "1", "30", "Weekly News", "t", "", "0"});
        // Entered at the post office of 12345.
        f.tables.list(table::mailer) =
            TextList("mailer.dat", {"Zalvort mailer", "Albany", "NY", "12345", "0", "", "", ""});
        // The zone chart is indexed by three-digit ZIP prefix. ZIP groups 20001, 30001 and 40001
        // fall in prefixes 200, 300 and 400, so zones 3, 1 and 5. Any other prefix, such as 777 or
        // 500, keeps "0" and so has no zone.
        std::vector<std::string> zones(1001, "0");
        zones[200] = "3";
        zones[300] = "1";
        zones[400] = "5";
        f.tables.list(table::zonechrt) = TextList("zonechrt.dat", zones);
        // The other three charts are all zeros. The Science of Agriculture test sets two SCF chart
        // entries to move pieces onto the entry SCF line.
        for (int n : {table::scfchrt, table::adcpchrt, table::aadschrt})
            f.tables.list(n) = TextList(std::string(zalvort::tableFileName(n)),
                                        std::vector<std::string>(1000, "0"));
        f.tables.list(table::rates) = TextList("rates.dat", fixtureRates());
        // Commercial, 2 oz a piece, machinable flats, barcoded, full service.
        f.setMailtype(2, "0");
        f.setMailtype(4, "1");
        f.setMailtype(5, "2");
        f.setMailtype(10, "0");
        f.setMailtype(11, "0");
        f.setMailtype(12, "1");
        // PCOF is the co-sacked flats code. It is the only code whose piece page and In-County
        // page carry both barcoded and nonbarcoded lines.
        s.mailCategoryCode = "PCOF";
        // Printing as after a sort, with the statement chosen and pages 1 to 9999, takes in every
        // form page unless a test narrows the range.
        s.printRun.printingAfterSort = true;
        s.printRun.dialog.statement = true;
        s.printRun.dialog.FromPage = "1";
        s.printRun.dialog.ToPage = "9999";
    }

    // A 5-digit sack of 22 barcoded pieces to zone 3, 2 of them in-county, and
    // an ADC sack of 8 nonbarcoded 3-digit pieces to zone 1 and 6 barcoded ADC
    // pieces to zone 5.
    void coSackedMailing(bool adcSack = true) {
        // The container takes pieces, level, type ("S" a sack), and entry ("None", echoed in
        // warnings). The bundle takes a nonbarcoded flag, pieces, container, level and rate cell.
        // The ZIP group takes ZIP, pieces, in-county pieces and bundle. Each add returns the index
        // that later calls pass on.
        const int c1 = sr.addContainer(22, "5DG", "", "S", "", "None");
        const int b1 = sr.addBundle(false, 22, c1, "5DG", "", "", "5B");
        // 2 of the 22 pieces to zone 3 are in-county, leaving 20 outside-county pieces on the zone
        // 3 pound line.
        sr.addZipGroup(20001, 22, 2, b1);
        if (adcSack) {
            // The ADC sack holds 8 + 6 = 14 pieces. Its 3-digit bundle is nonbarcoded (the true
            // flag, cell 3D) and its ADC bundle is barcoded.
            const int c2 = sr.addContainer(14, "ADC", "", "S", "", "None");
            const int b2 = sr.addBundle(true, 8, c2, "3DG", "", "", "3D");
            sr.addZipGroup(30001, 8, 0, b2);
            const int b3 = sr.addBundle(false, 6, c2, "ADC", "", "", "AB");
            sr.addZipGroup(40001, 6, 0, b3);
        }
        // Without this step the index and the record count would still describe the mailing before
        // the last change.
        sorted();
    }
    void sorted() {
        // The index is rebuilt from sr every time, since sr is cleared and refilled between cases.
        s.sortIndex = zalvort::presort::SortResultIndex(sr);
        s.counters.recordCount = 0;
        // Bundles count from 1. For coSackedMailing the record count is 22 + 8 + 6 = 36, of which
        // 34 are outside-county and 2 in-county.
        for (int b = 1; b < sr.bundleCount; ++b) s.counters.recordCount += sr.bundlePieces[b];
    }

    // The lines and figures as a run computes them before its first copy.
    struct Computed {
        // Holds the quantity and postage text of each statement line, indexed by the
        // periodicalLine constants, with L::count entries each.
        std::vector<std::string> q, p;
        PeriodicalsFigures figures;
        // Looks up a page 1 amount by its exact position. It returns "?" when nothing is there, so
        // an expectation fails as a readable mismatch.
        std::string pageOne(double x, double y) const {
            for (const auto& a : figures.pageOne)
                if (a.x == x && a.y == y) return a.text;
            return "?";
        }
    };
    // Runs only the preparation a print run does before its first copy, so no job is recorded. The
    // any_cast throws std::bad_any_cast if the section figures are not Periodicals figures.
    Computed compute() {
        StatementRun run(s);
        prepareStatement(run, statementSections());
        return {run.lines.lineQuantities, run.lines.linePostages,
                std::any_cast<PeriodicalsFigures>(run.sectionFigures)};
    }

    // Each copy printed becomes one job, and jobs pile up over a test. A test that prints several
    // times picks its job by index.
    const std::vector<platform::print::RecordedJob>& jobs() const { return f.printer.jobs(); }
    // Uses at(), so asking for a sheet or job that was never printed throws instead of reading
    // past the end.
    std::vector<Drawn> sheet(std::size_t n, std::size_t job = 0) const {
        return drawnTexts(jobs().at(job).sheets.at(n));
    }
    // Names the printed form pages by the stem of each drawn image, in printing order, such as
    // "3541_p1".
    std::vector<std::string> images(std::size_t job = 0) const {
        std::vector<std::string> out;
        for (const auto& page : jobs().at(job).sheets)
            for (const DrawCall& c : page)
                if (c.op == DrawCall::Op::Image)
                    out.push_back(std::filesystem::path(c.text).stem().string());
        return out;
    }
};

using Texts = std::vector<std::tuple<double, double, std::string>>;  // right end x, y, text

// Checks each expected text by its right end, since amounts are right aligned in their columns. A
// position that should stay empty is checked against "".
void expectRightAligned(const std::vector<Drawn>& d, const Texts& expected,
                        const std::string& what) {
    for (const auto& [x, y, text] : expected)
        EXPECT_EQ(rightAt(d, x, y), text) << what << " at (" << x << ", " << y << ")";
}

}  // namespace

// The six pages of a co-sacked flats statement with in-county copies and
// advertising, worked by hand.
TEST_F(PeriodicalsStatement, CoSackedFlatsWithInCountyCopiesAndAdvertising) {
    // The mailing has 36 pieces: 22 barcoded 5-digit pieces to zone 3 with 2 in-county, 8
    // nonbarcoded 3-digit pieces to zone 1, and 6 barcoded ADC pieces to zone 5.
    coSackedMailing();
    const Computed c = compute();
    // Both vectors must hold a value for every line before the indexed checks below read them.
    ASSERT_EQ(c.q.size(), static_cast<std::size_t>(L::count));
    ASSERT_EQ(c.p.size(), static_cast<std::size_t>(L::count));
    // Zones 1-2: 8 pieces of 2 oz are 1 lb; zone 3: 20 pieces, 2.5 lb make 3,
    // of which 0.9 advertising make 1; zone 5: 6 pieces, 0.75 lb make 1.
    const std::vector<std::pair<int, std::pair<std::string, std::string>>> lines = {
        {L::entrySCF, {"0", "0"}},
        {L::entrySCF + 1, {"0", "$0.0000"}},
        {L::zonesOneTwo, {"8", "1"}},
        {L::zonesOneTwo + 1, {"1", "$0.1630"}},
        {L::zoneThree, {"20", "3"}},
        {L::zoneThree + 1, {"1", "$0.1640"}},
        {L::zoneThree + 4, {"6", "1"}},
        {L::zoneThree + 5, {"1", "$0.1660"}},
        {L::poundTotal, {"34", "5"}},
        {L::advertisingTotal, {"3", "$0.4930"}},
        {L::scfPounds, {"0", "0"}},
        {L::scfNonadvertising, {"0", "$0.0000"}},
        {L::zonePounds, {"5", "3"}},
        {L::zoneNonadvertising, {"2", "$0.3500"}},
        {L::poundPostage, {"$0.3500", "$0.8430"}},
        {27, {"0", "$0.0000"}},
        {28, {"6", "$1.1460"}},
        {30, {"20", "$3.5800"}},
        {33, {"8", "$1.4880"}},
        {L::outsidePieces, {"34", "$6.2140"}},
        {L::nonadvertisingAdjustment, {"70.00", "$4.9980"}},
        {L::afterAdjustment, {"", "$1.2160"}},
        // Full service: the 28 barcoded pieces less the 2 in-county ones.
        {L::fullServiceDiscount, {"26", "$0.0858"}},
        {L::outsidePiecePostage, {"", "$1.1302"}},
        {L::inCountyPounds, {"2", "1"}},
        {L::inCountyPoundPostage, {"", "$0.1760"}},
        {L::inCountyBasic, {"0", "$0.0000"}},
        {L::inCountyFiveDigit, {"2", "$0.4060"}},
        {L::inCountyBasicNB, {"0", "$0.0000"}},
        {L::inCountyPieces, {"2", "$0.4060"}},
        {L::inCountyDiscount, {"2", "$0.0066"}},
        {L::inCountyAfterDiscount, {"", "$0.3994"}},
        {L::inCountyTotal, {"", "$0.5754"}},
        {L::firstBundle, {"0", "$0.000"}},
        {L::firstBundle + 4, {"1", "$0.218"}},  // AADC
        {L::firstBundle + 5, {"1", "$0.216"}},  // ATD
        {L::bundleTotal, {"2", "$0.434"}},
        {L::firstContainer + 6, {"1", "$0.231"}},  // AOPO
        {L::containerTotal, {"1", "$0.231"}},
    };
    // Only the listed lines are checked here. The hand-worked test further down also checks that
    // every unlisted line stays without a figure.
    for (const auto& [k, expected] : lines) {
        EXPECT_EQ(c.q[k], expected.first) << "quantity of line " << k;
        EXPECT_EQ(c.p[k], expected.second) << "postage of line " << k;
    }
    // Nothing in this mailing is left off the lines, so page 1 prints amounts rather than requests
    // to add by hand.
    EXPECT_TRUE(c.figures.leftOff.complete());

    // Copies counts the extra copies, so 2 asks for three copies, each recorded as its own job.
    s.printRun.dialog.Copies = 2;  // three copies
    printStatement(s);
    ASSERT_EQ(jobs().size(), 3u);
    // With in-county prices, the In-County page 3541_p2 is printed between page 1 and the pound
    // page.
    EXPECT_EQ(images(), (std::vector<std::string>{"3541_p1", "3541_p2", "3541_p3", "3541_p4",
                                                  "3541_p5", "3541_p6"}));
    // Entries 26 and 27 of page 1's layout give the footer and in-county mark positions checked
    // below.
    const FormLayout layout = loadFormLayout(installedBitmaps / "bitmaps", "3541_p1");
    // Page 1: pound, piece, bundle and container charges, the totals, the 5%
    // discount (in-county copies and fewer than 5,000 outside) and the
    // in-county mark.
    const std::vector<Drawn> one = sheet(0);
    // The discount is 5% of the nonadvertising part. 0.3500 + (6.2140 - 4.9980 - 0.0858) + 0.434 +
    // 0.231 = 2.1452, and 5% of that is $0.1073. Then 2.6382 - 0.1073 = 2.5309, and 2.5309 +
    // 0.5754 = 3.1063 prints as $3.11.
    expectRightAligned(one,
                       {{460, 339, "$0.8430"},
                        {460, 361, "$1.1302"},
                        {460, 381, "$0.4340"},
                        {460, 402, "$0.2310"},
                        {460, 424, "$2.6382"},
                        {460, 445, "$0.1073"},
                        {460, 466, "$2.5309"},
                        {460, 487, "$0.0000"},
                        {550, 509, "$2.5309"},
                        {550, 319, "$0.5754"},
                        {540, 533, "$3.11"}},
                       "page 1");
    // The in-county mark is a small "x", drawn left-aligned at the layout's position.
    EXPECT_EQ(leftAt(one, layout[27].x, layout[27].y), "x");

    // Each of the three copies repeats the In-County figures. The 2 in-county pieces of 2 oz make
    // 1 pound at $0.1760.
    for (std::size_t job = 0; job < 3; ++job) {
        const std::vector<Drawn> inCounty = sheet(1, job);
        expectRightAligned(inCounty,
                           {{325, 142, "2"},
                            {190, 142, "2"},
                            {250, 142, "0"},
                            {395, 142, "1"},
                            {558, 142, "$0.1760"},
                            {558, 158, "$0.1760"},
                            {300, 334, "2"},
                            {380, 334, "2"},
                            {558, 334, "$0.4060"},
                            {300, 250, "0"},
                            {300, 222, "0"},
                            {558, 306, "$0.0000"},
                            {380, 393, "2"},
                            {558, 393, "$0.4060"},
                            {558, 440, "$0.4060"},
                            {420, 483, "2"},
                            {558, 483, "$0.0066"},
                            {558, 497, "$0.3994"},
                            {558, 665, "$0.5754"}},
                           "In-County page, copy " + std::to_string(job + 1));
        // The row at y 440 carries only its postage at 558. Its quantity column stays empty.
        EXPECT_EQ(rightAt(inCounty, 300, 440), "");
    }
    // The pound page has columns at 262, 322, 382 and 558 for copies, pounds, advertising pounds
    // and postage, with subscriber copies at 150 and 208.
    const std::vector<Drawn> pounds = sheet(2);
    expectRightAligned(
        pounds,
        {{262, 168, "0"},       {150, 168, "0"},       {558, 168, "$0.0000"}, {262, 196, "8"},
         {150, 196, "8"},       {208, 196, "0"},       {322, 196, "1"},       {382, 196, "1"},
         {558, 196, "$0.1630"}, {262, 210, "20"},      {322, 210, "3"},       {382, 210, "1"},
         {558, 210, "$0.1640"}, {262, 238, "6"},       {558, 238, "$0.1660"}, {262, 294, "34"},
         {322, 294, "5"},       {382, 294, "3"},       {558, 294, "$0.4930"}, {120, 404, "0"},
         {558, 404, "$0.0000"}, {120, 432, "5"},       {205, 432, "3"},       {320, 432, "2"},
         {558, 432, "$0.3500"}, {558, 446, "$0.3500"}, {558, 474, "$0.8430"}},
        "pound page");
    EXPECT_EQ(rightAt(pounds, 150, 294), "");  // the totals have no subscriber column
    // Every later page carries an "X" at x 30: at y 52 on the bundle page (sheet 4) and at y 60 on
    // the others.
    for (std::size_t n = 1; n < 6; ++n) EXPECT_EQ(leftAt(sheet(n), 30, n == 4 ? 52 : 60), "X") << n;
    const std::vector<Drawn> pieces = sheet(3);
    expectRightAligned(pieces,
                       {{284, 145, "6"},
                        {374, 145, "6"},
                        {558, 145, "$1.1460"},
                        {284, 201, "20"},
                        {558, 201, "$3.5800"},
                        {284, 187, "8"},
                        {558, 187, "$1.4880"},
                        {284, 120, "0"},
                        {284, 578, "34"},
                        {558, 578, "$6.2140"},
                        {202, 592, "70.00"},
                        {460, 592, "$4.9980"},
                        {558, 625, "$1.2160"},
                        {330, 677, "26"},
                        {558, 677, "$0.0858"},
                        {558, 708, "$1.1302"}},
                       "piece page");
    // Bundle rows stand 14.5 points apart from 85. The AADC and ATD lines are rows 6 and 7, with 1
    // bundle each.
    const std::vector<Drawn> bundles = sheet(4);
    expectRightAligned(bundles,
                       {{350, 6 * 14.5 + 85, "1"},
                        {550, 6 * 14.5 + 85, "$0.218"},
                        {350, 7 * 14.5 + 85, "1"},
                        {550, 7 * 14.5 + 85, "$0.216"},
                        {550, 353, "$0.434"}},
                       "bundle page");
    // Row 1 stays empty because no bundle of that line was charged.
    EXPECT_EQ(rightAt(bundles, 350, 1 * 14.5 + 85), "");  // no Mixed ADC bundles
    EXPECT_EQ(leftAt(bundles, 30, 52), "X");
    // Container rows stand 13.8 points apart from 116. Row 7 holds the one charged container.
    const std::vector<Drawn> containers = sheet(5);
    expectRightAligned(
        containers,
        {{350, 7 * 13.8 + 116, "1"}, {550, 7 * 13.8 + 116, "$0.231"}, {550, 472, "$0.231"}},
        "container page");
    EXPECT_EQ(leftAt(containers, 30, 60), "X");
    // The footer is drawn on each of pages 2 to 6 at the position page 1's layout gives for it.
    for (std::size_t n = 1; n < 6; ++n) {
        EXPECT_EQ(leftAt(sheet(n), layout[26].x, layout[26].y),
                  "Zalvort Version 8.8.5 - Released 1/22/12 - Facsimile")
            << "footer of page " << n + 1;
    }
}

// A nonprofit publication of 8% advertising pays no advertising pounds, weighs
// its zone pieces together, adjusts at 100% and always gets the 5% discount;
// its pound page has no advertising table.
TEST_F(PeriodicalsStatement, NonprofitAtEightPercentAdvertising) {
    // Category 1 is nonprofit. With advertising at 8%, the statement charges no advertising
    // pounds.
    f.setMailtype(2, "1");
    f.tables.setValue(table::per, 2, "8");
    coSackedMailing();
    const Computed c = compute();
    // The odd lines from entrySCF + 1 to advertisingTotal carry the advertising pounds, and each
    // must read 0.
    for (int k = L::entrySCF + 1; k <= L::advertisingTotal; k += 2)
        EXPECT_EQ(c.q[k], "0") << "advertising pounds of line " << k;
    // 34 zone pieces of 2 oz are 4.25 lb: 4, not the 5 of three roundings.
    EXPECT_EQ(c.q[L::zonePounds], "4");
    // With the zones weighed together there are no advertising pounds, so this line's postage
    // column reads 0.
    EXPECT_EQ(c.p[L::zonePounds], "0");
    EXPECT_EQ(c.p[L::zoneNonadvertising], "$0.7000");
    // The adjustment at 100% is 100 × 34 × 0.0021 = $7.14.
    EXPECT_EQ(c.q[L::nonadvertisingAdjustment], "100.00");
    EXPECT_EQ(c.p[L::nonadvertisingAdjustment], "$7.1400");
    // Base: 0.7000 + (6.2140 - 7.1400 - 0.0858) + 0.434 + 0.231.
    EXPECT_EQ(c.pageOne(460, 445), "$0.0177");

    // An exempt publication's pound page puts its zone figures in the lower table, rows 592 to
    // 662.
    printStatement(s);
    const std::vector<Drawn> pounds = sheet(2);
    expectRightAligned(pounds,
                       {{282, 592, "0"},
                        {160, 592, "0"},
                        {228, 592, "0"},
                        {342, 592, "0"},
                        {282, 620, "34"},
                        {160, 620, "34"},
                        {342, 620, "4"},
                        {558, 620, "$0.7000"},
                        {558, 634, "$0.7000"},
                        {558, 662, "$0.7000"}},
                       "pound page");
    // The advertising table's zones 1-2 row stays empty on this page.
    EXPECT_EQ(rightAt(pounds, 262, 196), "");
}

TEST_F(PeriodicalsStatement, CommercialDiscountOnlyWithInCountyCopiesBelowFiveThousandOutside) {
    struct Case {
        std::string inCountyPrices;
        int outside;
        bool discount;
    };
    // Each case differs from the discounted one in a single thing: 5000 outside pieces, or
    // in-county prices turned off.
    for (const Case& k :
         std::vector<Case>{{"t", 4999, true}, {"t", 5000, false}, {"f", 4999, false}}) {
        // Entry 4 of the periodical table turns in-county prices on ("t") or off ("f").
        f.tables.setValue(table::per, 4, k.inCountyPrices);
        // Each case rebuilds the mailing from an empty sort result.
        sr = {};
        coSackedMailing();
        const int inCounty = k.inCountyPrices == "t" ? 2 : 0;
        // Overwriting the record count after sorting sets the outside count directly: 4999 + 2
        // in-county leaves 4999 outside.
        s.counters.recordCount = k.outside + inCounty;
        const Computed c = compute();
        EXPECT_EQ(c.q[L::outsidePieces], std::to_string(k.outside));
        // The discount amount at (460, 445) is nonzero exactly when the case expects a discount.
        EXPECT_EQ(c.pageOne(460, 445) != "$0.0000", k.discount)
            << k.inCountyPrices << " " << k.outside << ": " << c.pageOne(460, 445);
    }
}

// The letters of a tray are charged by the stacks they make, whatever the
// number of bundles standing for them; other codes count every bundle.
TEST_F(PeriodicalsStatement, TrayStacksAreChargedOncePerTray) {
    s.mailCategoryCode = "PAL";
    f.setMailtype(6, "500");  // a full tray is far off
    // 150 letters overfill a 6-inch stack of a 1-foot tray: two stacks.
    const int c = sr.addContainer(150, "3DG", "", "1", "", "None");
    // Three bundles of 50 go in the same tray, so a per-bundle count would give 3 where the stack
    // count gives 2.
    for (int i = 0; i < 3; ++i) {
        const int b = sr.addBundle(false, 50, c, "5DG", "", "", "3B");
        sr.addZipGroup(20001 + i, 50, 0, b);
    }
    sorted();
    Computed c1 = compute();
    // Two stacks at 0.215 each give $0.430.
    EXPECT_EQ(c1.q[L::firstBundle + 7], "2");  // 3TD
    EXPECT_EQ(c1.p[L::firstBundle + 7], "$0.430");
    EXPECT_EQ(c1.q[L::bundleTotal], "2");

    // Switching the code without sorting again prices the same mailing as PNAL.
    s.mailCategoryCode = "PNAL";
    const Computed c2 = compute();
    EXPECT_EQ(c2.q[L::firstBundle + 8], "3");  // 3FD, a bundle each
}

// A tray whose first bundle is all in-county still pays its stacks once when a
// later bundle is charged; a tray of in-county bundles only pays none.
TEST_F(PeriodicalsStatement, TrayStacksAreChargedWhenAnyBundleIs) {
    // In the mixed tray only the first bundle is all in-county (50 of 50). The other two bundles
    // have none.
    s.mailCategoryCode = "PAL";
    f.setMailtype(6, "500");
    const int mixed = sr.addContainer(150, "3DG", "", "1", "", "None");
    for (int i = 0; i < 3; ++i) {
        const int b = sr.addBundle(false, 50, mixed, "5DG", "", "", "3B");
        sr.addZipGroup(20001 + i, 50, i == 0 ? 50 : 0, b);
    }
    // The second tray is all in-county and must add no stacks to the count.
    const int inCounty = sr.addContainer(100, "3DG", "", "1", "", "None");
    for (int i = 0; i < 2; ++i) {
        const int b = sr.addBundle(false, 50, inCounty, "5DG", "", "", "3B");
        sr.addZipGroup(20011 + i, 50, 50, b);
    }
    sorted();
    const Computed c = compute();
    // Only the mixed tray's stacks count, the same 2 as a tray with no in-county copies.
    EXPECT_EQ(c.q[L::firstBundle + 7], "2");  // 3TD: the mixed tray's two stacks
    EXPECT_EQ(c.p[L::firstBundle + 7], "$0.430");
    EXPECT_EQ(c.q[L::bundleTotal], "2");
}

TEST_F(PeriodicalsStatement, PagesWithoutInCountyCopiesAndPageRanges) {
    // Without in-county prices, the In-County page is left out of the printed pages.
    f.tables.setValue(table::per, 4, "f");
    coSackedMailing();
    printStatement(s);
    EXPECT_EQ(images(),
              (std::vector<std::string>{"3541_p1", "3541_p3", "3541_p4", "3541_p5", "3541_p6"}));
    const FormLayout layout = loadFormLayout(installedBitmaps / "bitmaps", "3541_p1");
    // There is no in-county mark, and the In-County total on page 1 reads zero.
    EXPECT_EQ(leftAt(sheet(0), layout[27].x, layout[27].y), "");
    EXPECT_EQ(rightAt(sheet(0), 550, 319), "$0.0000");

    // With in-county copies, From 3 starts at the pound page and To 3 ends there.
    f.tables.setValue(table::per, 4, "t");
    // Page numbers count the In-County page, so From 3 starts at the pound page 3541_p3. This
    // second print is job 1.
    s.printRun.dialog.FromPage = "3";
    printStatement(s);
    EXPECT_EQ(images(1), (std::vector<std::string>{"3541_p3", "3541_p4", "3541_p5", "3541_p6"}));
    s.printRun.dialog.FromPage = "1";
    // With in-county prices, To 3 ends at the pound page, giving the third job three pages.
    s.printRun.dialog.ToPage = "3";
    printStatement(s);
    EXPECT_EQ(images(2), (std::vector<std::string>{"3541_p1", "3541_p2", "3541_p3"}));
}

TEST_F(PeriodicalsStatement, NoChargedContainersAndNoSubscriberColumns) {
    // Entry 6 of the periodical table set to 1 drops the charged containers and the subscriber
    // columns.
    f.tables.setValue(table::per, 6, "1");
    coSackedMailing(false);  // the 5-digit sack with in-county copies is exempt
    printStatement(s);
    const std::vector<Drawn> containers = sheet(5);
    // With no charged container the container page has no "X", and both totals print as zero with
    // three decimals.
    EXPECT_EQ(leftAt(containers, 30, 60), "");
    EXPECT_EQ(rightAt(containers, 550, 472), "$0.000");
    EXPECT_EQ(rightAt(sheet(4), 550, 353), "$0.000");
    const std::vector<Drawn> pounds = sheet(2);
    // The zone 3 copies still print, while the subscriber columns at 150 and 208 stay empty.
    EXPECT_EQ(rightAt(pounds, 262, 210), "20");
    EXPECT_EQ(rightAt(pounds, 150, 210), "");
    EXPECT_EQ(rightAt(pounds, 208, 210), "");
}

// Each code's piece lines on the piece page by machinability, and its
// in-county lines on the In-County page.
TEST_F(PeriodicalsStatement, PieceAndInCountyLinesByCode) {
    struct Case {
        std::string code;
        bool machinable;
        // cell, price line, piece page line
        std::vector<std::tuple<std::string, int, int>> cells;
        int inCountyPrice, inCountyLine;  // of the 5-digit in-county pieces
    };
    // Price lines are rates.dat lines, so a cell's price per piece is its line over 1000.
    const std::vector<Case> cases = {
        {"PNAL",
         true,
         {{"MD", 196, 18}, {"AD", 190, 20}, {"3D", 184, 22}, {"5D", 178, 24}},
         202,
         10},
        {"PAL",
         true,
         {{"MB", 195, 17}, {"AB", 189, 19}, {"3B", 183, 21}, {"5B", 177, 23}},
         201,
         11},
        {"PNAF", true, {{"MD", 198, 2}, {"AD", 192, 4}, {"3D", 186, 6}, {"5D", 180, 8}}, 202, 10},
        {"PNAF",
         false,
         {{"MD", 200, 10}, {"AD", 194, 12}, {"3D", 188, 14}, {"5D", 182, 16}},
         202,
         10},
        {"PAF", true, {{"MB", 197, 1}, {"AB", 191, 3}, {"3B", 185, 5}, {"5B", 179, 7}}, 203, 12},
        {"PAF", false, {{"MB", 199, 9}, {"AB", 193, 11}, {"3B", 187, 13}, {"5B", 179, 7}}, 203, 12},
        {"PCOF",
         false,
         {{"MB", 199, 9},
          {"AB", 193, 11},
          {"3B", 187, 13},
          {"5B", 179, 7},
          {"MD", 200, 10},
          {"AD", 194, 12},
          {"3D", 188, 14},
          {"5D", 182, 16}},
         203,
         12},
    };
    // Gives the y of each piece page form line, indexed by form line number. Index 0 is padding.
    const double pieceRows[] = {0,   120, 134, 145, 159, 173, 187, 201, 215, 250, 264, 278, 292,
                                306, 320, 334, 348, 382, 396, 410, 424, 438, 452, 466, 480};
    // Gives the y of each In-County page form line. The first two entries are padding.
    const double inCountyRows[] = {0, 0, 142, 158, 222, 236, 250, 264, 278, 292, 306, 320, 334};
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& k = cases[n];
        s.mailCategoryCode = k.code;
        // Entry 10 is 0 for machinable and 1 for nonmachinable.
        f.setMailtype(10, k.machinable ? "0" : "1");
        // Each case starts a new mailing. Its print adds job n, which sheet(…, n) reads.
        sr = {};
        // A 5-digit sack: one bundle a cell, 2 + i pieces; the 5-digit cell's
        // bundle carries 6 in-county pieces more.
        const int c = sr.addContainer(0, "5DG", "", "S", "", "None");
        for (std::size_t i = 0; i < k.cells.size(); ++i) {
            const std::string& cell = std::get<0>(k.cells[i]);
            // Only the 5-digit cell's bundle gets 6 in-county pieces on top of its 2 + i.
            const int ic = cell[0] == '5' ? 6 : 0;
            const int pieces = 2 + static_cast<int>(i) + ic;
            // A "D" as the cell's second letter marks the bundle nonbarcoded.
            const int b = sr.addBundle(cell[1] == 'D', pieces, c, "5DG", "", "", cell);
            sr.addZipGroup(20001, pieces, ic, b);
        }
        sorted();
        printStatement(s);
        const std::vector<Drawn> inCounty = sheet(1, n);
        const std::vector<Drawn> pieces = sheet(3, n);
        for (std::size_t i = 0; i < k.cells.size(); ++i) {
            const auto& [cell, price, line] = k.cells[i];
            // The piece page counts outside pieces only, so the expected count leaves out the
            // in-county 6: it is 2 + i.
            const int count = 2 + static_cast<int>(i);
            EXPECT_EQ(rightAt(pieces, 284, pieceRows[line]), std::to_string(count))
                << k.code << " " << cell;
            EXPECT_EQ(rightAt(pieces, 558, pieceRows[line]),
                      periodicalMoney(count * price / 1000.0))
                << k.code << " " << cell;
        }
        // Co-sacked flats: the nonbarcoded 5-digit bundle's in-county pieces with
        // ZIP codes count as 5-digit too.
        const int inCountyPieces = k.code == "PCOF" ? 12 : 6;
        // PCOF's 5B and 5D bundles each carry 6 in-county pieces, so its 5-digit in-county line
        // counts 12. The other codes count 6.
        EXPECT_EQ(rightAt(inCounty, 300, inCountyRows[k.inCountyLine]),
                  std::to_string(inCountyPieces))
            << k.code;
        EXPECT_EQ(rightAt(inCounty, 558, inCountyRows[k.inCountyLine]),
                  periodicalMoney(inCountyPieces * k.inCountyPrice / 1000.0))
            << k.code;
    }
}

TEST_F(PeriodicalsStatement, WhatNoLineCarriesIsNamedBeforePrinting) {
    // Starts from the 36-piece mailing.
    coSackedMailing();
    // A destination without a zone, and a bundle of a cell co-sacked flats do
    // not price.
    const int c = sr.addContainer(9, "ADC", "", "S", "", "None");
    const int b = sr.addBundle(false, 4, c, "ADC", "", "", "XB");
    sr.addZipGroup(40001, 4, 0, b);
    const int b2 = sr.addBundle(false, 5, c, "ADC", "", "", "AB");
    sr.addZipGroup(77701, 5, 0, b2);
    sorted();
    const Computed k = compute();
    // 45 pieces in all, less the 4 unpriced XB pieces, gives 41.
    EXPECT_EQ(k.figures.pricedPieces, 41);
    ASSERT_EQ(k.figures.leftOff.unpriced.size(), 1u);
    EXPECT_EQ(k.figures.leftOff.unpriced[0].rateCell, "XB");
    EXPECT_EQ(k.figures.leftOff.unpriced[0].pieces, 4);
    // The outside count still includes both additions: 34 + 4 + 5 = 43.
    EXPECT_EQ(k.q[L::outsidePieces], "43");
    // The 5 AB pieces add 7.1690 - 6.2140 = 0.955, or 0.191 each. The XB pieces add nothing.
    EXPECT_EQ(k.p[L::outsidePieces], "$7.1690");  // the amounts stay as computed

    // compute() shows one message. Printing shows a second one, a warning naming what the lines
    // leave off.
    ASSERT_EQ(f.ui.shown().size(), 1u);  // computing warned once
    printStatement(s);
    ASSERT_EQ(f.ui.shown().size(), 2u);
    EXPECT_EQ(f.ui.shown()[1].kind, platform::ui::MessageKind::Warning);
    const std::string& text = f.ui.shown()[1].text;
    EXPECT_NE(text.find("prices 41 of the 45 pieces"), std::string::npos) << text;
    EXPECT_NE(text.find("rate cell XB, entered at None: 4 pieces"), std::string::npos) << text;
    EXPECT_NE(text.find("has no zone for, left off the pound charges: 5"), std::string::npos)
        << text;
    // The warning does not stop printing: the statement still comes out as one job.
    EXPECT_EQ(jobs().size(), 1u);
}

TEST_F(PeriodicalsStatement, ChargeKeysNoLinePricesAreNamed) {
    // A 5-digit bundle in a mixed ADC sack: key "MFD" is priced, but a
    // bundle of no level has a key of the container's prefix alone.
    const int c = sr.addContainer(10, "MADC", "", "S", "", "None");
    const int b = sr.addBundle(false, 10, c, "", "", "", "MB");
    sr.addZipGroup(20001, 10, 0, b);
    sorted();
    const Computed k = compute();
    // A left-off item holds the part, the wording, the count and a detail string. Here it is one
    // bundle of key M in Part D.
    EXPECT_EQ(
        k.figures.leftOff.items,
        (std::vector<LeftOff>{{'D', "charged bundles of key M, which no line prices", 1, ""}}));
    // The unpriced bundle charge stays out of the bundle total.
    EXPECT_EQ(k.q[L::bundleTotal], "0");
}

// The positions of page 1's amounts: In-County, pound, piece, bundle and
// container charges, their sum, the discount, the sum after it, the other
// charges, the Outside-County total; the grand total ends at 550 when it is
// the word to add by hand.
const std::vector<std::pair<double, double>> pageOneAmounts = {
    {550, 319}, {460, 339}, {460, 361}, {460, 381}, {460, 402},
    {460, 424}, {460, 445}, {460, 466}, {460, 487}, {550, 509}};

// What the lines leave off is named on page 1 where the postage would be,
// part by part, and every amount of page 1 and total of the later pages made
// of it asks for its amount by hand; the amounts it does not touch print as
// before.
TEST_F(PeriodicalsStatement, WhatTheLinesLeaveOffIsNamedAndNoTotalMadeOfItIsPrinted) {
    using At = std::tuple<std::string, double, double>;  // page image, right end, y
    // Each case adds a sack to the 36-piece mailing through more. It then names the page 1
    // positions and later page cells that must read "add by hand", and the later cells that must
    // keep a dollar amount.
    struct Case {
        std::string name;
        std::function<void(zalvort::presort::SortResult&)> more;  // after the co-sacked mailing
        bool inCountyPrices;
        std::vector<std::string> listed;                // under the certification
        std::vector<std::pair<double, double>> byHand;  // of page 1
        std::vector<At> laterByHand, laterAmounts;
    };
    const std::vector<Case> cases = {
        {"a destination without a zone",
         [](auto& sr) {
             // Prefix 777 has no zone, so these 5 pieces are left off the pound charges.
             const int c = sr.addContainer(5, "ADC", "", "S", "", "None");
             sr.addZipGroup(77701, 5, 0, sr.addBundle(false, 5, c, "ADC", "", "", "AB"));
         },
         true,
         {"Part B: pieces to destinations the zone chart has no zone for, left off the pound "
          "charges: 5 (ZIP prefix 777)"},
         {{460, 339}, {460, 424}, {460, 445}, {460, 466}, {550, 509}},
         // The advertising and the pound totals; the rows stand.
         {{"3541_p3", 558, 294}, {"3541_p3", 558, 446}, {"3541_p3", 558, 474}},
         {{"3541_p3", 558, 238}, {"3541_p3", 558, 432}, {"3541_p4", 558, 708}}},
        {"a rate cell no piece line prices",
         [](auto& sr) {
             const int c = sr.addContainer(4, "ADC", "", "S", "", "None");
             sr.addZipGroup(40001, 4, 0, sr.addBundle(false, 4, c, "ADC", "", "", "XB"));
         },
         true,
         {"Part C: rate cell XB, entered at None: 4 pieces"},
         {{460, 361}, {460, 424}, {460, 445}, {460, 466}, {550, 509}},
         // Lines C29, C31 and C33; the adjustment and the discount stand.
         {{"3541_p4", 558, 578}, {"3541_p4", 558, 625}, {"3541_p4", 558, 708}},
         {{"3541_p4", 460, 592},
          {"3541_p4", 558, 677},
          {"3541_p3", 558, 474},
          {"3541_p2", 558, 665}}},
        {"in-county pieces of a rate cell no piece line prices",
         [](auto& sr) {
             // Of the 4 XB pieces, 3 are in-county and go to Part A. Part C counts the remaining
             // 1.
             const int c = sr.addContainer(4, "ADC", "", "S", "", "None");
             sr.addZipGroup(40001, 4, 3, sr.addBundle(false, 4, c, "ADC", "", "", "XB"));
         },
         true,
         // The in-county pieces are Part A's; Part C counts the others once.
         {"Part A: in-county pieces of the rate cells no piece line prices: 3",
          "Part C: rate cell XB, entered at None: 1 piece"},
         {{550, 319}, {460, 361}, {460, 424}, {460, 445}, {460, 466}, {550, 509}},
         // Lines A16, A18, A20 and A24, and Part C's.
         {{"3541_p2", 558, 393},
          {"3541_p2", 558, 440},
          {"3541_p2", 558, 497},
          {"3541_p2", 558, 665},
          {"3541_p4", 558, 708}},
         {{"3541_p2", 558, 158}, {"3541_p2", 558, 483}}},
        {"in-county pieces without an in-county price",
         [](auto& sr) {
             // A bundle level the in-county cells do not know, all in-county
             // and so without charges.
             const int c = sr.addContainer(3, "5DG", "", "S", "", "None");
             // All 3 pieces are in-county, at level NDC in cell 5B. With no outside pieces the
             // bundle draws no charges.
             sr.addZipGroup(20001, 3, 3, sr.addBundle(false, 3, c, "NDC", "", "", "5B"));
         },
         true,
         {"Part A: in-county pieces of rate cell 5B without an in-county price: 3"},
         {{550, 319}},
         {{"3541_p2", 558, 440}, {"3541_p2", 558, 665}},
         {{"3541_p4", 558, 708}, {"3541_p3", 558, 474}, {"3541_p5", 550, 353}}},
        {"charges no line prices",
         [](auto& sr) {
             // A sack of a level the charge keys do not know.
             const int c = sr.addContainer(3, "XYZ", "", "S", "", "None");
             // Level XYZ matches no container key, and the 5DG bundle in it gives bundle key FD,
             // which no line prices.
             sr.addZipGroup(40001, 3, 0, sr.addBundle(false, 3, c, "5DG", "", "", "5B"));
         },
         true,
         {"Part D: charged bundles of key FD, which no line prices: 1",
          "Part E: charged containers of key O, which no line prices: 1"},
         {{460, 381}, {460, 402}, {460, 424}, {460, 445}, {460, 466}, {550, 509}},
         {{"3541_p5", 550, 353}, {"3541_p6", 550, 472}},
         {{"3541_p5", 550, 6 * 14.5 + 85}, {"3541_p4", 558, 708}}},
        {"a rate cell no piece line prices, without the discount",
         [](auto& sr) {
             const int c = sr.addContainer(4, "ADC", "", "S", "", "None");
             // Without in-county prices a commercial mailing gets no discount, so the discount on
             // page 1 stays a dollar amount.
             sr.addZipGroup(40001, 4, 0, sr.addBundle(false, 4, c, "ADC", "", "", "XB"));
         },
         false,
         {"Part C: rate cell XB, entered at None: 4 pieces"},
         // Commercial without in-county copies: no discount, whatever C is.
         {{460, 361}, {460, 424}, {460, 466}, {550, 509}},
         {{"3541_p4", 558, 708}},
         {{"3541_p4", 558, 677}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Jobs pile up over the cases, so the count before printing locates this case's job.
        const std::size_t job = jobs().size();
        sr = {};
        // Every case but the last keeps in-county prices on.
        f.tables.setValue(table::per, 4, c.inCountyPrices ? "t" : "f");
        coSackedMailing();
        // The case's extra sack is added after the base mailing and before sorting.
        c.more(sr);
        sorted();
        // Turned off before printing because every case leaves something off and so raises a
        // warning.
        f.ui.setStrict(false);
        printStatement(s);
        // The warning does not stop printing: exactly one new job per case.
        ASSERT_EQ(jobs().size(), job + 1);
        const auto& sheets = jobs().at(job).sheets;
        // Finds a page by its image rather than by sheet index, since the In-County page is absent
        // in the last case.
        auto pageOf = [&](const std::string& image) {
            for (const auto& sheet : sheets)
                for (const DrawCall& call : sheet)
                    if (call.op == DrawCall::Op::Image &&
                        std::filesystem::path(call.text).stem() == image)
                        return drawnTexts(sheet);
            ADD_FAILURE() << "no page " << image;
            return std::vector<Drawn>{};
        };
        const std::vector<Drawn> one = pageOf("3541_p1");
        // Every page 1 amount is either the words "add by hand" or a dollar amount.
        for (const auto& [x, y] : pageOneAmounts) {
            const bool byHand =
                std::find(c.byHand.begin(), c.byHand.end(), std::pair{x, y}) != c.byHand.end();
            const std::string text = rightAt(one, x, y);
            if (byHand) {
                EXPECT_EQ(text, "add by hand") << x << ", " << y;
            } else {
                EXPECT_TRUE(text.starts_with("$")) << x << ", " << y << ": " << text;
            }
        }
        // Since every case leaves something off, the grand total always reads "add by hand" and
        // never a figure.
        EXPECT_EQ(rightAt(one, 550, 533), "add by hand");
        for (const Drawn& d : one) EXPECT_FALSE(d.y == 533 && d.text.starts_with("$")) << d.text;
        // The fixed note in the postage area and the heading of the list are drawn in every case.
        EXPECT_EQ(leftAt(one, 22, 318), "Not priced on this form: the");
        EXPECT_EQ(leftAt(one, 22, 348), "where a box says add by hand.");
        EXPECT_EQ(leftAt(one, 22, 610), "Not priced on this form: add their postage by hand");
        // Listed lines run 10 points apart from 622, and the slot after the last one stays empty.
        for (std::size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(leftAt(one, 22, 622 + 10.0 * static_cast<double>(i)), c.listed[i]) << i;
        EXPECT_EQ(leftAt(one, 22, 622 + 10.0 * static_cast<double>(c.listed.size())), "");
        for (const auto& [image, x, y] : c.laterByHand)
            EXPECT_EQ(rightAt(pageOf(image), x, y), "add by hand")
                << image << " " << x << ", " << y;
        for (const auto& [image, x, y] : c.laterAmounts) {
            const std::string text = rightAt(pageOf(image), x, y);
            EXPECT_TRUE(text.starts_with("$")) << image << " " << x << ", " << y << ": " << text;
        }
    }
}

// However much the lines leave off, page 1's list stays in its room between
// the certification and the signature: the rate cells that do not fit are
// summed up in its last line. Nothing on any page is drawn over the form's
// boxes and captions, as the face measures it.
TEST_F(PeriodicalsStatement, ALongListOfWhatTheLinesLeaveOffStaysInItsRoom) {
    // Face metrics measure text as the face draws it, so the layout check below sees the true
    // widths.
    f.printer.setMetrics(platform::print::Metrics::Face);
    f.ui.setStrict(false);
    coSackedMailing();
    // Prefixes without a zone, a sack of a level the keys do not know, and
    // twenty cells no piece line prices.
    const int odd = sr.addContainer(0, "XYZ", "", "S", "", "None");
    for (int i = 0; i < 20; ++i) {
        // Bundle i holds 1000 + i pieces in cell Z0 to Z19, to prefix 500 + i, none of which has a
        // zone. The odd bundles carry 1 in-county piece each, 10 in all.
        const int pieces = 1000 + i;
        const int b = sr.addBundle(false, pieces, odd, "5DG", "", "", "Z" + std::to_string(i));
        sr.addZipGroup(50001 + 100 * i, pieces, i % 2, b);
    }
    sorted();
    printStatement(s);
    const auto& sheets = jobs().at(0).sheets;
    const std::vector<Drawn> one = drawnTexts(sheets.at(0));
    // The 20 bundles hold 20190 pieces, 10 of them in-county, so 20180 are outside. Z0 has 1000,
    // and the other 19 cells have 19190 - 10 = 19180.
    const std::vector<std::string> listed = {
        "Part A: in-county pieces of the rate cells no piece line prices: 10",
        "Part B: pieces to destinations the zone chart has no zone for, left off the pound "
        "charges: 20180 (ZIP prefixes 500, 501, 502, 503, 504, 505, 506, 507 and 12 more)",
        "Part C: rate cell Z0, entered at None: 1000 pieces",
        "Part C: and 19 more rate cells and entries: 19180 pieces",
        "Part D: charged bundles of key FD, which no line prices: 20",
        "Part E: charged containers of key O, which no line prices: 1"};
    // A line drawn smaller to fit keeps its baseline, so its top moves down.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // The list starts at 622 and steps down 10 points a line.
        const double y = 622 + 10.0 * static_cast<double>(i);
        bool found = false;
        for (const Drawn& d : one)
            found = found || (d.text == listed[i] && near(d.left, 22) && d.y >= y && d.y < y + 2);
        EXPECT_TRUE(found) << listed[i];
    }
    // Each sheet is checked with its form drawing's shapes moved by the page margin, followed by
    // everything drawn on the sheet.
    for (const auto& sheet : sheets) {
        std::vector<DrawCall> checked;
        for (const DrawCall& call : sheet) {
            if (call.op != DrawCall::Op::Image) continue;
            const std::filesystem::path image = call.text;
            // Reassigned for each image, so a sheet's check uses the drawing of its last image.
            checked =
                zvtest::drawCallsOf(loadPageDrawing(image.parent_path(), image.stem().string()),
                                    -pageMargin, -pageMargin);
        }
        checked.insert(checked.end(), sheet.begin(), sheet.end());
        // 576 by 756 points is the area the layout faults are measured against.
        for (const std::string& fault : platform::print::layoutFaults(checked, 576, 756))
            ADD_FAILURE() << fault;
    }
}

// Science of Agriculture has prices of its own for the entry and zones 1-2
// pound lines only; without full service the discount lines stay empty.
TEST_F(PeriodicalsStatement, ScienceOfAgricultureWithoutFullService) {
    // Category 3 is Science of Agriculture, and entry 12 at 0 turns full service off.
    f.setMailtype(2, "3");
    f.setMailtype(12, "0");
    coSackedMailing();
    const Computed c = compute();
    EXPECT_EQ(c.p[L::zonesOneTwo + 1], "$0.1720");  // line 172, not 163
    EXPECT_EQ(c.p[L::zoneThree + 1], "$0.1640");    // zone 3 keeps line 164
    EXPECT_EQ(c.p[L::zoneThree + 5], "$0.1660");
    EXPECT_EQ(c.q[L::fullServiceDiscount], "");
    EXPECT_EQ(c.p[L::fullServiceDiscount], "");
    // Without full service, the outside piece postage equals the postage after the adjustment.
    EXPECT_EQ(c.p[L::outsidePiecePostage], "$1.2160");
    EXPECT_EQ(c.q[L::inCountyDiscount], "");
    // With no in-county discount, the in-county pieces keep their $0.4060.
    EXPECT_EQ(c.p[L::inCountyAfterDiscount], "$0.4060");
    // In-county copies and fewer than 5,000 outside: the discount applies.
    EXPECT_NE(c.pageOne(460, 445), "$0.0000");

    // The entry SCF line takes line 170 when the mailing is entered at an SCF.
    f.tables.setValue(table::mailer, 4, "1");
    f.tables.setValue(table::scfchrt, 123, "7");
    f.tables.setValue(table::scfchrt, 400, "7");
    const Computed scf = compute();
    EXPECT_EQ(scf.q[L::entrySCF], "6");
    EXPECT_EQ(scf.p[L::entrySCF + 1], "$0.1700");
}

// Charges are added as printed: two charges of 0.2185 print as $0.219 each
// and total $0.438, not the $0.437 of their unrounded sum.
TEST_F(PeriodicalsStatement, ChargeTotalsAddTheChargesAsPrinted) {
    f.tables.setValue(table::rates, 216, "0.2185");
    f.tables.setValue(table::rates, 218, "0.2185");
    coSackedMailing();
    const Computed c = compute();
    EXPECT_EQ(c.p[L::firstBundle + 4], "$0.219");
    EXPECT_EQ(c.p[L::firstBundle + 5], "$0.219");
    // Each charge rounds to 0.219 and 0.219 + 0.219 = 0.438, whereas 0.2185 × 2 = 0.437.
    EXPECT_EQ(c.p[L::bundleTotal], "$0.438");
    // Page 1 carries the three-decimal bundle total written with four decimals.
    EXPECT_EQ(c.pageOne(460, 381), "$0.4380");
}

// Mailings of each code worked by hand: every line, page 1's amounts and the
// figures of the later pages.
TEST_F(PeriodicalsStatement, HandWorkedStatementsOfEachCode) {
    struct Bundle {
        std::string cell, level;
        int zip, pieces, inCounty;
    };
    // Type "1" is a tray and "S" a sack, as in the tests above.
    struct Container {
        std::string level, type;
        std::vector<Bundle> bundles;
    };
    using Lines = std::vector<std::tuple<int, std::string, std::string>>;  // k, LQ, LP
    // The mailtype and periodical table values go in as the text the tables hold.
    struct Case {
        std::string code, category, advertising, inCountyPrices, fullService, machinability;
        std::vector<Container> containers;
        Lines lines;  // every line with a figure other than 0
        std::vector<std::string> pageOne;
        std::string grandTotal;
        // Form lines of the four piece lines from firstPiece, and of the three in-county lines.
        int pieceFormLines[4];
        int inCountyFormLines[3];
        // A zero in the first entry means the code has no nonbarcoded lines.
        int nonbarcodedFormLines[4] = {};  // co-sacked flats only
    };
    // In the first case, PNAL nonprofit at 0% advertising, 23 pieces with 3 in-county leave 20
    // outside. The page 1 sum is 0.5250 - 0.5740 + 0.2150 + 0.2300 = 0.3960, and 5% of it is
    // 0.0198. Then 0.3762 + 0.7910 = 1.1672 prints as $1.17.
    const std::vector<Case> cases = {
        {"PNAL",
         "1",
         "0",
         "t",
         "0",
         "0",
         {{"3DG", "1", {{"5D", "5DG", 20001, 12, 3}, {"3D", "3DG", 30001, 11, 0}}}},
         {{4, "11", "1"},        {6, "9", "1"},
          {18, "20", "2"},       {24, "3", "0"},
          {25, "3", "$0.5250"},  {26, "$0.5250", "$0.5250"},
          {29, "11", "$2.0240"}, {30, "9", "$1.6020"},
          {35, "20", "$3.6260"}, {36, "100.00", "$4.2000"},
          {37, "", "-$0.5740"},  {39, "", "-$0.5740"},
          {40, "3", "1"},        {41, "", "$0.1760"},
          {43, "3", "$0.6150"},  {48, "3", "$0.6150"},
          {50, "", "$0.6150"},   {51, "", "$0.7910"},
          {59, "1", "$0.215"},   {62, "1", "$0.215"},
          {75, "1", "$0.230"},   {86, "1", "$0.230"}},
         {"$0.5250", "-$0.5740", "$0.2150", "$0.2300", "$0.3960", "$0.0198", "$0.3762", "$0.0000",
          "$0.3762", "$0.7910"},
         "$1.17",
         {18, 20, 22, 24},
         {4, 7, 10}},
        {"PAL",
         "0",
         "25",
         "f",
         "1",
         "0",
         {{"ADC", "1", {{"AB", "ADC", 40001, 6, 0}, {"3B", "3DG", 20001, 9, 0}}}},
         {{6, "9", "1"},
          {7, "1", "$0.1640"},
          {10, "6", "1"},
          {11, "1", "$0.1660"},
          {18, "15", "2"},
          {19, "2", "$0.3300"},
          {24, "2", "2"},
          {26, "$0.0000", "$0.3300"},
          {28, "6", "$1.1340"},
          {29, "9", "$1.6470"},
          {35, "15", "$2.7810"},
          {36, "75.00", "$2.3625"},
          {37, "", "$0.4185"},
          {38, "15", "$0.0495"},
          {39, "", "$0.3690"},
          {56, "1", "$0.218"},
          {62, "1", "$0.218"},
          {69, "1", "$0.231"},
          {86, "1", "$0.231"}},
         {"$0.3300", "$0.3690", "$0.2180", "$0.2310", "$1.1480", "$0.0000", "$1.1480", "$0.0000",
          "$1.1480", "$0.0000"},
         "$1.15",
         {17, 19, 21, 23},
         {5, 8, 11}},
        {"PNAF",
         "3",
         "45",
         "t",
         "0",
         "1",
         {{"5DG", "S", {{"5D", "5DG", 20001, 14, 4}}},
          {"ADC", "S", {{"3D", "3DG", 30001, 8, 0}, {"AD", "ADC", 40001, 5, 0}}}},
         {{4, "8", "1"},
          {5, "1", "$0.1720"},
          {6, "10", "1"},
          {7, "1", "$0.1640"},
          {10, "5", "1"},
          {11, "1", "$0.1660"},
          {18, "23", "3"},
          {19, "3", "$0.5020"},
          {24, "3", "3"},
          {26, "$0.0000", "$0.5020"},
          {28, "5", "$0.9700"},
          {29, "8", "$1.5040"},
          {30, "10", "$1.8200"},
          {35, "23", "$4.2940"},
          {36, "55.00", "$2.6565"},
          {37, "", "$1.6375"},
          {39, "", "$1.6375"},
          {40, "4", "1"},
          {41, "", "$0.1760"},
          {44, "4", "$0.8080"},
          {48, "4", "$0.8080"},
          {50, "", "$0.8080"},
          {51, "", "$0.9840"},
          {56, "1", "$0.218"},
          {57, "1", "$0.216"},
          {62, "2", "$0.434"},
          {69, "1", "$0.231"},
          {86, "1", "$0.231"}},
         {"$0.5020", "$1.6375", "$0.4340", "$0.2310", "$2.8045", "$0.1151", "$2.6894", "$0.0000",
          "$2.6894", "$0.9840"},
         "$3.67",
         {10, 12, 14, 16},
         {4, 7, 10}},
        {"PAF",
         "0",
         "0",
         "t",
         "1",
         "0",
         {{"5DG", "S", {{"5B", "5DG", 20001, 22, 2}}},
          {"ADC", "S", {{"3B", "3DG", 30001, 8, 0}, {"AB", "ADC", 40001, 6, 0}}}},
         {{4, "8", "1"},
          {6, "20", "3"},
          {10, "6", "1"},
          {18, "34", "5"},
          {24, "4", "0"},
          {25, "4", "$0.7000"},
          {26, "$0.7000", "$0.7000"},
          {28, "6", "$1.1460"},
          {29, "8", "$1.4800"},
          {30, "20", "$3.5800"},
          {35, "34", "$6.2060"},
          {36, "100.00", "$7.1400"},
          {37, "", "-$0.9340"},
          {38, "34", "$0.1122"},
          {39, "", "-$1.0462"},
          {40, "2", "1"},
          {41, "", "$0.1760"},
          {44, "2", "$0.4060"},
          {48, "2", "$0.4060"},
          {49, "2", "$0.0066"},
          {50, "", "$0.3994"},
          {51, "", "$0.5754"},
          {56, "1", "$0.218"},
          {57, "1", "$0.216"},
          {62, "2", "$0.434"},
          {69, "1", "$0.231"},
          {86, "1", "$0.231"}},
         {"$0.7000", "-$1.0462", "$0.4340", "$0.2310", "$0.3188", "$0.0159", "$0.3029", "$0.0000",
          "$0.3029", "$0.5754"},
         "$0.88",
         {1, 3, 5, 7},
         {6, 9, 12}},
        {"PNAL",
         "0",
         "30",
         "f",
         "1",
         "0",
         {{"5DG", "1", {{"5D", "5DG", 20001, 7, 0}}},
          {"ADC", "1", {{"AD", "ADC", 40001, 9, 0}, {"MD", "ADC", 30001, 4, 0}}}},
         {{4, "4", "1"},
          {5, "1", "$0.1630"},
          {6, "7", "1"},
          {7, "1", "$0.1640"},
          {10, "9", "1"},
          {11, "1", "$0.1660"},
          {18, "20", "3"},
          {19, "3", "$0.4930"},
          {24, "3", "3"},
          {26, "$0.0000", "$0.4930"},
          {27, "4", "$0.7840"},
          {28, "9", "$1.7100"},
          {30, "7", "$1.2460"},
          {35, "20", "$3.7400"},
          {36, "70.00", "$2.9400"},
          {37, "", "$0.8000"},
          {38, "20", "$0.0660"},
          {39, "", "$0.7340"},
          {56, "2", "$0.436"},
          {61, "1", "$0.211"},
          {62, "3", "$0.647"},
          {69, "1", "$0.231"},
          {82, "1", "$0.229"},
          {86, "2", "$0.460"}},
         {"$0.4930", "$0.7340", "$0.6470", "$0.4600", "$2.3340", "$0.0000", "$2.3340", "$0.0000",
          "$2.3340", "$0.0000"},
         "$2.33",
         {18, 20, 22, 24},
         {4, 7, 10}},
        {"PAL",
         "1",
         "8",
         "t",
         "0",
         "0",
         {{"5DG", "1", {{"5B", "5DG", 20001, 10, 2}}}, {"3DG", "1", {{"3B", "3DG", 30001, 12, 5}}}},
         {{4, "7", "1"},         {6, "8", "1"},
          {18, "15", "2"},       {24, "2", "0"},
          {25, "2", "$0.3500"},  {26, "$0.3500", "$0.3500"},
          {29, "7", "$1.2810"},  {30, "8", "$1.4160"},
          {35, "15", "$2.6970"}, {36, "100.00", "$3.1500"},
          {37, "", "-$0.4530"},  {39, "", "-$0.4530"},
          {40, "7", "1"},        {41, "", "$0.1760"},
          {42, "5", "$1.0350"},  {44, "2", "$0.4020"},
          {48, "7", "$1.4370"},  {50, "", "$1.4370"},
          {51, "", "$1.6130"},   {59, "1", "$0.215"},
          {62, "1", "$0.215"},   {75, "1", "$0.230"},
          {86, "1", "$0.230"}},
         {"$0.3500", "-$0.4530", "$0.2150", "$0.2300", "$0.3420", "$0.0171", "$0.3249", "$0.0000",
          "$0.3249", "$1.6130"},
         "$1.94",
         {17, 19, 21, 23},
         {5, 8, 11}},
        {"PNAF",
         "0",
         "0",
         "f",
         "1",
         "0",
         {{"3DG", "S", {{"3D", "3DG", 20001, 11, 0}, {"5D", "5DG", 30001, 7, 0}}}},
         {{4, "7", "1"},
          {6, "11", "1"},
          {18, "18", "2"},
          {24, "2", "0"},
          {25, "2", "$0.3500"},
          {26, "$0.3500", "$0.3500"},
          {29, "11", "$2.0460"},
          {30, "7", "$1.2600"},
          {35, "18", "$3.3060"},
          {36, "100.00", "$3.7800"},
          {37, "", "-$0.4740"},
          {38, "18", "$0.0594"},
          {39, "", "-$0.5334"},
          {59, "1", "$0.215"},
          {60, "1", "$0.212"},
          {62, "2", "$0.427"},
          {75, "1", "$0.230"},
          {86, "1", "$0.230"}},
         {"$0.3500", "-$0.5334", "$0.4270", "$0.2300", "$0.4736", "$0.0000", "$0.4736", "$0.0000",
          "$0.4736", "$0.0000"},
         "$0.47",
         {2, 4, 6, 8},
         {4, 7, 10}},
        {"PAF",
         "2",
         "20",
         "t",
         "0",
         "1",
         {{"ADC", "S", {{"AB", "ADC", 40001, 9, 3}}}, {"MADC", "S", {{"MB", "MADC", 20001, 5, 0}}}},
         {{6, "5", "1"},         {7, "1", "$0.1640"},
          {10, "6", "1"},        {11, "1", "$0.1660"},
          {18, "11", "2"},       {19, "2", "$0.3300"},
          {24, "2", "2"},        {26, "$0.0000", "$0.3300"},
          {27, "5", "$0.9950"},  {28, "6", "$1.1580"},
          {35, "11", "$2.1530"}, {36, "80.00", "$1.8480"},
          {37, "", "$0.3050"},   {39, "", "$0.3050"},
          {40, "3", "1"},        {41, "", "$0.1760"},
          {42, "3", "$0.6270"},  {48, "3", "$0.6270"},
          {50, "", "$0.6270"},   {51, "", "$0.8030"},
          {52, "1", "$0.220"},   {56, "1", "$0.218"},
          {62, "2", "$0.438"},   {65, "1", "$0.232"},
          {69, "1", "$0.231"},   {86, "2", "$0.463"}},
         {"$0.3300", "$0.3050", "$0.4380", "$0.4630", "$1.5360", "$0.0603", "$1.4757", "$0.0000",
          "$1.4757", "$0.8030"},
         "$2.28",
         {9, 11, 13, 7},
         {6, 9, 12}},
        {"PCOF",
         "1",
         "20",
         "t",
         "0",
         "1",
         {{"5DG", "S", {{"5B", "5DG", 20001, 8, 2}, {"5D", "5DG", -20001, 7, 3}}},
          {"ADC", "S", {{"3D", "3DG", 30001, 6, 0}, {"AB", "ADC", 40001, 5, 0}}}},
         {{4, "6", "1"},         {5, "1", "$0.1630"},
          {6, "10", "1"},        {7, "1", "$0.1640"},
          {10, "5", "1"},        {11, "1", "$0.1660"},
          {18, "21", "3"},       {19, "3", "$0.4930"},
          {24, "3", "3"},        {26, "$0.0000", "$0.4930"},
          {28, "5", "$0.9650"},  {30, "6", "$1.0740"},
          {33, "6", "$1.1280"},  {34, "4", "$0.7280"},
          {35, "21", "$3.8950"}, {36, "80.00", "$3.5280"},
          {37, "", "$0.3670"},   {39, "", "$0.3670"},
          {40, "5", "1"},        {41, "", "$0.1760"},
          {44, "2", "$0.4060"},  {47, "3", "$0.6060"},
          {48, "5", "$1.0120"},  {50, "", "$1.0120"},
          {51, "", "$1.1880"},   {56, "1", "$0.218"},
          {57, "1", "$0.216"},   {62, "2", "$0.434"},
          {69, "1", "$0.231"},   {86, "1", "$0.231"}},
         {"$0.4930", "$0.3670", "$0.4340", "$0.2310", "$1.5250", "$0.0516", "$1.4734", "$0.0000",
          "$1.4734", "$1.1880"},
         "$2.66",
         {9, 11, 13, 7},
         {6, 9, 12},
         {10, 12, 14, 16}},
    };
    // The order matches Case::pageOne: pound, piece, bundle and container charges, their sum, the
    // discount, the sum after it, other charges, the outside total, and then the In-County total.
    const std::pair<double, double> pageOneAt[] = {{460, 339}, {460, 361}, {460, 381}, {460, 402},
                                                   {460, 424}, {460, 445}, {460, 466}, {460, 487},
                                                   {550, 509}, {550, 319}};
    const double pieceRows[] = {0,   120, 134, 145, 159, 173, 187, 201, 215, 250, 264, 278, 292,
                                306, 320, 334, 348, 382, 396, 410, 424, 438, 452, 466, 480};
    const double inCountyRows[] = {0, 0, 142, 158, 222, 236, 250, 264, 278, 292, 306, 320, 334};
    // Gives the row of each of the ten bundle lines counted from firstBundle; y is row × 14.5 +
    // 85.
    const int bundleRows[] = {1, 2, 3, 4, 6, 7, 8, 11, 12, 15};
    // Any digit 1 to 9 makes a figure, so "", "0" and "$0.0000" count as none.
    auto hasFigure = [](const std::string& text) {
        return text.find_first_of("123456789") != std::string::npos;
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& k = cases[n];
        SCOPED_TRACE(k.code);
        s.mailCategoryCode = k.code;
        f.setMailtype(2, k.category);
        f.setMailtype(10, k.machinability);
        f.setMailtype(12, k.fullService);
        f.tables.setValue(table::per, 2, k.advertising);
        f.tables.setValue(table::per, 4, k.inCountyPrices);
        sr = {};
        // A container's piece count is the sum of its bundles' pieces.
        for (const Container& ct : k.containers) {
            int pieces = 0;
            for (const Bundle& b : ct.bundles) pieces += b.pieces;
            const int c = sr.addContainer(pieces, ct.level, "", ct.type, "", "None");
            for (const Bundle& b : ct.bundles) {
                const int at = sr.addBundle(b.cell[1] == 'D', b.pieces, c, b.level, "", "", b.cell);
                sr.addZipGroup(b.zip, b.pieces, b.inCounty, at);
            }
        }
        sorted();
        const Computed c = compute();
        ASSERT_EQ(c.q.size(), static_cast<std::size_t>(L::count));
        // Holds the lines the case names. Every hand-worked figure is also kept in handFigures to
        // check the later pages against.
        std::map<int, std::pair<std::string, std::string>> expected;
        std::multiset<std::string> handFigures;
        for (const auto& [line, q, p] : k.lines) {
            expected[line] = {q, p};
            handFigures.insert(q);
            handFigures.insert(p);
        }
        // Every line the case does not name must hold no figure in either column.
        for (int line = 0; line < L::count; ++line) {
            const auto at = static_cast<std::size_t>(line);
            if (expected.contains(line)) {
                EXPECT_EQ(c.q[at], expected[line].first) << "quantity of line " << line;
                EXPECT_EQ(c.p[at], expected[line].second) << "postage of line " << line;
            } else {
                EXPECT_FALSE(hasFigure(c.q[at]) || hasFigure(c.p[at]))
                    << "line " << line << ": " << c.q[at] << " / " << c.p[at];
            }
        }
        EXPECT_TRUE(c.figures.leftOff.complete());

        printStatement(s);
        const bool inCounty = k.inCountyPrices == "t";
        const std::vector<Drawn> one = sheet(0, n);
        for (std::size_t i = 0; i < std::size(pageOneAt); ++i)
            EXPECT_EQ(rightAt(one, pageOneAt[i].first, pageOneAt[i].second), k.pageOne[i])
                << "page 1 at " << pageOneAt[i].second;
        // The grand total is matched by its text anywhere within reach of y 533.
        EXPECT_TRUE(std::ranges::any_of(
            one, [&](const Drawn& d) { return d.text == k.grandTotal && near(d.y, 533); }))
            << "grand total " << k.grandTotal;
        // Sheet index of the page before the pound page. The In-County page shifts the later pages
        // by one.
        const std::size_t first = inCounty ? 1 : 0;  // the page before the pound page
        if (inCounty) {
            Texts inCountyTexts = {
                {325, 142, c.q[L::inCountyPounds]},       {395, 142, c.p[L::inCountyPounds]},
                {558, 142, c.p[L::inCountyPoundPostage]}, {558, 158, c.p[L::inCountyPoundPostage]},
                {380, 393, c.q[L::inCountyPieces]},       {558, 393, c.p[L::inCountyPieces]},
                {558, 440, c.p[L::inCountyPieces]},       {420, 483, c.q[L::inCountyDiscount]},
                {558, 483, c.p[L::inCountyDiscount]},     {558, 497, c.p[L::inCountyAfterDiscount]},
                {558, 665, c.p[L::inCountyTotal]}};
            for (int i = 0; i < 3; ++i) {
                const auto at = static_cast<std::size_t>(L::inCountyBasic + i);
                inCountyTexts.push_back({300, inCountyRows[k.inCountyFormLines[i]], c.q[at]});
                inCountyTexts.push_back({558, inCountyRows[k.inCountyFormLines[i]], c.p[at]});
            }
            for (int i = 0; i < 3 && k.nonbarcodedFormLines[0] != 0; ++i) {
                const auto at = static_cast<std::size_t>(L::inCountyBasicNB + i);
                inCountyTexts.push_back({300, inCountyRows[4 + 3 * i], c.q[at]});
                inCountyTexts.push_back({558, inCountyRows[4 + 3 * i], c.p[at]});
            }
            expectRightAligned(sheet(1, n), inCountyTexts, "In-County page");
        }
        Texts poundTexts;
        // Categories 1 and 2 at 10% advertising or less are treated like no advertising. The PAL
        // case at category 1 and 8% takes this path.
        const bool exempt =
            (k.category == "1" || k.category == "2") && std::stoi(k.advertising) <= 10;
        if (k.advertising != "0" && !exempt) {
            for (int r = 0; r <= 9; ++r) {
                const double y = 168 + 14 * r;
                const auto at = static_cast<std::size_t>(2 * r);
                poundTexts.insert(poundTexts.end(), {{262, y, c.q[at]},
                                                     {322, y, c.p[at]},
                                                     {382, y, c.q[at + 1]},
                                                     {558, y, c.p[at + 1]}});
                // The last row, the totals, has no subscriber columns.
                if (r < 9) poundTexts.insert(poundTexts.end(), {{150, y, c.q[at]}, {208, y, "0"}});
            }
            // The three rows from scfPounds stand at 404, 418 and 432.
            for (int r = 0; r < 3; ++r) {
                const double y = 404 + 14 * r;
                const auto at = static_cast<std::size_t>(L::scfPounds + 2 * r);
                poundTexts.insert(poundTexts.end(), {{120, y, c.q[at]},
                                                     {205, y, c.p[at]},
                                                     {320, y, c.q[at + 1]},
                                                     {558, y, c.p[at + 1]}});
            }
            poundTexts.insert(poundTexts.end(),
                              {{558, 446, c.q[L::poundPostage]}, {558, 474, c.p[L::poundPostage]}});
        } else {
            // Every piece is zoned here: the zone copies are all the copies.
            poundTexts = {{282, 620, c.q[L::poundTotal]},
                          {160, 620, c.q[L::poundTotal]},
                          {228, 620, "0"},
                          {342, 620, c.q[L::zonePounds]},
                          {558, 620, c.p[L::zoneNonadvertising]},
                          {282, 592, "0"},
                          {558, 592, c.p[L::scfNonadvertising]},
                          {282, 606, "0"},
                          {558, 606, c.p[L::adcNonadvertising]},
                          {558, 634, c.q[L::poundPostage]},
                          {558, 662, c.p[L::poundPostage]}};
        }
        expectRightAligned(sheet(first + 1, n), poundTexts, "pound page");
        const std::vector<Drawn> pieces = sheet(first + 2, n);
        Texts pieceTexts = {{284, 578, c.q[L::outsidePieces]},
                            {558, 578, c.p[L::outsidePieces]},
                            {202, 592, c.q[L::nonadvertisingAdjustment]},
                            {460, 592, c.p[L::nonadvertisingAdjustment]},
                            {558, 625, c.p[L::afterAdjustment]},
                            {330, 677, c.q[L::fullServiceDiscount]},
                            {558, 677, c.p[L::fullServiceDiscount]},
                            {558, 708, c.p[L::outsidePiecePostage]}};
        // The four barcoded piece lines from firstPiece go at the form lines the case names.
        for (int i = 0; i < 4; ++i) {
            const double y = pieceRows[k.pieceFormLines[i]];
            pieceTexts.push_back({284, y, c.q[static_cast<std::size_t>(L::firstPiece + i)]});
            pieceTexts.push_back({558, y, c.p[static_cast<std::size_t>(L::firstPiece + i)]});
        }
        for (int i = 0; i < 4 && k.nonbarcodedFormLines[0] != 0; ++i) {
            const double y = pieceRows[k.nonbarcodedFormLines[i]];
            const auto at = static_cast<std::size_t>(L::firstNonbarcodedPiece + i);
            pieceTexts.push_back({284, y, c.q[at]});
            pieceTexts.push_back({558, y, c.p[at]});
        }
        expectRightAligned(pieces, pieceTexts, "piece page");
        Texts bundleTexts = {{550, 353, c.p[L::bundleTotal]}};
        // Lines whose quantity reads 0 are not checked here. The final loop still rejects any
        // stray figure on the page.
        for (int i = 0; i < 10; ++i) {
            const auto at = static_cast<std::size_t>(L::firstBundle + i);
            if (c.q[at] == "0") continue;
            bundleTexts.push_back({350, bundleRows[i] * 14.5 + 85, c.q[at]});
            bundleTexts.push_back({550, bundleRows[i] * 14.5 + 85, c.p[at]});
        }
        expectRightAligned(sheet(first + 3, n), bundleTexts, "bundle page");
        Texts containerTexts = {{550, 472, c.p[L::containerTotal]}};
        // Container rows count from 1, so row i sits at i × 13.8 + 116.
        for (int i = 1; i <= 23; ++i) {
            const auto at = static_cast<std::size_t>(L::firstContainer + i - 1);
            if (c.q[at] == "0") continue;
            containerTexts.push_back({350, i * 13.8 + 116, c.q[at]});
            containerTexts.push_back({550, i * 13.8 + 116, c.p[at]});
        }
        expectRightAligned(sheet(first + 4, n), containerTexts, "container page");
        // Nothing else on the later pages: every figure there is a hand-worked
        // one (the subscriber columns repeat a piece count).
        for (std::size_t page = 1; page <= first + 4; ++page)
            for (const Drawn& d : sheet(page, n))
                if (d.size == 9 && hasFigure(d.text)) {
                    // Nine-point text on pages 2 onward is the statement's own figures. Each one
                    // with a figure must match a figure the case worked by hand.
                    EXPECT_TRUE(handFigures.contains(d.text))
                        << "page " << page + 1 << " at (" << d.right << ", " << d.y
                        << "): " << d.text;
                }
    }
}
