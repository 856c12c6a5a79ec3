/*
 * Prints the postage computation of a Standard Mail or First-Class mailing on the summary page,
 * and hands mailings whose category code starts with 'P' to printPeriodicalsComputation.
 * CellPieces counts the sort result's pieces by rate cell and entry. PoundLines turns a price line
 * and those counts into one printed line, and reads its amount back from the printed text.
 * Computation builds on PoundLines: it picks the price rows of the mail category from fixed offset
 * tables and prints headings, rows, surcharge, unpriced pieces and closing in that order. It keeps
 * a running total of the amounts as printed, and the session's formPartText ("OFF", "E." or
 * another part) chooses how the closing reads.
 */
#include "zalvort/output/postage_computation.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/text/numbers.h"
#include "zalvort/output/periodicals_computation.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/prices/price_table.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/statement/statement_pages.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::output {

using platform::text::formatCurrency;
using platform::text::formatFixed;
using platform::text::formatNumber;
using platform::text::parseDecimal;

// Sums the pieces of each bundle into its (rate cell, entry) pair, taking the entry from the
// bundle's container. Bundle 0 is skipped, and the loop stops at bundleCount or at the end of
// bundlePieces, whichever comes first.
CellPieces::CellPieces(const presort::SortResult& result) {
    const auto containers = result.containerEntry.size();
    for (int b = 1; b < result.bundleCount && b < static_cast<int>(result.bundlePieces.size());
         ++b) {
        const auto i = static_cast<std::size_t>(b);
        const auto c = static_cast<std::size_t>(result.bundleContainer[i]);
        const std::string& cell = result.bundleRateCell[i];
        const int pieces = result.bundlePieces[i];
        // A rate cell whose second character is 'B' counts as barcoded, so "5B" or "MB" count and
        // "5D" does not. Cells shorter than two characters never count.
        if (cell.size() >= 2 && cell[1] == 'B') barcoded_ += pieces;
        // A container index outside containerEntry files the pieces under an empty entry, which
        // matches none of the entry groups "None", "DNDC" and "DSCF" that the price rows use.
        const std::string entry = c < containers ? result.containerEntry[c] : std::string();
        pieces_[{cell, entry}] += pieces;
    }
}

// Gives 0 for a pair no bundle had, so callers may ask for any row's cell and entry.
int CellPieces::pieces(std::string_view cell, std::string_view entry) const {
    auto it = pieces_.find(std::pair<std::string, std::string>(cell, entry));
    return it == pieces_.end() ? 0 : it->second;
}

// Keeps only digits, points and minus signs, so "$1,234.50" reads back as 1234.5, and text with
// nothing parsable gives 0. Totals built from this add what the page shows, not the unrounded
// values.
double printedAmount(const std::string& text) {
    std::string digits;
    for (char ch : text)
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-') digits += ch;
    return parseDecimal(digits).value_or(0);
}

// Joins a piece price and a pound price into one price per piece for the mailtype weight, rounded
// up to the next thousandth.
std::string poundsFor(const TableLists& tables, std::string_view piecePrice,
                      std::string_view poundPrice) {
    const double ounces = pieceOunces(tables.list(table::mailtype));
    // The tiny addend tips a weight lying on a half ten-thousandth upward before it is rounded to
    // four places. For example, 4 oz gives 0.25 lb.
    const double pounds = std::round((ounces / 16 + 0.000001) * 10000) / 10000;
    double v = parseDecimal(piecePrice).value_or(0) + parseDecimal(poundPrice).value_or(0) * pounds;
    // Worked example: piece 0.100, pound 0.650 and 4.5 oz give 0.2813 lb and v = 0.282845. That is
    // 282.845 thousandths, which has a fraction, so v becomes 283/1000 and "0.283" is returned. An
    // exact 0.282 is left as it is.
    const double thousandths = 1000 * v;
    if (std::abs(thousandths - std::trunc(thousandths)) > 0.000000001)
        v = (std::trunc(thousandths) + 1) / 1000;
    return formatFixed(v, 3);
}

