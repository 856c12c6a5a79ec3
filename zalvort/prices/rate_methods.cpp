/*
 * Derives the rate keys, charge marks, zone mixes and in-county totals used to price a presort
 * result. RateMethods reads the sort result's columns through the row helpers and the settings
 * tables through setting(). It walks bundles and containers with the caller's SortResultIndex, or
 * with one of its own built when the caller's does not match. zonepkg classifies each zip group of
 * a bundle by zoneCode, which caches one code per 3-digit prefix, and adds its pieces to the
 * shared counters. bundlecharge and containercharge call zonepkg to read the mix, then put back
 * the in-county counter it raised.
 */
#include "zalvort/prices/rate_methods.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/text/numbers.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::prices {

namespace {

using platform::text::parseIntOr;

bool isMixed(std::string_view level) {
    return level == "MADC" || level == "MAAD" || level == "OMX";
}
bool isAdc(std::string_view level) {
    return level == "ADC" || level == "AADC";
}
bool isThreeDigit(std::string_view level) {
    return level == "SCF" || level == "3DG" || level == "3DGS";
}
bool isFiveDigit(std::string_view level) {
    return level == "5DG" || level == "5DGS";
}
// The levels above 3-digit that an in-county cell prices at the basic price.
bool isBasicLevel(std::string_view level) {
    // 3-digit and 5-digit levels are absent here; icrate tests those first and prices them at
    // their own cells.
    return level == "SCF" || isAdc(level) || level == "OMX" || level == "MADC" || level == "MAAD";
}

// The container prefix of a charge key, by the container's level.
std::string_view containerPrefix(std::string_view level) {
    // Joined with bundlePart in bundlerate: a 3DG container holding a 5DG bundle gives "3" + "FD"
    // = "3FD".
    if (isMixed(level)) return "M";
    if (isAdc(level)) return "A";
    if (isThreeDigit(level)) return "3";
    if (isFiveDigit(level)) return "5";
    return "";
}

std::string_view bundlePart(std::string_view level) {
    if (isMixed(level)) return "MADC";
    if (isAdc(level)) return "ADC";
    if (isThreeDigit(level)) return "TD";
    if (isFiveDigit(level)) return "FD";
    return "";
}

template <class T>
const T& row(const std::vector<T>& column, int index) {
    // An index out of range falls back to element 0, so the column must not be empty.
    if (index < 0 || static_cast<std::size_t>(index) >= column.size()) return column.front();
    return column[static_cast<std::size_t>(index)];
}
// vector<bool> cannot hand out a reference, so this overload returns by value and gives false when
// out of range.
bool row(const std::vector<bool>& column, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= column.size()) return false;
    return column[static_cast<std::size_t>(index)];
}

// The first three digits of a ZIP code written with at least five digits.
int destinationPrefix(int zip) {
    // 123456789 is cut to 12345 and gives 123, and 12345 also gives 123; the result is always
    // below 1000.
    long long n = std::llabs(static_cast<long long>(zip));
    while (n >= 100000) n /= 10;
    return static_cast<int>(n / 100);
}

// Zone names in the order a zone mix lists them; index 3 + z - 3 for zone z.
enum Flag { IC, SCF, ADC, Z12, Z3, Z4, Z5, Z6, Z7, Z8, flagCount };
bool hasInCounty(const std::string& mix) {
    return mix.find("IC") != std::string::npos;
}

// This order fixes the order of names in a mix, such as "IC/SCF/4".
constexpr std::array<std::string_view, flagCount> flagNames{"IC", "SCF", "ADC", "1-2", "3",
                                                            "4",  "5",   "6",   "7",   "8"};

}  // namespace

RateMethods::RateMethods(const TableLists& tables, const presort::SortResult& sortResult,
                         const presort::SortResultIndex& index, std::string mailCategoryCode,
                         PeriodicalsCounts& counts)
    : tables_(tables),
      sr_(sortResult),
      callerIndex_(&index),
      mailCategoryCode_(std::move(mailCategoryCode)),
      counts_(counts) {
    // The caller's index is kept only if its row counts are bundleCount - 1 and containerCount -
    // 1; otherwise one is built here from the sort result.
    if (index.bundleRows() != std::max(0, sortResult.bundleCount - 1) ||
        index.containerRows() != std::max(0, sortResult.containerCount - 1))
        ownIndex_.emplace(sortResult);
}

const std::string& RateMethods::setting(int table, int line) const {
    return tables_.value(table, static_cast<std::size_t>(line));
}

int RateMethods::containerOf(int bundle) const {
    return row(sr_.bundleContainer, bundle);
}

