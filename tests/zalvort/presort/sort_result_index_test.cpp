/*
 * Builds random SortResults and checks that a SortResultIndex built from each lists, for every
 * container and bundle asked about, exactly the rows a plain scan of the owner columns finds. Rows
 * are numbered from 1. The scan walks rows in ascending order, so the index must also give its
 * rows in ascending order. Results that are empty or never built must give no rows.
 */
#include "zalvort/presort/sort_result_index.h"

#include <gtest/gtest.h>

#include <random>

using namespace zalvort::presort;

namespace {

// Copies the span into a vector so EXPECT_EQ can compare it with, and print it next to, the
// expected vector.
std::vector<int> rows(std::span<const int> s) {
    return std::vector<int>(s.begin(), s.end());
}

}  // namespace

// The index must give what a literal scan of the owner column gives, for
// results of every shape, unowned rows (0, -1, past the table) included.
TEST(SortResultIndex, AgreesWithAScanOfTheOwnerColumns) {
    // The seed is fixed, so a failure reproduces, and the failure message names the round.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SortResult r;
        // Counts of zero are drawn too: 0 to 5 containers, 0 to 11 bundles and 0 to 39 zip groups.
        const int containers = static_cast<int>(random() % 6);
        const int bundles = static_cast<int>(random() % 12);
        const int groups = static_cast<int>(random() % 40);
        for (int c = 0; c < containers; ++c) r.addContainer(1, "3DG", "100", "S", "L", "None");
        // Each owner is drawn from -1 to containers + 1. For example, with 2 containers, random()
        // % 5 minus 1 gives -1, 0, 1, 2 or 3, so -1, 0 and 3 own nothing real.
        for (int b = 0; b < bundles; ++b)
            r.addBundle(false, 1, static_cast<int>(random() % (containers + 3)) - 1, "3DG", "100",
                        "", "3D");
        // Zip group owners are drawn the same way, from -1 to bundles + 1.
        for (int g = 0; g < groups; ++g)
            r.addZipGroup(10000 + g, 1, 0, static_cast<int>(random() % (bundles + 3)) - 1);

        SortResultIndex index(r);
        ASSERT_EQ(index.containerRows(), containers);
        ASSERT_EQ(index.bundleRows(), bundles);
        // Queries also run one row past each end, where the expected list stays empty.
        for (int c = -1; c <= containers + 1; ++c) {
            std::vector<int> expected;
            if (c >= 1 && c <= containers)
                for (int b = 1; b <= bundles; ++b)
                    if (r.bundleContainer[static_cast<std::size_t>(b)] == c) expected.push_back(b);
            EXPECT_EQ(rows(index.bundlesOfContainer(c)), expected)
                << "round " << round << " container " << c;
        }
        for (int b = -1; b <= bundles + 1; ++b) {
            std::vector<int> expected;
            if (b >= 1 && b <= bundles)
                for (int g = 1; g <= groups; ++g)
                    if (r.zipGroupBundle[static_cast<std::size_t>(g)] == b) expected.push_back(g);
            EXPECT_EQ(rows(index.zipGroupsOfBundle(b)), expected)
                << "round " << round << " bundle " << b;
        }
    }
}

TEST(SortResultIndex, AnEmptyResultHasNoRows) {
    SortResultIndex fromEmpty{SortResult{}};
    EXPECT_TRUE(fromEmpty.bundlesOfContainer(1).empty());
    EXPECT_TRUE(fromEmpty.zipGroupsOfBundle(1).empty());
    SortResultIndex unbuilt;
    EXPECT_TRUE(unbuilt.bundlesOfContainer(0).empty());
    EXPECT_EQ(unbuilt.containerRows(), 0);
}
