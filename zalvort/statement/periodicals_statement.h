#pragma once
#include <string>
#include <utility>
#include <vector>

#include "zalvort/statement/statement_run.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::prices {

// The lines of a Periodicals statement, by what they carry. The pound groups
// take two lines each (pieces / pounds, then advertising pounds / advertising
// postage) in the order entry SCF, entry ADC, zones 1-2, zones 3 to 8.
namespace periodicalLine {
inline constexpr int entrySCF = 0;
inline constexpr int entryADC = 2;
inline constexpr int zonesOneTwo = 4;
inline constexpr int zoneThree = 6;  // zones 3 to 8 follow, two lines each
inline constexpr int poundGroups = 9;
inline constexpr int poundTotal = 18;
inline constexpr int advertisingTotal = 19;
inline constexpr int scfPounds = 20;
inline constexpr int scfNonadvertising = 21;
inline constexpr int adcPounds = 22;
inline constexpr int adcNonadvertising = 23;
inline constexpr int zonePounds = 24;
inline constexpr int zoneNonadvertising = 25;
inline constexpr int poundPostage = 26;
inline constexpr int firstPiece = 27;             // 27 to 30: barcoded or the only kind
inline constexpr int firstNonbarcodedPiece = 31;  // 31 to 34: co-sacked flats only
inline constexpr int outsidePieces = 35;
inline constexpr int nonadvertisingAdjustment = 36;
inline constexpr int afterAdjustment = 37;
inline constexpr int fullServiceDiscount = 38;
inline constexpr int outsidePiecePostage = 39;
inline constexpr int inCountyPounds = 40;
inline constexpr int inCountyPoundPostage = 41;
inline constexpr int inCountyBasic = 42;
inline constexpr int inCountyThreeDigit = 43;
inline constexpr int inCountyFiveDigit = 44;
inline constexpr int inCountyBasicNB = 45;
inline constexpr int inCountyThreeDigitNB = 46;
inline constexpr int inCountyFiveDigitNB = 47;
inline constexpr int inCountyPieces = 48;
inline constexpr int inCountyDiscount = 49;
inline constexpr int inCountyAfterDiscount = 50;
inline constexpr int inCountyTotal = 51;
inline constexpr int firstBundle = 52;  // 52 to 61, one per bundle charge key
inline constexpr int bundleTotal = 62;
inline constexpr int firstContainer = 63;  // 63 to 85, one per container charge key
inline constexpr int containerTotal = 86;
inline constexpr int count = 87;
}  // namespace periodicalLine

// Pounds charged for a weight in pounds: any part of a first pound is a pound,
// otherwise halves go up.
long long roundedPounds(double pounds);

// The money text of the Periodicals statement (4 decimals unless given) and
// the amount such a text reads back as, so sums are of amounts as printed.
std::string periodicalMoney(double amount, int decimals = 4);
double moneyAmount(const std::string& text);

// The bundle charge keys with their price lines, in line order; and the same
// for containers.
struct ChargeKey {
    const char* key;
    int priceLine;
};
const std::vector<ChargeKey>& bundleChargeKeys();
const std::vector<ChargeKey>& containerChargeKeys();

// What the Periodicals computation leaves for page 1 and the pages after it.
struct PeriodicalsFigures {
    int inCounty = 0;
    // Amounts right-aligned at their page-1 positions (x, y).
    struct Amount {
        double x, y;
        std::string text;
    };
    std::vector<Amount> pageOne;
    // The grand total, 2 decimals, its point in line with the amounts above.
    std::string grandTotal;
    // The pieces the piece and in-county lines price, and the bundles of the
    // price cells no line prices.
    int pricedPieces = 0;
    std::vector<UnpricedPair> unpriced;
    // What else no line carries: in-county pieces without an in-county price,
    // charges of keys no line prices, pieces of destinations without a zone.
    std::vector<std::pair<std::string, int>> leftOff;
};

// Appends lines 0 to 26 (pound charges) and returns the nonadvertising and
// the advertising pound postage as "nonadvertising/advertising".
std::string periodicalPounds(StatementRun& run);
// Appends lines 27 to 86 after the pound lines and works out page 1's amounts.
PeriodicalsFigures periodicalStatement(StatementRun& run);
// The warning of what the figures leave off, or "" when they leave nothing.
std::string leftOffText(const PeriodicalsFigures& figures, int mailingPieces);

// The page section of Periodicals statements: computes once, then draws page
// 1's amounts and the later pages of each copy.
StatementSection periodicalsSection();

// Draws the Outside-County pound table of the current page.
void printPoundTable(StatementCopy& copy);

}  // namespace zalvort::prices
