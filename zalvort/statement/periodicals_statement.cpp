/*
 * Works out a Periodicals postage statement. It appends each figure to run.lines as a quantity and
 * postage pair, in a fixed order that the page printers read back by index. periodicalStatement
 * first calls periodicalPounds, then adds the Outside-County piece, In-County, bundle and
 * container lines and the discount. Along the way it records page 1 amounts by their x and y
 * positions. Amounts are parsed back from their printed text, so every total adds up rounded
 * figures. periodicalsLeftOff then gathers what no line prices. markByHand uses that to switch the
 * affected page 1 amounts and total lines to by-hand text. leftOffText builds the matching
 * warning.
 */
#include "zalvort/statement/periodicals_statement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/text/numbers.h"
#include "zalvort/prices/price_table.h"
#include "zalvort/session/session.h"

namespace zalvort::prices {

using platform::text::formatCurrency;
using platform::text::formatNumber;
using platform::text::formatShortest;

long long roundedPounds(double pounds) {
    if (pounds > 0 && pounds < 1) return 1;
    const double whole = std::floor(pounds);
    // A weight worked out from decimal settings may fall a hair short of its half.
    return static_cast<long long>(whole) + (pounds - whole >= 0.5 - 1e-9 ? 1 : 0);
}

std::string periodicalMoney(double amount, int decimals) {
    return formatCurrency(amount, decimals);
}

// Dollar signs and commas are dropped before parsing, and text that does not parse gives 0. For
// example, "$1,234.5678" gives 1234.5678.
double moneyAmount(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != '$' && c != ',') digits += c;
    return platform::text::parseDecimal(digits).value_or(0.0);
}

// Each key is paired with its price line. addChargeLines writes one line per key in this order.
const std::vector<ChargeKey>& bundleChargeKeys() {
    static const std::vector<ChargeKey> keys = {
        {"MMADC", 220}, {"MADC", 219}, {"MTD", 217}, {"MFD", 214}, {"AADC", 218},
        {"ATD", 216},   {"AFD", 213},  {"3TD", 215}, {"3FD", 212}, {"5FD", 211},
    };
    return keys;
}

// Several keys share a price line, but each key still gets a line of its own.
const std::vector<ChargeKey>& containerChargeKeys() {
    static const std::vector<ChargeKey> keys = {
        {"MOADC", 232}, {"MOSCF", 232}, {"MOPO", 232},  {"AONDC", 231}, {"AOADC", 231},
        {"AOSCF", 231}, {"AOPO", 231},  {"ADNDC", 228}, {"ADADC", 225}, {"3ONDC", 230},
        {"3OADC", 230}, {"3OSCF", 230}, {"3OPO", 230},  {"3DNDC", 227}, {"3DADC", 224},
        {"3DSCF", 222}, {"5ONDC", 229}, {"5OADC", 229}, {"5OSCF", 229}, {"5OPO", 229},
        {"5DNDC", 226}, {"5DADC", 223}, {"5DSCF", 221},
    };
    return keys;
}

