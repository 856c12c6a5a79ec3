/*
 * Divides over-full trays and sacks of a presort result and cuts bundles that pass a size cap.
 * Each bundle names its container by index into parallel per-container vectors, so every container
 * insertion or removal must keep those indices in step. splitSacks first cuts oversized bundles in
 * the containers it will divide, except for parcel codes. It then deals each such container's
 * bundles out over sacks of about equal pieces.
 */
#include <cmath>

#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

bool endsInF(const std::string& code) {
    return !code.empty() && code.back() == 'F';
}

// 6 for PAF, PNAF and PCOF; for SNAF, SAF and SCOF, 10 when a weight is given and over 5, else 15;
// 1 for SMKP, SIP and SMP; 10 for any other code.
int sackMinimumBundle(const PresortRun& run) {
    const auto& s = run.settings;
    if (run.codeIs({"PAF", "PNAF", "PCOF"})) return 6;
    if (run.codeIs({"SNAF", "SAF", "SCOF"}))
        return (s.weightGiven != "0" && s.weight > 5) ? 10 : 15;
    if (run.codeIs({"SMKP", "SIP", "SMP"})) return 1;
    return 10;
}

// Removes container `container`, which holds no bundle.
void removeEmptyContainer(SortResult& r, int container) {
    const auto at = static_cast<std::ptrdiff_t>(container);
    r.containerPieces.erase(r.containerPieces.begin() + at);
    r.containerLevel.erase(r.containerLevel.begin() + at);
    r.containerTarget.erase(r.containerTarget.begin() + at);
    r.containerType.erase(r.containerType.begin() + at);
    r.containerLabel.erase(r.containerLabel.begin() + at);
    r.containerEntry.erase(r.containerEntry.begin() + at);
    --r.containerCount;
    // Bundles in later containers shift down with them, so removing container 3 turns a bundle's
    // container 5 into 4.
    for (int b = 1; b < r.bundleCount; ++b)
        if (r.bundleContainer[b] > container) --r.bundleContainer[b];
}

}  // namespace

// trayPieces over a sixth of 21 when trayType is "0", else of 21.75, truncated: 350 pieces in a
// "0" tray give 350 / 3.5 = 100.
int maximumBundleSize(const PresortRun& run) {
    const auto& s = run.settings;
    const double inches = s.trayType == "0" ? 21.0 : 21.75;
    int maxB = static_cast<int>(std::trunc(s.trayPieces / (inches / 6)));
    // For codes ending in F with weightGiven "1": weight 4 and 100 pieces give 400 > 320, so the
    // cap becomes trunc(320 / 4) = 80.
    if (endsInF(run.code()) && s.weightGiven == "1" && s.weight * maxB > 320)
        maxB = static_cast<int>(std::trunc(320 / s.weight));
    return maxB;
}

int minimumBundleSize(const PresortRun& run, const std::string& bundleLevel) {
    const auto& s = run.settings;
    if (run.codeIs({"SNML", "PNAL"})) return 10;
    if (run.codeIs({"PNAF", "PAF", "PCOF"})) return 6;
    if (s.weightGiven != "0" && s.weight > 5) return 10;
    return bundleLevel == "5DG" ? 15 : 10;
}

