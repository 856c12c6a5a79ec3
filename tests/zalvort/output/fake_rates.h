/*
 * Stands in for the report rate lookups with maps the test fills, so report code can be driven
 * with chosen CIN codes, charges, zones and stacks. A key missing from a map gets a fixed fallback
 * answer. zonepkg counts its calls and adds the pieces set in zonePieces to the zone counters.
 * zoneCount reads those counters, and clearZoneCounters zeroes them.
 */
#pragma once
#include <array>
#include <map>
#include <string>

#include "zalvort/output/report_rates.h"

namespace zvtest {

// Rate methods answering from tables the test fills. Zone mixes and charges
// default to "", zones to "1-2"; zonepkg adds a bundle's pieces as its test
// says (`zonePieces`) to the counters.
struct FakeRates : zalvort::output::ReportRates {
    std::map<std::string, std::string> cin, verbage;
    std::string facility = "CHICAGO IL NDC";
    std::map<int, std::string> zoneMix, bundleCharges, containerCharges, bundleRates,
        containerRates;
    std::map<std::pair<int, int>, std::string> inCountyCells;
    std::map<int, int> stacks;
    std::map<int, std::string> zones;  // by 3-digit prefix
    // What zonepkg(bundle) adds to each counter; bundle 0 adds the sum of all.
    std::map<int, std::array<int, zalvort::output::zoneKinds>> zonePieces;
    std::array<int, zalvort::output::zoneKinds> counters{};
    int zonepkgCalls = 0;

    std::string cinCode(std::string_view level) const override {
        auto it = cin.find(std::string(level));
        // An unset level answers "20101".
        return it == cin.end() ? "20101" : it->second;
    }
    std::string cinVerbage(std::string_view level) const override {
        auto it = verbage.find(std::string(level));
        // An unset level such as "3DG" answers "STD LTR 3DG".
        return it == verbage.end() ? "STD LTR " + std::string(level) : it->second;
    }
    std::string entryFacilityName() const override { return facility; }
    std::string zonepkg(int bundle) override {
        ++zonepkgCalls;
        // Counters accumulate across calls: two zonepkg(5) calls add bundle 5's pieces twice,
        // until clearZoneCounters.
        for (auto& [b, pieces] : zonePieces)
            if (bundle == 0 || b == bundle)
                for (int k = 0; k < zalvort::output::zoneKinds; ++k)
                    counters[static_cast<std::size_t>(k)] += pieces[static_cast<std::size_t>(k)];
        return find(zoneMix, bundle);
    }
    std::string icrate(int container, int bundle) const override {
        auto it = inCountyCells.find({container, bundle});
        return it == inCountyCells.end() ? "" : it->second;
    }
    std::string bundlecharge(int bundle) override { return find(bundleCharges, bundle); }
    std::string containercharge(int container) override {
        return find(containerCharges, container);
    }
    std::string bundlerate(int bundle) const override { return find(bundleRates, bundle); }
    std::string containerrate(int container) const override {
        return find(containerRates, container);
    }
    int pseudobundle(int container) const override {
        auto it = stacks.find(container);
        // A container with no entry counts as one stack.
        return it == stacks.end() ? 1 : it->second;
    }
    std::string zoneFinder(int zip) const override {
        // The sign is dropped and the last two digits cut off, so 60601 and -60601 both look up
        // prefix 606.
        auto it = zones.find((zip < 0 ? -zip : zip) / 100);
        return it == zones.end() ? "1-2" : it->second;
    }
    int zoneCount(zalvort::output::Zone zone) const override {
        return counters[static_cast<std::size_t>(zone)];
    }
    void clearZoneCounters() override { counters = {}; }

  private:
    // Shared fallback: a missing key gives the empty string.
    static std::string find(const std::map<int, std::string>& m, int key) {
        auto it = m.find(key);
        return it == m.end() ? "" : it->second;
    }
};

}  // namespace zvtest