namespace {

namespace L = periodicalLine;

// Four Outside-County piece lines: Mixed ADC, ADC, 3-digit and 5-digit, each
// a price cell and its price line.
struct PieceLines {
    const char* cells[4];
    int prices[4];
};

constexpr PieceLines nonbarcodedLetters{{"MD", "AD", "3D", "5D"}, {196, 190, 184, 178}};
constexpr PieceLines barcodedLetters{{"MB", "AB", "3B", "5B"}, {195, 189, 183, 177}};
constexpr PieceLines nonbarcodedMachinable{{"MD", "AD", "3D", "5D"}, {198, 192, 186, 180}};
constexpr PieceLines nonbarcodedNonmachinable{{"MD", "AD", "3D", "5D"}, {200, 194, 188, 182}};
constexpr PieceLines barcodedMachinable{{"MB", "AB", "3B", "5B"}, {197, 191, 185, 179}};
// Barcoded 5-digit flats pay the machinable price and use its line whatever
// the pieces.
constexpr PieceLines barcodedNonmachinable{{"MB", "AB", "3B", "5B"}, {199, 193, 187, 179}};

struct PieceTable {
    // A null second set makes periodicalStatement write four empty lines, so the lines after it
    // keep their positions.
    const PieceLines* first;
    const PieceLines* second;  // co-sacked flats: the nonbarcoded lines
};

// For example, machinable "PCOF" gets the barcoded machinable lines and then the nonbarcoded
// machinable lines. Any code not named here gets the barcoded lines alone, as "PAF" does.
PieceTable pieceTable(const std::string& code, bool machinable) {
    if (code == "PNAL") return {&nonbarcodedLetters, nullptr};
    if (code == "PAL") return {&barcodedLetters, nullptr};
    if (code == "PNAF")
        return {machinable ? &nonbarcodedMachinable : &nonbarcodedNonmachinable, nullptr};
    const PieceLines* barcoded = machinable ? &barcodedMachinable : &barcodedNonmachinable;
    if (code == "PCOF")
        return {barcoded, machinable ? &nonbarcodedMachinable : &nonbarcodedNonmachinable};
    return {barcoded, nullptr};
}

// The price lines of the In-County basic, 3-digit and 5-digit pieces of one
// kind.
struct InCountyLines {
    int prices[3];
};
constexpr InCountyLines inCountyNonbarcoded{{208, 205, 202}};
constexpr InCountyLines inCountyBarcodedLetters{{207, 204, 201}};
constexpr InCountyLines inCountyBarcodedFlats{{209, 206, 203}};

// Any code other than "PAL", "PAF" or "PCOF" uses the nonbarcoded price lines.
const InCountyLines& inCountyLines(const std::string& code) {
    if (code == "PAL") return inCountyBarcodedLetters;
    if (code == "PAF" || code == "PCOF") return inCountyBarcodedFlats;
    return inCountyNonbarcoded;
}

// The settings the computation reads, once.
struct Mailing {
    // This holds a reference into run.session, so a Mailing must not outlive the run it was built
    // from.
    const TableLists& tables;
    std::string code;
    std::string category;  // mailtype.dat line 2
    double ounces;
    double advertising;  // per.dat line 2
    bool fullService;

    explicit Mailing(const StatementRun& run)
        : tables(run.session.tables),
          code(run.settings.code),
          category(run.settings.priceCategory),
          ounces(run.settings.pieceOunces),
          advertising(platform::text::parseDecimal(tables.value(table::per, 2)).value_or(0)),
          fullService(tables.value(table::mailtype, 12) == "1" &&
                      tables.value(table::mailtype, 11) != "1") {}

