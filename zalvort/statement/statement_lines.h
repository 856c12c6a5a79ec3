#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zalvort/presort/sort_result.h"

namespace zalvort::prices {

// The priced lines of a postage statement, computed once before the first copy
// and drawn in every copy. Line k is the k-th line appended; linePrices is
// appended to only where rateCellLine says, so it runs parallel to the other
// two only on First-Class statements.
struct StatementLines {
    std::vector<std::string> lineQuantities, linePostages, linePrices;
    // The lowest per-piece price of a piece line that holds pieces, for the
    // postage affixed at the lowest price. Starts at 50.0 and is only lowered.
    double lowestPrice = 50.0;
    // True once a piece line with pieces set lowestPrice: a statement without
    // one affixes nothing at the lowest price.
    bool lowestPriceSet = false;

    // Appends one line; the price list is left alone.
    void add(std::string quantity, std::string postage) {
        lineQuantities.push_back(std::move(quantity));
        linePostages.push_back(std::move(postage));
    }
    std::size_t size() const { return lineQuantities.size(); }
};

// Removes a bundle's in-county pieces from the running count of a line and adds
// them to the in-county totals; returns the new running count.
using InCountyPackage = std::function<int(int bundle, int pieces, const std::string& cell)>;

// What rateCellLine reads of the mailing: the sort result with its bundles
// grouped by price cell (built once, so a line costs the bundles of its cell
// rather than a pass over all bundles), and the settings that decide a line.
class RateCellSource {
  public:
    RateCellSource(const presort::SortResult& sortResult, std::string mailCategoryCode,
                   bool permitImprint, double pieceOunces, bool inCountyPrices,
                   InCountyPackage incountyPackage = {});

    const presort::SortResult& sortResult() const { return sortResult_; }
    const std::string& mailCategoryCode() const { return mailCategoryCode_; }
    bool periodicals() const { return !mailCategoryCode_.empty() && mailCategoryCode_[0] == 'P'; }
    bool firstClass() const { return mailCategoryCode_ == "FAL"; }
    bool permitImprint() const { return permitImprint_; }
    double pieceOunces() const { return pieceOunces_; }
    // The bundles whose rateCell is `cell`, in bundle order.
    const std::vector<int>& bundlesOfCell(const std::string& cell) const;
    // The in-county step of a Periodicals line with in-county prices, else none.
    const InCountyPackage& incountyPackage() const { return incountyPackage_; }

  private:
    const presort::SortResult& sortResult_;
    std::string mailCategoryCode_;
    bool permitImprint_;
    double pieceOunces_;
    InCountyPackage incountyPackage_;
    std::unordered_map<std::string, std::vector<int>> bundlesByCell_;
};

enum class RateMode { Pieces, Pounds };

// Appends the line of one price cell: the pieces of the cell's bundles whose
// container has `entry` (any container for Periodicals) times `price` per piece,
// or, in pound mode (permit imprint only), their weight in pounds times `price`
// per pound. Lowers the lowest price; returns the line's postage. `price` is the
// price table's text, printed as it stands on First-Class lines; one that is not
// a number is a UserError (callers read it through the price reader first, so
// the message can name the line).
double rateCellLine(StatementLines& lines, const RateCellSource& source, RateMode mode,
                    const std::string& cell, std::string_view entry, std::string_view price);

// The price of one piece of a pound-rated mailing when postage is affixed to
// each piece: base + perPound x the piece weight in pounds, raised to the next
// tenth of a cent unless it already is one, as the shortest decimal text.
std::string addPounds(double base, double perPound, double pieceOunces);

// `value` written with `decimals` places and read back, the rounding the
// statement uses before it adds or compares amounts.
double roundedTo(double value, int decimals);

}  // namespace zalvort::prices
