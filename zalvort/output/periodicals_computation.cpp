/*
 * Draws the Periodicals postage computation of a report: Part B pound prices, Part C piece prices,
 * Part A in-county prices, Parts D and E bundle and container charges, and the totals for the
 * statement's front page. The Periodicals helper is built on a ReportPage. Its constructor works
 * out what no price line covers (leftOff) before anything is drawn, and puts the session's
 * counters back afterwards. printPeriodicalsComputation then runs poundPrices, partsCAndA and
 * partsDAndE in that order, and partsDAndE ends in totals. Each part stores its printed total in a
 * member that totals combines. Every row goes through place(), which turns the page when needed
 * and returns false once printing has stopped, so each step returns early.
 */
#include "zalvort/output/periodicals_computation.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/text/numbers.h"
#include "zalvort/output/postage_computation.h"
#include "zalvort/prices/price_table.h"
#include "zalvort/statement/periodicals_form.h"
#include "zalvort/statement/periodicals_statement.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::output {

namespace {

using platform::text::formatCurrency;
using platform::text::formatFixed;
using platform::text::formatShortest;
using platform::text::parseDecimal;

// The statement's pound rounding, so the report weighs as the statement does.
using prices::roundedPounds;

// One Part B row: the zone label, the copies counted for it, and the price line whose price
// multiplies its advertising pounds.
struct PoundRow {
    std::string label;
    int copies;
    int priceLine;
};

namespace form = prices::periodicals_form;
using form::ChargeRow;

// "Subtotal (Line C29)": a caption citing a line of the form.
std::string citing(std::string_view caption, char part, int line) {
    return std::string(caption) + " (Line " + form::line(part, line) + ")";
}

// The Part C lines of one kind of piece: label, then the cell and price line
// of the Mixed ADC, ADC, 3-Digit and 5-Digit lines.
struct PieceTable {
    // label heads the Mixed ADC, ADC and 3-Digit rows; fiveDigitLabel heads the 5-Digit row, i ==
    // 3 in partsCAndA.
    std::string_view label, fiveDigitLabel;
    // Both arrays follow the order of levelNames. The cell selects which counted pieces a row
    // shows, and the line selects its price.
    std::string_view cells[4];
    int lines[4];
};

constexpr PieceTable nonbarcodedLetters{
    "Nonbarcoded", "Nonbarcoded", {"MD", "AD", "3D", "5D"}, {196, 190, 184, 178}};
constexpr PieceTable barcodedLetters{
    "Barcoded", "Barcoded", {"MB", "AB", "3B", "5B"}, {195, 189, 183, 177}};
constexpr PieceTable nonbarcodedMachinable{
    "Nonbarcoded", "Nonbarcoded", {"MD", "AD", "3D", "5D"}, {198, 192, 186, 180}};
// Nonmachinable flats differ from machinable ones only in their price lines, for example 200
// instead of 198 on the Mixed ADC row.
constexpr PieceTable nonbarcodedNonmachinable{
    "Nonbarcoded", "Nonbarcoded", {"MD", "AD", "3D", "5D"}, {200, 194, 188, 182}};
constexpr PieceTable barcodedMachinable{
    "Barcoded", "Barcoded", {"MB", "AB", "3B", "5B"}, {197, 191, 185, 179}};
// The barcoded 5-digit flats take the machinable price whatever the pieces.
constexpr PieceTable barcodedNonmachinable{
    "Barcoded", "Barcoded (Use Mach Price)", {"MB", "AB", "3B", "5B"}, {199, 193, 187, 179}};

// Indexed like PieceTable::cells and lines: 0 is Mixed ADC and 3 is 5-Digit.
constexpr std::string_view levelNames[] = {"Mixed ADC", "ADC", "3-Digit", "5-Digit"};

// Heading printed above the rows of pieces that the lines just drawn leave unpriced.
constexpr std::string_view notPricedHere = "Not priced here - add their postage by hand:";
constexpr std::string_view documentName =
    "The postage computation of the mail preparation instructions";

// Members used here but not declared here, such as t, code, ounces, counts, page, price, amount
// and printPoundLines, come from PoundLines.
struct Periodicals : PoundLines {
    // The session whose periodicalsCounts poundPrices empties and refills; later parts read those
    // counts.
    Session& s;
    prices::RateMethods rates;
    // Taken from the per table's second field; a value that does not parse counts as 0 percent.
    double adPercent;
    // Decides whether advertising pounds are charged at all. It also sets the Part C
    // nonadvertising percentage and whether the nonadvertising table is split.
    bool adPoundsApply;
    // Set by poundPrices and read by totals; they stay 0 if printing stops before Part B.
    double adPoundPostage = 0, nonadPoundPostage = 0;
    // Each part's total as printed. partC is added to and subtracted from row by row before Part
    // C's total replaces it.
    double partC = 0, partA = 0, partD = 0, partE = 0;
    // What no line prices, found before anything is drawn: each part lists
    // its share after its lines, and every total made of it asks for its
    // amount by hand.
    prices::PeriodicalsLeftOff leftOff;

