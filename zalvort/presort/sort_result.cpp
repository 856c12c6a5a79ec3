/*
 * Row operations on SortResult's parallel columns, where each zip group links to a bundle and each
 * bundle to a container, and pieces must add up along those links. Row 0 of every column is a
 * placeholder. addZipGroup returns the new zipGroupCount as the row index, while addBundle and
 * addContainer return the old count, so bundleCount and containerCount stay one past the last row.
 * The split and insert functions renumber links that point past the rows they add, compactBundles
 * those past the rows it drops, and pieceSumFault and checkSortInvariants check the outcome.
 */
#include "zalvort/presort/sort_result.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

namespace zalvort::presort {

namespace {

template <class V, class T>
void insertAt(V& v, int at, T value) {
    v.insert(v.begin() + at, std::move(value));
}

// Inserts at `at` a copy of row `from` (taken before the insert moves it).
template <class V>
void insertCopyAt(V& v, int at, int from) {
    // The row is copied out first: the insert may reallocate and shifts every row from `at` on, so
    // a reference to v[from] would no longer name that row.
    typename V::value_type copy = v[static_cast<std::size_t>(from)];
    insertAt(v, at, std::move(copy));
}

}  // namespace

int SortResult::addZipGroup(std::int32_t zip, std::int32_t pieces, std::int32_t inCounty,
                            std::int32_t bundle) {
    zipGroupZip.push_back(zip);
    zipGroupPieces.push_back(pieces);
    zipGroupInCounty.push_back(inCounty);
    zipGroupBundle.push_back(bundle);
    return ++zipGroupCount;
}

void SortResult::insertZipGroupRow(int at, std::int32_t zip, std::int32_t pieces,
                                   std::int32_t inCounty, std::int32_t bundle) {
    insertAt(zipGroupZip, at, zip);
    insertAt(zipGroupPieces, at, pieces);
    insertAt(zipGroupInCounty, at, inCounty);
    insertAt(zipGroupBundle, at, bundle);
    ++zipGroupCount;
}

int SortResult::addBundle(bool nonbarcoded, std::int32_t pieces, std::int32_t container,
                          std::string level, std::string target, std::string labelLine,
                          std::string rateCell) {
    bundleNonbarcoded.push_back(nonbarcoded);
    bundlePieces.push_back(pieces);
    bundleContainer.push_back(container);
    bundleLevel.push_back(std::move(level));
    bundleTarget.push_back(std::move(target));
    bundleLabelLine.push_back(std::move(labelLine));
    bundleRateCell.push_back(std::move(rateCell));
    return bundleCount++;
}

int SortResult::addContainer(std::int32_t pieces, std::string level, std::string target,
                             std::string type, std::string label, std::string entry) {
    containerPieces.push_back(pieces);
    containerLevel.push_back(std::move(level));
    containerTarget.push_back(std::move(target));
    containerType.push_back(std::move(type));
    containerLabel.push_back(std::move(label));
    containerEntry.push_back(std::move(entry));
    return containerCount++;
}

BundleSplitKind bundleSplitKind(const std::string& code) {
    // Only SAL, FAL and SML may divide one zip group between two bundles.
    return code == "SAL" || code == "FAL" || code == "SML" ? BundleSplitKind::LetterGroups
                                                           : BundleSplitKind::WholeGroups;
}

void splitZipGroup(SortResult& r, int bundle, int pieces) {
    int b = r.zipGroupCount;
    while (b >= 1 && r.zipGroupBundle[b] != bundle) --b;
    if (b < 1) return;  // callers only split bundles that hold zip groups
    const int pc = r.zipGroupPieces[b];
    const int ic = r.zipGroupInCounty[b];
    const int stays = pc - pieces;
    int movedInCounty = 0;
    int keptInCounty = ic;
    // In-county pieces stay in the old group as far as they fit: 10 pieces with 7 in-county,
    // moving 5, keep 5 in-county and move 2.
    if (stays < ic) {
        movedInCounty = ic - stays;
        keptInCounty = stays;
    }
    r.zipGroupPieces[b] = stays;
    r.zipGroupInCounty[b] = keptInCounty;
    // The new row goes right after the old one with the same ZIP and links to bundle + 1, the row
    // splitBundle inserts.
    r.insertZipGroupRow(b + 1, r.zipGroupZip[b], pieces, movedInCounty, bundle + 1);
}

void splitBundle(SortResult& r, int bundle, int pieces, int container, BundleSplitKind kind) {
    const int at = bundle + 1;
    // The new bundle starts as a copy of `bundle` at the next row, then takes `pieces` and
    // `container`; the old one keeps the rest.
    r.forEachBundleColumn([&](auto& column) { insertCopyAt(column, at, bundle); });
    r.bundlePieces[at] = pieces;
    r.bundleContainer[at] = container;
    ++r.bundleCount;
    r.bundlePieces[bundle] -= pieces;

    // Links past the old bundle shift by one before any group moves, so row `at` starts with no
    // zip groups.
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] > bundle) ++r.zipGroupBundle[z];
    }

    int moved = 0;
    // Groups are taken from the end of the table, and any that fits moves whole. With letter
    // groups, the first too big is divided and the move ends. With whole groups it is passed over,
    // and if still short, the bundle's last group is divided. Example: groups of 12, 10 and 8
    // moving 15: the 8 moves, then the 10 splits into 3 kept and 7 moved under either kind.
    for (int z = r.zipGroupCount; z >= 1 && moved < pieces; --z) {
        if (r.zipGroupBundle[z] != bundle) continue;
        const int zp = r.zipGroupPieces[z];
        if (zp <= pieces - moved) {
            r.zipGroupBundle[z] = at;
            moved += zp;
        } else if (kind == BundleSplitKind::LetterGroups) {
            splitZipGroup(r, bundle, pieces - moved);
            moved = pieces;
        }
    }
    if (moved < pieces) splitZipGroup(r, bundle, pieces - moved);
}

