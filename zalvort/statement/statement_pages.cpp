/*
 * Computes and draws the rate pages of the Standard Mail and First-Class statements.
 * computeCategoryPages runs once, before any copy, and its steps follow the group rows: it appends
 * each row's entries to run.lines and sums each group's printed postage into runningTotals. It
 * also records the row prices, the parcel surcharge, the full-service discount, the names of the
 * later pages and the unpriced-piece warning. printCategoryPages and drawGroupPage read those
 * results for each copy. They find row r's entries at r times entriesPerRow and the surcharge's
 * three entries after all rows, so computing and drawing must agree on that layout.
 */
#include "zalvort/statement/statement_pages.h"

#include <set>
#include <utility>

#include "platform/text/numbers.h"
#include "zalvort/prices/price_table.h"
#include "zalvort/prices/rate_cell_names.h"
#include "zalvort/session/session.h"
#include "zalvort/statement/statement.h"
#include "zalvort/statement/statement_printing.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::prices {

using platform::text::formatCurrency;
using platform::text::formatFixed;
using platform::text::formatNumber;

int firstClassPriceBase(const StatementSettings& s, bool postcards) {
    if (postcards) return 156;
    if (!s.weightEntered) return 140;
    if (s.pieceOunces <= 1) return 140;
    if (s.pieceOunces <= 2) return 144;
    if (s.pieceOunces <= 3) return 148;
    return 152;
}

