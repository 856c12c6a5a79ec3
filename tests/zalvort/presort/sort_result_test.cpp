/*
 * Tests the SortResult editing functions: splitting bundles and zip groups, inserting containers,
 * and compacting bundles. Each is checked on small hand-built results, and checkSortInvariants is
 * checked as the judge of consistency. A random test then compares splitBundleChains with the same
 * splits made one splitBundle call at a time. These tests expect bundleCount and containerCount to
 * read one more than the number of rows, and zipGroupCount to equal it.
 */
#include "zalvort/presort/sort_result.h"

#include <gtest/gtest.h>

#include <random>

#include "presort_fixture.h"

using namespace zalvort::presort;
using zvtest::column;

namespace {

// A result whose bundle 1 holds zip groups of the given pieces in ascending ZIP
// order, in container 1, followed by a second bundle (of one 4-piece group).
SortResult oneBundle(const std::vector<int>& groups, int inCounty = 0) {
    // The result holds one zip group per entry in bundle 1, plus a 4-piece group in bundle 2. Both
    // bundles sit in container 1, which holds every piece, so checkSortInvariants accepts the
    // result with the total plus 4 pieces.
    SortResult r;
    int total = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        r.addZipGroup(10000 + static_cast<int>(i), groups[i], inCounty, 1);
        total += groups[i];
    }
    r.addZipGroup(20000, 4, 0, 2);
    r.addBundle(false, total, 1, "3DG", "100", "", "");
    r.addBundle(false, 4, 1, "3DG", "200", "", "");
    r.addContainer(total + 4, "3DG", "100", "S", "LABEL 100", "None");
    r.placedPieces = total + 4;
    return r;
}

}  // namespace

