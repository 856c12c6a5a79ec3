#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "zalvort/statement/statement_run.h"

namespace zalvort::prices {

// Where a Standard Mail or First-Class page names its rows and prints their
// price per piece, in form points: the name starts after the form's line
// number, the price ends at the price box before the pieces.
inline constexpr double rowNameX = 40;
inline constexpr double rowNameSize = 8;
inline constexpr double rowPriceX = 232;
// The name of the parcel pages' row of the nonbarcoded surcharge.
inline constexpr std::string_view surchargeName = "Nonbarcoded surcharge";

// One rate line of a statement page: the bundles it prices, where its prices
// stand in rates.dat (offsets from the category's price bases; no pound price
// on a piece-rated page) and the form line it prints on.
struct RateRow {
    std::string_view rateCell, entryCode;
    int pieceOffset, poundOffset;
    std::string_view formPart;
    int formLine;
};

struct PageSpot {
    double x, y;
};

// The full-service block of a page: the pieces (left-aligned), the discount
// and the net amount (right-aligned); First-Class repeats the discount.
struct DiscountSpots {
    PageSpot count, discount, net;
    std::optional<PageSpot> discountAgain;
};

// The rows priced into one subtotal and drawn on one page, with that page's
// marks and boxes.
struct RateGroup {
    std::vector<RateRow> rows;
    std::string_view imageSuffix;  // "" for the statement's page 2, else the form's page
    double markSize;
    PageSpot mark;
    double lineSize;
    PageSpot total;  // the gross subtotal, right-aligned
    std::optional<DiscountSpots> discount;
};

enum class DiscountCount {
    None,              // the category takes no full-service discount
    EveryPiece,        // recordCount - rejectedCount
    FirstGroupPieces,  // the pieces of the first group's lines only
};

// The later pages of one category in one pricing mode.
struct CategoryPages {
    std::string_view code;
    bool poundRated;
    // First-Class picks its lines and boxes by size: 'p' postcards, 'l' the
    // rest; other categories '*'.
    char size;
    // rates.dat bases of the piece and pound prices, Commercial and the other
    // price categories (First-Class chooses its base by weight instead).
    int pieceBase, otherPieceBase, poundBase, otherPoundBase;
    DiscountCount discountCount;
    int discountLine, otherDiscountLine;
    // The parcel pages' nonbarcoded surcharge: its form line (0: none).
    int surchargeFormLine;
    std::vector<RateGroup> groups;
};

// The pages of a category in one pricing mode (First-Class: of postcards or
// letters); nullptr when it has none.
const CategoryPages* categoryPages(std::string_view code, bool poundRated, bool postcards);

// The pieces of the bundles of a rate row's cell in containers of its entry.
using RowPieces = std::function<int(const RateRow&)>;
// The discount the statement takes and the postage computation prints alike:
// only where the category's form has a discount block and mailtype.dat line 12
// is "1"; the price from the category's Commercial or other line by the price
// category (mailtype.dat line 2); the count every accepted piece, or for
// co-sacked flats the pieces of its automation rows. Nothing when none applies.
std::optional<FullServiceDiscount> fullServiceDiscount(const TableLists& tables,
                                                       const CategoryPages& pages,
                                                       int mailingPieces,
                                                       const RowPieces& rowPieces, int decimals);

// The First-Class price base by size and weight step.
int firstClassPriceBase(const StatementSettings& settings, bool postcards);

// The image of a group's page: page 2's as the run chose it, or the form's
// page of the group's suffix.
std::string pageName(const StatementRun& run, const RateGroup& group);

// Computes the lines of the run's category before the first job.
void computeCategoryPages(StatementRun& run);
// Hands the totals to page 1 and draws the category's later pages.
void printCategoryPages(StatementCopy& copy);

}  // namespace zalvort::prices