namespace {

bool commercial(const StatementSettings& s) {
    return s.priceCategory == "0";
}

bool postcards(const StatementRun& run) {
    // Postcards are read from the mailtype table, not from the settings.
    return run.session.tables.value(table::mailtype, 3) == "1";
}

const CategoryPages& pagesOf(const StatementRun& run) {
    const CategoryPages* c = categoryPages(run.settings.code, run.poundRated, postcards(run));
    // The section table sends only categories that have pages here.
    if (!c) throw std::logic_error("no statement pages for " + run.settings.code);
    return *c;
}

// Pound-rated under a permit imprint a row has a piece, a pound and a cell
// entry; otherwise one entry.
int entriesPerRow(const StatementRun& run) {
    // Those three entries are the piece line, the pound line, and the combined line that
    // computeRow adds after them.
    return run.poundRated && run.settings.permitImprint ? 3 : 1;
}

std::size_t rowCount(const CategoryPages& c) {
    std::size_t n = 0;
    for (const RateGroup& g : c.groups) n += g.rows.size();
    return n;
}

int entryPieces(const StatementLines& lines, std::size_t k) {
    // A quantity that is not a whole number reads as 0; callers pass only piece entries.
    return static_cast<int>(platform::text::parseIntOr(lines.lineQuantities.at(k), 0));
}

// The postage of the entry just appended, as the statement prints it: the
// totals add what the reader of the form can add.
double printedPostage(const StatementLines& lines) {
    // Reading the text back means a three-place "12.346" is added, not the unrounded 12.3456.
    return platform::text::parseDecimal(lines.linePostages.back()).value_or(0.0);
}

struct PriceBases {
    int piece, pound;
};

PriceBases priceBases(const StatementRun& run, const CategoryPages& c) {
    const StatementSettings& s = run.settings;
    // First-Class takes its piece base from the piece weight and has no pound base; other
    // categories choose their bases by whether the price category is "0".
    if (s.firstClass) return {firstClassPriceBase(s, postcards(run)), 0};
    return commercial(s) ? PriceBases{c.pieceBase, c.poundBase}
                         : PriceBases{c.otherPieceBase, c.otherPoundBase};
}

// Appends the entries of one row; returns its postage as printed and adds the
// pieces its piece entry prices.
double computeRow(StatementRun& run, const RateRow& row, PriceBases bases, int& pricedPieces) {
    const std::string cell(row.rateCell);
    const int pieceLine = bases.piece + row.pieceOffset;
    StatementLines& lines = run.lines;
    if (!run.poundRated) {
        // Piece-rated: one entry, priced from table line pieceLine.
        run.rateCellLine(RateMode::Pieces, cell, row.entryCode, pieceLine);
        pricedPieces += entryPieces(lines, lines.size() - 1);
        return printedPostage(lines);
    }
    const int poundLine = bases.pound + row.poundOffset;
    const TableLists& t = run.session.tables;
    if (!run.settings.permitImprint) {
        // Meter or stamps on a pound-rated page: the piece and pound prices are combined into one
        // per-piece price text. That text goes straight to rateCellLine because it is not a table
        // line, and the page shows it within the line rather than beside the row.
        const std::string combined =
            addPounds(price(t, pieceLine), price(t, poundLine), run.settings.pieceOunces);
        rateCellLine(lines, *run.cells, RateMode::Pieces, cell, row.entryCode, combined);
        pricedPieces += entryPieces(lines, lines.size() - 1);
        return printedPostage(lines);
    }
    // Permit imprint: a piece entry, then a pound entry, then a third entry with quantity "0"
    // holding their sum; "10.0000" plus "12.5000" gives "22.5000", and that sum is what the row
    // returns.
    run.rateCellLine(RateMode::Pieces, cell, row.entryCode, pieceLine);
    pricedPieces += entryPieces(lines, lines.size() - 1);
    const double piecePostage = printedPostage(lines);
    run.rateCellLine(RateMode::Pounds, cell, row.entryCode, poundLine);
    const double cellPostage = piecePostage + printedPostage(lines);
    lines.add("0", formatFixed(cellPostage, 4));
    return cellPostage;
}

int surchargePriceLine(const StatementSettings& s) {
    return commercial(s) ? 267 : 297;
}

// Where a page prints its price per piece: the First-Class page in its
// lines, the pound-rated pages from the postage of a line under meter or
// stamps; the other Standard Mail pages beside each row.
bool pricesBesideRows(const StatementRun& run) {
    return !run.settings.firstClass && !run.poundRated;
}

// The nonbarcoded parcel surcharge and its three entries, the middle one never
// printed; returns the amount as printed.
double computeSurcharge(StatementRun& run) {
    const StatementSettings& s = run.settings;
    const int pieces = run.rates->surchargepc();
    const double rate = price(run.session.tables, surchargePriceLine(s));
    const bool meterPounds = run.poundRated && !s.permitImprint;
    // Meter or stamps on a pound-rated page print three places; other pages print four.
    const int decimals = meterPounds ? 3 : 4;
    const double amount = pieces * rate;
    const std::string n = std::to_string(pieces);
    const std::string amountText = formatNumber(amount + 0.000001, decimals);
    StatementLines& lines = run.lines;
    // Three entries always follow the rows, so drawGroupPage finds them at fixed indexes and draws
    // only the first and third. Here the pieces appear on the first entry, and the amount on the
    // third with quantity 0.
    if (meterPounds) {
        lines.add(n, "");
        lines.add("0", "");
        lines.add("0", amountText);
    } else {
        lines.add(n, "");
        // A permit-imprint pound-rated page leaves the middle quantity empty.
        lines.add(s.permitImprint && run.poundRated ? "" : n, "");
        lines.add(n, amountText);
    }
    // Returns the amount rounded as printed; 12 pieces at 0.15 give 1.8, so the group total
    // matches the page.
    return roundedTo(amount + 0.000001, decimals);
}

}  // namespace