// Does many bundle splits in one pass: chains[b] lists the pieces split off bundle b in turn. The
// tables are rebuilt once instead of one insert and renumbering per split, as splitBundle does.
void splitBundleChains(SortResult& r, const std::vector<std::vector<int>>& chains,
                       BundleSplitKind kind) {
    const int bundles = r.bundleCount;
    std::vector<int> base(static_cast<std::size_t>(bundles), 0);
    int inserted = 0;
    for (int b = 1; b < bundles; ++b) {
        // base[b] is the new row of bundle b: bundles 1, 2 and 3, with one split of bundle 1 and
        // two of bundle 2, move to rows 1, 3 and 6.
        base[static_cast<std::size_t>(b)] = b + inserted;
        if (static_cast<std::size_t>(b) < chains.size())
            inserted += static_cast<int>(chains[static_cast<std::size_t>(b)].size());
    }
    if (inserted == 0) return;
    auto chained = [&](int b) {
        return b >= 1 && b < bundles && static_cast<std::size_t>(b) < chains.size() &&
               !chains[static_cast<std::size_t>(b)].empty();
    };

    // The zip groups of each split bundle, in table order, with the bundle of
    // the chain (0 the bundle itself, k the k-th split off) they end in.
    struct Entry {
        int row;
        std::int32_t pieces, inCounty;
        int link;
    };
    // Entries stay in table order, and a divided group is followed by its moved part, so the
    // rebuild below meets them together.
    std::vector<std::vector<Entry>> family(static_cast<std::size_t>(bundles));
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (chained(r.zipGroupBundle[z]))
            family[static_cast<std::size_t>(r.zipGroupBundle[z])].push_back(
                {z, r.zipGroupPieces[z], r.zipGroupInCounty[z], 0});
    }
    for (int b = 1; b < bundles; ++b) {
        if (!chained(b)) continue;
        auto& f = family[static_cast<std::size_t>(b)];
        int link = 0;
        // link is the part being drawn from: the first split moves groups from link 0 to 1, the
        // next from 1 to 2. So a bundle of 20 with chain 8, 5 ends as parts of 12, 3 and 5.
        for (int moved : chains[static_cast<std::size_t>(b)]) {
            // Divides the last entry still on the current link, in-county pieces staying first as
            // in splitZipGroup.
            auto divide = [&](int need) {
                int at = static_cast<int>(f.size()) - 1;
                while (at >= 0 && f[static_cast<std::size_t>(at)].link != link) --at;
                if (at < 0) return;
                Entry& e = f[static_cast<std::size_t>(at)];
                const std::int32_t stays = e.pieces - need;
                std::int32_t movedInCounty = 0;
                if (stays < e.inCounty) {
                    movedInCounty = e.inCounty - stays;
                    e.inCounty = stays;
                }
                e.pieces = stays;
                const Entry added{e.row, need, movedInCounty, link + 1};
                f.insert(f.begin() + at + 1, added);
            };
            int done = 0;
            for (int k = static_cast<int>(f.size()) - 1; k >= 0 && done < moved; --k) {
                Entry& e = f[static_cast<std::size_t>(k)];
                if (e.link != link) continue;
                if (e.pieces <= moved - done) {
                    e.link = link + 1;
                    done += e.pieces;
                } else if (kind == BundleSplitKind::LetterGroups) {
                    divide(moved - done);
                    done = moved;
                }
            }
            if (done < moved) divide(moved - done);
            ++link;
        }
    }

    SortResult out;
    const std::size_t zipRows = r.zipGroupZip.size() + static_cast<std::size_t>(inserted);
    const std::size_t bundleRows = r.bundlePieces.size() + static_cast<std::size_t>(inserted);
    out.forEachZipGroupColumn([&](auto& column) { column.reserve(zipRows); });
    out.forEachBundleColumn([&](auto& column) { column.reserve(bundleRows); });
    // cursor[b] walks bundle b's entries, which are in row order, so each zip group takes the
    // entries with its row next.
    std::vector<std::size_t> cursor(static_cast<std::size_t>(bundles), 0);
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        const int b = r.zipGroupBundle[z];
        if (chained(b)) {
            auto& f = family[static_cast<std::size_t>(b)];
            auto& c = cursor[static_cast<std::size_t>(b)];
            for (; c < f.size() && f[c].row == z; ++c)
                out.addZipGroup(r.zipGroupZip[z], f[c].pieces, f[c].inCounty,
                                base[static_cast<std::size_t>(b)] + f[c].link);
        } else {
            // Links to 0, -1 or any value outside the old bundle rows are kept unchanged.
            out.addZipGroup(r.zipGroupZip[z], r.zipGroupPieces[z], r.zipGroupInCounty[z],
                            b >= 1 && b < bundles ? base[static_cast<std::size_t>(b)] : b);
        }
    }
    for (int b = 1; b < bundles; ++b) {
        std::vector<int> pieces{r.bundlePieces[b]};
        if (chained(b))
            for (int moved : chains[static_cast<std::size_t>(b)]) {
                pieces.back() -= moved;
                pieces.push_back(moved);
            }
        // Every part but the last copies the bundle's texts; the last moves them, since the old
        // rows are dropped afterwards.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            out.addBundle(r.bundleNonbarcoded[b], pieces[i], r.bundleContainer[b], r.bundleLevel[b],
                          r.bundleTarget[b], r.bundleLabelLine[b], r.bundleRateCell[b]);
        out.addBundle(r.bundleNonbarcoded[b], pieces.back(), r.bundleContainer[b],
                      std::move(r.bundleLevel[b]), std::move(r.bundleTarget[b]),
                      std::move(r.bundleLabelLine[b]), std::move(r.bundleRateCell[b]));
    }
    // Only the zip group and bundle columns and counts are replaced; the containers and the other
    // fields of `r` stay.
    r.zipGroupZip = std::move(out.zipGroupZip);
    r.zipGroupPieces = std::move(out.zipGroupPieces);
    r.zipGroupInCounty = std::move(out.zipGroupInCounty);
    r.zipGroupBundle = std::move(out.zipGroupBundle);
    r.zipGroupCount = out.zipGroupCount;
    r.bundleNonbarcoded = std::move(out.bundleNonbarcoded);
    r.bundlePieces = std::move(out.bundlePieces);
    r.bundleContainer = std::move(out.bundleContainer);
    r.bundleLevel = std::move(out.bundleLevel);
    r.bundleTarget = std::move(out.bundleTarget);
    r.bundleLabelLine = std::move(out.bundleLabelLine);
    r.bundleRateCell = std::move(out.bundleRateCell);
    r.bundleCount = out.bundleCount;
}

