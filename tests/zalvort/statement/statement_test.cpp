// The postage statement on the recording printer: the lines and totals at
// their form positions, page 1, the copies and page range, and the checks that
// stop a run before its first job.
#include "zalvort/statement/statement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/errors.h"
#include "platform/ui/setting_lines.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/statement/statement_printing.h"

namespace table = zalvort::table;
using namespace zalvort::prices;
using platform::print::DrawCall;
using platform::text::TextList;

using namespace zvtest;

namespace {

// A page section for the tests: fixed lines, the totals on page 1, then page 2.
StatementSections testSections(PageSection kind, std::function<void(StatementRun&)> compute,
                               std::function<void(StatementCopy&)> print) {
    StatementSections sections;
    // Only the given kind gets a compute and print pair. The map starts empty, so a run with these
    // sections works only this one section.
    sections[kind] = {std::move(compute), std::move(print)};
    return sections;
}

StatementSections twoPageSection() {
    return testSections(
        PageSection::StandardPieceRated,
        [](StatementRun& run) {
            run.lines.add("600", "145.800");
            run.runningTotals[0] = 233.4;
        },
        [](StatementCopy& copy) {
            printPostageTotals(copy, copy.run.runningTotals[0]);
            // The line is drawn only when pageStep lets page 2 through; the page-range test relies
            // on this to find page 2 alone.
            if (copy.pageStep(2, copy.run.page2Name)) printStatementLine(copy, 0, 1, "A");
        });
}

}  // namespace