// Reads the settings once. heavy needs an entered weight over 3.3 oz, and permit comes from the
// statement table. d is the number of decimals every amount prints with: 4 for permit or
// Periodicals mailings, 3 otherwise.
PoundLines::PoundLines(ReportPage& p)
    : page(p),
      t(p.session.tables),
      code(p.session.mailCategoryCode),
      ounces(pieceOunces(t.list(table::mailtype))),
      weightEntered(t.value(table::mailtype, 4) == "1"),
      heavy(weightEntered && ounces > 3.3),
      standard(code.starts_with('S')),
      periodicals(code.starts_with('P')),
      permit(t.value(table::statement, 6) == "0"),
      d(permit || periodicals ? 4 : 3),
      counts(p.session.sortResult) {
    // Only Periodicals lines count pieces bundle by bundle, so only they need the bundle indices
    // grouped by rate cell. Other mailings read counts instead.
    if (!periodicals) return;
    const auto& sr = p.session.sortResult;
    // Indices start at 1 as in CellPieces and keep their sort order within each cell, which is the
    // order pieces() passes them to the in-county method.
    for (int b = 1; b < sr.bundleCount && b < static_cast<int>(sr.bundleRateCell.size()); ++b)
        bundlesByCell_[sr.bundleRateCell[static_cast<std::size_t>(b)]].push_back(b);
}

std::string PoundLines::price(int line) const {
    return prices::printedPrice(t, line);
}

// Prints value with the given decimals, aligned on its decimal point, and returns what the printed
// text reads back as, so a caller's sum matches the page.
double PoundLines::amount(double x, double y, double value, int decimals) {
    const std::string text = formatCurrency(value, decimals);
    page.decimalText(x, y, text);
    return printedAmount(text);
}

// Periodicals counts ignore the entry and add every bundle of the cell. Other mailings look up the
// exact (cell, entry) pair.
int PoundLines::pieces(const std::string& cell, const std::string& entry) {
    if (!periodicals) return counts.pieces(cell, entry);
    // Periodicals lines take every container; in-county pieces leave the
    // line for the in-county prices when those are used.
    const bool inCounty = t.value(table::per, 4) == "t";
    auto found = bundlesByCell_.find(cell);
    if (found == bundlesByCell_.end()) return 0;
    const auto& sr = page.session.sortResult;
    prices::RateMethods rates = page.session.rateMethods();
    int sum = 0;
    for (int b : found->second) {
        sum += sr.bundlePieces[static_cast<std::size_t>(b)];
        // With in-county prices in use, the running sum after each bundle goes through
        // incountyPackage with the bundle and cell. Its result replaces the sum before the next
        // bundle is added.
        if (inCounty) sum = rates.incountyPackage(b, sum, cell);
    }
    return sum;
}

// Prints one price line at the pen and returns its amount as printed. A "  plus pounds" label
// makes the quantity the pieces' pounds instead of their count. carried is the piece line's
// amount, shown added to the pound amount on heavy lines outside Periodicals.
double PoundLines::printPoundLines(const std::string& label, const std::string& cell,
                                   const std::string& entry, const std::string& priceText,
                                   bool continuation, double carried) {
    const int count = pieces(cell, entry);
    const double priceValue = parseDecimal(priceText).value_or(0);
    std::string quantity;
    double postage;
    if (label == "  plus pounds") {
        // Pounds are the rounded per-piece weight times the count: 4.5 oz rounds to 0.2813 lb, so
        // 1000 pieces give 281.3 lb. The pound postage goes through multiplyRounded with d, while
        // a piece line's postage stays unrounded until amount() prints it.
        const double pounds = std::round(ounces / 16 * 10000) / 10000 * count;
        quantity = formatNumber(pounds, 4);
        postage = platform::text::multiplyRounded(priceValue, pounds, d);
    } else {
        quantity = std::to_string(count);
        postage = priceValue * count;
    }
    const double lineX = page.canvas.penX();
    // Only the first line of a non-Periodicals entry group gets an 8-point gap above it.
    // Continuation lines and every Periodicals line sit directly under the line before.
    const double lineY = page.lineBelow(!continuation && !periodicals ? 8 : 0, page.lineHeight());
    // A continuation line leaves the entry column blank, so each entry name shows once, at the
    // head of its group.
    if (!continuation) page.text(72, lineY, entry);
    page.text(162, lineY, label);
    // The columns match the layout headings() printed. Heavy lines outside FAL put the price at
    // 260 and the quantity at 360, and the other non-Periodicals lines use 324 and 441.
    if (periodicals) {
        page.rightText(360, lineY, quantity);
        page.text(405, lineY, priceText);
    } else if (heavy && code != "FAL") {
        page.text(260, lineY, priceText);
        page.rightText(360, lineY, quantity);
    } else {
        page.text(324, lineY, priceText);
        page.rightText(441, lineY, quantity);
    }
    // Heavy Standard permit lines put their own amount in the subtotal column at 420; every other
    // line prints it at 513.
    const double result = amount(heavy && permit && standard ? 420 : 513, lineY, postage, d);
    // On a heavy mailing's pound line, the piece and pound amounts are summed into the total
    // column. For example, 25.0000 carried in and a pound amount of 12.3450 print 37.3450 at 513.
    // The return value stays the pound amount alone, so a caller adding both lines counts each
    // once.
    if (heavy && !periodicals && label == "  plus pounds") amount(513, lineY, result + carried, 4);
    // The pen goes back to the x it had on entry and drops one line: 11 points at 10-point type,
    // 14 otherwise.
    page.canvas.moveTo(lineX, lineY + (page.canvas.font().size == 10 ? 11 : 14));
    return result;
}

