/*
 * Builds the five-digit level of a presort. The records' ZIPs are counted into 1-based zip-group
 * rows of run.result, where a negative ZIP stands for nonbarcoded pieces and the bundles made from
 * it get the nonbarcoded flag. Rows, or whole five-digit schemes, whose pieces reach the bundle
 * minimum become 5DG or 5DGS bundles; bundles reaching the container minimum get containers of
 * their own, and rate cells are set last. Rows and bundles left without a bundle or container
 * remain for the later passes that test zipGroupBundle and bundleContainer. sortFiveDigit stores
 * state.preparationText before fiveDigitValues reads it.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

// Codes not named here get "Bundles and Sacks".
std::string preparationTextOf(const std::string& c) {
    if (c == "SNML" || c == "PNAL") return "Bundles and Trays";
    if (c == "SML" || c == "SAL" || c == "PAL" || c == "FAL") return "Trays";
    if (c == "SMKP" || c == "SIP" || c == "SMP") return "Groups and Sacks";
    return "Bundles and Sacks";
}

struct FiveDigitValues {
    int p = 125;  // minimum container
    int q = 10;   // minimum bundle
    // Whether zip groups are grouped by five-digit scheme before bundling.
    bool schemes = true;
    // Container type: "S" for sacks, "E" or "2" for trays.
    std::string kind;
};

FiveDigitValues fiveDigitValues(const PresortRun& run) {
    const auto& s = run.settings;
    FiveDigitValues v;
    // p stays 125 for codes not named here, and later steps may still replace it.
    if (run.codeIs({"SML", "SNML"})) {
        v.p = s.fullTrayMinimum;
    } else if (run.codeIs({"SAL", "PAL", "FAL"})) {
        v.p = 150;
    } else if (run.codeIs({"PNAL", "PAF", "PNAF", "PCOF"})) {
        v.p = 24;
    }
    // For these codes, a weight of at least 1.92 replaces the minimum with one taken from 240 /
    // weight. At 1.92 the quotient is exactly 125.
    if (run.codeIs({"SNAF", "SAF", "SCOF"}) && s.weightEntered() && s.weight >= 1.92)
        v.p = truncUp(240 / s.weight);
    if (run.codeIs({"SMKP", "SIP", "SMP"})) v.p = truncUp(160 / s.weight);

    // q is set after p because the tray and package codes reuse p as their bundle minimum.
    if (run.codeIs({"SML"})) {
        v.q = 1;
    } else if (run.codeIs({"SAL", "PAL", "FAL", "SMKP", "SIP", "SMP"})) {
        v.q = v.p;
    } else if (run.codeIs({"PNAL", "PAF", "PNAF", "PCOF"})) {
        v.q = 6;
    } else if (run.codeIs({"SNAF", "SAF", "SCOF"})) {
        // The minimum is 10 when a weight is given and above 5, else 15.
        v.q = (s.weightGiven != "0" && s.weight > 5) ? 10 : 15;
    }

    if (run.codeIs({"SNML", "PNAL"})) {
        v.schemes = false;
    } else if (run.codeIs({"SNAF", "SCOF", "PNAF", "PCOF"})) {
        // These codes use schemes unless machinability is "1".
        v.schemes = s.machinability != "1";
    }
    const std::string& prep = run.state.preparationText;
    // Reads the preparation text that sortFiveDigit stores before calling this. Sacks give "S";
    // trays give "E" when trayType is "1", else "2".
    if (prep == "Bundles and Sacks" || prep == "Groups and Sacks")
        v.kind = "S";
    else
        v.kind = s.trayType == "1" ? "E" : "2";
    return v;
}

// Zip groups in ascending order of the absolute ZIP, a ZIP and its negative in
// the order they first appear.
void buildZipGroups(PresortRun& run, bool showSteps) {
    SortResult& r = run.result;
    // Each slot is ZIP + 100000, so one array covers -100000 to 100000. firstSeen keeps the first
    // record index of each ZIP.
    std::vector<std::int32_t> pieces(200001, 0), inCounty(200001, 0), firstSeen(200001, 0);
    const auto& zips = run.records.zipList;
    // Records are read only up to the smaller of the counted and the stored records.
    const int n = std::min<int>(run.counters.recordCount, static_cast<int>(run.records.records()));
    // Progress is paced against the records not yet accounted for.
    const int usable = run.counters.recordCount - r.accountedPieces;
    int nextStep = 1;
    for (int i = 1; i <= n; ++i) {
        const std::int32_t v = zips[static_cast<std::size_t>(i)];
        // Only accepted ZIPs at or below 99999 are counted.
        if (input::acceptedZip(v) && v <= 99999) {
            const auto slot = static_cast<std::size_t>(v + 100000);
            if (pieces[slot]++ == 0) firstSeen[slot] = i;
            // inCountyList may be shorter than the records, and a missing entry counts as out of
            // county.
            if (static_cast<std::size_t>(i) < run.records.inCountyList.size() &&
                run.records.inCountyList[static_cast<std::size_t>(i)])
                ++inCounty[slot];
        }
        // Shows steps 4 down to 0 as each fifth of usable passes. With usable 100, step 4 shows at
        // record 20, step 3 at 40 and step 0 at 100. The products are taken in long long.
        while (showSteps && nextStep <= 5 && usable > 0 &&
               static_cast<long long>(i) * 5 >= static_cast<long long>(usable) * nextStep) {
            run.showStep(5 - nextStep);
            ++nextStep;
        }
    }
    r.zipGroupCount = 0;
    // Index 0 is a placeholder, so rows start at 1.
    r.zipGroupZip.assign(1, 0);
    r.zipGroupPieces.assign(1, 0);
    r.zipGroupInCounty.assign(1, 0);
    r.zipGroupBundle.assign(1, 0);
    // The negative of 0 shares slot 100000 with 0, so it is not tested separately.
    for (int a = 0; a <= 99999; ++a) {
        const auto pos = static_cast<std::size_t>(a + 100000);
        const auto neg = static_cast<std::size_t>(100000 - a);
        const bool havePos = pieces[pos] > 0, haveNeg = a != 0 && pieces[neg] > 0;
        // A ZIP and its negative are kept in first-seen order. If -12345 is first seen at record 3
        // and 12345 at record 7, the -12345 row comes first; otherwise the positive row does.
        if (havePos && haveNeg && firstSeen[neg] < firstSeen[pos]) {
            r.addZipGroup(-a, pieces[neg], inCounty[neg], 0);
            r.addZipGroup(a, pieces[pos], inCounty[pos], 0);
        } else {
            if (havePos) r.addZipGroup(a, pieces[pos], inCounty[pos], 0);
            if (haveNeg) r.addZipGroup(-a, pieces[neg], inCounty[neg], 0);
        }
    }
}

}  // namespace

void sortFiveDigit(PresortRun& run) {
    SortResult& r = run.result;
    const std::string& c = run.code();
    const auto& s = run.settings;

    run.clearProgress("Building");
    // The sticker text is "3" for SML and "5" otherwise.
    if (c == "SML")
        showProgressSticker(run.ui, run.state, "3", 0x0000FF00);
    else
        showProgressSticker(run.ui, run.state, "5", 0x000000FF);
    run.state.preparationText = preparationTextOf(c);
    run.showStep(5);

    // SML builds its zip groups without progress steps.
    buildZipGroups(run, c != "SML");

    const std::string entry = run.entryKind();
    // SML stops after its zip groups. The package codes stop unless the entry is SCF ("1") or NDC
    // ("2").
    if (c == "SML" || (run.codeIs({"SMKP", "SIP", "SMP"}) && entry != "1" && entry != "2")) return;

    r.placedPieces = 0;
    const FiveDigitValues v = fiveDigitValues(run);
    const bool bundlesLabelled = run.preparationIsBundles();

    // Scheme keys and, per row, the pieces of the rows from it on with its key.
    std::vector<std::string> keys(static_cast<std::size_t>(r.zipGroupCount) + 1);
    std::vector<long long> keyVolume(keys.size(), 0);
    std::unordered_map<std::string, std::vector<int>> rowsOfKey;
    if (v.schemes) {
        for (int z = 1; z <= r.zipGroupCount; ++z) {
            // The key is the last five characters of the ZIP's scheme line. A negative ZIP's key
            // gets a leading "-", so barcoded and nonbarcoded rows of one scheme form separate
            // keys. Rows are pushed in ascending order, which the lower_bound below relies on.
            const std::string& line = run.fiveDigitSchemeOf(r.zipGroupZip[z]);
            if (line.empty()) continue;
            std::string key = line.size() > 5 ? line.substr(line.size() - 5) : line;
            if (r.zipGroupZip[z] < 0) key = "-" + key;
            rowsOfKey[key].push_back(z);
            keys[static_cast<std::size_t>(z)] = std::move(key);
        }
        // Sums run from the last row back. Rows 3, 8 and 12 of one key with 10, 20 and 30 pieces
        // get 60, 50 and 30, which is what a bundle started at that row would take.
        for (auto& [key, rows] : rowsOfKey) {
            long long sum = 0;
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                sum += r.zipGroupPieces[*it];
                keyVolume[static_cast<std::size_t>(*it)] = sum;
            }
        }
    }

    const int e3 = run.entryPrefix();
    // Splitting SNML rows inserts new rows, so j counts original rows, the index of keys and
    // keyVolume, while row = j + inserted is the current row.
    const int originalRows = r.zipGroupCount;
    // Holds one entry per bundle added here, after the index-0 placeholder, and is read by bundle
    // number in the container loop.
    std::vector<int> firstRowOfBundle(1, 0);
    int inserted = 0;
    for (int j = 1; j <= originalRows; ++j) {
        const int row = j + inserted;
        // Rows already taken by an earlier key's bundle are skipped.
        if (r.zipGroupBundle[row] >= 1) continue;
        const std::string key = v.schemes ? keys[static_cast<std::size_t>(j)] : std::string();
        long long volume =
            key.empty() ? r.zipGroupPieces[row] : keyVolume[static_cast<std::size_t>(j)];
        const int zip = r.zipGroupZip[row];
        const std::string zipTarget = padNumber(zip < 0 ? -zip : zip, 5);

        // Package codes bundle only volume whose destination lies in the entry's SCF (entry "1")
        // or in the entry's ASF or NDC area (entry "2"). Any other volume is zeroed and skipped.
        if (run.codeIs({"SMKP", "SIP", "SMP"}) && volume >= v.q) {
            std::string destination = key.empty() ? zipTarget : key;
            // The "-" of a nonbarcoded key is not part of the destination.
            if (!destination.empty() && destination[0] == '-') destination.erase(0, 1);
            const int d3 = firstThreeAsNumber(destination);
            if (entry == "1") {
                if (run.charts.absValue(table::scfchrt, d3) !=
                    run.charts.absValue(table::scfchrt, e3))
                    volume = 0;
            } else if (entry == "2") {
                const int asfE = run.charts.value(table::asfchrt, e3);
                if (asfE > 0) {
                    if (run.charts.value(table::asfchrt, d3) != asfE) volume = 0;
                } else if (run.charts.value(table::asfchrt, d3) > 0 ||
                           run.charts.value(table::ndcchrt, d3) !=
                               run.charts.value(table::ndcchrt, e3)) {
                    volume = 0;
                }
            }
        }
        if (volume < v.q) continue;

        std::string level, target, labelLine;
        // A key "-12345" gives target "12345". Label lines are written only when the preparation
        // uses labelled bundles.
        if (!key.empty()) {
            level = "5DGS";
            target = key.size() > 5 ? key.substr(key.size() - 5) : key;
            if (bundlesLabelled) labelLine = "SCH 5-DIGIT " + target;
        } else {
            level = "5DG";
            target = zipTarget;
            if (bundlesLabelled) labelLine = "5-DIGIT " + target;
        }
        // The nonbarcoded flag is zip < 0.
        int bundle = r.addBundle(zip < 0, static_cast<std::int32_t>(volume), 0, level, target,
                                 labelLine, "");
        firstRowOfBundle.push_back(row);
        r.accountedPieces += static_cast<int>(volume);
        if (!key.empty()) {
            const auto& rows = rowsOfKey[key];
            // The bundle takes this row and every later unbundled row of the same key.
            auto from = std::lower_bound(rows.begin(), rows.end(), j);
            for (auto it = from; it != rows.end(); ++it)
                if (r.zipGroupBundle[*it] == 0) r.zipGroupBundle[*it] = bundle;
        } else {
            r.zipGroupBundle[row] = bundle;
        }

        // SNML rows above trayPieces are split into rows of at most cap pieces, and each remainder
        // of 10 or more gets its own bundle copying this bundle's level, target, label and rate
        // cell. With cap 100 and 250 pieces, this gives bundles of 100, 100 and 50. A remainder
        // under 10 gets no new bundle and ends the loop. In-county pieces above cap move with the
        // remainder.
        if (c == "SNML" && r.zipGroupPieces[row] >= v.q) {
            const int cap = s.trayPieces;
            int current = row;
            while (r.zipGroupPieces[current] > cap && r.zipGroupBundle[current] == bundle) {
                const int extra = r.zipGroupPieces[current] - cap;
                const int ic = r.zipGroupInCounty[current];
                r.insertZipGroupRow(current + 1, r.zipGroupZip[current], extra,
                                    ic > cap ? ic - cap : 0, 0);
                r.zipGroupPieces[current] = cap;
                r.zipGroupInCounty[current] = std::min(ic, cap);
                r.bundlePieces[bundle] = cap;
                ++inserted;
                ++current;
                if (extra >= 10) {
                    bundle = r.addBundle(r.bundleNonbarcoded[bundle], extra, 0,
                                         r.bundleLevel[bundle], r.bundleTarget[bundle],
                                         r.bundleLabelLine[bundle], r.bundleRateCell[bundle]);
                    firstRowOfBundle.push_back(current);
                    r.zipGroupBundle[current] = bundle;
                }
            }
        }
    }

    // Containers.
    std::string previousTarget;
    for (int e = 1; e < r.bundleCount; ++e) {
        int minimum = v.p;
        // SNML needs 150 pieces. A bundle with the previous bundle's target, such as a split
        // remainder, needs fullTrayMinimum instead, or trunc(fullTrayMinimum * 10.25 / 21) when
        // trayType is "0"; 210 gives 102.
        if (c == "SNML") {
            minimum = 150;
            if (r.bundleTarget[e] == previousTarget) {
                minimum = s.trayType != "0"
                              ? s.fullTrayMinimum
                              : static_cast<int>(std::trunc(s.fullTrayMinimum * 10.25 / 21));
            }
        }
        previousTarget = r.bundleTarget[e];
        long long volume = r.bundlePieces[e];
        // PCOF and SCOF put two adjacent bundles with one target into one container, judged by
        // their joint pieces, and the second bundle is then skipped.
        const bool pair = run.codeIs({"PCOF", "SCOF"}) && e + 1 < r.bundleCount &&
                          r.bundleTarget[e + 1] == r.bundleTarget[e];
        if (pair) volume += r.bundlePieces[e + 1];
        if (volume >= minimum) {
            const int container = r.containerCount;
            r.bundleContainer[e] = container;
            if (pair) r.bundleContainer[e + 1] = container;
            std::string label;
            if (r.bundleLevel[e] == "5DGS") {
                const std::string& line = run.fiveDigitScheme(r.bundleTarget[e]);
                // A scheme key that is not itself a ZIP of its scheme would give no
                // label: the scheme line of the bundle's own first ZIP names it.
                const std::string& named =
                    line.empty() ? run.fiveDigitSchemeOf(
                                       r.zipGroupZip[firstRowOfBundle[static_cast<std::size_t>(e)]])
                                 : line;
                // The label is the scheme line from its seventh character on, or empty when the
                // line has six characters or fewer.
                label = named.size() > 6 ? named.substr(6) : std::string();
            } else {
                std::string city = run.cityOfZip(r.bundleTarget[e]);
                // A city starting with two blanks counts as missing.
                if (city.empty() || city.rfind("  ", 0) == 0) city = "<<CITY NOT READ>>";
                label = city + " " + r.bundleTarget[e];
            }
            std::string type = v.kind;
            // A tray type "2" container at or under the one-foot limit becomes type "1".
            if (type == "2" && volume <= s.oneFootLimit()) type = "1";
            // The entry code is asked for before addContainer, with the target's first three
            // digits as the destination.
            const std::string entryCode =
                run.entryDiscountCode(r.bundleLevel[e], r.bundleTarget[e].substr(0, 3));
            r.addContainer(static_cast<std::int32_t>(volume), r.bundleLevel[e], r.bundleTarget[e],
                           type, label, entryCode);
            r.placedPieces += static_cast<int>(volume);
        }
        if (pair) ++e;
    }

    // Rate cells.
    for (int b = 1; b < r.bundleCount; ++b) {
        // Rate cells already set, such as those copied by splitting, are kept.
        if (!r.bundleRateCell[b].empty()) continue;
        const bool nonbarcoded = r.bundleNonbarcoded[b];
        const bool fiveLevel = r.bundleLevel[b] == "5DG" || r.bundleLevel[b] == "5DGS";
        // By-bundle codes rate every five-digit bundle whatever its container; SCOF counts as
        // by-bundle only for barcoded bundles. The other codes rate only bundles placed in a
        // five-digit container.
        const bool byBundle =
            run.codeIs({"SAF", "PNAL", "PAF", "PNAF", "PCOF"}) || (c == "SCOF" && !nonbarcoded);
        if (byBundle) {
            if (!fiveLevel) continue;
            if (run.codeIs({"PNAL", "PNAF"}))
                r.bundleRateCell[b] = "5D";
            else if (c == "PCOF")
                r.bundleRateCell[b] = nonbarcoded ? "5D" : "5B";
            else
                r.bundleRateCell[b] = "5B";
        } else {
            const int container = r.bundleContainer[b];
            if (container < 1) continue;
            const std::string& level = r.containerLevel[container];
            if (level != "5DG" && level != "5DGS") continue;
            // Codes in neither list get no rate cell here.
            if (run.codeIs({"SNML", "SNAF", "SMKP", "SIP", "SMP", "SCOF"}))
                r.bundleRateCell[b] = "5D";
            else if (run.codeIs({"SAL", "FAL", "PAL"}))
                r.bundleRateCell[b] = "5B";
        }
    }
    run.showStep(0);
}

}  // namespace zalvort::presort