template <class F>
void RateMethods::forZipGroupsWithBundle(int bundle, F&& f) const {
    // Unlike forZipGroupsOf, a bundle of 0 or less means the groups whose bundle equals it, not
    // all groups.
    if (bundle >= 1) {
        for (int g : index().zipGroupsOfBundle(bundle)) f(g);
    } else {
        // Zip groups in no bundle are not indexed.
        for (int g = 1; g <= sr_.zipGroupCount; ++g)
            if (row(sr_.zipGroupBundle, g) == bundle) f(g);
    }
}

template <class F>
void RateMethods::forZipGroupsOf(int bundle, F&& f) const {
    if (bundle == 0) {
        for (int g = 1; g <= sr_.zipGroupCount; ++g) f(g);
    } else {
        for (int g : index().zipGroupsOfBundle(bundle)) f(g);
    }
}

std::string RateMethods::bundlerate(int bundle) const {
    const std::string& containerLevel = row(sr_.containerLevel, containerOf(bundle));
    // An ADC tray gives "AADC" and a 5-digit tray "5FD"; an unknown tray level gives "".
    if (mailCategoryCode_ == "PAL") {
        // Letters in trays pay by the tray they travel in, not by bundle.
        if (isMixed(containerLevel)) return "MMADC";
        if (isAdc(containerLevel)) return "AADC";
        if (isThreeDigit(containerLevel)) return "3TD";
        if (isFiveDigit(containerLevel)) return "5FD";
        return "";
    }
    return std::string(containerPrefix(containerLevel)) +
           std::string(bundlePart(row(sr_.bundleLevel, bundle)));
}

std::string RateMethods::containerrate(int container) const {
    const std::string& level = row(sr_.containerLevel, container);
    const std::string& entry = row(sr_.containerEntry, container);
    std::string key = "O";
    if (isMixed(level)) {
        key = "MO";
    } else if (isAdc(level)) {
        if (entry == "DNDC") key = "ADNDC";
        if (entry == "DADC") key = "ADADC";
        if (key == "O") key = "AO";
    } else if (isThreeDigit(level) || isFiveDigit(level)) {
        const std::string letter = isFiveDigit(level) ? "5" : "3";
        if (entry == "DNDC" || entry == "DADC" || entry == "DSCF") {
            key = letter + entry;
        } else {
            key = letter + "O";
        }
    }
    // Only the two-letter keys MO, AO, 3O and 5O take a facility suffix. A plain "O" from an
    // unknown level is left as it is, and so is any key when the facility is not 0, 1 or 2.
    if (key.size() == 2 && key[1] == 'O') {
        const std::string& facility = setting(table::mailer, 4);
        if (facility == "2") key += "ADC";
        if (facility == "1") key += "SCF";
        if (facility == "0") key += "PO";
    }
    return key;
}

// Newspapers have tag numbers and lines of their own; per.dat is read only
// where that can matter, so that other classes do not depend on it.
bool RateMethods::isNewspaper(std::string_view level) const {
    const bool periodicalsLike = level == "OMX" || mailCategoryCode_.starts_with('P');
    return periodicalsLike && setting(table::per, 1) == "0";
}

std::string RateMethods::bundlecharge(int bundle) {
    // zonepkg adds in-county pieces; only that counter is restored, so the zone and missing-zone
    // counters keep what this call added.
    const int inCountyBefore = counts_.zoneCounters.inCounty;
    const std::string mix = zonepkg(bundle);
    const bool inCounty = hasInCounty(mix);
    const bool other = mix != "IC";
    std::string result = "X";
    // "" marks a bundle that is all in-county, or 5-digit with some in-county pieces. A mix of ""
    // from an unknown zone has no IC, so it stays "X".
    if (inCounty && (!other || isFiveDigit(row(sr_.bundleLevel, bundle)))) result = "";
    if (mailCategoryCode_ == "PAL") {
        const int c = containerOf(bundle);
        const std::string& type = row(sr_.containerType, c);
        const int pieces = row(sr_.containerPieces, c);
        const long long fullTray = parseIntOr(setting(table::mailtype, 6), 0);
        // A one-foot tray or a sack is full at the share of a two-foot tray
        // that 10.25 of its 21 inches hold.
        const long long threshold = type == "2" || type == "E" ? fullTray : fullTray * 1025 / 2100;
        if (pieces >= threshold) result = "F";
    }
    counts_.zoneCounters.inCounty = inCountyBefore;
    return result;
}