namespace {

// One price line of a computation table: a piece price line of rates.dat,
// and for pound-rated pieces the pound price line beside it.
struct PriceRow {
    std::string entry;
    std::string label;
    std::string cell;
    // Line of the price table that holds the piece price, read through printedPrice.
    int pieceLine;
    int poundLine;  // 0 for piece-rated lines
    // True for every row after the first of its entry group; such rows print no entry.
    bool continuation;
};

// A level of the letter and flat tables: its label and cell, and its price
// offset in each entry group ("None", "DNDC", "DSCF"; 0 where the group has
// no line for it).
struct Level {
    std::string_view label, cell;
    // Indexed in the order of entries[].
    int offsets[3];
};

// The levels of one mail category code. A price line is the base for the price category plus a
// level's offset.
struct LevelTable {
    std::string_view code;
    int commercialBase, nonprofitBase;
    std::vector<Level> levels;
};

const std::vector<LevelTable>& pieceRatedTables() {
    static const std::vector<LevelTable> tables = {
        {"SNML",
         0,
         70,
         {{"5-digit", "5D", {22, 26, 30}},
          {"3-digit", "3D", {21, 25, 29}},
          {"ADC", "AD", {20, 24, 28}},
          {"Mixed ADC", "MD", {19, 23, 0}}}},
        {"SNAF",
         30,
         100,
         {{"5-digit", "5D", {4, 12, 20}},
          {"3-digit", "3D", {3, 11, 19}},
          {"ADC", "AD", {2, 10, 18}},
          {"Mixed ADC", "MD", {1, 9, 0}}}},
        {"SAL",
         0,
         70,
         {{"5-Digit Letter", "5B", {6, 12, 18}},
          {"3-Digit Letter", "3B", {5, 11, 17}},
          {"AADC Letter", "AB", {4, 10, 16}},
          {"Mixed AADC Letter", "MB", {3, 9, 0}}}},
        {"SAF",
         30,
         100,
         {{"5-digit", "5B", {8, 16, 24}},
          {"3-digit", "3B", {7, 15, 23}},
          {"ADC", "AB", {6, 14, 22}},
          {"Mixed ADC", "MB", {5, 13, 0}}}},
        {"SML", 0, 70, {{"AADC", "AB", {2, 8, 14}}, {"Mixed AADC", "MB", {1, 7, 0}}}},
    };
    return tables;
}

// Pound-rated letters and flats: one piece price per level for every entry
// (SNAF takes the SNML table).
const std::vector<LevelTable>& poundRatedTables() {
    // The entry group does not move the piece line here. Instead, letterFlatRows takes the group's
    // pound line as base + 13 + the group's index.
    static const std::vector<LevelTable> tables = {
        {"SAL",
         54,
         124,
         {{"5-Digit", "5B", {12, 12, 12}},
          {"3-Digit", "3B", {9, 9, 9}},
          {"AADC", "AB", {6, 6, 6}},
          {"Mixed AADC", "MB", {3, 3, 0}}}},
        {"SNML",
         54,
         124,
         {{"5-digit", "5D", {10, 10, 10}},
          {"3-digit", "3D", {7, 7, 7}},
          {"ADC", "AD", {4, 4, 4}},
          {"Mixed ADC", "MD", {1, 1, 0}}}},
        {"SAF",
         54,
         124,
         {{"5-digit", "5B", {11, 11, 11}},
          {"3-digit", "3B", {8, 8, 8}},
          {"ADC", "AB", {5, 5, 5}},
          {"Mixed ADC", "MB", {2, 2, 0}}}},
    };
    return tables;
}

// Entry group names in the order of the offsets columns, and the entry codes that price rows are
// matched on.
constexpr std::string_view entries[] = {"None", "DNDC", "DSCF"};

// Builds rows one entry group at a time, with levels in table order within each group. A code
// found in neither table gives no rows.
std::vector<PriceRow> letterFlatRows(std::string_view code, bool poundRated, bool commercial) {
    std::vector<PriceRow> rows;
    // Pound-rated nonautomation flats pay the nonautomation letters' prices.
    const std::string_view table = poundRated && code == "SNAF" ? "SNML" : code;
    for (const LevelTable& t : poundRated ? poundRatedTables() : pieceRatedTables()) {
        if (t.code != table) continue;
        const int base = commercial ? t.commercialBase : t.nonprofitBase;
        for (int e = 0; e < 3; ++e) {
            bool first = true;
            for (const Level& level : t.levels) {
                const int offset = level.offsets[e];
                // A zero offset drops the level from this group only. The first level kept is the
                // one that prints the entry.
                if (offset == 0) continue;
                rows.push_back({std::string(entries[e]), std::string(level.label),
                                std::string(level.cell), base + offset,
                                poundRated ? base + 13 + e : 0, !first});
                first = false;
            }
        }
    }
    return rows;
}

// Parcels: rows of (entry, label, cell, piece offset, pound offset,
// continuation); SMP has no piece-rated table and no SCF rows.
std::vector<PriceRow> parcelRows(std::string_view code, bool poundRated, bool commercial) {
    struct ParcelRow {
        std::string_view entry, label, cell;
        int pieceOffset, pieceRatedOffset, poundOffset;
        bool continuation;
    };
    // pieceOffset serves pound-rated pieces and pieceRatedOffset serves piece-rated ones; both are
    // added to the piece base. poundOffset is added to the pound base.
    static constexpr ParcelRow table[] = {
        {"None", "NDC", "NDC", 2, 2, 1, false},    {"None", "Mixed NDC", "MNDC", 1, 1, 1, true},
        {"DNDC", "5-digit", "5D", 4, 8, 2, false}, {"DNDC", "SCF", "SCF", 3, 7, 2, true},
        {"DNDC", "NDC", "NDC", 2, 6, 2, true},     {"DSCF", "5-digit", "5D", 4, 12, 3, false},
        {"DSCF", "SCF", "SCF", 3, 11, 3, true},
    };
    // The statement's price bases: the other parcels are nonprofit prices
    // only, whatever the price category (the table has no Commercial lines).
    const prices::CategoryPages* pages = prices::categoryPages(code, poundRated, false);
    // With no category pages, or a piece base of 0, no parcel rows are made, and the computation
    // then prices no parcel pieces.
    const int pieceBase = !pages ? 0 : commercial ? pages->pieceBase : pages->otherPieceBase;
    const int poundBase = !pages ? 0 : commercial ? pages->poundBase : pages->otherPoundBase;
    std::vector<PriceRow> rows;
    if (pieceBase == 0) return rows;
    for (const ParcelRow& r : table) {
        if (code == "SMP" && r.cell == "SCF") continue;
        // Example: a piece-rated DNDC 5-digit row takes pieceBase + 8 and no pound line, while a
        // pound-rated one takes pieceBase + 4 and poundBase + 2.
        rows.push_back({std::string(r.entry), std::string(r.label), std::string(r.cell),
                        pieceBase + (poundRated ? r.pieceOffset : r.pieceRatedOffset),
                        poundRated ? poundBase + r.poundOffset : 0, r.continuation});
    }
    return rows;
}

bool isParcels(std::string_view code) {
    return code == "SMKP" || code == "SIP" || code == "SMP";
}

// First-Class letters and cards: one automation line per level at the price
// base of the piece weight.
std::vector<PriceRow> firstClassRows(const TableLists& t, bool weightEntered, double ounces) {
    int f = 156;
    if (t.value(table::mailtype, 3) != "1") {
        f = !weightEntered ? 140 : ounces <= 1 ? 140 : ounces <= 2 ? 144 : ounces <= 3 ? 148 : 152;
    }
    // Every row is a continuation with entry "None", so no entry name prints and only pieces filed
    // under "None" match these rows.
    return {{"None", "5-Digit", "5B", f + 4, 0, true},
            {"None", "3-Digit", "3B", f + 3, 0, true},
            {"None", "AADC", "AB", f + 2, 0, true},
            {"None", "Mixed AADC", "MB", f + 1, 0, true}};
}

// The instructions' warning when no statement of the run named the pieces.
std::string unpricedWarning(int mailingPieces, const std::vector<prices::UnpricedPair>& pairs) {
    // The priced count is the mailing's pieces less those in the unpriced pairs. For example, 1000
    // pieces with 40 unpriced read "prices 960 of the 1000 pieces".
    const int left = prices::unpricedPieceCount(pairs);
    return prices::unpricedPiecesText(
        "The postage computation of the mail preparation instructions prices " +
            std::to_string(mailingPieces - left) + " of the " + std::to_string(mailingPieces) +
            " pieces of this mailing. It has no price line for these pieces:",
        pairs);
}

// The computation of one Standard Mail or First-Class mailing on the
// summary page: its settings, the pieces by cell and entry and the running
// total, which adds every amount as it was printed.
struct Computation : PoundLines {
    // poundRated means heavy Standard pieces. commercial is set by mailtype value 2 being "0";
    // otherwise the nonprofit bases are used.
    bool poundRated, commercial;
    double total = 0;
    // The statement's discount, so that the two documents agree.
    std::optional<prices::FullServiceDiscount> discount;
    int mailingPieces;
    // The pieces no line prices: listed after the lines, and no total of the
    // computation is printed as if it held them.
    std::vector<prices::UnpricedPair> unpriced;

