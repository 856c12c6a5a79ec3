#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zalvort/prices/rate_methods.h"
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

// Charges counted by charge key, for Part D (bundles) or Part E (containers).
using ChargeCounts = std::map<std::string, int, std::less<>>;

// What a Periodicals computation leaves off its lines besides the pieces of
// the rate cells no piece line prices: the form part whose total lacks its
// postage ('A' to 'E'), what it is and how many, and where (the ZIP prefixes
// of pieces without a zone, say).
struct LeftOff {
    char part;
    std::string what;
    int count = 0;
    std::string where;
    bool operator==(const LeftOff&) const = default;
};
// "what: count (where)", as the warning and the paper name it.
std::string leftOffLine(const LeftOff& leftOff);

// The form parts (A In-County, B pound, C piece, D bundle, E container
// charges) whose totals lack postage no line carries.
struct PartsLeftOff {
    std::array<bool, 5> parts{};
    void add(char part) { parts.at(static_cast<std::size_t>(part - 'A')) = true; }
    bool has(char part) const { return parts.at(static_cast<std::size_t>(part - 'A')); }
    bool any() const { return has('A') || outside(); }
    // The Outside-County parts, B to E: their sum and whatever is made of it.
    bool outside() const { return has('B') || has('C') || has('D') || has('E'); }
};

// Everything a Periodicals mailing's lines leave off, and the parts it leaves
// short.
struct PeriodicalsLeftOff {
    // The pieces of the rate cells no piece line prices; with in-county
    // prices their in-county pieces are not counted here but in Part A's items.
    std::vector<UnpricedPair> unpriced;
    std::vector<LeftOff> items;
    PartsLeftOff parts;
    bool complete() const { return !parts.any(); }
    // The pieces no piece line carries: those of the pairs and Part A's.
    int piecesLeftOff() const;
};

// Finds what the lines of a Periodicals mailing leave off: the pieces of the
// cells `pricedCell` refuses; with in-county prices, the in-county pieces of
// those cells and those of bundles the in-county cells have no price for;
// the pieces `zones` (as `zonepkg`(0) left them) has no zone for; and the
// charges whose key no line prices. One pass over the bundles and the zip
// groups.
PeriodicalsLeftOff periodicalsLeftOff(const presort::SortResult& sortResult,
                                      const RateMethods& rates, bool inCountyPrices,
                                      const std::function<bool(const std::string&)>& pricedCell,
                                      const ZoneCounters& zones, const ChargeCounts& bundles,
                                      const ChargeCounts& containers);

// The charges of a sort result by key: those `bundleCharges` finds in every
// container, and the containers `containercharge` charges. Each adds to the
// zone counters as those methods do.
ChargeCounts bundleChargeCounts(RateMethods& rates, int containerCount);
ChargeCounts containerChargeCounts(RateMethods& rates, int containerCount);

// "ZIP prefixes 606, 852": the prefixes of `byPrefix`, three digits each, at
// most `shown` of them and how many more.
std::string zipPrefixesText(const std::map<int, int>& byPrefix, std::size_t shown = 8);

// A warning of what a Periodicals computation leaves off: `pairsLead` and the
// pairs, `document` and the other items, and what to do about them; "" when
// it leaves nothing.
std::string leftOffText(std::string_view document, const std::string& pairsLead,
                        const PeriodicalsLeftOff& leftOff);

// What the Periodicals computation leaves for page 1 and the pages after it.
struct PeriodicalsFigures {
    int inCounty = 0;
    // Amounts right-aligned at their page-1 positions (x, y); one made of
    // postage no line carries is printed as to be added by hand.
    struct Amount {
        double x, y;
        std::string text;
        bool byHand = false;
    };
    std::vector<Amount> pageOne;
    // The grand total, 2 decimals, its point in line with the amounts above.
    std::string grandTotal;
    // The pieces the piece and in-county lines price, and what the lines
    // leave off.
    int pricedPieces = 0;
    PeriodicalsLeftOff leftOff;
};

// Appends lines 0 to 26 (pound charges) and returns the nonadvertising and
// the advertising pound postage as "nonadvertising/advertising".
std::string periodicalPounds(StatementRun& run);
// Appends lines 27 to 86 after the pound lines and works out page 1's amounts.
PeriodicalsFigures periodicalStatement(StatementRun& run);
// The statement's warning of what the figures leave off, or "" when they
// leave nothing.
std::string leftOffText(const PeriodicalsFigures& figures, int mailingPieces);

// The page section of Periodicals statements: computes once, then draws page
// 1's amounts and the later pages of each copy.
StatementSection periodicalsSection();

// Draws the Outside-County pound table of the current page.
void printPoundTable(StatementCopy& copy);

}  // namespace zalvort::prices
