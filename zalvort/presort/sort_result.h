#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zalvort::presort {

// The presort result: zip groups, bundles and containers (trays and sacks) as
// parallel typed columns indexed from 1, row 0 a dummy row, as the reports,
// statement and write-back number them.
struct SortResult {
    // Zip groups: ZIP (negative for a co-sacked group without ZIP+4), pieces,
    // in-county pieces, bundle (0 none, -1 too small for a bundle).
    std::vector<std::int32_t> zipGroupZip{0}, zipGroupPieces{0}, zipGroupInCounty{0},
        zipGroupBundle{0};
    // Bundles.
    std::vector<bool> bundleNonbarcoded{false};
    std::vector<std::int32_t> bundlePieces{0}, bundleContainer{0};
    std::vector<std::string> bundleLevel{""}, bundleTarget{""}, bundleLabelLine{""},
        bundleRateCell{""};
    // Containers.
    std::vector<std::int32_t> containerPieces{0};
    std::vector<std::string> containerLevel{""}, containerTarget{""}, containerType{""},
        containerLabel{""}, containerEntry{""};

    int zipGroupCount = 0;
    int bundleCount = 1;     // rows + 1: the index the next bundle gets
    int containerCount = 1;  // rows + 1
    int placedPieces = 0;
    // Rejected records plus pieces put into bundles; paces the progress picture.
    int accountedPieces = 0;
    int firstTrayNumber = 0;
    // Pieces that no level built so far places; the road reports them.
    int unplacedPieces = 0;

    void reset() { *this = SortResult(); }

    // Calls `f` with every column of one table, so that an operation on whole
    // rows (insert, move, shrink, size check) is written once for all its columns.
    template <class F>
    void forEachZipGroupColumn(F&& f) {
        zipGroupColumns(*this, f);
    }
    template <class F>
    void forEachZipGroupColumn(F&& f) const {
        zipGroupColumns(*this, f);
    }
    template <class F>
    void forEachBundleColumn(F&& f) {
        bundleColumns(*this, f);
    }
    template <class F>
    void forEachBundleColumn(F&& f) const {
        bundleColumns(*this, f);
    }
    template <class F>
    void forEachContainerColumn(F&& f) {
        containerColumns(*this, f);
    }
    template <class F>
    void forEachContainerColumn(F&& f) const {
        containerColumns(*this, f);
    }

    // Appends a zip-group, bundle or container row; returns its index.
    int addZipGroup(std::int32_t zip, std::int32_t pieces, std::int32_t inCounty,
                    std::int32_t bundle);
    int addBundle(bool nonbarcoded, std::int32_t pieces, std::int32_t container, std::string level,
                  std::string target, std::string labelLine, std::string rateCell);
    int addContainer(std::int32_t pieces, std::string level, std::string target, std::string type,
                     std::string label, std::string entry);
    // Inserts a zip-group row at `at`, moving the rows from `at` on down by one.
    void insertZipGroupRow(int at, std::int32_t zip, std::int32_t pieces, std::int32_t inCounty,
                           std::int32_t bundle);

  private:
    template <class R, class F>
    static void zipGroupColumns(R& r, F& f) {
        f(r.zipGroupZip), f(r.zipGroupPieces), f(r.zipGroupInCounty), f(r.zipGroupBundle);
    }
    template <class R, class F>
    static void bundleColumns(R& r, F& f) {
        f(r.bundleNonbarcoded), f(r.bundlePieces), f(r.bundleContainer), f(r.bundleLevel),
            f(r.bundleTarget), f(r.bundleLabelLine), f(r.bundleRateCell);
    }
    template <class R, class F>
    static void containerColumns(R& r, F& f) {
        f(r.containerPieces), f(r.containerLevel), f(r.containerTarget), f(r.containerType),
            f(r.containerLabel), f(r.containerEntry);
    }
};

// How splitBundle chooses the zip groups that move into the new bundle.
enum class BundleSplitKind {
    // Physical bundles and parcel groups: whole zip groups that fit move, the
    // others are passed over; one zip group is divided at the end if needed.
    WholeGroups,
    // Groups of automation letters (SAL, FAL, SML): whole zip groups move until
    // the first that does not fit, which is divided.
    LetterGroups,
};
BundleSplitKind bundleSplitKind(const std::string& mailCategoryCode);

// Moves `pieces` pieces of the last zip group of `bundle` into a new zip group
// of bundle + 1, directly after it.
void splitZipGroup(SortResult& result, int bundle, int pieces);
// Inserts a bundle at bundle + 1 with `pieces` pieces taken from `bundle` (the
// highest ZIPs, in whole zip groups where possible) in `container`.
void splitBundle(SortResult& result, int bundle, int pieces, int container, BundleSplitKind kind);
// The same as calling splitBundle in turn for every amount of chains[b]: the
// first amount is split off bundle b, each further one off the bundle the split
// before made (in the container of b). Every bundle's chain is applied in one
// pass over the tables, so splitting thousands of bundles stays linear.
void splitBundleChains(SortResult& result, const std::vector<std::vector<int>>& chains,
                       BundleSplitKind kind);
// Inserts an empty copy of `container` behind it.
void insertContainer(SortResult& result, int container);
// Drops the bundles that no container took; their zip groups go back to "0".
void compactBundles(SortResult& result);

// A bundle or container whose piece count is not the sum of the rows it holds.
struct PieceSumFault {
    bool container = false;  // false: a bundle and its zip groups
    int row = 0;
    long long pieces = 0;    // what the row's count says
    long long rowsHold = 0;  // what its zip groups or bundles hold
};
// The first bundle whose pieces are not those of its zip groups, else the
// first container whose pieces are not those of its bundles. Rows that name a
// bundle or container outside the tables count for none.
std::optional<PieceSumFault> pieceSumFault(const SortResult& result);

// The faults of a sort result that every level must leave out: indexes outside
// their tables, counts that disagree with the rows, pieces that do not add up.
// `acceptedPieces` is the number of accepted records of the list. Returns ""
// when the result is sound, else a description of the first fault.
std::string checkSortInvariants(const SortResult& result, int acceptedPieces);

}  // namespace zalvort::presort