std::string RateMethods::containercharge(int container) {
    const int inCountyBefore = counts_.zoneCounters.inCounty;
    bool otherPieces = false, inCountyPieces = false;
    for (int b : index().bundlesOfContainer(container)) {
        const std::string mix = zonepkg(b);
        // A bundle with an unknown zone yields "", which counts as other pieces.
        if (mix != "IC") otherPieces = true;
        if (hasInCounty(mix)) inCountyPieces = true;
    }
    std::string result = "X";
    if (inCountyPieces && (!otherPieces || isFiveDigit(row(sr_.containerLevel, container))))
        result = "";
    counts_.zoneCounters.inCounty = inCountyBefore;
    return result;
}

std::vector<BundleCharge> RateMethods::bundleCharges(int container) {
    return bundleChargesOf(*this, mailCategoryCode_, container,
                           index().bundlesOfContainer(container));
}

int RateMethods::pseudobundle(int container) const {
    const long double length = setting(table::mailtype, 8) == "0" ? 21.0L : 21.75L;
    const long double pieces = row(sr_.containerPieces, container);
    const long double perLength =
        static_cast<long double>(parseIntOr(setting(table::mailtype, 7), 0));
    auto fits = [&](int inches) { return pieces <= perLength * (inches / length); };
    const std::string& type = row(sr_.containerType, container);
    if (type == "2" || type == "E") {
        if (fits(6)) return 1;
        if (fits(12)) return 2;
        if (fits(18)) return 3;
        return 4;
    }
    return fits(6) ? 1 : 2;
}

int RateMethods::zoneCode(int zip) const {
    const int d3 = destinationPrefix(zip);
    // -1 means not yet found; codes stay cached for the object's life, and every prefix is below
    // 1000.
    if (zoneOfPrefix_.empty()) zoneOfPrefix_.assign(1000, -1);
    std::int8_t& code = zoneOfPrefix_[static_cast<std::size_t>(d3)];
    if (code >= 0) return code;
    const int e3 = static_cast<int>(parseIntOr(setting(table::mailer, 3), 0) / 100);
    const std::string& facility = setting(table::mailer, 4);
    // 0 means no zone known, 1 SCF, 2 ADC, 3 zones 1-2, and 4 to 9 zones 3 to 8 (zone + 1).
    code = 0;
    if (facility == "1" && setting(table::scfchrt, e3) == setting(table::scfchrt, d3)) {
        code = 1;
    } else if (facility == "2" && [&] {
                   const int chart = mailCategoryCode_ == "PAL" ? table::aadschrt : table::adcpchrt;
                   const std::string& entryLine = setting(chart, e3);
                   // A chart line of "0" gives no ADC, so two such prefixes do not match.
                   return entryLine == setting(chart, d3) && entryLine != "0";
               }()) {
        code = 2;
    } else {
        const long long zone = parseIntOr(setting(table::zonechrt, d3), 0);
        if (zone == 1 || zone == 2) code = 3;
        if (zone >= 3 && zone <= 8) code = static_cast<std::int8_t>(zone + 1);
    }
    return code;
}

std::string RateMethods::zoneFinder(int zip) const {
    const int code = zoneCode(zip);
    if (code == 1) return "SCF";
    if (code == 2) return "ADC";
    if (code == 3) return "1-2";
    // Code 6 is zone 5.
    if (code >= 4) return std::to_string(code - 1);
    return "";
}

std::string RateMethods::zonepkg(int bundle) {
    std::array<bool, flagCount> found{};
    bool missing = false;
    const bool inCountyPrices = setting(table::per, 4) == "t";
    ZoneCounters& counters = counts_.zoneCounters;
    forZipGroupsOf(bundle, [&](int g) {
        const int ic = row(sr_.zipGroupInCounty, g);
        const int pieces = row(sr_.zipGroupPieces, g);
        if (inCountyPrices && ic > 0) {
            counters.inCounty += ic;
            found[IC] = true;
            // A group that is wholly in-county has no zoned pieces; any other group zones the
            // pieces left after the in-county ones.
            if (ic >= pieces) return;
        }
        const int zip = row(sr_.zipGroupZip, g);
        const int zone = zoneCode(zip);
        const int zoned = pieces - ic;
        if (zone == 0) {
            missing = true;
            counters.missingZone += zoned;
            counters.missingZoneByPrefix[destinationPrefix(zip)] += zoned;
        } else if (zone == 1) {
            counters.entrySCF += zoned;
            found[SCF] = true;
        } else if (zone == 2) {
            counters.entryADC += zoned;
            found[ADC] = true;
        } else if (zone == 3) {
            // Zones 1 and 2 share counter 2. Code 6 gives z = 5, counter 5 and flag Z5.
            counters.zones[2] += zoned;
            found[Z12] = true;
        } else {
            const int z = zone - 1;
            counters.zones[static_cast<std::size_t>(z)] += zoned;
            found[static_cast<std::size_t>(Z3 + z - 3)] = true;
        }
    });
    // One unknown zone empties the whole mix, though the counters already hold every group's
    // pieces.
    if (missing) return "";
    std::string mix;
    for (std::size_t f = 0; f < flagCount; ++f) {
        if (!found[f]) continue;
        if (!mix.empty()) mix += '/';
        mix += flagNames[f];
    }
    return mix;
}

