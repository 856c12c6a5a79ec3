/*
 * Tests splitTrays and splitSacks, which divide one oversized container into several. Each case
 * builds the result by hand with oneContainer, runs the split through f.run with a category code,
 * and checks container pieces and types, bundle pieces and the fixture's soundness check.
 */
#include <gtest/gtest.h>

#include "presort_fixture.h"

using namespace zvtest;

namespace {

// One container holding bundles of the given pieces, each of one zip group.
void oneContainer(PresortFixture& f, const std::vector<int>& bundles, const std::string& type) {
    // ZIPs start at 12301 and rise by one per bundle, so all share prefix 123, the container's
    // target and label.
    int total = 0, zip = 12300;
    for (int pieces : bundles) {
        f.addRecords(++zip, pieces);
        // bundleCount is read before addBundle, so each zip group names the bundle added on the
        // next line.
        f.result.addZipGroup(zip, pieces, 0, f.result.bundleCount);
        // Each bundle goes into container 1, the container added after the loop.
        f.result.addBundle(false, pieces, 1, "3DG", "123", "", "3B");
        total += pieces;
    }
    f.result.addContainer(total, "3DG", "123", type, "ALBANY NY 123", "None");
    // The whole total counts as placed, as a finished sort would leave it.
    f.result.placedPieces = total;
}

}  // namespace

TEST(SplitTrays, DividesOverFullTrays) {
    struct Case {
        const char* code;
        std::vector<int> bundles;
        std::vector<int> trays;
        std::vector<std::string> types;
        std::vector<int> bundlesAfter;
    };
    // Example: SAL with 300 and 320 fills a 500 tray with 300 plus 200 cut from the second bundle,
    // leaving 120 in a type 1 tray, so the bundles become 300, 200, 120. SNML keeps 495 and 25
    // whole.
    const std::vector<Case> cases = {
        {"SAL", {500}, {500}, {"2"}, {500}},
        {"SAL", {300, 320}, {500, 120}, {"2", "1"}, {300, 200, 120}},
        {"SNML", {495, 25}, {495, 25}, {"2", "1"}, {495, 25}},
        {"SAL", {300, 900}, {500, 500, 200}, {"2", "2", "1"}, {300, 200, 500, 200}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.mailtype(8, "0");
        oneContainer(f, c.bundles, "2");
        auto run = f.run(c.code);
        splitTrays(run);
        EXPECT_EQ(column(f.result.containerPieces), c.trays) << c.code;
        EXPECT_EQ(std::vector<std::string>(f.result.containerType.begin() + 1,
                                           f.result.containerType.end()),
                  c.types)
            << c.code;
        EXPECT_EQ(column(f.result.bundlePieces), c.bundlesAfter) << c.code;
        f.expectSound();
    }
}

TEST(SplitSacks, SpreadsAContainerOverSacksOfTheAverage) {
    PresortFixture f;
    f.mailtype(3, "2");
    f.mailtype(7, "70");  // maxB 20
    f.mailtype(8, "0");
    // 1,000 pieces; capacity 333, C = 318: n = 4 and avg = 250. A sack takes
    // bundles while it stays below avg + 15, so whole 20-piece bundles give 260.
    std::vector<int> bundles(50, 20);
    oneContainer(f, bundles, "S");
    auto run = f.run("SAF");
    splitSacks(run);
    EXPECT_EQ(column(f.result.containerPieces), (std::vector<int>{260, 260, 260, 220}));
    // Each sack keeps the type and label of the container it was cut from.
    for (int c = 1; c < f.result.containerCount; ++c) {
        EXPECT_EQ(f.result.containerType[c], "S");
        EXPECT_EQ(f.result.containerLabel[c], "ALBANY NY 123");
    }
    f.expectSound();
}

TEST(SplitSacks, SmallContainersAndCapacities) {
    struct Case {
        const char* code;
        const char* weightGiven;
        const char* weight;
        int pieces;
        int sacks;
    };
    const std::vector<Case> cases = {
        // 40 lb and no weight: 333 pieces a sack, C = 318; 3.2 oz: 200, C = 185.
        {"SAF", "0", "3.3", 318, 1},
        {"SAF", "0", "3.3", 319, 2},
        {"SAF", "1", "3.2", 185, 1},
        {"SAF", "1", "3.2", 186, 2},
        // Parcels of 8 oz: minimum Trunc(160 / 8 + 0.9999) = 20; never divided below 40.
        {"SMP", "1", "8", 39, 1},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.mailtype(4, c.weightGiven);
        f.mailtype(5, c.weight);
        f.mailtype(7, "70");
        // One-piece bundles, so bundle size never holds a sack below its limit.
        std::vector<int> bundles(static_cast<std::size_t>(c.pieces), 1);
        oneContainer(f, bundles, "S");
        auto run = f.run(c.code);
        splitSacks(run);
        EXPECT_EQ(f.result.containerCount - 1, c.sacks) << c.code << " " << c.pieces;
        f.expectSound();
    }
}