void insertContainer(SortResult& r, int container) {
    const int at = container + 1;
    r.forEachContainerColumn([&](auto& column) { insertCopyAt(column, at, container); });
    // The new container starts as a copy of the old one with no pieces and no bundles; bundles of
    // later containers shift by one.
    r.containerPieces[at] = 0;
    ++r.containerCount;
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] > container) ++r.bundleContainer[b];
    }
}

void compactBundles(SortResult& r) {
    if (r.bundleCount <= 1) return;
    // Only bundles in containers remain afterwards, so the accounted pieces become the placed
    // ones.
    r.accountedPieces = r.placedPieces;
    std::vector<int> newIndex(static_cast<std::size_t>(r.bundleCount), 0);
    int w = 1;
    for (int e = 1; e < r.bundleCount; ++e) {
        // Bundles linked to container 0 or below are dropped; kept rows move down in order, so
        // their relative order holds.
        if (r.bundleContainer[e] <= 0) continue;
        if (w < e) {
            r.forEachBundleColumn([&](auto& column) {
                typename std::decay_t<decltype(column)>::value_type row = std::move(column[e]);
                column[w] = std::move(row);
            });
        }
        newIndex[e] = w++;
    }
    // Zip groups of dropped bundles get newIndex 0; links outside 1..bundleCount-1 stay as they
    // were.
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        const int b = r.zipGroupBundle[z];
        if (b >= 1 && b < r.bundleCount) r.zipGroupBundle[z] = newIndex[b];
    }
    const auto keep = static_cast<std::size_t>(w);
    r.forEachBundleColumn([&](auto& column) { column.resize(keep); });
    r.bundleCount = w;
}