TEST(SplitBundle, MovesTheHighestZipGroupsByCategory) {
    struct Case {
        const char* name;
        BundleSplitKind kind;
        std::vector<int> groups;
        int moved;
        std::vector<int> pieces;   // zip-group pieces afterwards
        std::vector<int> bundles;  // zip-group bundles afterwards
    };
    // In "flats", the groups are {5, 12, 3} and 8 pieces must move. The highest group, 3, moves,
    // leaving 5 to move. The 12 is too big and stays. The 5 then moves, so the new bundle 2 gets
    // groups 1 and 3, and the old bundle 2 becomes bundle 3. In "letters", the 12 is cut into 7,
    // which stays, and 5, which moves, and the moved part becomes a new row right after it.
    const std::vector<Case> cases = {
        // Flats: 3 moves, 12 is passed over, 5 moves: no group divided.
        {"flats", BundleSplitKind::WholeGroups, {5, 12, 3}, 8, {5, 12, 3, 4}, {2, 1, 2, 3}},
        // Automation letters: 3 moves, 12 is divided, 5 stays.
        {"letters", BundleSplitKind::LetterGroups, {5, 12, 3}, 8, {5, 7, 5, 3, 4}, {1, 1, 2, 2, 3}},
        // Nothing fits whole: the highest group is divided at the end.
        {"divide", BundleSplitKind::WholeGroups, {10, 10}, 4, {10, 6, 4, 4}, {1, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SortResult r = oneBundle(c.groups);
        splitBundle(r, 1, c.moved, 1, c.kind);
        EXPECT_EQ(column(r.zipGroupPieces), c.pieces) << c.name;
        EXPECT_EQ(column(r.zipGroupBundle), c.bundles) << c.name;
        EXPECT_EQ(r.bundleCount, 4) << c.name;
        // The new bundle sits right after the split one, holds exactly the moved pieces and takes
        // its target. The old bundle 2 is shifted to row 3.
        EXPECT_EQ(r.bundlePieces[2], c.moved) << c.name;
        EXPECT_EQ(r.bundleTarget[2], "100") << c.name;
        EXPECT_EQ(r.bundleTarget[3], "200") << c.name;
        // 24 is each case's 20 grouped pieces plus the 4-piece second bundle.
        EXPECT_EQ(checkSortInvariants(r, 24), "") << c.name;
    }
}

TEST(SplitBundle, OnTheLastBundleAppendsAndLeavesContainersAlone) {
    SortResult r = oneBundle({6});
    r.addContainer(0, "3DG", "300", "S", "LABEL 300", "None");
    // The lone 4-piece group of bundle 2 cannot move whole into a 3-piece share, so it is cut into
    // 1, which stays, and 3, which moves. The new bundle goes into container 2, as the fourth
    // argument asks.
    splitBundle(r, 2, 3, 2, BundleSplitKind::WholeGroups);
    EXPECT_EQ(r.bundleCount, 4);
    EXPECT_EQ(column(r.bundlePieces), (std::vector<int>{6, 1, 3}));
    EXPECT_EQ(column(r.bundleContainer), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(column(r.zipGroupBundle), (std::vector<int>{1, 2, 3}));
}

TEST(SplitZipGroup, KeepsAsManyInCountyPiecesAsFit) {
    SortResult r;
    r.addZipGroup(501, 20, 15, 1);
    r.addBundle(false, 20, 0, "5DG", "00501", "", "");
    // Keeping 10 of 20 pieces keeps min(15, 10) = 10 in-county pieces. The other 5 go with the new
    // row, which has the same ZIP and is expected in bundle 2.
    splitZipGroup(r, 1, 10);
    EXPECT_EQ(column(r.zipGroupPieces), (std::vector<int>{10, 10}));
    EXPECT_EQ(column(r.zipGroupInCounty), (std::vector<int>{10, 5}));
    EXPECT_EQ(column(r.zipGroupBundle), (std::vector<int>{1, 2}));
    EXPECT_EQ(column(r.zipGroupZip), (std::vector<int>{501, 501}));
    EXPECT_EQ(r.zipGroupCount, 2);
}

TEST(InsertContainer, RenumbersOnlyTheBundlesOfLaterContainers) {
    SortResult r;
    for (int c = 1; c <= 3; ++c) r.addContainer(5, "3DG", std::to_string(c), "2", "L", "None");
    for (int c = 1; c <= 3; ++c) r.addBundle(false, 5, c, "3DG", std::to_string(c), "", "");
    // An empty container goes in after container 1 and copies its target. Bundles owned by
    // containers 2 and 3 move to 3 and 4, and the bundle of container 1 keeps its number.
    insertContainer(r, 1);
    EXPECT_EQ(r.containerCount, 5);
    EXPECT_EQ(column(r.bundleContainer), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(r.containerPieces[2], 0);
    EXPECT_EQ(r.containerTarget[2], "1");
    // Inserting after the last container adds a row at the end, and no bundle owner changes.
    insertContainer(r, 4);  // the last: appended
    EXPECT_EQ(r.containerCount, 6);
    EXPECT_EQ(column(r.bundleContainer), (std::vector<int>{1, 3, 4}));
}

TEST(CompactBundles, DropsUncontainedBundlesAndRenumbersTheRest) {
    SortResult r;
    r.addContainer(0, "5DG", "", "2", "", "None");
    r.addContainer(0, "5DG", "", "2", "", "None");
    r.addContainer(7, "5DG", "", "2", "", "None");
    r.addContainer(0, "5DG", "", "2", "", "None");
    r.addBundle(false, 5, 3, "5DG", "00001", "", "");
    r.addBundle(false, 6, 0, "5DG", "00002", "", "");
    r.addBundle(false, 2, 4, "5DG", "00003", "", "");
    r.containerPieces[3] = 5;
    r.containerPieces[4] = 2;
    r.addZipGroup(1, 5, 0, 1);
    r.addZipGroup(2, 6, 0, 2);
    r.addZipGroup(3, 2, 0, 3);
    r.placedPieces = 7;
    // Bundle 2 has container 0, so it is dropped. Its zip group is left with bundle 0, and bundle
    // 3 becomes bundle 2.
    compactBundles(r);
    EXPECT_EQ(r.bundleCount, 3);
    EXPECT_EQ(column(r.zipGroupBundle), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(column(r.bundleContainer), (std::vector<int>{3, 4}));
    EXPECT_EQ(r.bundleTarget[2], "00003");
    EXPECT_EQ(r.accountedPieces, 7);
    // The 13 accepted pieces are the 7 placed in bundles plus the 6 left loose in a group with
    // bundle 0.
    EXPECT_EQ(checkSortInvariants(r, 13), "");
}

TEST(SortInvariants, NameTheFirstFault) {
    // Groups of 5 and 5 plus the 4-piece bundle make 14 accepted pieces.
    SortResult r = oneBundle({5, 5});
    ASSERT_EQ(checkSortInvariants(r, 14), "");
    struct Case {
        const char* name;
        void (*spoil)(SortResult&);
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"bundle index", [](SortResult& s) { s.zipGroupBundle[1] = 7; }, "names bundle 7"},
        {"container index", [](SortResult& s) { s.bundleContainer[1] = 9; }, "names container 9"},
        {"bundle sum", [](SortResult& s) { s.bundlePieces[1] = 11; }, "but its zip groups 10"},
        {"container sum", [](SortResult& s) { s.containerPieces[1] = 1; }, "but its bundles 14"},
        {"placed", [](SortResult& s) { s.placedPieces = 3; }, "placedPieces is 3"},
        {"count", [](SortResult& s) { s.bundleCount = 5; }, "bundleCount"},
    };
    for (const auto& c : cases) {
        // Each case spoils its own copy, so exactly one invariant is broken each time, and its
        // message must carry the given words.
        SortResult s = r;
        c.spoil(s);
        EXPECT_NE(checkSortInvariants(s, 14).find(c.fault), std::string::npos)
            << c.name << ": " << checkSortInvariants(s, 14);
    }
    // The same valid result, held against 15 accepted pieces instead of 14, must be reported as a
    // mismatch with the accepted count.
    EXPECT_NE(checkSortInvariants(r, 15).find("accepted"), std::string::npos);
}

// The chained split of the bundle split pass against one splitBundle call at a
// time, on random small results.
TEST(SplitBundleChains, GivesWhatSplittingOneByOneGives) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        SortResult r;
        // Each bundle gets its own container, and that container's piece count equals the
        // bundle's.
        const int bundles = 1 + static_cast<int>(random() % 6);
        int accepted = 0;
        for (int b = 1; b <= bundles; ++b) {
            r.addContainer(0, "5DG", "", "S", "", "None");
            const int groups = 1 + static_cast<int>(random() % 4);
            int pieces = 0;
            for (int g = 0; g < groups; ++g) {
                const int p = 1 + static_cast<int>(random() % 40);
                r.addZipGroup(b * 100 + g, p, static_cast<int>(random() % (p + 1)), b);
                pieces += p;
            }
            // About one bundle in four gets an extra 3-piece group whose bundle is 0 or -1. Its
            // pieces count as accepted but not as placed.
            if (random() % 4 == 0) r.addZipGroup(b * 100 + 50, 3, 0, random() % 2 ? 0 : -1);
            r.addBundle(random() % 2, pieces, b, "5DG", std::to_string(b), "", "");
            r.containerPieces[b] = pieces;
            accepted += pieces;
        }
        for (int z = 1; z <= r.zipGroupCount; ++z)
            if (r.zipGroupBundle[z] < 1) accepted += r.zipGroupPieces[z];
        // placedPieces is everything accepted minus the loose groups, which is the pieces held in
        // bundles.
        r.placedPieces = accepted - [&] {
            int loose = 0;
            for (int z = 1; z <= r.zipGroupCount; ++z)
                if (r.zipGroupBundle[z] < 1) loose += r.zipGroupPieces[z];
            return loose;
        }();
        std::vector<std::vector<int>> chains(static_cast<std::size_t>(r.bundleCount));
        // The last bundle row is never split. Each chain is a strictly falling list of moved
        // counts. For example, from d = 10 the first count is 1 to 9, and the next is drawn below
        // that. A chain stops when d reaches 1, or at random one time in three.
        for (int b = 1; b < r.bundleCount; ++b) {
            int d = r.bundlePieces[b];
            while (d > 1 && random() % 3 != 0) {
                const int moved = 1 + static_cast<int>(random() % static_cast<unsigned>(d - 1));
                chains[static_cast<std::size_t>(b)].push_back(moved);
                d = moved;
            }
        }
        for (auto kind : {BundleSplitKind::WholeGroups, BundleSplitKind::LetterGroups}) {
            SortResult one = r, chained = r;
            int inserted = 0;
            // Each split inserts a row after the split one, so later original rows sit inserted
            // places further down. The next split in a chain works on the row just made, which
            // holds the last moved count.
            for (int b = 1; b < r.bundleCount; ++b) {
                int row = b + inserted;
                for (int moved : chains[static_cast<std::size_t>(b)]) {
                    splitBundle(one, row, moved, one.bundleContainer[row], kind);
                    ++inserted;
                    ++row;
                }
            }
            // The chains are indexed by the original bundle rows. Row 0 and the last row stay
            // empty.
            splitBundleChains(chained, chains, kind);
            ASSERT_EQ(chained.zipGroupZip, one.zipGroupZip) << round;
            ASSERT_EQ(chained.zipGroupPieces, one.zipGroupPieces) << round;
            ASSERT_EQ(chained.zipGroupInCounty, one.zipGroupInCounty) << round;
            ASSERT_EQ(chained.zipGroupBundle, one.zipGroupBundle) << round;
            ASSERT_EQ(chained.bundlePieces, one.bundlePieces) << round;
            ASSERT_EQ(chained.bundleContainer, one.bundleContainer) << round;
            ASSERT_EQ(chained.bundleTarget, one.bundleTarget) << round;
            ASSERT_EQ(chained.bundleNonbarcoded, one.bundleNonbarcoded) << round;
            ASSERT_EQ(chained.bundleCount, one.bundleCount) << round;
            ASSERT_EQ(checkSortInvariants(chained, accepted), "") << round;
        }
    }
}