    explicit Periodicals(ReportPage& p)
        : PoundLines(p),
          s(p.session),
          rates(p.session.rateMethods()),
          adPercent(parseDecimal(t.value(table::per, 2)).value_or(0)) {
        const std::string& category = t.value(table::mailtype, 2);
        // With category "1", 8 percent charges no advertising pounds, while 12 percent does; any
        // category other than "1" or "2" always charges them.
        adPoundsApply = adPercent > 10 || (category != "1" && category != "2");
        // Runs here so that every part and total knows its unpriced share before its first line is
        // drawn.
        findLeftOff();
    }

    void findLeftOff() {
        // The zone and charge checks add to the session's counters, which the
        // parts fill again from nothing; what they hold now is given back.
        const prices::PeriodicalsCounts kept = s.periodicalsCounts;
        s.periodicalsCounts = {};
        rates.zonepkg(0);
        const prices::ZoneCounters zoneCounts = zones();
        const presort::SortResult& sr = s.sortResult;
        const prices::ChargeCounts bundles = prices::bundleChargeCounts(rates, sr.containerCount);
        const prices::ChargeCounts containers =
            prices::containerChargeCounts(rates, sr.containerCount);
        // Every cell that some Part C table of this category prints. std::less<> lets the callback
        // look up a string without building a key.
        std::set<std::string, std::less<>> priced;
        for (const PieceTable* table : pieceTables())
            for (std::string_view cell : table->cells) priced.emplace(cell);
        leftOff = prices::periodicalsLeftOff(
            sr, rates, t.value(table::per, 4) == "t",
            [&](const std::string& cell) { return priced.contains(cell); }, zoneCounts, bundles,
            containers);
        // Gives the session back the counts it held before the checks.
        s.periodicalsCounts = kept;
    }
    bool leftShort(char part) const { return leftOff.parts.has(part); }

    // The warning of the after-sort run when no statement has told of what
    // the lines leave off.
    void warnOfLeftOff() {
        // Nothing is said when every piece is priced, outside the after-sort run, or when a
        // statement has already reported the gap.
        if (leftOff.complete() || !s.printRun.printingAfterSort || s.printRun.statementIncomplete)
            return;
        // With 1000 records, 20 rejected and 30 left off, the text reads "prices 950 of the 980
        // pieces".
        const int mailing = s.counters.recordCount - s.counters.rejectedCount;
        const int left = leftOff.piecesLeftOff();
        prices::warnLeftOff(
            s, prices::leftOffText(documentName,
                                   std::string(documentName) + " prices " +
                                       std::to_string(mailing - left) + " of the " +
                                       std::to_string(mailing) +
                                       " pieces of this mailing. It has no price line for these "
                                       "pieces:",
                                   leftOff));
    }

    // A total at y: its amount with its point at 513, or where it is made of
    // postage no line carries, the word to add it by hand. Gives the amount
    // as printed.
    double total(double y, double value, int decimals, bool byHand) {
        // A normal total is printed to `decimals` places and its printed value is returned. A
        // by-hand total prints the by-hand text and returns the unrounded value.
        if (!byHand) return amount(513, y, value, decimals);
        page.rightText(540, y, prices::byHandText);
        return value;
    }

    // What a part's lines leave off, after them under a heading: what, how
    // many, and the word to add the postage by hand. False once printing has
    // stopped.
    struct LeftOffRow {
        std::string what;
        int count;
    };
    bool leftOffRows(const std::vector<LeftOffRow>& rows) {
        // No rows means no heading and nothing drawn, and it counts as success.
        if (rows.empty()) return true;
        double y = 0;
        page.setFont(10);
        // Placing is wrapped in a lambda so that the font returns to 12 even when place fails
        // partway.
        const bool placed = [&] {
            if (!place(14, y)) return false;
            page.text(72, y, notPricedHere);
            for (const LeftOffRow& r : rows) {
                if (!place(14, y)) return false;
                leftOffRow(y, r);
            }
            return true;
        }();
        page.setFont(12);
        return placed;
    }
    void leftOffRow(double y, const LeftOffRow& row) {
        // The description is drawn, fitted to 330 points, only when the page actually draws; the
        // count and the by-hand text are always placed.
        if (page.draw()) platform::print::leftFitted(page.canvas, 72, y, row.what, 330);
        page.rightText(440, y, std::to_string(row.count));
        page.rightText(540, y, prices::byHandText);
    }
    // The rows of the items `leftOff` lays to `part`.
    std::vector<LeftOffRow> itemRows(char part) const {
        // Keeps the order of leftOff.items and only the items whose part matches.
        std::vector<LeftOffRow> rows;
        for (const prices::LeftOff& item : leftOff.items)
            if (item.part == part) rows.push_back({item.what, item.count});
        return rows;
    }