std::string RateMethods::icrate(int container, int bundle) const {
    const std::string& containerLevel = row(sr_.containerLevel, container);
    const std::string& bundleLevel = row(sr_.bundleLevel, bundle);
    const int bundlePieces = row(sr_.bundlePieces, bundle);
    if (mailCategoryCode_ == "PAL") {
        if (isFiveDigit(containerLevel)) return "5B";
        if (containerLevel == "3DG" || containerLevel == "3DGS") {
            // A tray of 150 pieces or more, or the overflow tray of a 3-digit
            // destination, is priced at 3-digit; a lone small tray at basic.
            if (row(sr_.containerPieces, container) > 149) return "3B";
            const bool overflow =
                container > 1 && row(sr_.containerLevel, container - 1) == containerLevel &&
                row(sr_.containerTarget, container - 1) == row(sr_.containerTarget, container);
            return overflow ? "3B" : "BB";
        }
        if (isBasicLevel(containerLevel)) return "BB";
        return "";
    }
    // Barcoded flats are priced by bundle level, with bundles under 6 pieces at basic; other mail
    // is priced by container level below.
    const bool barcodedFlats = mailCategoryCode_ == "PAF" ||
                               (mailCategoryCode_ == "PCOF" && !row(sr_.bundleNonbarcoded, bundle));
    if (barcodedFlats) {
        if (isFiveDigit(bundleLevel)) return bundlePieces < 6 ? "BB" : "5B";
        if (bundleLevel == "3DG" || bundleLevel == "3DGS") return bundlePieces < 6 ? "BB" : "3B";
        if (isBasicLevel(bundleLevel)) return "BB";
        return "";
    }
    if (bundlePieces < 6) return "BS";
    if (isFiveDigit(containerLevel)) return "5D";
    if (containerLevel == "3DG" || containerLevel == "3DGS") return "3D";
    if (isBasicLevel(containerLevel)) return "BS";
    return "";
}

int RateMethods::incountyPackage(int bundle, int pieces, std::string_view) {
    int result = pieces;
    std::string cell;
    bool cellKnown = false;
    InCountyTotals& totals = counts_.inCountyTotals;
    // Returns the pieces less those that are in-county: 40 pieces with groups holding 10 and 5
    // in-county give 25. The cell is worked out once, at the first in-county group.
    forZipGroupsWithBundle(bundle, [&](int g) {
        const int ic = row(sr_.zipGroupInCounty, g);
        if (ic <= 0) return;
        if (!cellKnown) cell = icrate(containerOf(bundle), bundle), cellKnown = true;
        // Co-sacked pieces without ZIP+4 travel in the nonbarcoded bundle.
        const bool nonbarcoded = mailCategoryCode_ == "PCOF" && row(sr_.zipGroupZip, g) < 1;
        // The cell's first character picks the total: BB and BS count as basic, 3B and 3D as
        // 3-digit, 5B and 5D as 5-digit. An empty cell counts nowhere but is still subtracted.
        const char level = cell.empty() ? '\0' : cell.front();
        if (level == 'B') (nonbarcoded ? totals.basicNB : totals.basic) += ic;
        if (level == '3') (nonbarcoded ? totals.threeDigitNB : totals.threeDigit) += ic;
        if (level == '5') (nonbarcoded ? totals.fiveDigitNB : totals.fiveDigit) += ic;
        result -= ic;
    });
    return result;
}

int RateMethods::surchargepc() const {
    if (setting(table::mailtype, 11) != "1") return 0;
    int pieces = 0;
    for (int c = 1; c < sr_.containerCount; ++c)
        if (!isFiveDigit(row(sr_.containerLevel, c))) pieces += row(sr_.containerPieces, c);
    return pieces;
}

std::string RateMethods::cinCode(std::string_view level) const {
    const bool weighed = mailCategoryCode_ == "SMKP";
    // Only SMKP passes a piece weight; other categories pass 0.
    const double weight = weighed ? pieceOunces(tables_.list(table::mailtype)) : 0;
    return cinCodeFor(mailCategoryCode_, level, isNewspaper(level), weight);
}

std::string RateMethods::cinVerbage(std::string_view level) const {
    return cinVerbageFor(mailCategoryCode_, level, isNewspaper(level));
}

}  // namespace zalvort::prices
