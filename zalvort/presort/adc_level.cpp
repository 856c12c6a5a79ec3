/*
 * Builds the ADC level of a presort on a shared SortResult in three passes. First, zip groups
 * still without a bundle are bundled by ADC label. Next, bundles still without a container go into
 * sacks or trays by label. Last, the bundles' rate cells, targets and label lines are filled in.
 * The mail category code picks the chart; the preparation text and tray type choose sacks or trays
 * and set the minimums. For SNML and PNAL a label can fill several trays, and a bundle that would
 * overflow a tray may be split zip group by zip group, which renumbers every later bundle.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/text/numbers.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

constexpr std::uint32_t kAdcColour = 0x008000FF;  // red 255, green 0, blue 128

}  // namespace

void sortADC(PresortRun& run) {
    SortResult& r = run.result;
    const std::string& c = run.code();
    const auto& s = run.settings;
    // Codes starting with S read adcschrt; all others read adcpchrt.
    const int chart = c[0] == 'S' ? table::adcschrt : table::adcpchrt;
    const bool coSacked = run.codeIs({"SCOF", "PCOF"});
    const std::string& prep = run.state.preparationText;

    run.clearProgress("Building");
    showProgressSticker(run.ui, run.state, "A", kAdcColour);
    run.showStep(5);

    std::string kind;
    // Worked example with weight 2: under "Sacks" the minimum is 160/2 = 80. For SNAF, SAF or SCOF
    // with an entered weight of at least 1.92 it becomes 240/2 = 120. PAF, PNAF and PCOF always
    // use 24. Codes that set no minimum of their own in the container pass keep this one, trays
    // included.
    int sackMinimum = 125;
    if (prep == "Bundles and Sacks" || prep == "Sacks") {
        kind = "S";
        if (prep == "Sacks") sackMinimum = truncUp(160 / s.weight);
        if (run.codeIs({"SNAF", "SAF", "SCOF"}) && s.weightEntered() && s.weight >= 1.92)
            sackMinimum = truncUp(240 / s.weight);
        if (run.codeIs({"PAF", "PNAF", "PCOF"})) sackMinimum = 24;
    } else {
        kind = s.trayType == "1" ? "E" : "2";
    }
    // A key's unbundled pieces must reach this count to become a bundle. A split also uses it to
    // decide whether its rest stays a bundle.
    const int bundleMinimum = run.codeIs({"PNAL", "PNAF", "PAF", "PCOF"}) ? 6 : 10;

    // Bundle pass: pieces per ADC key (negative for pieces without ZIP+4).
    std::vector<int> keys;
    std::unordered_map<int, long long> totals;
    std::vector<int> keyOfRow(static_cast<std::size_t>(r.zipGroupCount) + 1, 0);
    int usable = run.counters.recordCount - r.accountedPieces;
    if (usable == 0) usable = 1;
    int shown = 0;
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] < 1) {
            const int label = run.charts.absValue(chart, zipGroupPrefix(r, z));
            if (label > 0) {
                // Co-sacked codes keep groups with a negative zip under the negated label, so
                // those pieces form a bundle apart from the same ADC's other pieces.
                const int key = coSacked && r.zipGroupZip[z] < 0 ? -label : label;
                keyOfRow[static_cast<std::size_t>(z)] = key;
                if (totals.find(key) == totals.end()) keys.push_back(key);
                totals[key] += r.zipGroupPieces[z];
            }
        }
        // One step is shown each time z passes another fifth of usable. With 100 usable pieces,
        // the steps come at zip groups 20, 40, 60, 80 and 100; steps not reached here are shown at
        // the end.
        while (shown < 5 && static_cast<long long>(shown + 1) * usable <= 5LL * z) {
            ++shown;
            run.showStep(5 - shown);
        }
    }
    struct NewBundle {
        int key;
        std::string code;
    };
    std::vector<NewBundle> made;
    for (int key : keys) {
        if (totals[key] < bundleMinimum) continue;
        const int label = key < 0 ? -key : key;
        made.push_back({key, comparableLabelCode(labelCode(run.tables.value(
                                 table::adclist, static_cast<std::size_t>(label))))});
    }
    std::stable_sort(made.begin(), made.end(),
                     [](const NewBundle& a, const NewBundle& b) { return a.code < b.code; });
    std::unordered_map<int, int> bundleOfKey;
    for (const auto& m : made) {
        const int label = m.key < 0 ? -m.key : m.key;
        // A negative key sets addBundle's flag. The target is the label number, which adcLabelOf
        // parses back and the last loop turns into a word.
        bundleOfKey[m.key] = r.addBundle(m.key < 0, static_cast<std::int32_t>(totals[m.key]), 0,
                                         "ADC", std::to_string(label), "", "");
        r.accountedPieces += static_cast<int>(totals[m.key]);
    }
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] >= 1) continue;
        auto it = bundleOfKey.find(keyOfRow[static_cast<std::size_t>(z)]);
        // Groups with no ADC label, or whose key fell short of bundleMinimum, are left without a
        // bundle.
        r.zipGroupBundle[z] =
            keyOfRow[static_cast<std::size_t>(z)] != 0 && it != bundleOfKey.end() ? it->second : 0;
    }

    // Container pass.
    auto adcLabelOf = [&](int b) {
        // ADC bundles carry their label number in the target until the last loop. Other bundles
        // look the label up from their prefix.
        if (r.bundleLevel[b] == "ADC")
            return static_cast<int>(platform::text::parseIntOr(r.bundleTarget[b], 0));
        return run.charts.absValue(chart, bundlePrefix(r, b));
    };
    std::unordered_map<int, std::vector<int>> bundlesOfLabel;
    std::unordered_map<int, long long> remaining;
    // index rebuilds the lists in ascending bundle order so lower_bound can find the current
    // bundle. It must run again after a split, because the inserted bundle shifts every later
    // bundle number.
    auto index = [&] {
        bundlesOfLabel.clear();
        for (int b = 1; b < r.bundleCount; ++b)
            if (r.bundleContainer[b] < 1) bundlesOfLabel[adcLabelOf(b)].push_back(b);
    };
    index();
    for (const auto& [label, list] : bundlesOfLabel)
        for (int b : list) remaining[label] += r.bundlePieces[b];

    const bool trays = run.codeIs({"SNML", "PNAL"});
    // Worked example: a fullTrayMinimum of 210 gives 2152.5 / 21 = 102.5, truncated to 102.
    const int oneFootMinimum = static_cast<int>(std::trunc(s.fullTrayMinimum * 10.25 / 21));
    std::unordered_set<int> labelsWithContainer;
    LevelContainerOrder order(r.containerCount);
    for (int l = 1; l < r.bundleCount; ++l) {
        if (r.bundleContainer[l] >= 1) continue;
        const int F = adcLabelOf(l);
        // A bundle whose prefix has no ADC would be labelled from line 0 of the
        // list: it waits for the mixed level.
        if (F == 0) continue;
        const long long G = remaining[F];
        long long minimum = sackMinimum;
        long long capacity = std::numeric_limits<long long>::max();
        // PNAL needs 24 pieces. Its capacity is a full tray, or the one-foot limit when the tray
        // type is "0".
        if (c == "PNAL") {
            minimum = 24;
            capacity = s.trayType != "0" ? s.trayPieces : s.oneFootLimit();
        } else if (c == "SNML") {
            capacity = s.trayPieces;
            // For SNML a label's first tray needs 150 pieces. Later trays need the full-tray
            // minimum, or oneFootMinimum for tray type "0".
            minimum = !labelsWithContainer.count(F) ? 150
                      : s.trayType != "0"           ? s.fullTrayMinimum
                                                    : oneFootMinimum;
        }
        // remaining drops by each skipped bundle, so later bundles of the label see only the
        // pieces from themselves onward.
        if (G < minimum) {
            remaining[F] -= r.bundlePieces[l];
            continue;
        }
        // When a full tray's worth is available, the full-tray minimum applies even to a label's
        // first tray.
        if (c == "SNML" && G >= s.fullTrayMinimum) {
            minimum = s.fullTrayMinimum;
            capacity = s.trayPieces;
        }
        // A PNAL label too big for a one-foot tray gets a full tray's capacity instead.
        if (c == "PNAL" && s.trayType == "0" && G > capacity) capacity = s.trayPieces;

        const int container = r.containerCount;
        long long placed = 0;
        bool split = false;
        const auto& list = bundlesOfLabel[F];
        auto from = std::lower_bound(list.begin(), list.end(), l);
        // Sacks, and trays that can hold the label's whole rest, take every remaining bundle.
        // Otherwise bundles go in one by one until the next would pass capacity.
        if (!trays || G <= capacity) {
            for (auto it = from; it != list.end(); ++it) {
                if (r.bundleContainer[*it] >= 1) continue;
                r.bundleContainer[*it] = container;
                placed += r.bundlePieces[*it];
            }
        } else {
            int outside = 0;
            for (auto it = from; it != list.end(); ++it) {
                if (r.bundleContainer[*it] >= 1) continue;
                if (placed + r.bundlePieces[*it] > capacity) {
                    outside = *it;
                    break;
                }
                r.bundleContainer[*it] = container;
                placed += r.bundlePieces[*it];
            }
            // Splitting happens only when the tray is still short of its minimum. A tray that has
            // reached it leaves the outside bundle for the label's next tray.
            if (outside != 0 && placed < minimum) {
                // Fill the tray from the bundle that stayed out, zip group by zip
                // group; its rest becomes a bundle of its own or goes back.
                split = true;
                const int b = outside;
                r.bundleContainer[b] = container;
                std::vector<int> groups;
                for (int z = 1; z <= r.zipGroupCount; ++z)
                    if (r.zipGroupBundle[z] == b) groups.push_back(z);
                long long part = 0;
                std::vector<int> rest;
                for (std::size_t i = 0; i < groups.size(); ++i) {
                    const int z = groups[i];
                    // Worked example: capacity 100, placed 90, minimum 95, bundleMinimum 10,
                    // groups of 8 and 30 pieces. The 8 fits, making placed 98 and part 8. Part is
                    // still below 10, so the 30 is cut to the 2 pieces of room and 28 go to a new
                    // group, leaving placed 100 and part 10.
                    const bool done =
                        (placed >= minimum && part >= bundleMinimum) || placed >= capacity;
                    if (done) {
                        rest.push_back(z);
                        continue;
                    }
                    const long long room = capacity - placed;
                    if (r.zipGroupPieces[z] > room) {
                        const int beyond = r.zipGroupPieces[z] - static_cast<int>(room);
                        const int ic = r.zipGroupInCounty[z];
                        // The new group takes the pieces beyond room and the in-county pieces
                        // beyond room. For example, with 5 in-county pieces and room 2, it gets 3
                        // and the original group keeps 2.
                        r.addZipGroup(r.zipGroupZip[z], beyond,
                                      ic > room ? ic - static_cast<int>(room) : 0, b);
                        r.zipGroupPieces[z] = static_cast<int>(room);
                        r.zipGroupInCounty[z] = std::min<int>(ic, static_cast<int>(room));
                        // The appended group comes up later in this loop, when placed has reached
                        // capacity, so it always lands in rest.
                        groups.push_back(r.zipGroupCount);
                    }
                    placed += r.zipGroupPieces[z];
                    part += r.zipGroupPieces[z];
                }
                long long restPieces = 0;
                for (int z : rest) restPieces += r.zipGroupPieces[z];
                r.bundlePieces[b] = static_cast<std::int32_t>(part);
                if (restPieces >= bundleMinimum) {
                    // A bundle for the rest right after the split one.
                    const int at = b + 1;
                    for (int z = 1; z <= r.zipGroupCount; ++z)
                        if (r.zipGroupBundle[z] >= at) ++r.zipGroupBundle[z];
                    r.bundleNonbarcoded.insert(r.bundleNonbarcoded.begin() + at,
                                               static_cast<bool>(r.bundleNonbarcoded[b]));
                    r.bundlePieces.insert(r.bundlePieces.begin() + at,
                                          static_cast<std::int32_t>(restPieces));
                    r.bundleContainer.insert(r.bundleContainer.begin() + at, 0);
                    r.bundleLevel.insert(r.bundleLevel.begin() + at, r.bundleLevel[b]);
                    r.bundleTarget.insert(r.bundleTarget.begin() + at, r.bundleTarget[b]);
                    r.bundleLabelLine.insert(r.bundleLabelLine.begin() + at, r.bundleLabelLine[b]);
                    r.bundleRateCell.insert(r.bundleRateCell.begin() + at, r.bundleRateCell[b]);
                    ++r.bundleCount;
                    for (int z : rest) r.zipGroupBundle[z] = at;
                } else {
                    // A rest too small for a bundle goes back unbundled. Its pieces leave the
                    // accounted count and the label's remaining.
                    for (int z : rest) r.zipGroupBundle[z] = 0;
                    r.accountedPieces -= static_cast<int>(restPieces);
                    remaining[F] -= restPieces;
                }
            }
        }
        // remaining now holds the label's pieces still outside a container, which a later bundle
        // of the label can start another tray with.
        remaining[F] -= placed;
        if (split) index();

        const std::string& labelText =
            run.tables.value(table::adclist, static_cast<std::size_t>(F));
        const std::string target = labelTargetWord(labelText);
        std::string type = kind;
        if (type == "2" && placed <= s.oneFootLimit()) type = "1";
        r.addContainer(static_cast<std::int32_t>(placed), "ADC", target, type, labelText,
                       run.entryDiscountCode("ADC", target.substr(0, 3)));
        r.placedPieces += static_cast<int>(placed);
        // This set makes the 150-piece first-tray minimum apply only once per label.
        labelsWithContainer.insert(F);
        const std::string code = comparableLabelCode(labelCode(labelText));
        order.add(container, code, code);
    }
    order.apply(r);

    const bool labelled = run.preparationIsBundles();
    for (int b = 1; b < r.bundleCount; ++b) {
        const bool nonbarcoded = r.bundleNonbarcoded[b];
        if (r.bundleRateCell[b].empty()) {
            const bool byBundle =
                run.codeIs({"SAF", "PNAL", "PNAF", "PAF", "PCOF"}) || (c == "SCOF" && !nonbarcoded);
            if (byBundle) {
                if (r.bundleLevel[b] == "ADC") {
                    if (run.codeIs({"PNAL", "PNAF"}))
                        r.bundleRateCell[b] = "AD";
                    else if (c == "PCOF")
                        r.bundleRateCell[b] = nonbarcoded ? "AD" : "AB";
                    else
                        r.bundleRateCell[b] = "AB";
                }
            } else if (run.codeIs({"SNML", "SNAF", "SCOF"}) && r.bundleContainer[b] >= 1 &&
                       r.containerLevel[r.bundleContainer[b]] == "ADC") {
                r.bundleRateCell[b] = "AD";
            }
        }
        if (r.bundleLevel[b] == "ADC") {
            // Only a target that parses as a positive label number is turned into its word;
            // anything else is kept.
            const auto label = platform::text::parseIntOr(r.bundleTarget[b], -1);
            if (label > 0) {
                r.bundleTarget[b] = labelTargetWord(
                    run.tables.value(table::adclist, static_cast<std::size_t>(label)));
            }
            // The label line is filled only when the preparation is bundles; otherwise it is
            // empty.
            r.bundleLabelLine[b] = labelled ? "ALL FOR ADC " + r.bundleTarget[b] : "";
        }
    }
    while (shown < 5) run.showStep(5 - ++shown);
}

}  // namespace zalvort::presort