TEST_F(Statement, LinesOfThePartsAtTheirRowsAndColumns) {
    struct Case {
        std::string name;
        std::string code;
        std::string imprint;  // statement.dat line 6
        bool heavy;           // weight entered, 5 oz
        std::vector<std::pair<std::string, std::string>> lines;
        // k indexes the lines added to run.lines (0 for the first), and formLine is the row on the
        // form where that line is drawn.
        int k, formLine;
        std::string part;
        // (text, right end x, y) expected; and the count of texts drawn.
        std::vector<std::tuple<std::string, double, double>> drawn;
    };
    // The three lines stand for a pound piece row, a pound row and their total row in part B; each
    // case prints one of them, chosen by k.
    const std::vector<std::pair<std::string, std::string>> triplet = {
        {"1000", "150.0000"}, {"312.5000", "175.0000"}, {"0", "325.0000"}};
    // Part B rows step 14 down the page (122, 136, 150). With imprint "1" the meter case also
    // prints the price per piece, 325.000 / 1000 = 0.325, at 196. With 0 pieces that price and the
    // count are left out, so only two texts remain. The periodicals piece count appears twice, at
    // 374 and at 284.
    const std::vector<Case> cases = {
        {"pound piece line",
         "SNAF",
         "0",
         true,
         triplet,
         0,
         1,
         "B",
         {{"1000", 245, 122}, {"150.0000", 285, 122}}},
        {"pound line",
         "SNAF",
         "0",
         true,
         triplet,
         1,
         2,
         "B",
         {{"312.5000", 362, 136}, {"175.0000", 403, 136}}},
        {"triplet total",
         "SNAF",
         "0",
         true,
         triplet,
         2,
         3,
         "B",
         {{"325.0000", 442, 150}, {"325.0000", 559, 150}}},
        {"meter pound-rated",
         "SNAF",
         "1",
         true,
         {{"1000", "325.000"}},
         0,
         1,
         "B",
         {{"1000", 245, 122}, {"0.325", 196, 122}, {"325.000", 442, 122}, {"325.000", 559, 122}}},
        {"meter pound-rated, no pieces",
         "SNAF",
         "1",
         true,
         {{"0", "0.000"}},
         0,
         1,
         "B",
         {{"0.000", 442, 122}, {"0.000", 559, 122}}},
        {"part A line 3",
         "SAL",
         "0",
         false,
         {{"5", "1.0000"}},
         0,
         3,
         "A",
         {{"5", 300, 148}, {"1.0000", 367, 148}, {"1.0000", 557, 148}}},
        {"part A line 12",
         "SAL",
         "0",
         false,
         {{"5", "1.0000"}},
         0,
         12,
         "A",
         {{"5", 300, 329}, {"1.0000", 367, 329}, {"1.0000", 557, 329}}},
        {"Standard letters, stamps: no price column",
         "SAL",
         "2",
         false,
         {{"5", "1.000"}},
         0,
         1,
         "A",
         {{"5", 300, 120}, {"1.000", 367, 120}, {"1.000", 557, 120}}},
        {"Standard letters, permit imprint: no price column",
         "SAL",
         "0",
         false,
         {{"5", "1.0000"}},
         0,
         1,
         "A",
         {{"5", 300, 120}, {"1.0000", 367, 120}, {"1.0000", 557, 120}}},
        {"First-Class letters",
         "FAL",
         "2",
         false,
         {{"5", "1.215"}},
         0,
         2,
         "A",
         {{".243", 200, 136}, {"5", 270, 136}, {"1.215", 347, 136}, {"1.215", 547, 136}}},
        {"Periodicals piece line",
         "PAL",
         "0",
         false,
         {{"40", "$4.0000"}},
         0,
         5,
         "P",
         {{"40", 374, 173}, {"40", 284, 173}, {"$4.0000", 558, 173}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.mailCategoryCode = c.code;
        statement(6, c.imprint);
        // Mailtype index 4 marks a weight as entered and index 5 holds it in ounces, so "heavy"
        // cases run at 5 oz with the weight counted.
        f.setMailtype(4, c.heavy ? "1" : "0");
        f.setMailtype(5, "5");
        // A fresh run for each case, so lines from the previous case cannot shift the index k.
        StatementRun run(s);
        prepareStatement(run, {});
        for (const auto& [q, p] : c.lines) run.lines.add(q, p);
        // The First-Class line prints its price from linePrices. No rate cell was looked up here,
        // so the price is set directly.
        if (c.code == "FAL") run.lines.linePrices = {".243"};
        // A new printer for each case, so job 0, sheet 0 holds only this case's drawing.
        platform::print::RecordingPrinter printer;
        auto job = printer.beginJob("t", "t");
        StatementCopy copy(run, s.printFrame(), *job);
        // No page step has run on this copy, so the in-range flag is set by hand to let the line
        // draw.
        copy.pageInRange = true;
        printStatementLine(copy, c.k, c.formLine, c.part);
        job->end();
        std::vector<Drawn> drawn = drawnTexts(printer.jobs().at(0).sheets.at(0));
        // The count is checked too, so a stray extra text fails the case even when every expected
        // position matches.
        EXPECT_EQ(drawn.size(), c.drawn.size());
        for (const auto& [text, x, y] : c.drawn) EXPECT_EQ(rightAt(drawn, x, y), text) << x;
    }
}

TEST_F(Statement, InCountyLineEighteenPrintsOnlyTheAmountInEveryCopy) {
    s.mailCategoryCode = "PAL";
    StatementRun run(s);
    prepareStatement(run, {});
    run.lines.add("48", "$9.6000");
    platform::print::RecordingPrinter printer;
    // Two copies from the same run: the second must draw exactly what the first did, so printing a
    // line must leave the run as it was.
    for (int copyNumber = 0; copyNumber < 2; ++copyNumber) {
        auto job = printer.beginJob("t", "t");
        StatementCopy copy(run, s.printFrame(), *job);
        copy.pageInRange = true;
        printStatementLine(copy, 0, 16, "PA");
        printStatementLine(copy, 0, 18, "PA");
        job->end();
        // Each beginJob adds a job to the printer, so copy n is job n.
        std::vector<Drawn> drawn = drawnTexts(printer.jobs().at(copyNumber).sheets.at(0));
        EXPECT_EQ(rightAt(drawn, 300, 393), "48");
        EXPECT_EQ(rightAt(drawn, 380, 393), "48");
        EXPECT_EQ(rightAt(drawn, 558, 440), "$9.6000");
        EXPECT_EQ(rightAt(drawn, 300, 440), "");
        EXPECT_EQ(drawn.size(), 4u);
    }
}

// The money boxes of page 1 print the form's own "$": the figures in them
// come without one.
TEST_F(Statement, TotalsBlockByPaymentMethod) {
    struct Case {
        std::string name;
        // imprint, affixed and cents fill statement.dat indexes 6, 8 and 15.
        std::string imprint, affixed, cents;
        double total;
        bool lowestSet;
        // (text, layout point, dx, kind: 'l' left, 'c' cents)
        std::vector<std::tuple<std::string, int, int, char>> drawn;
    };
    // Worked figures, with the 1000 pieces the fixture gives. Hand-worked at 0.219 gives 219.00
    // affixed and 233.40 - 219.00 = 14.40 additional. 20.5 cents prints 0.205, so 205.00 and
    // 28.40. 11.37 cents prints 0.114 and affixes 114.00, leaving 119.40. 30 cents gives 300.00
    // and -66.60, with no permit number beside a negative amount. The "x" at point 18 sits 0, 46
    // or 92 to the right for affixed "0", "1" or "2".
    const std::vector<Case> cases = {
        {"lowest price, hand-worked",
         "2",
         "1",
         "",
         233.4,
         true,
         {{"233.40", 17, 0, 'c'},
          {"x", 18, 46, 'l'},
          {"1000", 19, 0, 'l'},
          {"0.219", 20, 0, 'l'},
          {"219.00", 21, 0, 'c'},
          {"14.40", 22, 0, 'c'},
          {"77", 29, 0, 'l'}}},
        {"entered amount 20.5 cents",
         "1",
         "2",
         "20.5",
         233.4,
         true,
         {{"233.40", 17, 0, 'c'},
          {"x", 18, 92, 'l'},
          {"1000", 19, 0, 'l'},
          {"0.205", 20, 0, 'l'},
          {"205.00", 21, 0, 'c'},
          {"28.40", 22, 0, 'c'},
          {"77", 29, 0, 'l'}}},
        {"entered amount of a fraction of a tenth of a cent: affixed at the printed price",
         "1",
         "2",
         "11.37",
         233.4,
         true,
         {{"233.40", 17, 0, 'c'},
          {"x", 18, 92, 'l'},
          {"1000", 19, 0, 'l'},
          {"0.114", 20, 0, 'l'},
          {"114.00", 21, 0, 'c'},
          {"119.40", 22, 0, 'c'},
          {"77", 29, 0, 'l'}}},
        {"more affixed than due",
         "1",
         "2",
         "30",
         233.4,
         true,
         {{"233.40", 17, 0, 'c'},
          {"x", 18, 92, 'l'},
          {"1000", 19, 0, 'l'},
          {"0.300", 20, 0, 'l'},
          {"300.00", 21, 0, 'c'},
          {"-66.60", 22, 0, 'c'}}},
        {"no piece line holds pieces",
         "2",
         "1",
         "",
         12.5,
         false,
         {{"12.50", 17, 0, 'c'},
          {"x", 18, 46, 'l'},
          {"1000", 19, 0, 'l'},
          {"0.000", 20, 0, 'l'},
          {"0.00", 21, 0, 'c'},
          {"12.50", 22, 0, 'c'},
          {"77", 29, 0, 'l'}}},
        {"correct postage on each piece",
         "2",
         "0",
         "",
         10,
         true,
         {{"10.00", 17, 0, 'c'}, {"x", 18, 0, 'l'}, {"10.00", 21, 0, 'c'}, {"0.00", 22, 0, 'c'}}},
        {"permit imprint, halves go up",
         "0",
         "1",
         "",
         1234.565,
         true,
         {{"1,234.57", 17, 0, 'c'}, {"1,234.57", 22, 0, 'c'}}},
        {"no cap on the digits",
         "0",
         "1",
         "",
         123456.785,
         true,
         {{"123,456.79", 17, 0, 'c'}, {"123,456.79", 22, 0, 'c'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statement(6, c.imprint);
        statement(8, c.affixed);
        statement(15, c.cents);
        StatementRun run(s);
        prepareStatement(run, {});
        // When the flag is off the price is 50, so a price read despite the flag would show as
        // 50.000 rather than the expected 0.000.
        run.lines.lowestPrice = c.lowestSet ? 0.219 : 50.0;
        run.lines.lowestPriceSet = c.lowestSet;
        platform::print::RecordingPrinter printer;
        auto job = printer.beginJob("t", "t");
        StatementCopy copy(run, s.printFrame(), *job);
        copy.pageInRange = true;
        // The page image is drawn first, as on a real page 1. drawnTexts counts only texts, so the
        // image does not enter the size check below.
        copy.drawPageImage(run.page1Name);
        printPostageTotals(copy, c.total);
        job->end();
        std::vector<Drawn> drawn = drawnTexts(printer.jobs().at(0).sheets.at(0));
        EXPECT_EQ(drawn.size(), c.drawn.size());
        // Cents figures are found by their box point itself; left-set texts by the point plus the
        // case's offset.
        for (const auto& [text, point, dx, kind] : c.drawn) {
            const LayoutPoint& p = run.layout[point];
            const std::string found =
                kind == 'c' ? centsAt(drawn, p.x, p.y) : leftAt(drawn, p.x + dx, p.y);
            EXPECT_EQ(found, text) << "point " << point;
        }
    }
}

// Where a box of the page shows no "$" of the form's, the figure keeps its own.
TEST_F(Statement, AMoneyFigureKeepsItsSignOutsideTheFormsMoneyBoxes) {
    StatementRun run(s);
    prepareStatement(run, {});
    platform::print::RecordingPrinter printer;
    auto job = printer.beginJob("t", "t");
    StatementCopy copy(run, s.printFrame(), *job);
    copy.pageInRange = true;
    copy.drawPageImage(run.page1Name);
    // Box 17 is one of the form's money boxes, so the "$" of "$1.50" is dropped when drawn.
    copy.cents(run.layout[17].x, run.layout[17].y, "$1.50");
    // Point 12 is the box of the total pieces.
    copy.cents(run.layout[12].x + 50, run.layout[12].y, "$2.50");
    job->end();
    std::vector<Drawn> drawn = drawnTexts(printer.jobs().at(0).sheets.at(0));
    EXPECT_EQ(centsAt(drawn, run.layout[17].x, run.layout[17].y), "1.50");
    EXPECT_EQ(centsAt(drawn, run.layout[12].x + 50, run.layout[12].y), "$2.50");
}

// Meter at the lowest price of four decimals: the block prints the price to
// three decimals and the postage affixed is that printed price times the
// pieces, rounded to the cent half away from zero as the statement rounds;
// the additional postage is what remains of the total.
TEST_F(Statement, MeterAtALowestPriceOfFourDecimalsAffixesThePrintedPrice) {
    struct Case {
        const char* price;  // rates.dat, the only cell with pieces
        int pieces;
        const char* printedPrice;
        const char* affixed;
        const char* additional;
        const char* permit;  // beside a positive additional postage
    };
    // Worked: 18000 × 0.1137 = 2,046.60 due, while 18000 × 0.114 = 2,052.00 affixed, leaving
    // -5.40. 15 × 0.1125 = 1.6875, which rounds to 1.69 due. 15 × 0.113 = 1.695, which rounds to
    // 1.70 affixed, so -0.01. The permit number prints only in the 0.1134 case, where 0.40
    // remains.
    const Case cases[] = {
        {"0.1137", 18000, "0.114", "2,052.00", "-5.40", ""},  // not 2,046.60
        {"0.1135", 1000, "0.114", "114.00", "-0.50", ""},     // the half goes up
        {"0.1134", 1000, "0.113", "113.00", "0.40", "77"},
        {"0.1125", 15, "0.113", "1.70", "-0.01", ""},  // 1.695: the half cent goes up
        {"0.219", 1000, "0.219", "219.00", "0.00", ""},
    };
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3602r_p1");
    statement(6, "1");
    statement(8, "1");
    std::size_t job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Cleared for each case so the earlier cases' containers do not add pieces to this one.
        s.sortResult.reset();
        const int container = s.sortResult.addContainer(c.pieces, "5DG", "", "1", "", "None");
        s.sortResult.addBundle(false, c.pieces, container, "5DG", "", "", "5B");
        s.counters.recordCount = c.pieces;
        std::vector<std::string> rates(434, "0.5");
        rates[6] = c.price;
        f.tables.list(table::rates) = TextList("rates.dat", rates);
        const StatementSections sections = testSections(
            PageSection::StandardPieceRated,
            [](StatementRun& run) {
                // rateCellLine returns the pieces under that bundle times the cell's price, e.g.
                // 18000 × 0.1137 = 2,046.60, and that becomes the page 1 total.
                run.runningTotals[0] = run.rateCellLine(RateMode::Pieces, "5B", "None", 6);
            },
            [](StatementCopy& copy) { printPostageTotals(copy, copy.run.runningTotals[0]); });
        printStatement(s, sections);
        // Each printStatement call adds one job to the fixture's printer, so this case's page 1 is
        // sheet 0 of the next job.
        const std::vector<Drawn> d = sheet(job++, 0);
        EXPECT_EQ(leftAt(d, L[19].x, L[19].y), std::to_string(c.pieces));
        EXPECT_EQ(leftAt(d, L[20].x, L[20].y), c.printedPrice);
        EXPECT_EQ(centsAt(d, L[21].x, L[21].y), c.affixed);
        EXPECT_EQ(centsAt(d, L[22].x, L[22].y), c.additional);
        EXPECT_EQ(leftAt(d, L[29].x, L[29].y), c.permit);
    }
}

// A price with blanks around it passes the start-up check; a First-Class line
// prints the figure it added, as the postage summary does.
TEST_F(Statement, AFirstClassLinePrintsItsPriceWithoutTheBlanksAroundIt) {
    s.mailCategoryCode = "FAL";
    s.sortResult.addContainer(100, "5DG", "", "1", "", "None");
    s.sortResult.addBundle(false, 100, 1, "5DG", "", "", "5B");
    // Spaces and a tab on either side must give the same 100 × 0.243 = 24.3, and linePrices must
    // hold the trimmed text.
    for (const std::string price : {"0.243", "0.243 ", " 0.243", "\t0.243 "}) {
        SCOPED_TRACE("\"" + price + "\"");
        std::vector<std::string> rates(434, "0.5");
        rates[6] = price;
        f.tables.list(table::rates) = TextList("rates.dat", rates);
        StatementRun run(s);
        prepareStatement(run, {});
        EXPECT_DOUBLE_EQ(run.rateCellLine(RateMode::Pieces, "5B", "None", 6), 24.3);
        EXPECT_EQ(run.lines.linePrices, std::vector<std::string>{"0.243"});
    }
}

TEST_F(Statement, HandWorkedStampsAtTheLowestPrice) {
    // 1,000 pieces with stamps: 600 at 0.243 and 400 at 0.219.
    s.sortResult.addContainer(1000, "5DG", "", "1", "", "None");
    s.sortResult.addBundle(false, 600, 1, "5DG", "", "", "5B");
    s.sortResult.addBundle(false, 400, 1, "3DG", "", "", "3B");
    std::vector<std::string> rates(434, "0.5");
    rates[6] = "0.243";
    rates[5] = "0.219";
    f.tables.list(table::rates) = TextList("rates.dat", rates);
    statement(6, "2");
    statement(8, "1");
    const StatementSections sections = testSections(
        PageSection::StandardPieceRated,
        [](StatementRun& run) {
            run.runningTotals[0] = run.rateCellLine(RateMode::Pieces, "5B", "None", 6) +
                                   run.rateCellLine(RateMode::Pieces, "3B", "None", 5);
        },
        [](StatementCopy& copy) { printPostageTotals(copy, copy.run.runningTotals[0]); });
    printStatement(s, sections);
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3602r_p1");
    std::vector<Drawn> d = sheet(0, 0);
    EXPECT_EQ(centsAt(d, L[17].x, L[17].y), "233.40");
    EXPECT_EQ(leftAt(d, L[20].x, L[20].y), "0.219");
    EXPECT_EQ(centsAt(d, L[21].x, L[21].y), "219.00");
    EXPECT_EQ(centsAt(d, L[22].x, L[22].y), "14.40");
    EXPECT_EQ(leftAt(d, L[29].x, L[29].y), "77");

    // Affixed "2" with 20.5 cents: 1000 × 0.205 = 205.00 affixed and 233.40 - 205.00 = 28.40
    // additional, printed as the second job.
    statement(8, "2");
    statement(15, "20.5");
    printStatement(s, sections);
    d = sheet(1, 0);
    EXPECT_EQ(leftAt(d, L[20].x, L[20].y), "0.205");
    EXPECT_EQ(centsAt(d, L[21].x, L[21].y), "205.00");
    EXPECT_EQ(centsAt(d, L[22].x, L[22].y), "28.40");
}

TEST_F(Statement, PageOneValuesInTheirBoxes) {
    f.setMailtype(4, "1");
    f.setMailtype(5, "20");
    // The two rows under point 14 count containers by this field: two with "1", one with "2".
    s.sortResult.addContainer(5, "5DG", "", "1", "", "None");
    s.sortResult.addContainer(5, "5DG", "", "2", "", "None");
    s.sortResult.addContainer(5, "5DG", "", "1", "", "None");
    // No sections are given, so only page 1 is printed, with one copy and one sheet.
    printStatement(s, {});
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].title, "Zalvort Postage Statement");
    // Drawn over a Letter portrait page image: put whole onto any page chosen.
    EXPECT_EQ(jobs()[0].fit, platform::print::PageFit::LetterForm);
    ASSERT_EQ(jobs()[0].sheets.size(), 1u);
    const DrawCall& image = jobs()[0].sheets[0].front();
    EXPECT_EQ(image.op, DrawCall::Op::Image);
    EXPECT_EQ(std::filesystem::path(image.text).filename(), "3602r_p1.png");
    EXPECT_EQ(image.x, 1);
    EXPECT_EQ(image.y2, 752);

    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3602r_p1");
    std::vector<Drawn> d = sheet(0, 0);
    EXPECT_EQ(leftAt(d, L[1].x, L[1].y), "My Company");
    EXPECT_EQ(leftAt(d, L[1].x, L[1].y + 24), "Albany NY 12203");
    EXPECT_EQ(leftAt(d, L[1].x, L[1].y + 35), "pat@example.com");
    EXPECT_EQ(leftAt(d, L[2].x, L[2].y), "518-555-0100");
    EXPECT_EQ(leftAt(d, L[6].x, L[6].y), "Albany");
    EXPECT_EQ(leftAt(d, L[7].x, L[7].y), "77");
    EXPECT_EQ(leftAt(d, L[8].x, L[8].y), "x");  // permit imprint
    EXPECT_EQ(leftAt(d, L[9].x, L[9].y), "x");  // letters in trays
    // 20 oz is 1.2500 lb: the four decimals, one a box.
    EXPECT_EQ(leftAt(d, L[11].x, L[11].y), "2");
    EXPECT_EQ(leftAt(d, L[11].x + 8, L[11].y), "5");
    EXPECT_EQ(leftAt(d, L[11].x + 24, L[11].y), "0");
    EXPECT_EQ(leftAt(d, L[12].x, L[12].y), "1000");
    // Total weight is the 1000 pieces times 1.25 lb.
    EXPECT_EQ(leftAt(d, L[13].x, L[13].y), "1250.0000");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y + 17), "2");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y + 34), "1");
    // The CASS boxes are not evenly spaced, so each has its own offset. Month 01, day 15 and year
    // 12 read as 01, 15, 20, 12.
    const int cassX[] = {0, 11, 26, 34, 46, 57, 68, 79};
    std::string cass;
    for (int dx : cassX) cass += leftAt(d, L[16].x + dx, L[16].y);
    EXPECT_EQ(cass, "01152012");
    EXPECT_EQ(leftAt(d, L[28].x + 335, L[28].y), "x");  // OneCode ACS
    EXPECT_EQ(leftAt(d, L[23].x, L[23].y), "Pat Signer");
    EXPECT_EQ(leftAt(d, L[25].x, L[25].y), "Zalvort Version 8.8.5 - Released 1/22/12 Facsimile");
    EXPECT_EQ(leftAt(d, L[27].x, L[27].y), "x");  // part A
    // Without page sections: page 1 only, without the totals block.
    EXPECT_EQ(centsAt(d, L[17].x, L[17].y), "");
}

