#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The price line routine of the computations, with the settings its layout
// depends on.
struct PoundLines {
    explicit PoundLines(ReportPage& page);

    ReportPage& page;
    const TableLists& t;
    std::string code;
    double ounces;  // the piece weight
    bool weightEntered, heavy, standard, periodicals;
    bool permit;  // postage paid by permit imprint
    int d;        // decimals of a line's postage
    CellPieces counts;

    // The text of a rates.dat line without the blanks around it: the price
    // the start-up check and the statement read.
    std::string price(int line) const;
    // Draws `value` as currency with `decimals`, its decimal point at x;
    // gives the value as printed, which is what totals add.
    double amount(double x, double y, double value, int decimals);
    // One price line at the pen: the pieces (or pounds, for the label
    // "  plus pounds") of the bundles of `cell` in containers of `entry`
    // (Periodicals: every container, the entry printed as the level name),
    // the price and the postage; the pen moves to the next line. Gives the
    // postage as printed. A pound line of pound-rated pieces also shows the
    // sum with `carried`, the postage of its piece line.
    double printPoundLines(const std::string& label, const std::string& cell,
                           const std::string& entry, const std::string& price, bool continuation,
                           double carried);

  private:
    int pieces(const std::string& cell, const std::string& entry);
    std::map<std::string, std::vector<int>> bundlesByCell_;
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