void computeCategoryPages(StatementRun& run) {
    const CategoryPages& c = pagesOf(run);
    const PriceBases bases = priceBases(run, c);
    run.priceBase = bases.piece;
    // One total per group; any surcharge is added to group 0.
    run.runningTotals.assign(c.groups.size(), 0.0);
    int pricedPieces = 0;
    // Every cell and entry pair the pages price, so the unpriced-piece warning can find sorted
    // pieces that fall outside them.
    std::set<std::pair<std::string, std::string>> pricedPairs;
    const TableLists& t = run.session.tables;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        for (const RateRow& row : c.groups[g].rows) {
            run.runningTotals[g] += computeRow(run, row, bases, pricedPieces);
            pricedPairs.emplace(row.rateCell, row.entryCode);
            if (pricesBesideRows(run))
                run.rowPrices.push_back(printedPrice(t, bases.piece + row.pieceOffset));
        }
    }
    if (c.surchargeFormLine != 0) {
        run.runningTotals[0] += computeSurcharge(run);
        if (pricesBesideRows(run))
            run.rowPrices.push_back(printedPrice(t, surchargePriceLine(run.settings)));
    }
    // The first group's rows are computed lines 0 to n-1, each row's piece
    // entry first.
    const auto per = static_cast<std::size_t>(entriesPerRow(run));
    const RateRow* firstRow = c.groups.front().rows.data();
    run.fullService = fullServiceDiscount(
        run.session.tables, c, run.settings.pieces,
        [&](const RateRow& row) {
            return entryPieces(run.lines, static_cast<std::size_t>(&row - firstRow) * per);
        },
        run.decimals);
    // Without a discount, 0 leaves the totals unchanged.
    run.discount = run.fullService ? run.fullService->amount : 0;
    // Group 0 prints on page2Name; each later group needs a name of its own.
    for (std::size_t g = 1; g < c.groups.size(); ++g)
        run.pageNames.push_back(pageName(run, c.groups[g]));
    // pricedPieces counts only piece entries, so a permit pound-rated row's pound and combined
    // entries are not counted again.
    run.unpriced = warnUnpricedPieces(run.session, pricedPieces,
                                      [&](const std::string& cell, const std::string& entry) {
                                          return pricedPairs.contains({cell, entry});
                                      });
}

namespace {

std::string currency(const StatementRun& run, double amount) {
    // The millionth keeps an amount stored just below a rounding boundary from printing one unit
    // low.
    return formatCurrency(amount + 0.000001, run.decimals);
}

// The row's name after the form's line number, and on a piece-rated page its
// price per piece in the price box before the pieces; `price` is null where
// the page prints no price beside its rows.
void nameRow(StatementCopy& copy, std::string_view formPart, int formLine, const std::string& name,
             const std::string* price, double lineSize) {
    // A form line with no position on this form draws nothing for the row, price included.
    const std::optional<int> y = statementLineY(copy.run.settings, formPart, formLine);
    if (!y) return;
    copy.setSize(rowNameSize);
    copy.left(rowNameX, *y, name);
    // Restores the line size after the name, which is drawn in its own size.
    copy.setSize(lineSize);
    if (price) copy.right(rowPriceX, *y, *price);
}

void drawGroupPage(StatementCopy& copy, const CategoryPages& c, std::size_t g,
                   std::size_t firstRow) {
    const StatementRun& run = copy.run;
    const RateGroup& group = c.groups[g];
    const int per = entriesPerRow(run);
    const bool flats = flatsCategory(run.settings.code);
    auto rowPrice = [&](std::size_t row) -> const std::string* {
        // Pages that print no row prices leave rowPrices empty, so the index falls past its end
        // and no price is drawn.
        return row < run.rowPrices.size() ? &run.rowPrices[row] : nullptr;
    };
    copy.setSize(group.markSize);
    copy.left(group.mark.x, group.mark.y, "x");
    copy.setSize(group.lineSize);
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
        const RateRow& row = group.rows[i];
        nameRow(copy, row.formPart, row.formLine, rateLineName(row.rateCell, row.entryCode, flats),
                rowPrice(firstRow + i), group.lineSize);
        // Row firstRow+i owns entries (firstRow+i)*per onward; with per 3, the second row's
        // entries are 3, 4 and 5.
        for (int j = 0; j < per; ++j) {
            printStatementLine(copy, static_cast<int>(firstRow + i) * per + j, row.formLine,
                               row.formPart);
        }
    }
    if (c.surchargeFormLine != 0) {
        const std::string_view part = group.rows.front().formPart;
        nameRow(copy, part, c.surchargeFormLine, std::string(surchargeName), rowPrice(rowCount(c)),
                group.lineSize);
        const int first = static_cast<int>(rowCount(c)) * per;
        // The middle surcharge entry is skipped.
        for (int k : {first, first + 2}) printStatementLine(copy, k, c.surchargeFormLine, part);
    }
    // The net is the group's total less the discount, printed only on a page with discount spots;
    // without a full-service discount the net equals the total.
    double amount = run.runningTotals[g];
    copy.right(group.total.x, group.total.y, currency(run, amount));
    if (group.discount) {
        const DiscountSpots& spots = *group.discount;
        if (run.fullService) {
            copy.left(spots.count.x, spots.count.y, std::to_string(run.fullService->pieces));
            copy.right(spots.discount.x, spots.discount.y, currency(run, run.discount));
            if (spots.discountAgain)
                copy.right(spots.discountAgain->x, spots.discountAgain->y,
                           currency(run, run.discount));
            amount -= run.discount;
        }
        copy.right(spots.net.x, spots.net.y, currency(run, amount));
    }
    copy.setSize(8);
    copy.left(copy.layout[26], laterPageVersionLine(false));
}

}  // namespace