TEST_F(Statement, NoContainersAndSacks) {
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3602r_p1");
    // With no containers the tray mark still prints, and both container counts show 0.
    printStatement(s, {});
    std::vector<Drawn> d = sheet(0, 0);
    EXPECT_EQ(leftAt(d, L[9].x, L[9].y), "x");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y + 17), "0");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y + 34), "0");

    // A single "S" container under SMKP moves the mark 15 down and fills only the first count row.
    s.sortResult.addContainer(5, "5DG", "", "S", "", "None");
    s.mailCategoryCode = "SMKP";
    printStatement(s, {});
    d = sheet(1, 0);
    EXPECT_EQ(leftAt(d, L[9].x, L[9].y + 15), "x");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y), "1");
    EXPECT_EQ(leftAt(d, L[14].x, L[14].y + 17), "");
    EXPECT_EQ(leftAt(d, L[27].x + 123, L[27].y), "x");  // part G
}

TEST_F(Statement, PeriodicalsPageOneAndTheZoneChartStamp) {
    s.mailCategoryCode = "PAL";
    // Mailtype index 2 set to "1" brings the nonprofit mark checked below.
    f.setMailtype(2, "1");
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3541_p1");
    printStatement(s, {});
    std::vector<Drawn> d = sheet(0, 0);
    EXPECT_EQ(images(0, 0), std::vector<std::string>{"3541_p1.png"});
    EXPECT_EQ(leftAt(d, L.point5second.x + 39, L.point5second.y), "x");  // nonprofit
    EXPECT_EQ(leftAt(d, L.point8second.x, L.point8second.y), "Weekly News");
    EXPECT_EQ(leftAt(d, L[4].x, L[4].y), "518-555-0100 - pat@example.com");
    EXPECT_EQ(leftAt(d, L[6].x, L[6].y + 24), "12203");
    EXPECT_EQ(leftAt(d, L[25].x, L[25].y), "Zalvort Version 8.8.5 - Released 1/22/12 Facsimile");
    // "5" is 05.00 percent, and stays so in memory.
    std::string ad;
    for (int dx : {0, 18, 36, 54}) ad += leftAt(d, L[28].x + dx, L[28].y);
    EXPECT_EQ(ad, "0500");
    EXPECT_EQ(f.tables.value(table::per, 2), "05.00");

    // A zone chart line shortens the version text to "Rel." and adds the ZAP mark. Here the digits
    // 12345678 come out as 56781234.
    TextList& chart = f.tables.list(table::zonechrt);
    chart.add("12345678");
    printStatement(s, {});
    EXPECT_EQ(leftAt(sheet(1, 0), L[25].x, L[25].y),
              "Zalvort Version 8.8.5 - Rel. 1/22/12 Facsimile ZAP ZC56781234");
}

