/*
 * Computes the priced lines of a statement. RateCellSource groups the sort result's bundles by
 * price cell once, when it is built. rateCellLine then reads one cell's bundles from that map and
 * keeps those whose container has the requested entry (all of them on Periodicals). It passes the
 * running count through the in-county step when one is set, prices the count per piece or per
 * pound, and appends the quantity and postage text to StatementLines. addPounds supplies the
 * combined per-piece price of a pound-rated mailing, and roundedTo supplies the text round trip
 * that the totals rely on.
 */
#include "zalvort/statement/statement_lines.h"

#include <cmath>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"

namespace zalvort::prices {

using platform::text::formatCurrency;
using platform::text::formatFixed;

RateCellSource::RateCellSource(const presort::SortResult& sortResult, std::string mailCategoryCode,
                               bool permitImprint, double pieceOunces, bool inCountyPrices,
                               InCountyPackage incountyPackage)
    : sortResult_(sortResult),
      mailCategoryCode_(std::move(mailCategoryCode)),
      permitImprint_(permitImprint),
      pieceOunces_(pieceOunces) {
    // The in-county step is kept only for Periodicals with in-county prices; otherwise it stays
    // empty and rateCellLine skips it.
    if (inCountyPrices && periodicals()) incountyPackage_ = std::move(incountyPackage);
    // Bounded by both the bundle count and the vector's length, so the loop never indexes past
    // bundleRateCell; index 0 is never grouped.
    const int last =
        std::min<int>(sortResult.bundleCount, static_cast<int>(sortResult.bundleRateCell.size()));
    for (int i = 1; i < last; ++i)
        bundlesByCell_[sortResult.bundleRateCell[static_cast<std::size_t>(i)]].push_back(i);
}

const std::vector<int>& RateCellSource::bundlesOfCell(const std::string& cell) const {
    // An unknown cell yields this shared empty list, so callers can loop without a find check and
    // the returned reference stays valid.
    static const std::vector<int> none;
    auto it = bundlesByCell_.find(cell);
    return it == bundlesByCell_.end() ? none : it->second;
}

double roundedTo(double value, int decimals) {
    // Text that does not parse back gives 0.0.
    return platform::text::parseDecimal(formatFixed(value, decimals)).value_or(0.0);
}

double rateCellLine(StatementLines& lines, const RateCellSource& source, RateMode mode,
                    const std::string& cell, std::string_view entry, std::string_view priceText) {
    std::string_view number = priceText;
    // Trailing blanks from the price table are dropped before parsing; the error message still
    // quotes the text as given.
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    const std::optional<double> parsed = platform::text::parseDecimal(number);
    if (!parsed) {
        throw platform::UserError("The price \"" + std::string(priceText) +
                                  "\" is not a number. Correct it through the Rates menu.");
    }
    const double price = *parsed;
    const presort::SortResult& sr = source.sortResult();
    int pieces = 0;
    for (int i : source.bundlesOfCell(cell)) {
        const auto b = static_cast<std::size_t>(i);
        if (!source.periodicals()) {
            const int c = sr.bundleContainer[b];
            // A container index of 0, or one past containerEntry, counts as unknown, and its
            // bundle is left out of the line.
            const bool known = c > 0 && c < static_cast<int>(sr.containerEntry.size());
            if (!known || sr.containerEntry[static_cast<std::size_t>(c)] != entry) continue;
        }
        pieces += sr.bundlePieces[b];
        // The step receives the running total and returns its replacement, so it can take this
        // bundle's in-county pieces out of the count.
        if (source.incountyPackage()) pieces = source.incountyPackage()(i, pieces, cell);
    }

    double postage = 0;
    std::string quantity;
    if (mode == RateMode::Pieces) {
        postage = price * pieces;
        quantity = std::to_string(pieces);
        // Only a line that holds pieces can lower the lowest price; a cheap cell with no pieces
        // leaves it alone.
        if (quantity != "0" && price < lines.lowestPrice) {
            lines.lowestPrice = price;
            lines.lowestPriceSet = true;
        }
        // linePrices gets the price text on First-Class, an empty entry on other lines without a
        // permit imprint, and nothing under a permit imprint.
        if (source.firstClass()) {
            lines.linePrices.emplace_back(priceText);
        } else if (!source.permitImprint()) {
            lines.linePrices.emplace_back();
        }
    } else {
        // The weight per piece is cut to four places first. At 4 ounces it is 0.25 pound, so 100
        // pieces make "25.0000" pounds and, at 0.50 per pound, postage of 12.5.
        const double poundsPerPiece = roundedTo(source.pieceOunces() / 16, 4);
        const double pounds = pieces * poundsPerPiece;
        postage = platform::text::multiplyRounded(price, pounds, 4);
        quantity = formatFixed(pounds, 4);
    }

    std::string postageText;
    if (source.periodicals()) {
        postageText = formatCurrency(postage, 4);
    } else {
        // The millionth moves an amount stored just under a rounding boundary onto the side it is
        // meant to print on; a permit imprint prints four places, meter and stamps three.
        postageText = formatFixed(postage + 0.000001, source.permitImprint() ? 4 : 3);
    }
    lines.add(std::move(quantity), std::move(postageText));
    return postage;
}

std::string addPounds(double base, double perPound, double pieceOunces) {
    // Example: base 0.2, perPound 0.71 and 4 ounces give 0.25 pound a piece and t of 0.3775; that
    // is 377.5 thousandths, raised to 0.378. The 1e-9 tolerance keeps an amount like 0.325, whose
    // thousandths may come out a hair over 325, from being raised to 0.326.
    const double poundsPerPiece = roundedTo(pieceOunces / 16 + 0.000001, 4);
    double t = base + perPound * poundsPerPiece;
    const double thousandths = t * 1000;
    const double whole = std::trunc(std::fabs(thousandths));
    if (std::fabs(thousandths) - whole <= 0.000000001) {
        t = std::trunc(thousandths) / 1000;
    } else {
        t = (std::trunc(thousandths) + 1) / 1000;
    }
    return platform::text::formatShortest(t);
}

}  // namespace zalvort::prices