    // Nonprofit and Classroom publications of at most 10% advertising pay no
    // advertising pounds.
    bool advertisingExempt() const {
        return (category == "1" || category == "2") && advertising <= 10;
    }
    // For example, 1000 pieces of 3.2 ounces weigh 3200 / 16 = 200 pounds.
    long long pounds(long long pieces) const {
        return roundedPounds(static_cast<double>(pieces) * ounces / 16);
    }
    // advertising is a percentage. For example, 30 percent of 200 pounds gives 60 advertising
    // pounds, and an exempt mailing gives 0.
    long long advertisingPounds(long long pounds) const {
        if (advertisingExempt()) return 0;
        return roundedPounds(advertising * static_cast<double>(pounds) / 100);
    }
    double price(int line) const { return prices::price(tables, line); }
};

// A line whose postage is money: appended, and its amount as printed returned.
double addMoneyLine(StatementLines& lines, std::string quantity, double amount, int decimals = 4) {
    std::string text = periodicalMoney(amount, decimals);
    const double printed = moneyAmount(text);
    lines.add(std::move(quantity), std::move(text));
    return printed;
}

// Counts by charge key written as lines: count and charge (3 decimals), then
// the total line. Returns the total as printed.
double addChargeLines(StatementLines& lines, const Mailing& m, const std::vector<ChargeKey>& keys,
                      const ChargeCounts& counts) {
    int countTotal = 0;
    double chargeTotal = 0;
    for (const ChargeKey& key : keys) {
        const auto found = counts.find(std::string_view(key.key));
        const int n = found == counts.end() ? 0 : found->second;
        countTotal += n;
        chargeTotal += addMoneyLine(lines, std::to_string(n), n * m.price(key.priceLine), 3);
    }
    return addMoneyLine(lines, std::to_string(countTotal), chargeTotal, 3);
}

// The charges of keys no line of `keys` prices, as left off part `part`.
void unpricedCharges(const ChargeCounts& counts, const std::vector<ChargeKey>& keys,
                     const std::string& what, char part, std::vector<LeftOff>& leftOff) {
    // Keys counted at least once that match no entry of keys each become one item. An empty key is
    // shown as "(none)".
    for (const auto& [key, n] : counts) {
        if (n < 1) continue;
        const bool priced =
            std::any_of(keys.begin(), keys.end(), [&](const ChargeKey& k) { return key == k.key; });
        if (!priced)
            leftOff.push_back(
                {part, what + " " + (key.empty() ? "(none)" : key) + ", which no line prices", n,
                 ""});
    }
}

struct PoundTotals {
    double nonadvertising = 0, advertising = 0;
};

// This reads the "nonadvertising/advertising" text that periodicalPounds returns.
PoundTotals parsePoundTotals(const std::string& text) {
    const std::size_t slash = text.find('/');
    return {platform::text::parseDecimal(text.substr(0, slash)).value_or(0),
            platform::text::parseDecimal(text.substr(slash + 1)).value_or(0)};
}

// Page 1's amounts and the later pages' totals that are made of postage the
// lines leave off are printed as to be added by hand; the others stand.
// `discounted`: the 5% discount applies; `advertisingPounds`: the pound
// lines charge advertising pounds.
void markByHand(StatementRun& run, PeriodicalsFigures& figures, bool discounted,
                bool advertisingPounds) {
    // Amounts are matched by exact x and y, so these positions must equal the ones
    // periodicalStatement used. The outside total, discount and net amounts follow any
    // Outside-County part. The amount at 460, 487 is never marked.
    const PartsLeftOff& parts = figures.leftOff.parts;
    if (!parts.any()) return;
    const struct {
        double x, y;
        bool byHand;
    } amounts[] = {
        {550, 319, parts.has('A')},
        {460, 339, parts.has('B')},
        {460, 361, parts.has('C')},
        {460, 381, parts.has('D')},
        {460, 402, parts.has('E')},
        {460, 424, parts.outside()},
        {460, 445, discounted && parts.outside()},
        {460, 466, parts.outside()},
        {550, 509, parts.outside()},
    };
    for (PeriodicalsFigures::Amount& a : figures.pageOne)
        for (const auto& at : amounts)
            if (a.x == at.x && a.y == at.y) a.byHand = at.byHand;

    std::vector<int> totals;
    if (parts.has('A'))
        totals.insert(totals.end(),
                      {L::inCountyPieces, L::inCountyAfterDiscount, L::inCountyTotal});
    if (parts.has('B')) {
        if (advertisingPounds) totals.push_back(L::advertisingTotal);
        totals.push_back(L::poundPostage);
    }
    if (parts.has('C'))
        totals.insert(totals.end(), {L::outsidePieces, L::afterAdjustment, L::outsidePiecePostage});
    if (parts.has('D')) totals.push_back(L::bundleTotal);
    if (parts.has('E')) totals.push_back(L::containerTotal);
    // postage() in the page printer prints byHandText for each of these lines.
    run.byHandLines.insert(totals.begin(), totals.end());
}

}  // namespace