TEST_F(Statement, PeriodicalsTelephoneAndEmailShareALineWithADashOnlyBetweenBoth) {
    s.mailCategoryCode = "PAL";
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3541_p1");
    const struct {
        const char *phone, *email, *line;
    } cases[] = {
        {"518-555-0100", "pat@example.com", "518-555-0100 - pat@example.com"},
        {"518-555-0100", "", "518-555-0100"},
        {"", "pat@example.com", "pat@example.com"},
        {"", "", ""},
    };
    std::size_t job = 0;
    for (const auto& c : cases) {
        statement(4, c.phone);
        statement(18, c.email);
        printStatement(s, {});
        EXPECT_EQ(leftAt(sheet(job++, 0), L[4].x, L[4].y), c.line) << c.phone << "|" << c.email;
    }
}

TEST_F(Statement, PageRangeDecidesWhatIsDrawnAndWhatGetsASheet) {
    const StatementSections sections = twoPageSection();
    // From 2: page 1 is neither drawn nor given a sheet, no image is opened.
    s.printRun.dialog.FromPage = "2";
    printStatement(s, sections);
    ASSERT_EQ(jobs().at(0).sheets.size(), 1u);
    EXPECT_EQ(images(0, 0), std::vector<std::string>{"3602r_p2.png"});
    EXPECT_EQ(rightAt(sheet(0, 0), 557, 120), "145.800");
    // Three drawings on the lone sheet; page 1's totals are neither drawn nor counted.
    EXPECT_EQ(sheet(0, 0).size(), 3u);

    // To 1: page 1 with its totals, page 2 not drawn.
    s.printRun.dialog.FromPage = "1";
    s.printRun.dialog.ToPage = "1";
    printStatement(s, sections);
    ASSERT_EQ(jobs().at(1).sheets.size(), 1u);
    EXPECT_EQ(images(1, 0), std::vector<std::string>{"3602r_p1.png"});
    const FormLayout L = loadFormLayout(installedBitmaps / "bitmaps", "3602r_p1");
    EXPECT_EQ(centsAt(sheet(1, 0), L[17].x, L[17].y), "233.40");
    // The page counter ends at the last page drawn, 1 here.
    EXPECT_EQ(s.printRun.pageCounter, 1);
}