    // Pairs are judged against the same rows() that print, so the unpriced list and the printed
    // lines agree. The discount is set only when the category has price pages, and it counts each
    // row's pieces with the same counts the lines use.
    explicit Computation(ReportPage& p)
        : PoundLines(p),
          poundRated(heavy && standard),
          commercial(t.value(table::mailtype, 2) == "0"),
          mailingPieces(p.session.counters.recordCount - p.session.counters.rejectedCount) {
        std::set<std::pair<std::string, std::string>> priced;
        for (const PriceRow& r : rows()) priced.emplace(r.cell, r.entry);
        unpriced = prices::unpricedPairs(p.session.sortResult,
                                         [&](const std::string& cell, const std::string& entry) {
                                             return priced.contains({cell, entry});
                                         });
        const prices::CategoryPages* pages =
            prices::categoryPages(code, poundRated, t.value(table::mailtype, 3) == "1");
        if (!pages) return;
        discount = prices::fullServiceDiscount(
            t, *pages, mailingPieces,
            [&](const prices::RateRow& row) { return counts.pieces(row.rateCell, row.entryCode); },
            d);
    }
    // print() clears the list for "OFF", so that case also counts as complete.
    bool complete() const { return unpriced.empty(); }

    // Every price line of the mailing, Part D's before Part E's.
    std::vector<PriceRow> rows() const {
        if (code == "FAL") return firstClassRows(t, weightEntered, ounces);
        if (isParcels(code)) return parcelRows(code, poundRated, commercial);
        // SCOF joins the SAF rows, for Part D, and the SNAF rows, for Part E.
        if (code != "SCOF") return letterFlatRows(code, poundRated, commercial);
        std::vector<PriceRow> both = letterFlatRows("SAF", poundRated, commercial);
        const std::vector<PriceRow> partE = letterFlatRows("SNAF", poundRated, commercial);
        both.insert(both.end(), partE.begin(), partE.end());
        return both;
    }
    double y() const { return page.canvas.penY(); }
    void moveTo(double x, double y) { page.canvas.moveTo(x, y); }