// Sizes to split off are collected for all bundles and handed over in one splitBundleChains call
// after the scan. An empty `containers` means every container; otherwise a bundle counts only if
// its container index is inside the vector and marked nonzero.
void splitOversizedBundles(PresortRun& run, const std::vector<char>& containers,
                           int minimumOverride) {
    SortResult& r = run.result;
    const int maxB = maximumBundleSize(run);
    std::vector<std::vector<int>> chains(static_cast<std::size_t>(r.bundleCount));
    for (int b = 1; b < r.bundleCount; ++b) {
        const auto c = static_cast<std::size_t>(r.bundleContainer[b]);
        if (!containers.empty() && (c >= containers.size() || !containers[c])) continue;
        const int minimum =
            minimumOverride > 0 ? minimumOverride : minimumBundleSize(run, r.bundleLevel[b]);
        const int m = std::min(minimum, maxB);
        // The row under examination keeps part of its pieces; the split-off
        // bundle follows it and is examined next.
        int d = r.bundlePieces[b];
        auto& chain = chains[static_cast<std::size_t>(b)];
        // With maxB 100 and m 10, 250 keeps 100 and passes 150, which keeps 100 and passes 50,
        // giving the chain {150, 50}.
        while (d > maxB) {
            int moved;
            // When d - maxB would be under m, only m moves: 105 keeps 95 and passes 10. Below 2m,
            // as when m was clamped to maxB, the row keeps m instead: with maxB and m both 8, d 12
            // keeps 8 and passes 4.
            if (d >= maxB + m)
                moved = d - maxB;
            else if (d - m < m)
                moved = d - m;
            else
                moved = m;
            chain.push_back(moved);
            d = moved;
        }
    }
    splitBundleChains(r, chains, bundleSplitKind(run.code()));
}

// Each over-full tray keeps its bundles in order up to trayPieces and sends the rest to j + 1,
// which the next pass divides again if it is still over.
void splitTrays(PresortRun& run) {
    SortResult& r = run.result;
    const auto& s = run.settings;
    const int cap = s.trayPieces;
    const int m = run.codeIs({"SML", "SAL", "PAL", "FAL"}) ? 1 : run.code() == "PNAL" ? 6 : 10;
    const BundleSplitKind kind = bundleSplitKind(run.code());
    for (int j = 1; j < r.containerCount; ++j) {
        if (r.containerPieces[j] <= cap) continue;
        r.containerPieces[j] = 0;
        bool overflow = false;
        for (int b = 1; b < r.bundleCount; ++b) {
            if (r.bundleContainer[b] != j) continue;
            const int bp = r.bundlePieces[b];
            if (overflow) {
                r.bundleContainer[b] = j + 1;
                r.containerPieces[j + 1] += bp;
                continue;
            }
            // A tray still empty takes its first bundle whatever its size: moving
            // it on would hand the same over-full tray to the next row forever.
            const bool divisible = cap - m >= r.containerPieces[j] && bp >= 2 * m;
            if (r.containerPieces[j] + bp <= cap || (r.containerPieces[j] == 0 && !divisible)) {
                r.containerPieces[j] += bp;
                continue;
            }
            insertContainer(r, j);
            overflow = true;
            if (divisible) {
                // Each side keeps at least m: cap 100, m 10, a tray at 85 and a bundle of 40 give
                // q = min(15, 30) = 15, so the tray reaches 100 and j + 1 starts with 25.
                const int q = std::min(cap - r.containerPieces[j], bp - m);
                splitBundle(r, b, bp - q, 0, kind);
                // The split-off part is bundle b + 1; the ++b below skips it so it is not placed
                // twice.
                r.bundleContainer[b + 1] = j + 1;
                r.containerPieces[j + 1] = bp - q;
                r.containerPieces[j] += q;
                ++b;
            } else {
                r.bundleContainer[b] = j + 1;
                r.containerPieces[j + 1] += bp;
            }
        }
        if (s.trayType == "0" && overflow) {
            if (r.containerPieces[j] <= s.oneFootLimit()) r.containerType[j] = "1";
            if (r.containerPieces[j + 1] <= s.oneFootLimit()) r.containerType[j + 1] = "1";
        }
    }
}

// A weight not entered, or at most 1.92, counts as 1.92: sackPounds 70 gives trunc(1120 / 1.92) =
// 583, or 280 at weight 4.
int sackCapacity(const PresortRun& run) {
    const auto& s = run.settings;
    if (s.weightEntered() && s.weight > 1.92)
        return static_cast<int>(std::trunc(s.sackPounds * 16 / s.weight));
    return static_cast<int>(std::trunc(s.sackPounds * 16 / 1.92));
}