TEST_F(Statement, CancelInCopyTwoFinishesItAndSkipsCopyThree) {
    s.printRun.dialog.Copies = 2;  // three copies
    // The fixture window cancels during the second copy. That copy still prints both its pages,
    // and the third copy never starts, so there are two jobs.
    f.window.cancelAtPage = 1;
    f.window.cancelAtShowing = 2;
    printStatement(s, twoPageSection());
    ASSERT_EQ(jobs().size(), 2u);
    for (const auto& job : jobs()) {
        EXPECT_EQ(job.title, "Zalvort Postage Statement");
        EXPECT_EQ(job.sheets.size(), 2u);
    }
    EXPECT_EQ(images(1, 1), std::vector<std::string>{"3602r_p2.png"});
}

TEST_F(Statement, PrintedAloneItAsksWithItsCaption) {
    // Printed apart from a sort, the run first asks through the select dialog. Cancelling it must
    // leave no job.
    s.printRun.printingAfterSort = false;
    std::string caption;
    f.ui.expectForm("TPrintSelectDlog", [&](platform::ui::Form& form) {
        caption = static_cast<zalvort::TPrintSelectDlog&>(form).caption;
        return platform::ui::FormResult::Cancel;
    });
    printStatement(s, {});
    EXPECT_EQ(caption, "Ready to print postage statement.");
    EXPECT_TRUE(jobs().empty());

    s.printRun.printingAfterSort = true;
    // After a sort with the statement unticked in the dialog, nothing is printed either.
    s.printRun.dialog.statement = false;
    printStatement(s, {});
    EXPECT_TRUE(jobs().empty());
}