    // A total of the computation at y: its amount, or where pieces are left
    // unpriced, the word to add it by hand. Gives the amount as printed.
    double totalAmount(double y, double value) {
        if (complete()) return amount(513, y, value, d);
        page.rightText(540, y, prices::byHandText);
        return value;
    }

    // Adds each printed amount to total. Pound-rated rows without a permit print one line at the
    // combined per-piece price from poundsFor. With a permit they print the piece line and then a
    // "  plus pounds" line that carries the piece amount, and both amounts enter the total.
    void printRows(const std::vector<PriceRow>& rows) {
        for (const PriceRow& r : rows) {
            if (r.poundLine == 0) {
                total += printPoundLines(r.label, r.cell, r.entry, price(r.pieceLine),
                                         r.continuation, 0);
            } else if (!permit) {
                total += printPoundLines(r.label, r.cell, r.entry,
                                         poundsFor(t, price(r.pieceLine), price(r.poundLine)),
                                         r.continuation, 0);
            } else {
                const double piece = printPoundLines(r.label, r.cell, r.entry, price(r.pieceLine),
                                                     r.continuation, 0);
                total += piece;
                total += printPoundLines("  plus pounds", r.cell, r.entry, price(r.poundLine), true,
                                         piece);
            }
        }
    }

    void headings(double headingY) {
        // Co-sacked tables start 16 points under the heading and the others 28; the two heading
        // rows are 14 points apart.
        double first = headingY + (code == "SCOF" ? 16 : 28);
        double second = first + 14;
        // The three layouts match printPoundLines' columns: piece-rated, pound-rated with affixed
        // prices, and pound-rated permit with a subtotal column.
        if (!poundRated) {
            page.text(398, first, "Number");
            if (code != "FAL") page.text(72, second, "Entry");
            page.text(162, second, "Price Category");
            page.text(324, second, "Price");
            page.text(396, second, "of Pieces");
        } else if (!permit) {
            page.text(264, first, "Amt");
            page.text(315, first, "Number of");
            page.text(72, second, "Entry");
            page.text(162, second, "Price Category");
            page.text(256, second, "Affixed");
            page.text(324, second, "Pieces");
        } else {
            page.text(315, first, "Number of");
            page.text(72, second, "Entry");
            page.text(162, second, "Price Category");
            page.text(260, second, "Price");
            page.text(315, second, "Pcs or Lbs");
            page.text(396, second, "Subtotal");
        }
        page.text(495, second, "Total");
        page.rule(54, 540, second + 16);
        moveTo(54, second + 16);
        // total restarts here, so headings() must run before any rows are added.
        total = 0;
    }