std::string periodicalPounds(StatementRun& run) {
    const Mailing m(run);
    Session& session = run.session;
    StatementLines& lines = run.lines;
    // The counts are cleared first, and z is read only after rates->zonepkg(0) has run.
    session.periodicalsCounts = {};
    run.rates->zonepkg(0);
    const ZoneCounters& z = session.periodicalsCounts.zoneCounters;

    const int base = m.category == "3" ? 169 : 160;
    struct Group {
        int pieces, priceLine;
    };
    std::vector<Group> groups = {
        {z.entrySCF, base + 1}, {z.entryADC, base + 2}, {z.zones[1] + z.zones[2], base + 3}};
    for (std::size_t zone = 3; zone <= 8; ++zone)
        groups.push_back({z.zones[zone], 160 + static_cast<int>(zone) + 1});

    long long pieces = 0, pounds = 0, advertisingPounds = 0;
    double advertisingPostage = 0;
    std::vector<long long> groupPounds, groupAdvertising;
    for (const Group& g : groups) {
        const long long p = m.pounds(g.pieces);
        const long long a = m.advertisingPounds(p);
        lines.add(std::to_string(g.pieces), std::to_string(p));
        advertisingPostage +=
            addMoneyLine(lines, std::to_string(a), static_cast<double>(a) * m.price(g.priceLine));
        pieces += g.pieces, pounds += p, advertisingPounds += a;
        groupPounds.push_back(p), groupAdvertising.push_back(a);
    }
    lines.add(std::to_string(pieces), std::to_string(pounds));
    advertisingPostage = addMoneyLine(lines, std::to_string(advertisingPounds), advertisingPostage);

    double nonadvertising = 0;
    auto nonadvertisingLines = [&](long long p, long long a, int priceLine) {
        lines.add(std::to_string(p), std::to_string(a));
        // Nonadvertising pounds cannot go below 0, even if the advertising pounds were rounded
        // above the pounds.
        const long long n = std::max(p - a, 0LL);
        nonadvertising +=
            addMoneyLine(lines, std::to_string(n), static_cast<double>(n) * m.price(priceLine));
    };
    nonadvertisingLines(groupPounds[0], groupAdvertising[0], 173);
    nonadvertisingLines(groupPounds[1], groupAdvertising[1], 174);
    // Without advertising pounds, the zones are weighed in one rounding. For example, two zones of
    // 10 one-ounce pieces give 1 + 1 = 2 pounds when weighed one by one, but 20 / 16 = 1.25, which
    // rounds to 1, when weighed together.
    if (m.advertising != 0 && !m.advertisingExempt()) {
        nonadvertisingLines(pounds - groupPounds[0] - groupPounds[1],
                            advertisingPounds - groupAdvertising[0] - groupAdvertising[1], 175);
    } else {
        // Without advertising pounds the zones are weighed together, in one
        // rounding rather than a rounding per zone.
        long long zonePieces = 0;
        for (std::size_t g = 2; g < groups.size(); ++g) zonePieces += groups[g].pieces;
        const long long n = m.pounds(zonePieces);
        lines.add(std::to_string(n), "0");
        nonadvertising +=
            addMoneyLine(lines, std::to_string(n), static_cast<double>(n) * m.price(175));
    }
    // This line's quantity is the nonadvertising postage and its postage is the whole pound
    // postage. The result's two numbers keep full precision.
    lines.add(periodicalMoney(nonadvertising),
              periodicalMoney(nonadvertising + advertisingPostage));
    return formatShortest(nonadvertising) + "/" + formatShortest(advertisingPostage);
}

