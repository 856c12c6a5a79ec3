/*
 * Builds the 3-digit level of a presort. Zip groups no earlier level bundled are gathered by a
 * 3-digit key, keys with enough pieces become bundles, and the unplaced bundles of each key are
 * packed into trays or sacks. sortThreeDigit keys by ZIP prefix or scheme and may split bundles to
 * fill SNML trays. sortThreeDigitTrays always keys by scheme and places whole bundles. Both record
 * new containers in a LevelContainerOrder, apply it once to renumber this level's containers by
 * key, then set bundle rate cells.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/text/numbers.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

// labelCodes_ is indexed by container minus first_. The new container goes in front of the first
// stored one whose label code is greater than `code`, so equal codes keep the order they were
// added in.
void LevelContainerOrder::add(int index, std::string labelCode, const std::string& code) {
    labelCodes_.resize(static_cast<std::size_t>(index - first_) + 1);
    labelCodes_[static_cast<std::size_t>(index - first_)] = std::move(labelCode);
    auto at = std::find_if(order_.begin(), order_.end(), [&](int c) {
        return labelCodes_[static_cast<std::size_t>(c - first_)] > code;
    });
    order_.insert(at, index);
}

void LevelContainerOrder::apply(SortResult& r) const {
    // Nothing to do when no container was added or they already stand in index order.
    if (order_.empty()) return;
    bool inOrder = true;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i] != first_ + static_cast<int>(i)) inOrder = false;
    if (inOrder) return;
    // Maps an old container index to its row after sorting; only entries from first_ on are
    // filled.
    std::vector<int> newIndex(static_cast<std::size_t>(r.containerCount), 0);
    for (std::size_t i = 0; i < order_.size(); ++i)
        newIndex[static_cast<std::size_t>(order_[i])] = first_ + static_cast<int>(i);
    auto permute = [&](auto& column) {
        // The copy lets rows be moved out while the column is overwritten; order_[i] names the old
        // row that lands at first_ + i.
        auto old = column;
        for (std::size_t i = 0; i < order_.size(); ++i)
            column[static_cast<std::size_t>(first_) + i] =
                std::move(old[static_cast<std::size_t>(order_[i])]);
    };
    permute(r.containerPieces);
    permute(r.containerLevel);
    permute(r.containerTarget);
    permute(r.containerType);
    permute(r.containerLabel);
    permute(r.containerEntry);
    // Bundles in container 0 or in an earlier level's container (below first_) keep their number.
    for (int b = 1; b < r.bundleCount; ++b) {
        const int c = r.bundleContainer[b];
        if (c >= first_) r.bundleContainer[b] = newIndex[static_cast<std::size_t>(c)];
    }
}

namespace {

// The destination rows of a 3-digit level: pieces gathered per key, in the
// order the keys are first met.
struct KeyGroups {
    std::vector<int> keys;
    std::vector<long long> pieces;
    std::vector<int> bundles;
    std::unordered_map<int, int> rowOfKey;

    int rowFor(int key) {
        // A key met for the first time gets the next row, with zero pieces and no bundle.
        auto [it, added] = rowOfKey.try_emplace(key, static_cast<int>(keys.size()));
        if (added) {
            keys.push_back(key);
            pieces.push_back(0);
            bundles.push_back(0);
        }
        return it->second;
    }
};

int keyNumber(const std::string& text) {
    // 0 is the fallback handed to parseIntOr.
    return static_cast<int>(platform::text::parseIntOr(text, 0));
}

// The key a tray label ends in: the three characters before its first "*", or
// its last three.
int trayLabelKey(const std::string& label) {
    // Example: in "AB 123*CD" the star is at 6, so "123" is read; with the star at 2, only the two
    // characters before it are read.
    auto star = label.find('*');
    if (star != std::string::npos)
        return keyNumber(label.substr(star >= 3 ? star - 3 : 0, std::min<std::size_t>(3, star)));
    return keyNumber(label.size() > 3 ? label.substr(label.size() - 3) : label);
}

// A 3-digit label of tdlist.dat with the prefix after its first print line:
// the tray readers and the tags look for the key there, also in a label of
// two print lines.
std::string threeDigitLabel(const std::string& label, const std::string& prefix) {
    const auto star = label.find('*');
    if (star == std::string::npos) return label + " " + prefix;
    return label.substr(0, star) + " " + prefix + label.substr(star);
}

void gather(PresortRun& run, KeyGroups& groups, const std::vector<int>& keyOfRow) {
    SortResult& r = run.result;
    // Progress is paced against the records earlier levels have not yet accounted for.
    const int usable = run.counters.recordCount - r.accountedPieces;
    long long scanned = 0;
    int nextStep = 1;
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        // Groups marked -1 by an earlier level are gathered again; only a bundle of 1 or more
        // counts as bundled.
        if (r.zipGroupBundle[z] >= 1) continue;
        const int row = groups.rowFor(keyOfRow[static_cast<std::size_t>(z)]);
        groups.pieces[static_cast<std::size_t>(row)] += r.zipGroupPieces[z];
        scanned += r.zipGroupPieces[z];
        // Shows steps 4 down to 0 as scanned pieces pass each fifth of usable. With usable 1000,
        // 200 pieces show step 4 and 1000 show step 0. A jump past several fifths shows each step.
        while (nextStep <= 5 && usable > 0 &&
               scanned * 5 >= static_cast<long long>(usable) * nextStep) {
            run.showStep(5 - nextStep);
            ++nextStep;
        }
    }
}

std::string containerKind(const PresortRun& run) {
    if (run.state.preparationText == "Bundles and Sacks") return "S";
    return run.settings.trayType == "1" ? "E" : "2";
}

}  // namespace

void sortThreeDigit(PresortRun& run) {
    SortResult& r = run.result;
    const std::string& c = run.code();
    const auto& s = run.settings;

    // p is the fewest pieces a key needs for a container and q the fewest for a bundle.
    int p = 125, q = 10;
    bool schemes = false;
    if (c == "SML") {
        p = 110000;
        q = 1;
    } else if (c == "SNML") {
        p = 150;
    } else if (c == "PNAL") {
        p = 24;
        q = 6;
    } else if (run.codeIs({"PNAF", "PAF", "PCOF"})) {
        p = 24;
        q = 6;
        schemes = s.machinability == "0";
    } else {
        // 240 / 1.92 is 125, the default, so only heavier pieces lower the minimum; a weight of 3
        // gives 80.
        if (s.weightEntered() && s.weight >= 1.92) p = truncUp(240 / s.weight);
        schemes = s.machinability == "0";
    }

    showProgressSticker(run.ui, run.state, "3", 0x0000FF00);
    const std::string kind = containerKind(run);
    if (c == "SML") run.state.preparationText = "Trays";
    run.showStep(5);
    // The first container index of this level; LevelContainerOrder reorders only from here on.
    const int firstContainer = r.containerCount;
    int previousKey = 0;

    // Keys of the zip groups not yet bundled.
    std::vector<int> keyOfRow(static_cast<std::size_t>(r.zipGroupCount) + 1, 0);
    // Example: ZIP 12345 gives key 123, and a negative -12345 gives -123, since integer division
    // keeps the sign. A scheme number replaces this key unless the chart gives 0.
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] >= 1) continue;
        const int zip = r.zipGroupZip[z];
        const int absZip = zip < 0 ? -zip : zip;
        int key = 0;
        if (schemes) {
            key = keyNumber(run.threeDigitScheme(std::to_string(absZip / 100)));
            if (zip < 0) key = -key;
        }
        if (key == 0) key = zip / 100;
        keyOfRow[static_cast<std::size_t>(z)] = key;
    }
    KeyGroups groups;
    gather(run, groups, keyOfRow);

    const bool labelled = run.preparationIsBundles();
    for (std::size_t g = 0; g < groups.keys.size(); ++g) {
        // Keys under q pieces get no bundle; their zip groups are marked -1 below.
        if (groups.pieces[g] < q) continue;
        const int key = groups.keys[g];
        const int absKey = key < 0 ? -key : key;
        const std::string target = padNumber(absKey, 3);
        const bool scheme = schemes && run.charts.value(table::tdbndlchrt, absKey) != 0;
        std::string labelLine;
        if (labelled) labelLine = (scheme ? "SCH 3-DIGIT " : "3-DIGIT ") + target;
        // A key below 1, as a negative ZIP gives, makes the bundle nonbarcoded.
        groups.bundles[g] = r.addBundle(key < 1, static_cast<std::int32_t>(groups.pieces[g]), 0,
                                        scheme ? "3DGS" : "3DG", target, labelLine, "");
        r.accountedPieces += static_cast<int>(groups.pieces[g]);
    }
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] >= 1) continue;
        // Every zip group still unbundled was gathered, so its key has a row and at() cannot miss.
        const int row = groups.rowOfKey.at(keyOfRow[static_cast<std::size_t>(z)]);
        const int bundle = groups.bundles[static_cast<std::size_t>(row)];
        r.zipGroupBundle[z] = bundle > 0 ? bundle : -1;
    }

    // Containers. Bundles of one key in bundle order, and the pieces of those
    // still in no container from the bundle under examination on.
    std::map<int, std::vector<int>> bundlesOfKey;
    std::map<int, long long> remaining;
    // Rebuilt after a split, because splitBundle inserts at b + 1 and shifts every later bundle
    // number. Lists stay in ascending order, which the lower_bound below needs.
    auto index = [&] {
        bundlesOfKey.clear();
        for (int b = 1; b < r.bundleCount; ++b)
            if (r.bundleContainer[b] == 0)
                bundlesOfKey[firstThreeAsNumber(r.bundleTarget[b])].push_back(b);
    };
    // remaining[k] only loses the pieces of bundles placed or passed over; pieces split off stay
    // in it, as they are still unplaced.
    index();
    for (const auto& [k, list] : bundlesOfKey)
        for (int b : list) remaining[k] += r.bundlePieces[b];

    const int entrySCF = run.entrySCF();
    LevelContainerOrder order(firstContainer);
    for (int l = 1; l < r.bundleCount; ++l) {
        if (r.bundleContainer[l] != 0) continue;
        const int k = firstThreeAsNumber(r.bundleTarget[l]);
        // The pieces key k still has in no container from bundle l on.
        const long long volume = remaining[k];
        int minimum = p;
        if (c == "SNML") {
            minimum = 150;
            // A further tray of the key just containered needs only the full-tray minimum, scaled
            // by 10.25 / 21 for tray type "0": a minimum of 200 gives trunc(97.6) = 97.
            if (k == previousKey)
                minimum = s.trayType == "0"
                              ? static_cast<int>(std::trunc(s.fullTrayMinimum * 10.25 / 21))
                              : s.fullTrayMinimum;
        }
        // A key below the minimum still gets a container if it has a piece and lies in the entry
        // SCF, except for PAF, PNAF and PCOF; otherwise l is passed over and leaves the pool.
        if (volume < minimum && !(volume >= 1 && !run.codeIs({"PAF", "PNAF", "PCOF"}) &&
                                  run.charts.absValue(table::scfchrt, k) == entrySCF)) {
            remaining[k] -= r.bundlePieces[l];
            continue;
        }
        const int container = r.containerCount;
        int cap = 0;
        if (c == "SNML") {
            cap = s.trayPieces;
            if (s.trayType == "0" && volume <= s.oneFootLimit()) cap = s.oneFootLimit();
        }
        // Only SNML has a cap; for other codes every unplaced bundle of the key from l on goes
        // into this container.
        int fullAt = cap;
        long long placed = 0;
        const auto& list = bundlesOfKey[k];
        bool split = false;
        for (auto it = std::lower_bound(list.begin(), list.end(), l); it != list.end(); ++it) {
            const int b = *it;
            if (r.bundleContainer[b] != 0) continue;
            // The overflow moves to a new, unplaced bundle at b + 1, and the tray closes after b.
            if (c == "SNML" && placed + r.bundlePieces[b] > cap) {
                const long long excess = placed + r.bundlePieces[b] - cap;
                // Example with cap 300: placed 280 and a 25-piece bundle give excess 5, so 10
                // pieces split off and the tray holds 295. An excess of 35 would split off 35,
                // filling it to 300.
                if (excess < 10) {
                    // A bundle of 10 pieces or fewer cannot give 10 away and still
                    // be a bundle: it waits for the next tray.
                    if (r.bundlePieces[b] <= 10) break;
                    splitBundle(r, b, 10, 0, bundleSplitKind(c));
                    fullAt = cap - 10;
                } else {
                    splitBundle(r, b, static_cast<int>(excess), 0, bundleSplitKind(c));
                }
                split = true;
            }
            r.bundleContainer[b] = container;
            placed += r.bundlePieces[b];
            remaining[k] -= r.bundlePieces[b];
            if (c == "SNML" && (split || placed >= fullAt)) break;
        }
        // list refers into bundlesOfKey and is stale after a split; the loop has stopped, so the
        // index is rebuilt before the next l.
        if (split) index();
        // Only an SNML tray whose first bundle could neither fit nor split stays empty.
        if (placed == 0) {
            remaining[k] -= r.bundlePieces[l];
            continue;
        }
        // Remembered so the next tray of the same key gets the lower SNML minimum.
        previousKey = k;
        const std::string target = padNumber(k, 3);
        const std::string label =
            threeDigitLabel(run.charts.label(table::tdchrt, table::tdlist, k), target);
        std::string type = kind;
        if (type == "2" && placed <= s.oneFootLimit()) type = "1";
        r.addContainer(static_cast<std::int32_t>(placed), "3DG", target, type, label,
                       run.entryDiscountCode("3DG", target));
        r.placedPieces += static_cast<int>(placed);
        // trayLabelKey reads back the padded k that threeDigitLabel put in the label, so these
        // containers end up ordered by key.
        order.add(container, LevelContainerOrder::numberCode(trayLabelKey(label)),
                  LevelContainerOrder::numberCode(k));
    }
    order.apply(r);

    for (int b = 1; b < r.bundleCount; ++b) {
        if (!r.bundleRateCell[b].empty()) continue;
        const bool nonbarcoded = r.bundleNonbarcoded[b];
        // These codes take the rate cell from the bundle's own level; the others take it from the
        // pieces of the 3DG container holding the bundle.
        const bool byBundle =
            run.codeIs({"SAF", "PNAL", "PNAF", "PAF", "PCOF"}) || (c == "SCOF" && !nonbarcoded);
        if (byBundle) {
            // Bundles of other levels keep an empty cell here.
            if (r.bundleLevel[b] != "3DG" && r.bundleLevel[b] != "3DGS") continue;
            if (run.codeIs({"PNAL", "PNAF"}))
                r.bundleRateCell[b] = "3D";
            else if (c == "PCOF")
                r.bundleRateCell[b] = nonbarcoded ? "3D" : "3B";
            else
                r.bundleRateCell[b] = "3B";
            continue;
        }
        const int container = r.bundleContainer[b];
        // Bundles in no container or another level's container are skipped; codes other than SML,
        // SNML, SNAF and SCOF get no cell.
        if (container < 1 || r.containerLevel[container] != "3DG") continue;
        const int pieces = r.containerPieces[container];
        if (c == "SML")
            r.bundleRateCell[b] = "AB";
        else if (c == "SNML")
            r.bundleRateCell[b] = pieces < 150 ? "AD" : "3D";
        else if (c == "SNAF" || c == "SCOF")
            r.bundleRateCell[b] = pieces < p ? "AD" : "3D";
    }
    run.showStep(0);
}

void sortThreeDigitTrays(PresortRun& run) {
    SortResult& r = run.result;
    const std::string& c = run.code();
    const auto& s = run.settings;
    // PAL bundles a key from one piece, other codes need 150; every tray needs 150, except under
    // the entry-SCF rule.
    const int minimumGroup = c == "PAL" ? 1 : 150;
    const int minimumTray = 150;

    showProgressSticker(run.ui, run.state, "3", 0x0000FF00);
    // Only tray kinds here; a short "2" tray becomes "1" below.
    const std::string kind = s.trayType == "1" ? "E" : "2";
    run.showStep(5);
    const int entrySCF = run.entrySCF();
    const int firstContainer = r.containerCount;

    std::vector<int> keyOfRow(static_cast<std::size_t>(r.zipGroupCount) + 1, 0);
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] >= 1) continue;
        const int zip = r.zipGroupZip[z];
        const int absZip = zip < 0 ? -zip : zip;
        // Always the scheme number of the ZIP's first three digits, negated for a negative ZIP; no
        // fallback to the ZIP prefix.
        int key = keyNumber(run.threeDigitScheme(std::to_string(absZip / 100)));
        if (zip < 0) key = -key;
        keyOfRow[static_cast<std::size_t>(z)] = key;
    }
    KeyGroups groups;
    gather(run, groups, keyOfRow);

    for (std::size_t g = 0; g < groups.keys.size(); ++g) {
        const int key = groups.keys[g];
        const int absKey = key < 0 ? -key : key;
        const bool origin = run.charts.absValue(table::scfchrt, absKey) == entrySCF;
        // A key in the entry SCF is bundled from its first piece.
        if (groups.pieces[g] < minimumGroup && !(groups.pieces[g] >= 1 && origin)) continue;
        const bool scheme = run.charts.value(table::tdscchrt, absKey) != 0;
        groups.bundles[g] = r.addBundle(false, static_cast<std::int32_t>(groups.pieces[g]), 0,
                                        scheme ? "3DGS" : "3DG", padNumber(absKey, 3), "", "");
        r.accountedPieces += static_cast<int>(groups.pieces[g]);
    }
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] > 0) continue;
        const int row = groups.rowOfKey.at(keyOfRow[static_cast<std::size_t>(z)]);
        const int bundle = groups.bundles[static_cast<std::size_t>(row)];
        r.zipGroupBundle[z] = bundle > 0 ? bundle : -1;
    }

    // Bundles in no tray, by the scheme key of their target's prefix.
    std::unordered_map<int, std::vector<int>> bundlesOfKey;
    // Every unplaced bundle is keyed again from its target's first three characters, so those of
    // earlier levels can join this level's trays.
    std::vector<int> keyOfBundle(static_cast<std::size_t>(r.bundleCount), 0);
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] != 0) continue;
        const int q = keyNumber(run.threeDigitScheme(r.bundleTarget[b].substr(0, 3)));
        keyOfBundle[static_cast<std::size_t>(b)] = q;
        bundlesOfKey[q].push_back(b);
    }
    LevelContainerOrder order(firstContainer);
    std::vector<int> marked;
    // Here k is a bundle and q its key: each unplaced bundle opens a candidate tray of its key's
    // unplaced bundles from k on.
    for (int k = 1; k < r.bundleCount; ++k) {
        if (r.bundleContainer[k] != 0) continue;
        const int q = keyOfBundle[static_cast<std::size_t>(k)];
        const auto& list = bundlesOfKey[q];
        marked.clear();
        long long volume = 0;
        bool anyInOrigin = false;
        for (auto it = std::lower_bound(list.begin(), list.end(), k); it != list.end(); ++it) {
            if (r.bundleContainer[*it] != 0) continue;
            marked.push_back(*it);
            volume += r.bundlePieces[*it];
            if (run.charts.absValue(table::scfchrt, firstThreeAsNumber(r.bundleTarget[*it])) ==
                entrySCF)
                anyInOrigin = true;
        }
        // Bundles that fail stay unplaced and come back in a later k's candidate tray, with less
        // volume.
        if (!(volume >= minimumTray || (volume >= 1 && anyInOrigin))) continue;
        // A destination without a 3-digit label would be labelled from line 0 of
        // the list: its bundles wait for the mixed level instead.
        if (run.charts.value(table::tdscchrt, q) == 0 && run.charts.value(table::tdchrt, q) == 0)
            continue;
        const int container = r.containerCount;
        long long placed = 0;
        for (int b : marked) {
            // A tray of 150 or more takes every marked bundle; a shorter one takes only the
            // bundles of the entry SCF, and anyInOrigin makes sure there is at least one.
            if (volume >= minimumTray ||
                run.charts.absValue(table::scfchrt, firstThreeAsNumber(r.bundleTarget[b])) ==
                    entrySCF) {
                r.bundleContainer[b] = container;
                placed += r.bundlePieces[b];
            }
        }
        std::string level = "3DG", label;
        // A scheme label is used as the chart gives it; a plain 3-digit label gets the padded key
        // inserted.
        if (run.charts.value(table::tdscchrt, q) != 0) {
            level = "3DGS";
            label = run.charts.label(table::tdscchrt, table::tdsclist, q);
        } else {
            label =
                threeDigitLabel(run.charts.label(table::tdchrt, table::tdlist, q), padNumber(q, 3));
        }
        const int labelKey = trayLabelKey(label);
        std::string target;
        // target is the text trayLabelKey reads, so a scheme tray's target comes from its label,
        // not from q.
        if (auto star = label.find('*'); star != std::string::npos)
            target = label.substr(star >= 3 ? star - 3 : 0, std::min<std::size_t>(3, star));
        else
            target = label.size() > 3 ? label.substr(label.size() - 3) : label;
        std::string type = kind;
        if (type == "2" && placed <= s.oneFootLimit()) type = "1";
        r.addContainer(static_cast<std::int32_t>(placed), level, target, type, label,
                       run.entryDiscountCode(level, target));
        r.placedPieces += static_cast<int>(placed);
        // Each container is stored with its label key and placed among the others by q.
        order.add(container, LevelContainerOrder::numberCode(labelKey),
                  LevelContainerOrder::numberCode(q));
    }
    order.apply(r);

    for (int b = 1; b < r.bundleCount; ++b) {
        if (!r.bundleRateCell[b].empty()) continue;
        const int container = r.bundleContainer[b];
        if (container < 1) continue;
        const std::string& level = r.containerLevel[container];
        if (level != "3DG" && level != "3DGS") continue;
        // Only a tray under 150 pieces, which only the entry-SCF rule allows, rates "AB", and
        // never for PAL.
        r.bundleRateCell[b] = (r.containerPieces[container] < 150 && c != "PAL") ? "AB" : "3B";
    }
    run.showStep(0);
}

}  // namespace zalvort::presort