    void surcharge() {
        const double lineY = page.lineBelow(11, page.lineHeight());
        page.text(72, lineY, "Nonbarcoded Surcharge");
        const std::string stored = price(commercial ? 267 : 297);
        const int count = page.session.rateMethods().surchargepc();
        if (poundRated) {
            // Permit mailings show the price as stored in the table; others show it parsed and
            // reformatted to three decimals.
            page.text(260, lineY,
                      permit ? stored : formatFixed(prices::price(t, commercial ? 267 : 297), 3));
            page.rightText(360, lineY, std::to_string(count));
        } else {
            page.text(324, lineY, stored);
            page.rightText(441, lineY, std::to_string(count));
        }
        // The amount is the surcharge count times the parsed price; for example, 12 pieces at
        // 0.080 give 0.96.
        total += amount(513, lineY, count * prices::price(t, commercial ? 267 : 297), d);
        moveTo(54, lineY + 16);
    }

    // The full-service discount: the subtotal, the discount under it and the
    // total less the discount.
    void fullServiceDiscount(std::string_view part, double penDown) {
        // Needs discount to be set, which callers check. total is reduced by the discount as
        // printed. penDown is the gap under the closing rule: 2 for Part D of co-sacked flats, 8
        // elsewhere.
        double lineY = page.lineBelow(0, page.lineHeight());
        totalAmount(lineY, total);
        page.text(72, lineY, "Part " + std::string(part) + " Subtotal");
        lineY = page.lineAt(lineY + 14, page.lineHeight());
        page.text(90, lineY, "Less: Discount for Full Service Intelligent Mail Option");
        total -= amount(513, lineY, discount->amount, d);
        lineY = page.lineAt(lineY + 14, penDown + page.lineHeight());
        page.rule(54, 540, lineY);
        moveTo(54, lineY + penDown);
    }