    // References into the session's counts, so emptying periodicalsCounts empties what these
    // return.
    prices::ZoneCounters& zones() { return s.periodicalsCounts.zoneCounters; }
    prices::InCountyTotals& inCounty() { return s.periodicalsCounts.inCountyTotals; }
    bool fullService() const {
        // Requires the mailtype table's twelfth field to be "1" and its eleventh not to be "1".
        return t.value(table::mailtype, 12) == "1" && t.value(table::mailtype, 11) != "1";
    }
    int outsideCopies() {
        // Accepted pieces minus in-county ones. For example, 980 accepted with 100 in-county gives
        // 880.
        return s.counters.recordCount - s.counters.rejectedCount - zones().inCounty;
    }
    long long pounds(long long copies) const {
        // Ounces per copy times copies over 16, rounded as the statement rounds. For example, 4
        // ounces times 1000 copies gives 250 pounds.
        return roundedPounds(ounces * static_cast<double>(copies) / 16);
    }
    double priceOf(int line) const { return prices::price(t, line); }
    void headings(double y, std::initializer_list<std::pair<double, std::string_view>> columns) {
        for (auto [x, text] : columns) page.text(x, y, text);
    }
    // The next row `offset` below the pen: on this page when it fits, else
    // on the next one. False once printing has stopped.
    bool place(double offset, double& y) {
        // Asks for the offset plus one row of room, which may start a new page. y then lies
        // `offset` below the pen, and moving the pen there makes successive calls stack down the
        // page.
        if (!page.roomFor(offset + 14)) return false;
        y = page.canvas.penY() + offset;
        page.canvas.moveTo(54, y);
        return true;
    }

