#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zalvort/presort/sort_result.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/prices/content_identifiers.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::prices {

// Periodicals pieces counted by zone and entry. `zonepkg` adds to them and never
// clears them; the statement and the reports clear them before a pass.
struct ZoneCounters {
    int inCounty = 0;
    int entrySCF = 0;  // zone "SCF": inside the entry SCF's area
    int entryADC = 0;  // zone "ADC": inside the entry ADC's area
    // By zone number 1 to 8 (element 0 unused). Zones 1 and 2 share one price,
    // so their pieces all go to zones[2]; zones[1] keeps what it was cleared to.
    std::array<int, 9> zones{};
    // Outside-county pieces of destinations the zone chart has no zone for.
    // The zone mix of such a bundle is empty and the pound charges leave these
    // pieces out, so they are counted here for the user to be told, by 3-digit
    // prefix as well.
    int missingZone = 0;
    std::map<int, int> missingZoneByPrefix;
};

// In-county pieces by in-county price level; the "NB" three are the
// nonbarcoded part of co-sacked flats (PCOF).
struct InCountyTotals {
    int basic = 0, threeDigit = 0, fiveDigit = 0;
    int basicNB = 0, threeDigitNB = 0, fiveDigitNB = 0;
};

// The counters a statement or report pass shares with the rate methods; kept
// in the session so that the statement and the reports read the same figures.
struct PeriodicalsCounts {
    ZoneCounters zoneCounters;
    InCountyTotals inCountyTotals;
};

// The rate methods: Periodicals charge keys and flags, zones, in-county cells
// and counts, the parcel surcharge count, and the content identifiers of the
// tags, all read from one finished sort result and the settings as they stand
// at each call.
//
// Bundle and container numbers are rows of the sort result (1 to count - 1); a
// number outside the table reads as the empty row 0.
// A bundle-charge key and the number of charges under it.
struct BundleCharge {
    std::string key;
    int count;
};

// The bundle charges of a container's bundles: each bundle that `bundlecharge`
// charges counts once under its `bundlerate` key. A PAL tray's letters are
// charged by the stacks they make, so its `pseudobundle` stacks count once,
// under the tray's key, when any of its bundles is charged (its first bundle
// may be all in-county while a later one is not).
template <class Rates, class Bundles>
std::vector<BundleCharge> bundleChargesOf(Rates& rates, std::string_view mailCategoryCode,
                                          int container, const Bundles& bundles) {
    std::vector<BundleCharge> charges;
    for (int b : bundles) {
        if (rates.bundlecharge(b) != "X") continue;
        if (mailCategoryCode == "PAL")
            return {{rates.bundlerate(b), rates.pseudobundle(container)}};
        charges.push_back({rates.bundlerate(b), 1});
    }
    return charges;
}

class RateMethods {
  public:
    RateMethods(const TableLists& tables, const presort::SortResult& sortResult,
                const presort::SortResultIndex& index, std::string mailCategoryCode,
                PeriodicalsCounts& counts);

    // `bundleRateCode`: container prefix "M", "A", "3" or "5" and bundle part
    // "MADC", "ADC", "TD" or "FD" (PAL: by the container alone).
    std::string bundlerate(int bundle) const;
    // `containerRateCode`: "5DSCF" ... "ADNDC" for destination entry, else the
    // level's "MO", "AO", "3O" or "5O" and the mailer's entry facility.
    std::string containerrate(int container) const;
    // "X" a bundle charge applies, "" exempt (in-county), "F" PAL bundle in a
    // full tray. Adds the bundle's zoned pieces to the zone counters again on
    // every call; the in-county counter is put back.
    std::string bundlecharge(int bundle);
    // "X" or "" for a container, with the same effect on the counters.
    std::string containercharge(int container);
    // The number of six-inch stacks (1 to 4) the container's letters make.
    int pseudobundle(int container) const;
    // The bundle charges of a container (bundleChargesOf).
    std::vector<BundleCharge> bundleCharges(int container);

    // `zoneCode` of a destination ZIP (its absolute value): "SCF", "ADC",
    // "1-2", "3" to "8", or "" when the zone chart has none.
    std::string zoneFinder(int zip) const;
    // The zone mix of a bundle's pieces ("IC/SCF/1-2/5"), every zip group for
    // bundle 0, "" when a zone is missing; counts the pieces into the zone
    // counters.
    std::string zonepkg(int bundle);
    // The in-county price cell of a bundle in its container: "5B", "3B", "BB",
    // "5D", "3D", "BS" or "".
    std::string icrate(int container, int bundle) const;
    // `pieces` less the bundle's in-county pieces, which go to the in-county
    // totals by the bundle's in-county cell. `cell` is not used.
    int incountyPackage(int bundle, int pieces, std::string_view cell = {});
    // Pieces bearing the nonbarcoded parcel surcharge.
    int surchargepc() const;

    // Content identifier (3 digits, or none) and processing code of a tray or
    // sack of `level`, and its tag content line.
    std::string cinCode(std::string_view level) const;
    std::string cinVerbage(std::string_view level) const;

    const std::string& mailCategoryCode() const { return mailCategoryCode_; }

  private:
    // The zip groups of a bundle; zonepkg's bundle 0 means every zip group.
    template <class F>
    void forZipGroupsOf(int bundle, F&& f) const;
    template <class F>
    void forZipGroupsWithBundle(int bundle, F&& f) const;
    int containerOf(int bundle) const;
    bool isNewspaper(std::string_view level) const;

    const TableLists& tables_;
    const presort::SortResult& sr_;
    // The caller's index, or one made here when the caller's was not made
    // for this sort result (its row counts differ).
    std::optional<presort::SortResultIndex> ownIndex_;
    const presort::SortResultIndex* callerIndex_;
    const presort::SortResultIndex& index() const { return ownIndex_ ? *ownIndex_ : *callerIndex_; }
    std::string mailCategoryCode_;
    PeriodicalsCounts& counts_;

    const std::string& setting(int table, int line) const;

    // Zones by 3-digit destination prefix, each found once: a zone depends on
    // the prefix and the settings alone, and the settings stay as they are
    // while one set of rate methods prices a statement or a report. Codes:
    // -1 not looked up yet, 0 no zone, 1 SCF, 2 ADC, 3 zones 1-2, 4 to 9
    // zones 3 to 8.
    mutable std::vector<std::int8_t> zoneOfPrefix_;
    int zoneCode(int zip) const;
};

}  // namespace zalvort::prices
