#pragma once
#include <cstdint>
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
    int firstTrayNumber = 0;

    void reset() { *this = SortResult(); }
};

}  // namespace zalvort::presort