    std::string poundPrices() {
        // Unlike findLeftOff, this recount is kept. The in-county counts that partsCAndA reads
        // come from here, so poundPrices must run first.
        s.periodicalsCounts = {};
        rates.zonepkg(0);
        const prices::ZoneCounters& z = zones();
        // base is 169 when the mailtype table's second field is "3", else 160. It moves only the
        // DSCF, DADC and zones 1&2 lines, for example 161/162/163 with 160.
        const int base = t.value(table::mailtype, 2) == "3" ? 169 : 160;
        std::vector<PoundRow> rows = {{"DSCF", z.entrySCF, base + 1},
                                      {"DADC", z.entryADC, base + 2},
                                      {"1 & 2", z.zones[1] + z.zones[2], base + 3}};
        for (int zone = 3; zone <= 8; ++zone)
            rows.push_back(
                {std::to_string(zone), z.zones[static_cast<std::size_t>(zone)], 160 + zone + 1});

        const double line = page.lineHeight();
        // A table's headings go with its rule and first row.
        const double headed = 18 + 6 + line;
        double y = page.lineBelow(20, line);
        page.text(54, y, "Outside-County Pound Prices (Part B):");
        y = page.lineAt(y + 20, headed);
        headings(y, {{72, "Zone"},
                     {128, "Tot. Copies"},
                     {227, "Tot. Pounds"},
                     {310, "Ad Pounds"},
                     {406, "Price"},
                     {490, "Postage"}});
        y += 18;
        page.rule(54, 540, y);
        y += 6;
        long long copiesTotal = 0, poundsTotal = 0, adTotal = 0;
        std::vector<long long> rowPounds, rowAd;
        double postageTotal = 0;
        for (std::size_t i = 0; i < rows.size(); ++i, y += 14) {
            y = page.lineAt(y, line);
            const PoundRow& r = rows[i];
            const long long lbs = pounds(r.copies);
            // Advertising pounds are the row's pounds times the percentage, rounded. For example,
            // 1000 pounds at 5.5 percent gives 55.
            const long long ad =
                adPoundsApply ? roundedPounds(adPercent * static_cast<double>(lbs) / 100) : 0;
            page.text(72, y, r.label);
            page.rightText(180, y, std::to_string(r.copies));
            page.rightText(274, y, std::to_string(lbs));
            page.rightText(362, y, std::to_string(ad));
            page.text(405, y, price(r.priceLine));
            // Adds the amount as printed at four decimals, so the subtotal matches the rows shown.
            postageTotal += amount(513, y, priceOf(r.priceLine) * static_cast<double>(ad), 4);
            copiesTotal += r.copies, poundsTotal += lbs, adTotal += ad;
            rowPounds.push_back(lbs), rowAd.push_back(ad);
        }
        // The loop has already stepped 14 past the last row, so this puts the rule 22 below it.
        y = page.lineAt(y + 22 - 14, 8 + line);
        page.rule(54, 540, y);
        y += 8;
        page.text(72, y, "Subtotal");
        page.rightText(180, y, std::to_string(copiesTotal));
        page.rightText(274, y, std::to_string(poundsTotal));
        page.rightText(362, y, std::to_string(adTotal));
        // Pieces without a zone would add advertising pounds wherever they
        // go, when the mailing pays for any.
        const bool noZone = z.missingZone > 0;
        // Only the advertising subtotal also requires that advertising pounds are charged at a
        // percentage above 0.
        adPoundPostage = total(y, postageTotal, 4, noZone && adPoundsApply && adPercent > 0);

        y = page.lineAt(y + 20, line);
        // When split, each entry's nonadvertising pounds are its pounds minus its advertising
        // pounds. Otherwise an alternate table reprices copies and pounds.
        const bool split = adPercent != 0 && adPoundsApply;
        if (split) {
            page.text(72, y, "Nonadvertising Pound Prices:");
            y = page.lineAt(y + 20, headed);
            headings(
                y, {{72, "Zone"}, {128, "Tot. Pounds"}, {227, "Ad Pounds"}, {300, "Nonad Pounds"}});
        } else {
            page.text(72, y,
                      "Nonadvertising Pound Prices - Alternate (Pounds may differ from above due "
                      "to rounding):");
            y = page.lineAt(y + 20, headed);
            headings(y, {{72, "Zone"}, {128, "Tot. Copies"}, {227, "Tot. Pounds"}});
        }
        headings(y, {{406, "Price"}, {490, "Postage"}});
        y += 18;
        page.rule(54, 540, y);
        y += 6;
        // Copies of the zone rows only, since DSCF and DADC have rows of their own.
        const int zoneCopies = static_cast<int>(copiesTotal) - z.entrySCF - z.entryADC;
        struct NonadRow {
            std::string label;
            long long first, second;  // split: pounds, ad pounds; alternate: copies, pounds
            int priceLine;
        };
        std::vector<NonadRow> nonad;
        if (split) {
            // "All Others" is the subtotal minus the DSCF and DADC rows, so the three rows add up
            // to the Part B subtotals.
            nonad = {{"DSCF", rowPounds[0], rowAd[0], 173},
                     {"DADC", rowPounds[1], rowAd[1], 174},
                     {"All Others", poundsTotal - rowPounds[0] - rowPounds[1],
                      adTotal - rowAd[0] - rowAd[1], 175}};
        } else {
            // Here "All Others" pounds are rounded again from its copies, so they can differ from
            // the sum of the zone rows, as the heading warns.
            nonad = {{"DSCF", z.entrySCF, rowPounds[0], 173},
                     {"DADC", z.entryADC, rowPounds[1], 174},
                     {"All Others", zoneCopies, pounds(zoneCopies), 175}};
        }
        double nonadTotal = 0;
        for (std::size_t i = 0; i < nonad.size(); ++i, y += 14) {
            y = page.lineAt(y, line);
            const NonadRow& r = nonad[i];
            // A row whose advertising pounds exceed its pounds shows 0 nonadvertising pounds and
            // is priced at 0.
            const long long nonadPounds = split ? r.first - r.second : r.second;
            page.text(72, y, r.label);
            page.rightText(180, y, std::to_string(r.first));
            page.rightText(274, y, std::to_string(r.second));
            if (split) page.rightText(362, y, std::to_string(std::max(0LL, nonadPounds)));
            page.text(405, y, price(r.priceLine));
            const double postage =
                nonadPounds < 0 ? 0 : priceOf(r.priceLine) * static_cast<double>(nonadPounds);
            nonadTotal += amount(513, y, postage, 4);
        }
        y = page.lineAt(y + 22 - 14, 8 + line);
        page.rule(54, 540, y);
        y += 8;
        page.text(72, y, "Subtotal");
        // The nonadvertising subtotal is left by hand whenever any piece lacks a zone.
        nonadPoundPostage = total(y, nonadTotal, 4, noZone);
        y = page.lineAt(y + 22, 8 + line);
        page.rule(54, 540, y);
        y += 8;
        page.text(72, y, "Pound Price Postage Total");
        total(y, adPoundPostage + nonadPoundPostage, 4, noZone);
        page.canvas.moveTo(54, y);
        // Prints the missing-zone note below the last total.
        missingZones(y);
        // Returns the nonadvertising and advertising pound postage as "nonad/ad" in shortest form;
        // printPoundPrices hands this on.
        return formatShortest(nonadPoundPostage) + "/" + formatShortest(adPoundPostage);
    }