PeriodicalsFigures periodicalStatement(StatementRun& run) {
    const Mailing m(run);
    Session& session = run.session;
    StatementLines& lines = run.lines;
    RateMethods& rates = *run.rates;
    const presort::SortResult& sr = session.sortResult;
    PeriodicalsFigures figures;
    auto pageOne = [&](double x, double y, double amount) {
        figures.pageOne.push_back({x, y, periodicalMoney(amount)});
    };

    // periodicalPounds must run first: it resets the session counts that z and ic are read from,
    // and it adds the first lines.
    const PoundTotals pound = parsePoundTotals(periodicalPounds(run));
    const ZoneCounters& z = session.periodicalsCounts.zoneCounters;
    const InCountyTotals& ic = session.periodicalsCounts.inCountyTotals;
    // The charge checks below weigh each bundle again and add to the zone
    // counters, so what they hold now is kept.
    const ZoneCounters zones = z;
    const int inCounty = z.inCounty;
    // Outside-County pieces are every piece of the settings' count that is not in-county.
    const int outside = run.settings.pieces - inCounty;
    figures.inCounty = inCounty;
    const double poundPostage = pound.nonadvertising + pound.advertising;
    pageOne(460, 339, poundPostage);

    // Outside-County pieces.
    const PieceTable table = pieceTable(m.code, m.tables.value(table::mailtype, 10) == "0");
    std::set<std::string> pricedCells;
    double piecePostage = 0;
    // Each set adds four lines, either priced by rateCellLine or left empty. The postage of the
    // last line is added to the running sum.
    for (const PieceLines* set : {table.first, table.second}) {
        for (int i = 0; i < 4; ++i) {
            if (!set) {
                lines.add("", "");
                continue;
            }
            run.rateCellLine(RateMode::Pieces, set->cells[i], "", set->prices[i]);
            piecePostage += moneyAmount(lines.linePostages.back());
            pricedCells.insert(set->cells[i]);
        }
    }
    // Quantities of the piece lines from firstPiece up to outsidePieces are added up. Empty or
    // unparsable text counts 0.
    int outsidePriced = 0;
    for (int k = L::firstPiece; k < L::outsidePieces; ++k)
        outsidePriced += static_cast<int>(
            platform::text::parseIntOr(lines.lineQuantities[static_cast<std::size_t>(k)], 0));
    piecePostage = addMoneyLine(lines, std::to_string(outside), piecePostage);

    // For example, 30 percent advertising gives 70, and the adjustment subtracted is price(210) ×
    // 70 × the number of outside pieces. An exempt mailing uses 100.
    const double percentage = m.advertisingExempt() ? 100 : 100 - m.advertising;
    piecePostage -=
        addMoneyLine(lines, formatNumber(percentage, 2), m.price(210) * percentage * outside);
    piecePostage = addMoneyLine(lines, "", piecePostage);
    if (m.fullService) {
        int pieces = outside;
        // For "PCOF", only the pieces of bundles whose rate cell has 'B' as its second letter
        // count, less the barcoded in-county levels. Bundles are counted from index 1.
        if (m.code == "PCOF") {
            pieces = 0;
            for (int b = 1; b < sr.bundleCount; ++b) {
                const std::string& cell = sr.bundleRateCell[static_cast<std::size_t>(b)];
                if (cell.size() >= 2 && cell[1] == 'B')
                    pieces += sr.bundlePieces[static_cast<std::size_t>(b)];
            }
            pieces -= ic.basic + ic.threeDigit + ic.fiveDigit;
        }
        piecePostage -= addMoneyLine(lines, std::to_string(pieces), m.price(233) * pieces);
    } else {
        // Empty lines stand in for a deduction that does not apply, keeping later line positions
        // fixed.
        lines.add("", "");
    }
    piecePostage = addMoneyLine(lines, "", piecePostage);
    pageOne(460, 361, piecePostage);

    // In-County copies.
    const long long inCountyPounds = m.pounds(inCounty);
    lines.add(std::to_string(inCounty), std::to_string(inCountyPounds));
    const double inCountyPoundPostage =
        addMoneyLine(lines, "", m.price(176) * static_cast<double>(inCountyPounds));
    const InCountyLines& icLines = inCountyLines(m.code);
    double inCountyPiecePostage = 0;
    int inCountyPriced = 0;
    auto inCountyLine = [&](int pieces, int priceLine) {
        inCountyPriced += pieces;
        inCountyPiecePostage +=
            addMoneyLine(lines, std::to_string(pieces), m.price(priceLine) * pieces);
    };
    const int levels[3] = {ic.basic, ic.threeDigit, ic.fiveDigit};
    for (int i = 0; i < 3; ++i) inCountyLine(levels[i], icLines.prices[i]);
    if (m.code == "PCOF") {
        const int nonbarcoded[3] = {ic.basicNB, ic.threeDigitNB, ic.fiveDigitNB};
        for (int i = 0; i < 3; ++i) inCountyLine(nonbarcoded[i], inCountyNonbarcoded.prices[i]);
    } else {
        // The three "0" lines keep the nonbarcoded In-County positions for codes that price none
        // there.
        for (int i = 0; i < 3; ++i) lines.add("0", "");
    }
    inCountyPiecePostage =
        addMoneyLine(lines, std::to_string(inCountyPriced), inCountyPiecePostage);
    if (m.fullService) {
        const int pieces = m.code == "PCOF" ? ic.basic + ic.threeDigit + ic.fiveDigit : inCounty;
        inCountyPiecePostage -= addMoneyLine(lines, std::to_string(pieces), m.price(233) * pieces);
    } else {
        lines.add("", "");
    }
    inCountyPiecePostage = addMoneyLine(lines, "", inCountyPiecePostage);
    const double inCountyTotal =
        addMoneyLine(lines, "", inCountyPoundPostage + inCountyPiecePostage);
    // The page 1 In-County amount reuses the text of the total line just added.
    figures.pageOne.push_back({550, 319, lines.linePostages.back()});

    const ChargeCounts bundleCounts = bundleChargeCounts(rates, sr.containerCount);
    const ChargeCounts containerCounts = containerChargeCounts(rates, sr.containerCount);
    const double bundleCharges = addChargeLines(lines, m, bundleChargeKeys(), bundleCounts);
    // Charge lines carry three decimals, and the added "0" gives page 1 a fourth decimal place.
    figures.pageOne.push_back({460, 381, lines.linePostages.back() + "0"});
    const double containerCharges =
        addChargeLines(lines, m, containerChargeKeys(), containerCounts);
    figures.pageOne.push_back({460, 402, lines.linePostages.back() + "0"});

    // Totals and the 5% discount.
    const double outsideTotal = poundPostage + piecePostage + bundleCharges + containerCharges;
    pageOne(460, 424, outsideTotal);
    // The discount base leaves out the advertising pound postage.
    double discountBase = pound.nonadvertising + piecePostage + bundleCharges + containerCharges;
    // Only categories "0" and "3" can lose the discount, and they keep it when the In-County total
    // is nonzero and there are fewer than 5000 outside pieces. For example, category "0" with 12.5
    // In-County and 3000 outside pieces is discounted.
    const bool discounted =
        !((m.category == "0" || m.category == "3") && !(inCountyTotal != 0 && outside < 5000));
    if (!discounted) discountBase = 0;
    const std::string discountText = periodicalMoney(0.05 * discountBase);
    figures.pageOne.push_back({460, 445, discountText});
    const double afterDiscount =
        moneyAmount(periodicalMoney(outsideTotal)) - moneyAmount(discountText);
    pageOne(460, 466, afterDiscount);
    pageOne(460, 487, 0);
    pageOne(550, 509, afterDiscount);
    // The grand total has two decimals, while the page 1 amounts use periodicalMoney's default.
    figures.grandTotal = formatCurrency(afterDiscount + inCountyTotal, 2);

    figures.pricedPieces = outsidePriced + inCountyPriced;
    figures.leftOff = periodicalsLeftOff(
        sr, rates, m.tables.value(table::per, 4) == "t",
        [&](const std::string& cell) { return pricedCells.contains(cell); }, zones, bundleCounts,
        containerCounts);
    // The advertising pounds flag uses the same test that periodicalPounds uses to split the zone
    // pounds.
    markByHand(run, figures, discounted, m.advertising != 0 && !m.advertisingExempt());
    return figures;
}