// Later rules override earlier ones. SMKP, SIP and SMP use 160 / weight even with no weight
// entered, and PAF, PNAF and PCOF always get 24.
int minimumSackVolume(const PresortRun& run) {
    const auto& s = run.settings;
    int volume = 125;
    if (s.weightEntered() && s.weight >= 1.92) volume = truncUp(240 / s.weight);
    if (run.codeIs({"SMKP", "SIP", "SMP"})) volume = truncUp(160 / s.weight);
    if (run.codeIs({"PAF", "PNAF", "PCOF"})) volume = 24;
    return volume;
}

void splitSacks(PresortRun& run) {
    SortResult& r = run.result;
    const int mb = sackMinimumBundle(run);
    const int capacity = sackCapacity(run);
    const int C = capacity - mb;
    const int minimumVolume = minimumSackVolume(run);
    const bool parcels = run.codeIs({"SMKP", "SIP", "SMP"});
    const int m = std::min(mb, maximumBundleSize(run));
    const BundleSplitKind kind = bundleSplitKind(run.code());

    auto sacksFor = [&](int pieces) {
        int n = 1;
        // Each stride of C that still reaches C - mb adds a sack. Capacity 583 and mb 15 give C
        // 568; starting from 1200, the values 1200, 632 and 64 are tried, only the first two reach
        // 553, so there are 3 sacks.
        if (pieces >= 2 * minimumVolume && pieces > C) {
            for (long long counted = pieces; counted >= C - mb; counted -= C) ++n;
        }
        return n;
    };
    // The oversized bundles of every container that will be divided are split
    // first, in one pass: a container's split touches only its own bundles, and
    // the sacks made later from it hold no oversized bundle.
    if (!parcels) {
        std::vector<char> divided(static_cast<std::size_t>(r.containerCount), 0);
        for (int s = 1; s < r.containerCount; ++s)
            divided[static_cast<std::size_t>(s)] = sacksFor(r.containerPieces[s]) > 1;
        splitOversizedBundles(run, divided, m);
    }
    for (int s = 1; s < r.containerCount; ++s) {
        const int pieces = r.containerPieces[s];
        const int n = sacksFor(pieces);
        if (n <= 1) continue;
        const int avg = pieces / n;
        r.containerPieces[s] = 0;
        int cur = s - 1;
        bool newSackWanted = true, overflow = false;
        for (int b = 1; b < r.bundleCount; ++b) {
            if (r.bundleContainer[b] != s) continue;
            if (newSackWanted) {
                ++cur;
                insertContainer(r, cur);
                newSackWanted = false;
                overflow = false;
            }
            const int P = r.containerPieces[cur];
            const int D = r.bundlePieces[b];
            if (P + D < avg + mb && !overflow) {
                r.bundleContainer[b] = cur;
                r.containerPieces[cur] += D;
                continue;
            }
            // With avg 400 and mb 15: P 380 and D 50 leave room 20, so the bundle is split and 30
            // go on; P 390 and D 50 leave room 10, under mb, so all 50 go on.
            if (avg - P < mb || overflow) {
                r.bundleContainer[b] = cur + 1;
                r.containerPieces[cur + 1] += D;
            } else {
                splitBundle(r, b, D + P - avg, cur + 1, kind);
                r.bundleContainer[b] = cur;
                r.containerPieces[cur] = avg;
                r.containerPieces[cur + 1] += D + P - avg;
                ++b;
            }
            overflow = true;
            if (r.containerPieces[cur + 1] > avg) newSackWanted = true;
        }
        // A sack opened for a bundle that then fitted the sack before it stays
        // empty; an empty sack would print a tag for nothing.
        for (int t = cur + 1; t > s; --t)
            if (t < r.containerCount && r.containerPieces[t] == 0) removeEmptyContainer(r, t);
    }
}

}  // namespace zalvort::presort