    // Pieces whose destination has no zone in the zone chart are in no row
    // above; the mailer is told how many and where to, to add their pound
    // postage by hand, rather than finding the pound postage short. Part B
    // fills its page, which has room for two lines more.
    void missingZones(double y) {
        const prices::ZoneCounters& z = zones();
        // Nothing is printed when every destination had a zone.
        if (z.missingZone == 0) return;
        page.setFont(10);
        y = page.lineAt(y + 20, page.lineHeight());
        page.text(72, y, notPricedHere);
        y = page.lineAt(y + 11, page.lineHeight());
        leftOffRow(y, {"Zone Missing: " + prices::zipPrefixesText(z.missingZoneByPrefix, 4),
                       z.missingZone});
        page.setFont(12);
        page.canvas.moveTo(54, y);
    }

    std::vector<const PieceTable*> pieceTables() const {
        // The flats tables are machinable when the mailtype table's tenth field is "0".
        const bool machinable = t.value(table::mailtype, 10) == "0";
        const PieceTable* barcodedFlats = machinable ? &barcodedMachinable : &barcodedNonmachinable;
        const PieceTable* nonbarcodedFlats =
            machinable ? &nonbarcodedMachinable : &nonbarcodedNonmachinable;
        // Each category prints one table, except PCOF, which prints barcoded and then nonbarcoded
        // flats. Any other code prints no Part C rows and adds no cell to findLeftOff's priced
        // set.
        if (code == "PNAL") return {&nonbarcodedLetters};
        if (code == "PAL") return {&barcodedLetters};
        if (code == "PNAF") return {nonbarcodedFlats};
        if (code == "PAF") return {barcodedFlats};
        if (code == "PCOF") return {barcodedFlats, nonbarcodedFlats};
        return {};
    }