std::string leftOffLine(const LeftOff& leftOff) {
    return leftOff.what + ": " + std::to_string(leftOff.count) +
           (leftOff.where.empty() ? "" : " (" + leftOff.where + ")");
}

// Prefixes are zero-padded to three digits, and only the first shown are named. For example,
// prefixes 7, 45 and 300 with shown = 2 give "ZIP prefixes 007, 045 and 1 more".
std::string zipPrefixesText(const std::map<int, int>& byPrefix, std::size_t shown) {
    std::string text = byPrefix.size() == 1 ? "ZIP prefix " : "ZIP prefixes ";
    std::size_t n = 0;
    for (const auto& [prefix, pieces] : byPrefix) {
        if (n == shown) break;
        const std::string digits = std::to_string(prefix);
        text += (n++ == 0 ? "" : ", ") +
                std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
    }
    if (byPrefix.size() > n) text += " and " + std::to_string(byPrefix.size() - n) + " more";
    return text;
}

// Containers are numbered from 1, and each key's counts are added up over every container.
ChargeCounts bundleChargeCounts(RateMethods& rates, int containerCount) {
    ChargeCounts counts;
    for (int c = 1; c < containerCount; ++c)
        for (const auto& [key, count] : rates.bundleCharges(c)) counts[key] += count;
    return counts;
}

ChargeCounts containerChargeCounts(RateMethods& rates, int containerCount) {
    ChargeCounts counts;
    // A container is counted under its containerrate key only when containercharge returns "X".
    for (int c = 1; c < containerCount; ++c)
        if (rates.containercharge(c) == "X") ++counts[rates.containerrate(c)];
    return counts;
}

