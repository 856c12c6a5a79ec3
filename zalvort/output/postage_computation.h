#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "zalvort/output/report_page.h"

namespace zalvort::output {

// The pieces of the sort result by price cell and container entry, summed in
// one pass over the bundles.
class CellPieces {
  public:
    explicit CellPieces(const presort::SortResult& result);
    int pieces(std::string_view cell, std::string_view entry) const;
    // Pieces of the bundles whose cell has "B" as its second character
    // (barcoded cells), whatever their entry.
    int barcoded() const { return barcoded_; }

  private:
    std::map<std::pair<std::string, std::string>, int, std::less<>> pieces_;
    int barcoded_ = 0;
};

// The postage computation that ends the instructions summary, with its column
// headings, from the pen height of its heading line; for Standard Mail and
// First-Class Mail here, for Periodicals on the pages that follow.
void printPostageComputation(ReportPage& page);

// The price per piece of a pound-rated piece paid by meter or stamps: the
// piece price plus the pound price for the piece weight, rounded up to the
// next thousandth, with 3 decimals.
std::string poundsFor(const TableLists& tables, std::string_view piecePrice,
                      std::string_view poundPrice);

// The number a money text stands for, as printed ("-$1,234.5670" is
// -1234.567): what every total adds.
double printedAmount(const std::string& text);

}  // namespace zalvort::output