    void partsCAndA() {
        // Co-sacked flats print two tables, so their spacing is tighter throughout.
        const bool coSacked = code == "PCOF";
        page.nextPage();
        if (page.stopped()) return;
        double y = page.canvas.penY() + (coSacked ? 0 : 14);
        page.setFont(12);
        page.text(54, y, "Outside-County Piece Prices (Part C):");
        y += 20;
        page.text(72, y,
                  code == "PNAL" || code == "PAL"       ? "Letters"
                  : t.value(table::mailtype, 10) != "0" ? "Nonmachinable Flats and Parcels"
                                                        : "Machinable Flats");
        y += 20;
        headings(y, {{72, "Level"},
                     {170, "Price Level"},
                     {306, "Total Copies"},
                     {406, "Price"},
                     {490, "Postage"}});
        y += 16;
        page.rule(54, 540, y);
        // The pen goes below the rule, and each row's place(0, y) then prints at the pen.
        page.canvas.moveTo(54, y + (coSacked ? 6 : 14));
        for (const PieceTable* table : pieceTables()) {
            for (int i = 0; i < 4; ++i) {
                if (!place(0, y)) return;
                const std::string label(i == 3 ? table->fiveDigitLabel : table->label);
                // printPoundLines prints one row, and the value it returns is added to Part C.
                partC +=
                    printPoundLines(label, std::string(table->cells[i]), std::string(levelNames[i]),
                                    price(table->lines[i]), false, 0);
            }
        }
        // Pieces whose rate cell and entry have no Part C line are listed after the rows, before
        // the subtotal.
        std::vector<LeftOffRow> unpricedRows;
        for (const prices::UnpricedPair& pair : leftOff.unpriced)
            unpricedRows.push_back(
                {prices::rateCellName(pair) + ", entered at " + prices::entryName(pair),
                 pair.pieces});
        if (!leftOffRows(unpricedRows)) return;
        const bool shortC = leftShort(form::piecePart);
        const int copies = outsideCopies();
        if (!place(10 + 6, y)) return;
        page.rule(54, 540, y - 6);
        page.text(72, y, citing("Subtotal", form::piecePart, form::pieceSubtotalLine));
        page.rightText(360, y, std::to_string(copies));
        total(y, partC, 4, shortC);

        if (!place(20 + 6, y)) return;
        page.rule(54, 540, y - 6);
        // The nonadvertising share in percent: 100 minus the advertising percentage when
        // advertising pounds apply, else 100.
        const double percent = adPoundsApply ? 100 - adPercent : 100;
        page.text(72, y,
                  citing("Nonadvertising Percentage", form::piecePart, form::nonadvertisingLine));
        page.rightText(360, y, formatFixed(percent, 2));
        page.text(405, y, price(210));
        partC -= amount(513, y, priceOf(210) * percent * copies, 4);

        if (!place(20 + 6, y)) return;
        page.rule(54, 540, y - 6);
        page.text(72, y,
                  citing("Subtotal Outside County Piece Prices", form::piecePart,
                         form::pieceAdjustedLine));
        total(y, partC, 4, shortC);
        page.canvas.moveTo(54, y + 20);

        const prices::InCountyTotals& ic = inCounty();
        if (fullService()) {
            if (!place(6, y)) return;
            page.rule(54, 540, y - 6);
            page.text(72, y,
                      citing("Full Service Intelligent Mail Option", form::piecePart,
                             form::pieceFullServiceLine));
            const int pieces =
                coSacked ? counts.barcoded() - ic.basic - ic.threeDigit - ic.fiveDigit : copies;
            partC -= amount(513, y, priceOf(233) * pieces, 4);
            page.canvas.moveTo(54, y + 20);
        }
        if (!place(6, y)) return;
        page.rule(54, 540, y - 6);
        page.text(72, y, std::string("Part ") + form::piecePart + " Total");
        // Part C keeps its total as printed, so the front-page totals use the figure shown.
        partC = total(y, partC, 4, shortC);

        if (!place(20 + 16, y)) return;
        page.rule(54, 540, y - 16);
        page.text(54, y, "In-County Pound Price (Part A):");
        if (!place(20, y)) return;
        headings(y, {{72, "Entry"},
                     {133, "Total Copies"},
                     {229, "Total Pounds"},
                     {406, "Price"},
                     {490, "Postage"}});
        if (!place(16 + 14, y)) return;
        page.rule(54, 540, y - 14);
        // The in-county copies are those counted by poundPrices' recount.
        const int inCountyCopies = zones().inCounty;
        const long long inCountyPounds = pounds(inCountyCopies);
        page.text(72, y, "None");
        page.rightText(180, y, std::to_string(inCountyCopies));
        page.rightText(274, y, std::to_string(inCountyPounds));
        page.text(405, y, price(176));
        const double poundPostage =
            amount(513, y, priceOf(176) * static_cast<double>(inCountyPounds), 4);
        if (!place(22 + 8, y)) return;
        page.rule(54, 540, y - 8);
        page.text(72, y,
                  citing("Total Pound Price Postage", form::inCountyPart,
                         form::inCountyPoundPostageLine));
        amount(513, y, poundPostage, 4);

        if (!place(coSacked ? 20 : 28, y)) return;
        page.text(54, y, "Piece Price (Presort):");
        if (!place(16, y)) return;
        headings(y, {{72, "Entry"},
                     {162, "Presort Discount"},
                     {306, "Addressed Pcs."},
                     {406, "Price"},
                     {490, "Postage"}});
        if (!place(16, y)) return;
        page.rule(54, 540, y);
        // The presort rows each place 14 below the pen, so the pen is set 14 short of where the
        // first row should fall.
        page.canvas.moveTo(54, y + (coSacked ? 6 : 14) - 14);
        struct PresortRow {
            std::string_view level, kind;
            int count, priceLine;
        };
        std::vector<PresortRow> presortRows;
        // PCOF prints nonautomation and automation rows at each level, each level with its own
        // price line.
        if (coSacked) {
            presortRows = {{"Basic", "Nonautomation", ic.basicNB, 208},
                           {"Basic", "Automation Flats", ic.basic, 209},
                           {"3-Digit", "Nonautomation", ic.threeDigitNB, 205},
                           {"3-Digit", "Automation Flats", ic.threeDigit, 206},
                           {"5-Digit", "Nonautomation", ic.fiveDigitNB, 202},
                           {"5-Digit", "Automation Flats", ic.fiveDigit, 203}};
        } else {
            const bool letters = code == "PAL", flats = code == "PAF";
            const std::string_view kind = letters ? "Automation Letters"
                                          : flats ? "Automation Flats"
                                                  : "Nonautomation";
            // offset picks the price line: letters 0, nonautomation 1, flats 2. For PAF this gives
            // Basic 209, 3-Digit 206 and 5-Digit 203.
            const int offset = letters ? 0 : flats ? 2 : 1;
            presortRows = {{"Basic", kind, ic.basic, 207 + offset},
                           {"3-Digit", kind, ic.threeDigit, 204 + offset},
                           {"5-Digit", kind, ic.fiveDigit, 201 + offset}};
        }
        double presort = 0;
        for (const PresortRow& r : presortRows) {
            if (!place(14, y)) return;
            page.text(72, y, r.level);
            page.text(162, y, r.kind);
            page.rightText(360, y, std::to_string(r.count));
            page.text(405, y, price(r.priceLine));
            presort += amount(513, y, priceOf(r.priceLine) * r.count, 4);
        }
        // Part A items that no line prices are listed before its subtotal.
        if (!leftOffRows(itemRows(form::inCountyPart))) return;
        const bool shortA = leftShort(form::inCountyPart);
        if (!place(22 + 8, y)) return;
        page.rule(54, 540, y - 8);
        page.text(72, y,
                  "Presort Subtotal (Lines " +
                      form::line(form::inCountyPart, form::inCountyPiecesLine) + ", " +
                      form::line(form::inCountyPart, form::inCountyPieceChargesLine) + ")");
        page.rightText(360, y, std::to_string(inCountyCopies));
        total(y, presort, 4, shortA);
        if (fullService()) {
            if (!place(22 + 8, y)) return;
            page.rule(54, 540, y - 8);
            page.text(72, y,
                      citing("Full Service Intelligent Mail Option", form::inCountyPart,
                             form::inCountyFullServiceLine));
            // The full-service credit in Part A covers only automation pieces for co-sacked flats,
            // but every in-county copy otherwise.
            const int pieces = coSacked ? ic.basic + ic.threeDigit + ic.fiveDigit : inCountyCopies;
            presort -= amount(513, y, priceOf(233) * pieces, 4);
        }
        if (!place(22 + 8, y)) return;
        page.rule(54, 540, y - 8);
        page.text(72, y,
                  citing("Periodicals In-County Subtotal", form::inCountyPart,
                         form::inCountySubtotalLine));
        total(y, presort, 4, shortA);
        if (!place(22 + 8, y)) return;
        page.rule(54, 540, y - 8);
        page.text(72, y, std::string("Part ") + form::inCountyPart + " Total");
        // Part A is its pound postage plus its presort postage after any full-service credit, kept
        // as printed.
        partA = total(y, poundPostage + presort, 4, shortA);
    }