    // Co-sacked flats: Part D with the automation flats, Part E with the
    // others; gives the Part D total.
    double printCoSacked() {
        // The part letter prints large in the left margin; the rows return to 10-point type.
        page.setFont(14, true);
        const double ruleY = page.lineBelow(0, page.lineHeight());
        page.text(36, ruleY, "D");
        page.setFont(10);
        moveTo(54, ruleY);
        printRows(letterFlatRows("SAF", poundRated, commercial));
        // Part D's rows close with their own rule before the discount and the Part D total.
        const double closeY = page.lineBelow(2, 2 + page.lineHeight());
        page.rule(54, 540, closeY);
        moveTo(54, closeY + 2);
        if (discount) fullServiceDiscount("D", 2);
        const double totalY = page.lineBelow(0, page.lineHeight());
        page.text(72, totalY, "Total - Part D");
        // partD is taken after the discount, as printed when every piece is priced. total is not
        // reset, so Part E's rows add onto it, and closing() prints Part E as total less partD.
        const double partD = totalAmount(totalY, total);
        page.setFont(14, true);
        const double partEY = page.lineAt(totalY + 14, page.lineHeight());
        page.text(36, partEY, "E");
        page.setFont(10);
        moveTo(54, partEY);
        printRows(letterFlatRows("SNAF", poundRated, commercial));
        // "E." makes closing() print the Part E total and the grand total.
        page.session.printout.formPartText = "E.";
        page.setFont(12);
        return partD;
    }

    void print(double headingY) {
        page.setFont(12);
        headings(headingY);
        std::string& part = page.session.printout.formPartText;
        double partD = 0;
        // Pound-rated permit co-sacked flats get no table here; "OFF" makes the closing point to
        // the postage statement.
        if (code == "SCOF") {
            if (poundRated && permit) {
                part = "OFF";
            } else {
                partD = printCoSacked();
            }
        } else if (code == "FAL") {
            // First-Class rows follow an "Automation" label and are double-spaced by the extra
            // 14-point move after each row.
            const double rowY = page.lineBelow(14, page.lineHeight());
            page.text(72, rowY, "Automation");
            moveTo(54, rowY);
            for (const PriceRow& r : rows()) {
                printRows({r});
                moveTo(54, y() + 14);
            }
        } else {
            // Permit pound-rated rows take two lines each, so they print at 10-point type, and the
            // line step in printPoundLines shrinks to 11.
            if (poundRated && permit) page.setFont(10);
            if (isParcels(code)) {
                printRows(parcelRows(code, poundRated, commercial));
                page.setFont(12);
                surcharge();
            } else {
                printRows(letterFlatRows(code, poundRated, commercial));
                page.setFont(12);
            }
        }
        if (part == "OFF") {
            // The statement alone prices these pieces.
            unpriced.clear();
        } else {
            unpricedRows();
        }
        // partD stays 0 unless co-sacked Part D was printed.
        closing(partD);
    }

