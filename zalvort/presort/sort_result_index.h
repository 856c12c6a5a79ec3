#pragma once
#include <span>
#include <vector>

#include "zalvort/presort/sort_result.h"

namespace zalvort::presort {

// Which rows belong together in a finished sort result: the bundles of each
// container and the zip groups of each bundle, each in ascending row order.
// The statement, the reports and the write-back walk containers, bundles and
// zip groups through it instead of scanning a whole table per row. Rows that
// point at container or bundle 0 or -1, or past the table, belong to nothing.
// Built once after the sort (or after a saved result is loaded); it does not
// follow later changes of the result.
class SortResultIndex {
  public:
    SortResultIndex() = default;
    explicit SortResultIndex(const SortResult& result);

    std::span<const int> bundlesOfContainer(int container) const {
        return rowsOf(bundleStart_, bundleRows_, container);
    }
    std::span<const int> zipGroupsOfBundle(int bundle) const {
        return rowsOf(groupStart_, groupRows_, bundle);
    }
    int containerRows() const { return static_cast<int>(bundleStart_.size()) - 2; }
    int bundleRows() const { return static_cast<int>(groupStart_.size()) - 2; }

  private:
    static std::span<const int> rowsOf(const std::vector<int>& start, const std::vector<int>& rows,
                                       int owner) {
        if (owner < 1 || owner + 1 >= static_cast<int>(start.size())) return {};
        const auto from = static_cast<std::size_t>(start[static_cast<std::size_t>(owner)]);
        const auto to = static_cast<std::size_t>(start[static_cast<std::size_t>(owner) + 1]);
        return std::span<const int>(rows).subspan(from, to - from);
    }

    // Compressed rows: the members of owner o are rows[start[o] .. start[o + 1]).
    std::vector<int> bundleStart_{0, 0}, bundleRows_;
    std::vector<int> groupStart_{0, 0}, groupRows_;
};

}  // namespace zalvort::presort