    // The rows of Part D or E with a count, their total row; gives the total
    // as printed.
    double chargeRows(char letter, std::span<const ChargeRow> rows,
                      const prices::ChargeCounts& counts, std::string_view none,
                      std::string_view totalText) {
        // Keys with no pieces print no row. The first row sits 15 below the pen and later rows 14
        // below.
        double y = 0, total = 0;
        int countTotal = 0;
        bool first = true;
        for (const ChargeRow& r : rows) {
            auto found = counts.find(r.key);
            const int count = found == counts.end() ? 0 : found->second;
            if (count < 1) continue;
            if (!place(first ? 15 : 14, y)) return total;
            first = false;
            page.text(72, y, form::line(letter, r.line));
            page.text(120, y, r.containerLevel);
            page.text(220, y, r.second);
            page.rightText(360, y, std::to_string(count));
            page.text(406, y, price(r.priceLine));
            // Each row is formatted to three decimals, and its printed value is added, so the
            // total matches the rows.
            const std::string postage = formatCurrency(priceOf(r.priceLine) * count, 3);
            page.rightText(540, y, postage);
            total += printedAmount(postage);
            countTotal += count;
        }
        const std::vector<LeftOffRow> unpricedKeys = itemRows(letter);
        // The "none" sentence appears only when no row was printed and nothing is left off in this
        // part.
        if (first && unpricedKeys.empty()) {
            if (!place(15, y)) return total;
            page.text(72, y, none);
            page.canvas.moveTo(54, y + 28 - 14);
        }
        if (!leftOffRows(unpricedKeys)) return total;
        if (!place(14 + 8, y)) return total;
        page.rule(54, 540, y - 8);
        page.text(72, y, totalText);
        page.rightText(360, y, std::to_string(countTotal));
        // When the part is short, the by-hand text replaces the amount and the unrounded sum is
        // returned.
        if (leftShort(letter)) {
            page.rightText(540, y, prices::byHandText);
            return total;
        }
        const std::string text = formatCurrency(total, 3);
        page.rightText(540, y, text);
        return printedAmount(text);
    }