    // The pieces left unpriced, a line each like a price line: entry, rate
    // cell, pieces, and the postage to add by hand. Lines that would crowd
    // the closing off the page are summed up in one.
    void unpricedRows() {
        if (unpriced.empty()) return;
        // The warning goes out only on a run printing after the sort whose statement is complete.
        if (page.session.printRun.printingAfterSort && !page.session.printRun.statementIncomplete)
            prices::warnLeftOff(page.session, unpricedWarning(mailingPieces, unpriced));
        const double step = page.canvas.font().size == 10 ? 11 : 14;
        const bool poundColumns = heavy && code != "FAL";
        double lineY = page.lineBelow(8, page.lineHeight());
        page.text(72, lineY, "Not priced here - add their postage by hand:");
        // The closing: its rule, the priced sum, the discount and the total.
        const double closingHeight = 16 + 14 * 4 + 8;
        // The number of named lines that fit above the closing, never less than 1. For example,
        // page height 792, lineY 600 and step 14 give floor(112 / 14) - 1 = 7.
        const auto fit = static_cast<std::size_t>(std::max(
            1.0, std::floor((page.canvas.pageHeight() - closingHeight - lineY) / step) - 1));
        const prices::ListedPairs listed = prices::listedPairs(unpriced, fit);
        auto row = [&](const std::string& entry, const std::string& label, int pieces) {
            lineY = page.lineAt(lineY + step, page.lineHeight());
            page.text(72, lineY, entry);
            page.text(162, lineY, label);
            // The pieces sit under the quantity column of the price lines above.
            page.rightText(poundColumns ? 360 : 441, lineY, std::to_string(pieces));
            page.rightText(540, lineY, prices::byHandText);
        };
        for (const prices::UnpricedPair& p : listed.named)
            row(prices::entryName(p), prices::rateCellName(p), p.pieces);
        // Rate cells beyond those named are summed into one line with their count and their
        // pieces.
        if (listed.more > 0)
            row("", std::to_string(listed.more) + " more rate cells", listed.morePieces);
        moveTo(54, lineY + step);
    }

    void closing(double partD) {
        const std::string& part = page.session.printout.formPartText;
        const bool coSacked = code == "SCOF";
        // Co-sacked closings sit 2 points under the rows; the others leave 10 points above the
        // rule and 6 below it.
        const double ruleY =
            page.lineBelow(coSacked ? 2 : 10, (coSacked ? 2 : 6) + page.lineHeight());
        page.rule(54, 540, ruleY);
        double lineY = ruleY + (coSacked ? 2 : 6);
        moveTo(54, lineY);
        if (part == "OFF") {
            page.text(72, lineY, "For postage computation, please print the postage statement.");
            return;
        }
        // The first character of the part text names the part, so "E." gives "E".
        const std::string letter = part.substr(0, 1);
        // What the priced lines come to stays on the paper, named as a part.
        if (!complete() && !coSacked && prices::unpricedPieceCount(unpriced) < mailingPieces) {
            page.text(72, lineY, "Sum of the priced lines");
            amount(513, lineY, total, d);
            lineY = page.lineAt(lineY + 14, page.lineHeight());
            moveTo(54, lineY);
        }
        // Co-sacked mailings already took their discount in Part D.
        if (discount && !coSacked) {
            fullServiceDiscount(letter, 8);
            lineY = page.lineBelow(0, page.lineHeight());
        }
        if (coSacked) page.setFont(10);
        // Part E's total is the running total less Part D's total. The grand total is the whole
        // running total, printed to two places with "**" when every piece is priced.
        if (coSacked && part == "E.") {
            page.text(72, lineY, "Total - Part E");
            totalAmount(lineY, total - partD);
            lineY = page.lineAt(lineY + 14, page.lineHeight());
            page.text(72, lineY, "Total Postage - Enter on front of form.");
            if (complete()) {
                const std::string totalText = formatCurrency(total, 2) + "**";
                page.decimalText(513, lineY, totalText);
            } else {
                totalAmount(lineY, total);
            }
        } else {
            // Every other mailing ends with one total for its part letter.
            page.text(72, lineY,
                      "Total - Part " + letter +
                          " (Carry to front. Round to whole \xA2 on Total Postage line.)");
            totalAmount(lineY, total);
        }
        moveTo(54, lineY + 14);
    }
};

}  // namespace

void printPostageComputation(ReportPage& page) {
    // The heading position is read from the pen before anything prints. Codes starting with 'P'
    // get the Periodicals computation, and all others get the Standard Mail or First-Class one.
    const double headingY = page.canvas.penY();
    if (page.session.mailCategoryCode.starts_with('P')) {
        printPeriodicalsComputation(page, headingY);
        return;
    }
    Computation computation(page);
    computation.print(headingY);
}

}  // namespace zalvort::output
