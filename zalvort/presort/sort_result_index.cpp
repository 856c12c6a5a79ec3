/*
 * Counts members per owner, turns the counts into start offsets, then drops each member into its
 * owner's slice, so each owner's rows come out as one contiguous run.
 */
#include "zalvort/presort/sort_result_index.h"

#include <algorithm>

namespace zalvort::presort {

namespace {

// Counting sort of member rows by owner: members stay in ascending row order.
void buildRows(const std::vector<std::int32_t>& ownerOf, int members, int owners,
               std::vector<int>& start, std::vector<int>& rows) {
    // start has owners + 2 slots, and a member whose owner is out of range is left out. Example:
    // owners 2 and members 1..3 owned by 2, 1, 2 give start 0,0,1,3 and rows 2,1,3, so owner 1
    // holds row 2 and owner 2 holds rows 1 and 3.
    start.assign(static_cast<std::size_t>(owners) + 2, 0);
    auto ownerOfRow = [&](int m) -> int {
        if (static_cast<std::size_t>(m) >= ownerOf.size()) return 0;
        const int o = ownerOf[static_cast<std::size_t>(m)];
        return o >= 1 && o <= owners ? o : 0;
    };
    for (int m = 1; m <= members; ++m)
        if (int o = ownerOfRow(m)) ++start[static_cast<std::size_t>(o) + 1];
    for (std::size_t o = 1; o < start.size(); ++o) start[o] += start[o - 1];
    rows.assign(static_cast<std::size_t>(start.back()), 0);
    std::vector<int> next(start.begin(), start.end() - 1);
    for (int m = 1; m <= members; ++m)
        if (int o = ownerOfRow(m))
            rows[static_cast<std::size_t>(next[static_cast<std::size_t>(o)]++)] = m;
}

}  // namespace

SortResultIndex::SortResultIndex(const SortResult& result) {
    // containerCount and bundleCount hold the next free index, so the row counts are one less;
    // zipGroupCount is already a row count.
    const int containers = std::max(0, result.containerCount - 1);
    const int bundles = std::max(0, result.bundleCount - 1);
    buildRows(result.bundleContainer, bundles, containers, bundleStart_, bundleRows_);
    buildRows(result.zipGroupBundle, result.zipGroupCount, bundles, groupStart_, groupRows_);
}

}  // namespace zalvort::presort