void printCategoryPages(StatementCopy& copy) {
    const StatementRun& run = copy.run;
    const CategoryPages& c = pagesOf(run);
    // The grand total is every group's subtotal with the discount taken off once.
    double total = -run.discount;
    for (double subtotal : run.runningTotals) total += subtotal;
    printPostageTotals(copy, total);
    std::size_t firstRow = 0;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        // Once the range is used up no later page is begun.
        if (copy.frame.run.stopPrinting) break;
        // Page numbers begin at 2, after page 1. pageStep says whether this copy draws the page,
        // and firstRow advances either way, so later groups still find their entries.
        if (copy.pageStep(static_cast<int>(g) + 2, pageName(run, c.groups[g])))
            drawGroupPage(copy, c, g, firstRow);
        firstRow += c.groups[g].rows.size();
    }
}

std::optional<FullServiceDiscount> fullServiceDiscount(const TableLists& t, const CategoryPages& c,
                                                       int mailingPieces,
                                                       const RowPieces& rowPieces, int decimals) {
    // No discount when the category has none or mailtype value 12 is not "1".
    if (c.discountCount == DiscountCount::None || t.value(table::mailtype, 12) != "1")
        return std::nullopt;
    FullServiceDiscount discount;
    discount.pieces = mailingPieces;
    // SCOF counts only the pieces of its first group's rows instead of the whole mailing.
    if (c.discountCount == DiscountCount::FirstGroupPieces) {
        discount.pieces = 0;
        for (const RateRow& row : c.groups.front().rows) discount.pieces += rowPieces(row);
    }
    // The price category here comes from mailtype value 2, not from the settings' priceCategory.
    const bool commercial = t.value(table::mailtype, 2) == "0";
    const double perPiece = price(t, commercial ? c.discountLine : c.otherDiscountLine);
    // Rounded to the statement's places, so the discount subtracted matches the one printed.
    discount.amount = roundedTo(perPiece * discount.pieces, decimals);
    return discount;
}

std::string pageName(const StatementRun& run, const RateGroup& group) {
    // The first group prints on the run's page-2 image. Others print on "3602r" or "3602n", by
    // price category, followed by the group's suffix, as in "3602r_p7".
    if (group.imageSuffix.empty()) return run.page2Name;
    return std::string(commercial(run.settings) ? "3602r" : "3602n") +
           std::string(group.imageSuffix);
}

}  // namespace zalvort::prices