TEST_F(Statement, FaultsStopTheRunBeforeAnyJob) {
    // The form files are copied into a temporary program folder so the cases can delete them
    // without touching the installed ones.
    zvtest::TempDir program;
    std::filesystem::copy(installedBitmaps / "bitmaps", program.path() / "bitmaps");
    s.folders.programDir = program.path();
    struct Case {
        std::string name;
        std::function<void()> arrange;
        StatementSections sections;
        std::string message;
    };
    // A section that only looks up the price. Its empty print step is never reached, since the bad
    // cell fails during compute.
    const StatementSections badPrice = testSections(
        PageSection::StandardPieceRated,
        [](StatementRun& run) { run.rateCellLine(RateMode::Pieces, "5B", "None", 6); }, {});
    const std::vector<Case> cases = {
        {"cents per piece",
         [&] {
             statement(6, "1");
             statement(8, "2");
             statement(15, "abc");
         },
         {},
         "Line 16 of statement.dat is \"abc\""},
        {"move update", [&] { statement(17, "two"); }, {}, "Line 18 of statement.dat"},
        {"piece weight",
         [&] {
             f.setMailtype(4, "1");
             f.setMailtype(5, "heavy");
         },
         {},
         "Line 6 of mailtype.dat"},
        {"layout file",
         [&] { std::filesystem::remove(program.path() / "bitmaps/3602r.txt"); },
         {},
         "3602r.txt"},
        {"page image", [&] { std::filesystem::remove(program.path() / "bitmaps/3602r_p2.png"); },
         twoPageSection(), "3602r_p2.png"},
        {"price",
         [&] {
             std::vector<std::string> rates(434, "0.1");
             rates[6] = "x.2";
             f.tables.list(table::rates) = TextList("rates.dat", rates);
         },
         badPrice, "Line 7 of rates.dat holds \"x.2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        try {
            printStatement(s, c.sections);
            ADD_FAILURE() << "no fault";
        } catch (const platform::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Every fault must be found before the first job begins, so no partial statement reaches
        // the printer.
        EXPECT_TRUE(jobs().empty());
        // Restores the form files and every changed line, so each later case fails only for its
        // own cause.
        std::filesystem::remove_all(program.path() / "bitmaps");
        std::filesystem::copy(installedBitmaps / "bitmaps", program.path() / "bitmaps");
        statement(6, "0");
        statement(8, "0");
        statement(15, "");
        statement(17, "6");
        f.setMailtype(4, "0");
    }
}

// The statement reads the entered piece weight as the start-up check does: a
// weight the check passes prints, one it names (a blank after the digits
// included) stops the statement with the same line named.
TEST_F(Statement, APieceWeightGetsTheSameAnswerAtStartUpAndInTheStatement) {
    zvtest::TempDir program;
    std::filesystem::copy(installedBitmaps / "bitmaps", program.path() / "bitmaps");
    s.folders.programDir = program.path();
    f.setMailtype(4, "1");
    // Among these are trailing and leading blanks, a comma and text. Each weight must get the same
    // verdict from the start-up check and from the statement.
    for (const std::string weight :
         {"2", "2.5", "0.25", "2 ", " 2", "", "0", "abc", "2,5", "2000"}) {
        SCOPED_TRACE("\"" + weight + "\"");
        f.setMailtype(5, weight);
        const auto faults = zalvort::checkSettings(f.tables, table::mailtype);
        const bool passes =
            std::none_of(faults.begin(), faults.end(), [](const auto& x) { return x.line == 5; });
        bool printed = true;
        try {
            printStatement(s, twoPageSection());
        } catch (const platform::UserError& e) {
            printed = false;
            EXPECT_NE(std::string(e.what()).find("Line 6 of mailtype.dat is \"" + weight + "\""),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(printed, passes);
        if (!passes) {
            EXPECT_NE(faults[0].message().find(", line 6, holds \"" + weight + "\""),
                      std::string::npos)
                << faults[0].message();
        }
    }
    // At least one of the weights must have printed, so the agreement above is not only a run of
    // matching failures.
    EXPECT_FALSE(jobs().empty());
}

TEST(StatementChoices, BranchAndSectionByCodeAndWeight) {
    struct Case {
        std::string code;
        bool weightEntered;
        double ounces;
        bool poundRated;
        PageSection section;
    } cases[] = {
        {"SAL", true, 3.3, false, PageSection::StandardPieceRated},
        {"SAL", true, 3.31, true, PageSection::StandardPoundLetters},
        {"SAL", false, 5, false, PageSection::StandardPieceRated},
        {"SAF", true, 4, true, PageSection::StandardPoundFlats},
        {"SML", true, 4, true, PageSection::None},
        {"SMP", true, 2, false, PageSection::None},
        {"SMP", true, 4, true, PageSection::Parcels},
        {"FAL", true, 4, false, PageSection::FirstClass},
        {"PAF", true, 4, false, PageSection::Periodicals},
    };
    for (const Case& c : cases) {
        StatementSettings s;
        s.code = c.code;
        // The flags are derived from the code here: a leading P marks Periodicals, and only FAL is
        // First-Class.
        s.periodicals = c.code[0] == 'P';
        s.firstClass = c.code == "FAL";
        s.weightEntered = c.weightEntered;
        s.pieceOunces = c.ounces;
        EXPECT_EQ(poundRatedStatement(s), c.poundRated) << c.code << c.ounces;
        EXPECT_EQ(pageSection(c.code, c.poundRated), c.section) << c.code << c.ounces;
    }
}

TEST(StatementChoices, PageNamesByCodeAndPriceCategory) {
    struct Case {
        std::string code, category, page1, page2;
    } cases[] = {
        {"FAL", "0", "3600fcm_p1", "3600fcm_p2"}, {"PNAF", "1", "3541_p1", "3541_p2"},
        {"SAL", "0", "3602r_p1", "3602r_p2"},     {"SNML", "1", "3602n_p1", "3602n_p3"},
        {"SCOF", "0", "3602r_p1", "3602r_p6"},    {"SNAF", "2", "3602n_p1", "3602n_p7"},
        {"SMKP", "0", "3602r_p1", "3602r_p10"},   {"SIP", "0", "3602r_p1", "3602n_p13"},
    };
    for (const Case& c : cases) {
        StatementPageNames names = statementPageNames(c.code, c.category);
        EXPECT_EQ(names.page1, c.page1) << c.code;
        EXPECT_EQ(names.page2, c.page2) << c.code;
    }
}

// The eight CASS boxes take the parts as the Statement Information step stores
// them: a part of one digit, typed into the file by hand, still fills two.
TEST(StatementChoices, CassDateFillsEightBoxes) {
    auto cass = [](std::string month, std::string day, std::string year) {
        std::vector<std::string> lines(19);
        // A 19-line statement.dat with month, day and year at indexes 9, 10 and 11.
        lines[9] = std::move(month), lines[10] = std::move(day), lines[11] = std::move(year);
        return cassDateText(TextList("statement.dat", lines));
    };
    EXPECT_EQ(cass("01", "15", "12"), "01152012");
    // One-digit parts are padded with a zero, and an empty year becomes 00 behind the 20.
    EXPECT_EQ(cass("1", "5", ""), "01052000");
}

TEST(StatementChoices, MailingDateAndAdvertisingPercentage) {
    // A date before the second one, an empty one or one that cannot be read gives the second date.
    // A later or equal date is kept in its own form, as "1/22/12" is.
    EXPECT_EQ(mailingDateText("2/1/2012", "1/22/2012"), "2/1/2012");
    EXPECT_EQ(mailingDateText("1/22/12", "1/22/2012"), "1/22/12");
    EXPECT_EQ(mailingDateText("1/21/2012", "1/22/2012"), "1/22/2012");
    EXPECT_EQ(mailingDateText("", "1/22/2012"), "1/22/2012");
    EXPECT_EQ(mailingDateText("abc", "1/22/2012"), "1/22/2012");
    // The percentage comes back with two digits on each side of the point; an empty one becomes
    // 00.00.
    EXPECT_EQ(normalisedAdvertisingPercentage("5"), "05.00");
    EXPECT_EQ(normalisedAdvertisingPercentage("12.5"), "12.50");
    EXPECT_EQ(normalisedAdvertisingPercentage(""), "00.00");
    EXPECT_EQ(normalisedAdvertisingPercentage(".5"), "00.50");
}