std::optional<PieceSumFault> pieceSumFault(const SortResult& r) {
    // Sized at least 1, and every loop below is bounded by both the counts and the column sizes,
    // so columns shorter than their counts are checked only as far as they go.
    const auto bundles = static_cast<std::size_t>(std::max(r.bundleCount, 1));
    const auto containers = static_cast<std::size_t>(std::max(r.containerCount, 1));
    std::vector<long long> bundleSum(bundles, 0), containerSum(containers, 0);
    for (int z = 1; z <= r.zipGroupCount && z < static_cast<int>(r.zipGroupBundle.size()); ++z) {
        const int b = r.zipGroupBundle[z];
        if (b >= 1 && static_cast<std::size_t>(b) < bundles)
            bundleSum[static_cast<std::size_t>(b)] += r.zipGroupPieces[z];
    }
    // It returns at the first bundle whose zip groups sum to other than its pieces; a bundle with
    // no zip groups sums to 0. Container sums are compared only when every bundle matches.
    for (int b = 1; b < r.bundleCount && b < static_cast<int>(r.bundlePieces.size()); ++b) {
        if (bundleSum[static_cast<std::size_t>(b)] != r.bundlePieces[b])
            return PieceSumFault{false, b, r.bundlePieces[b],
                                 bundleSum[static_cast<std::size_t>(b)]};
        const int c = r.bundleContainer[b];
        if (c >= 1 && static_cast<std::size_t>(c) < containers)
            containerSum[static_cast<std::size_t>(c)] += r.bundlePieces[b];
    }
    for (int c = 1; c < r.containerCount && c < static_cast<int>(r.containerPieces.size()); ++c)
        if (containerSum[static_cast<std::size_t>(c)] != r.containerPieces[c])
            return PieceSumFault{true, c, r.containerPieces[c],
                                 containerSum[static_cast<std::size_t>(c)]};
    return std::nullopt;
}

std::string checkSortInvariants(const SortResult& r, int acceptedPieces) {
    // Zip group columns hold zipGroupCount + 1 rows, counting row 0; bundle and container columns
    // hold exactly their counts.
    const auto zips = static_cast<std::size_t>(r.zipGroupCount) + 1;
    const auto bundles = static_cast<std::size_t>(r.bundleCount);
    const auto containers = static_cast<std::size_t>(r.containerCount);
    bool same = true;
    r.forEachZipGroupColumn([&](auto& c) { same = same && c.size() == zips; });
    if (!same) return "zip-group columns disagree with zipGroupCount";
    r.forEachBundleColumn([&](auto& c) { same = same && c.size() == bundles; });
    if (!same) return "bundle columns disagree with bundleCount";
    r.forEachContainerColumn([&](auto& c) { same = same && c.size() == containers; });
    if (!same) return "container columns disagree with containerCount";

    long long grouped = 0;
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        const int b = r.zipGroupBundle[z];
        const std::string row = "zip group " + std::to_string(z);
        // Every zip group needs at least one piece, no more in-county pieces than pieces, and a
        // bundle link from -1 to bundleCount - 1.
        if (r.zipGroupPieces[z] < 1) return row + " holds no pieces";
        if (r.zipGroupInCounty[z] < 0 || r.zipGroupInCounty[z] > r.zipGroupPieces[z])
            return row + " has more in-county pieces than pieces";
        if (b < -1 || b >= r.bundleCount) return row + " names bundle " + std::to_string(b);
        grouped += r.zipGroupPieces[z];
    }
    for (int b = 1; b < r.bundleCount; ++b) {
        const int c = r.bundleContainer[b];
        // A bundle may link to container 0; only negative values or rows past the end fail.
        if (c < 0 || c >= r.containerCount)
            return "bundle " + std::to_string(b) + " names container " + std::to_string(c);
    }
    if (const auto fault = pieceSumFault(r))
        return (fault->container ? "container " : "bundle ") + std::to_string(fault->row) +
               " holds " + std::to_string(fault->pieces) + " pieces but its " +
               (fault->container ? "bundles " : "zip groups ") + std::to_string(fault->rowsHold);
    // placedPieces must equal the containers' total, and the zip groups must hold every accepted
    // piece; an empty text means every rule holds.
    long long placed = 0;
    for (int c = 1; c < r.containerCount; ++c) placed += r.containerPieces[c];
    if (placed != r.placedPieces)
        return "placedPieces is " + std::to_string(r.placedPieces) + " but the containers hold " +
               std::to_string(placed);
    if (grouped != acceptedPieces)
        return "the zip groups hold " + std::to_string(grouped) + " pieces for " +
               std::to_string(acceptedPieces) + " accepted records";
    return "";
}

}  // namespace zalvort::presort