PeriodicalsLeftOff periodicalsLeftOff(const presort::SortResult& sr, const RateMethods& rates,
                                      bool inCountyPrices,
                                      const std::function<bool(const std::string&)>& pricedCell,
                                      const ZoneCounters& zones, const ChargeCounts& bundles,
                                      const ChargeCounts& containers) {
    PeriodicalsLeftOff out;
    // With in-county prices a bundle's in-county pieces belong to Part A, its
    // others to the piece lines of Part C.
    const auto bundleRows = static_cast<std::size_t>(std::max(sr.bundleCount, 0));
    std::vector<int> inCountyOf;
    if (inCountyPrices) {
        inCountyOf.assign(bundleRows, 0);
        const auto groups =
            std::min(static_cast<std::size_t>(std::max(sr.zipGroupCount, 0)) + 1,
                     std::min(sr.zipGroupBundle.size(), sr.zipGroupInCounty.size()));
        for (std::size_t g = 1; g < groups; ++g) {
            const int b = sr.zipGroupBundle[g];
            if (b >= 1 && static_cast<std::size_t>(b) < bundleRows && sr.zipGroupInCounty[g] > 0)
                inCountyOf[static_cast<std::size_t>(b)] += sr.zipGroupInCounty[g];
        }
    }
    out.unpriced = unpricedPairs(
        sr, [&](const std::string& cell, const std::string&) { return pricedCell(cell); },
        inCountyOf);
    int unpricedInCounty = 0;
    std::map<std::string, int> withoutPrice;
    // Without in-county prices inCountyOf is empty, so this loop does nothing and no Part A items
    // arise.
    for (std::size_t b = 1; b < inCountyOf.size() && b < sr.bundleRateCell.size(); ++b) {
        if (inCountyOf[b] == 0) continue;
        const std::string& cell = sr.bundleRateCell[b];
        // In-county pieces whose cell no piece line prices are counted together. Pieces in priced
        // cells with an empty icrate are counted per cell.
        if (!pricedCell(cell)) {
            unpricedInCounty += inCountyOf[b];
        } else if (rates.icrate(sr.bundleContainer[b], static_cast<int>(b)).empty()) {
            withoutPrice[cell] += inCountyOf[b];
        }
    }
    for (const auto& [cell, n] : withoutPrice)
        out.items.push_back(
            {'A', "in-county pieces of rate cell " + cell + " without an in-county price", n, ""});
    if (unpricedInCounty > 0)
        out.items.push_back(
            {'A', "in-county pieces of the rate cells no piece line prices", unpricedInCounty, ""});
    if (zones.missingZone > 0)
        out.items.push_back(
            {'B',
             "pieces to destinations the zone chart has no zone for, left off the pound charges",
             zones.missingZone, zipPrefixesText(zones.missingZoneByPrefix)});
    // Part C is marked when there are unpriced pairs, and every other part when any of its items
    // exists.
    if (!out.unpriced.empty()) out.parts.add('C');
    unpricedCharges(bundles, bundleChargeKeys(), "charged bundles of key", 'D', out.items);
    unpricedCharges(containers, containerChargeKeys(), "charged containers of key", 'E', out.items);
    for (const LeftOff& item : out.items) out.parts.add(item.part);
    return out;
}

// Only Part A items add to the unpriced pairs' piece count.
int PeriodicalsLeftOff::piecesLeftOff() const {
    int pieces = unpricedPieceCount(unpriced);
    for (const LeftOff& item : items)
        if (item.part == 'A') pieces += item.count;
    return pieces;
}

// The result is empty when nothing is left off, and computePeriodicals skips the warning in that
// case. The items heading says "also leaves" when pairs come before it.
std::string leftOffText(std::string_view document, const std::string& pairsLead,
                        const PeriodicalsLeftOff& leftOff) {
    std::string text;
    if (!leftOff.unpriced.empty()) {
        text = pairsLead;
        for (const UnpricedPair& p : leftOff.unpriced) text += "\n  " + unpricedPairText(p);
    }
    if (!leftOff.items.empty()) {
        text += (text.empty() ? "" : "\n") + std::string(document) +
                (leftOff.unpriced.empty() ? " leaves" : " also leaves") +
                " these off its lines and totals:";
        for (const LeftOff& item : leftOff.items) text += "\n  " + leftOffLine(item);
    }
    if (!text.empty()) text += "\nAdd their postage to the statement by hand.";
    return text;
}

std::string leftOffText(const PeriodicalsFigures& figures, int mailingPieces) {
    return leftOffText("The postage statement",
                       unpricedPiecesLead(figures.pricedPieces, mailingPieces), figures.leftOff);
}

}  // namespace zalvort::prices