    void partsDAndE() {
        page.nextPage();
        if (page.stopped()) return;
        const auto& sr = s.sortResult;
        double y = page.canvas.penY();
        page.setFont(12);
        page.text(54, y, "Outside-County Bundle Prices (Part D):");
        if (!place(20, y)) return;
        headings(y, {{72, "Line"},
                     {120, "Container Level"},
                     {220, "Bundle Level"},
                     {306, "Bundle"},
                     {406, "Price"},
                     {490, "Postage"}});
        if (!place(20, y)) return;
        page.rule(54, 540, y);

        // Recounted with the same call findLeftOff used, so the rows agree with what was found
        // left off.
        const prices::ChargeCounts bundleCounts =
            prices::bundleChargeCounts(rates, sr.containerCount);
        partD =
            chargeRows(form::bundlePart, form::bundleRows, bundleCounts,
                       "All bundles include in-county pieces. No bundle charges for this mailing.",
                       citing("Part D Total", form::bundlePart, form::bundleTotalLine));
        // chargeRows may return after printing has stopped, so this is checked before Part E
        // starts.
        if (page.stopped() || !place(40, y)) return;
        page.text(54, y, "Outside-County Sack, Tray and Pallet Prices (Part E):");
        if (!place(20, y)) return;
        headings(y, {{72, "Line"},
                     {120, "Container Level"},
                     {220, "Entry"},
                     {306, "Sacks/Trays"},
                     {406, "Price"},
                     {490, "Postage"}});
        if (!place(20, y)) return;
        page.rule(54, 540, y);
        const prices::ChargeCounts containerCounts =
            prices::containerChargeCounts(rates, sr.containerCount);
        partE = chargeRows(
            form::containerPart, form::containerRows, containerCounts,
            "All containers include in-county pieces. No container charges for this mailing.",
            citing("Part E Sack and Tray Total", form::containerPart, form::containerTotalLine));
        if (!page.stopped()) totals();
    }

    void totals() {
        const std::string& category = t.value(table::mailtype, 2);
        const int copies = outsideCopies();
        // The discount applies when the category is neither "0" nor "3", or when there is
        // in-county postage with fewer than 5000 outside-county copies.
        const bool discounted =
            (category != "0" && category != "3") || (partA != 0 && copies < 5000);
        const double discountBase = nonadPoundPostage + partC + partD + partE;
        // The discount is 5 percent of nonadvertising pound postage plus Parts C, D and E, without
        // advertising pounds, and kept as printed. For example, a base of 1000.00 gives 50.0000.
        const double discount =
            discounted ? printedAmount(formatCurrency(0.05 * discountBase, 4)) : 0;
        const double partB = adPoundPostage + nonadPoundPostage;
        const double outside = partB + partC + partD + partE;
        struct TotalRow {
            std::string_view text;
            double amount;
            int decimals;
            double x;
        };
        const TotalRow rows[] = {
            {"Part A - In-County Prices", partA, 4, 540},
            {"Part B - Outside County Pound Prices", partB, 4, 440},
            {"Part C - Outside County Piece Prices", partC, 4, 440},
            {"Part D - Outside County Bundle Prices", partD, 3, 440},
            {"Part E - Outside County Sack/Tray/Pallet Prices", partE, 3, 440},
            {"Outside County Postage", outside, 4, 440},
            {"Preferred Price Discount", discount, 4, 440},
            {"Subtract the Preferred Price Discount from ...", outside - discount, 4, 440},
            {"Part F - Outside County Ride-Along ...", 0, 4, 440},
            {"Total Outside County Postage", outside - discount, 4, 540},
            {"Total Postage", partA + outside - discount, 2, 540},
        };
        // The rows above, made of what the parts lack.
        const prices::PartsLeftOff& lacking = leftOff.parts;
        // Which front-page rows to leave by hand, in the same order as rows; the static_assert
        // keeps the two arrays the same length.
        const bool byHand[] = {
            lacking.has(form::inCountyPart),
            lacking.has(form::poundPart),
            lacking.has(form::piecePart),
            lacking.has(form::bundlePart),
            lacking.has(form::containerPart),
            lacking.outside(),
            discounted && lacking.outside(),
            lacking.outside(),
            false,
            lacking.outside(),
            lacking.any(),
        };
        static_assert(std::size(byHand) == std::size(rows));
        double y = 0;
        if (!place(40, y)) return;
        page.text(54, y, "Postage Totals for Front Page of Postage Statement");
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const TotalRow& r = rows[i];
            if (!place(15 + 8, y)) return;
            page.rule(54, 540, y - 8);
            page.text(72, y, r.text);
            // Rows at x 540 sit in the right column and the others at 440; the by-hand text
            // replaces any amount made of unpriced postage.
            page.rightText(
                r.x, y,
                byHand[i] ? std::string(prices::byHandText) : formatCurrency(r.amount, r.decimals));
        }
    }
};

}  // namespace

std::string printPoundPrices(ReportPage& page) {
    // Only Part B is printed, although the constructor still works out what is left off.
    Periodicals periodicals(page);
    return periodicals.poundPrices();
}

void printPeriodicalsComputation(ReportPage& page, double headingY) {
    // The pen starts at the heading's height, and the first place() calls measure from there.
    page.canvas.moveTo(54, headingY);
    Periodicals periodicals(page);
    periodicals.warnOfLeftOff();
    periodicals.poundPrices();
    periodicals.partsCAndA();
    // Parts D and E, with the totals at their end, follow only when Parts C and A finished without
    // stopping the printing.
    if (!page.stopped()) periodicals.partsDAndE();
}

}  // namespace zalvort::output
