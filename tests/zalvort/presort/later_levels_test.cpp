/*
 * Tests the sort levels after the 5-digit and 3-digit ones: SCF, ADC, AADC, NDC, origin mixed ADC
 * and mixed. Each test runs one or two level functions alone on a hand-built result over the
 * fixture network. It seeds zip groups, and loose bundles with container 0 where a level takes
 * bundles, then checks the containers and bundles made: labels, targets, rate cells, entry codes,
 * and how pieces were cut between bundles.
 */
#include <gtest/gtest.h>

#include "presort_fixture.h"

using namespace zvtest;

namespace {

// Bundles without a container, one zip group each, as the earlier levels leave them.
void looseBundles(PresortFixture& f, const std::vector<std::pair<int, int>>& zipPieces,
                  const std::string& level = "3DG", const std::string& rateCell = "") {
    // bundleCount is read before each addBundle, so each zip group names its own bundle; container
    // 0 leaves the bundle unplaced.
    for (auto [zip, pieces] : zipPieces) {
        f.addRecords(zip, pieces);
        f.result.addZipGroup(zip, pieces, 0, f.result.bundleCount);
        // 3-digit bundles target the ZIP's first three digits, others all five: 2101 gives 021 or
        // 02101.
        const std::string target = level == "3DG" ? padNumber(zip / 100, 3) : padNumber(zip, 5);
        f.result.addBundle(false, pieces, 0, level, target, "", rateCell);
        f.result.accountedPieces += pieces;
    }
}

}  // namespace

TEST(ScfLevel, PeriodicalFlatsNeed24PiecesExceptForTheEntryScf) {
    struct Case {
        int kingston, albany;
        std::vector<std::string> sacks;
    };
    const std::vector<Case> cases = {
        {23, 0, {}},
        {24, 0, {"SCF KINGSTON NY 125"}},
        {23, 1, {"SCF ALBANY NY 123"}},
        // Made Kingston first, Albany (the entry SCF) second: they end in code order.
        {30, 2, {"SCF ALBANY NY 123", "SCF KINGSTON NY 125"}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.buildNetwork();
        looseBundles(f, {{12501, c.kingston}});
        if (c.albany) looseBundles(f, {{12401, c.albany}});
        auto run = f.run("PAF");
        sortSCF(run);
        std::vector<std::string> sacks(f.result.containerLabel.begin() + 1,
                                       f.result.containerLabel.end());
        EXPECT_EQ(sacks, c.sacks) << c.kingston << "/" << c.albany;
        // With two sacks Albany is container 1 and Kingston 2, so Kingston's bundle, added first,
        // points to 2.
        if (sacks.size() == 2) {
            EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{2, 1}));
        }
        f.expectSound();
    }
}

TEST(ScfLevel, ParcelSacksNeedTenPounds) {
    struct Case {
        const char* weight;
        int minimum;
    };
    // Each minimum is the pieces making ten pounds at that weight in ounces: 160 / 2 = 80, 160 / 3
    // rounded up = 54, 160 / 16 = 10. Each weight is tried one below and at the minimum.
    for (const Case& c : std::vector<Case>{{"2", 80}, {"3", 54}, {"16", 10}}) {
        for (int pieces : {c.minimum - 1, c.minimum}) {
            PresortFixture f;
            f.buildNetwork();
            f.mailtype(5, c.weight);
            f.addRecords(12401, pieces);
            f.addRecords(12501, 200);  // another SCF: an SCF entry serves only its own
            // The zip groups have no bundle, so any bundle checked below is one the SCF level
            // made.
            f.result.addZipGroup(12401, pieces, 0, 0);
            f.result.addZipGroup(12501, 200, 0, 0);
            auto run = f.run("SMKP");
            sortSCF(run);
            const bool sack = pieces >= c.minimum;
            ASSERT_EQ(f.result.containerCount, sack ? 2 : 1) << c.weight << " " << pieces;
            if (sack) {
                EXPECT_EQ(f.result.containerLabel[1], "ALBANY NY 123");
                EXPECT_EQ(f.result.containerEntry[1], "DSCF");
                EXPECT_EQ(f.result.bundleRateCell[1], "SCF");
                EXPECT_EQ(f.result.bundleTarget[1], "123");
            }
            f.expectSound();
        }
    }
}

TEST(AdcLevel, NonautomationLetterTrays) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> bundles;
        const char* trayPieces;
        const char* fullTray;
        std::vector<int> trays;
        std::vector<int> bundlesAfter;
    };
    // With capacity 500 and minimum 300, 149 pieces make no tray and 150 make one; the overflow
    // case shows that a bundle that does not fit is held out, not cut.
    const std::vector<Case> cases = {
        {"149", {{2101, 100}, {2201, 49}}, "500", "300", {}, {100, 49}},
        {"150", {{2101, 100}, {2201, 50}}, "500", "300", {150}, {100, 50}},
        // Capacity 250: two bundles fill the first tray; the third waits for a
        // later tray, which needs the full-tray minimum (200) and is not made.
        {"overflow", {{2101, 100}, {2102, 100}, {2201, 100}}, "250", "200", {200}, {100, 100, 100}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.buildNetwork();
        f.mailtype(7, c.trayPieces);
        f.mailtype(6, c.fullTray);
        looseBundles(f, c.bundles, "5DG");
        auto run = f.run("SNML");
        // The preparation text chooses trays here; the flats tests use sacks.
        run.state.preparationText = "Bundles and Trays";
        sortADC(run);
        EXPECT_EQ(column(f.result.containerPieces), c.trays) << c.name;
        EXPECT_EQ(column(f.result.bundlePieces), c.bundlesAfter) << c.name;
        if (!c.trays.empty()) {
            EXPECT_EQ(f.result.containerLabel[1], "ADC BOSTON MA 021");
            EXPECT_EQ(f.result.containerTarget[1], "021");
            EXPECT_EQ(f.result.bundleRateCell[1], "AD");
        }
        f.expectSound();
    }
}

TEST(AdcLevel, AnUnderfilledTrayIsFilledFromTheBundleThatStayedOut) {
    PresortFixture f;
    f.buildNetwork();
    f.mailtype(7, "250");
    f.mailtype(6, "240");
    // 120 fit; the 200-piece bundle of two zip groups (90 + 110) does not; the
    // tray stays under 240, so 90 and 40 of the 110 join it; the 70 left form a
    // bundle of their own right after it.
    looseBundles(f, {{2101, 120}}, "5DG");
    f.addRecords(2201, 90);
    f.addRecords(2202, 110);
    f.result.addZipGroup(2201, 90, 0, 2);
    f.result.addZipGroup(2202, 110, 0, 2);
    // Both groups name bundle 2, this 200-piece bundle, added after looseBundles made bundle 1.
    f.result.addBundle(false, 200, 0, "3DG", "022", "", "");
    auto run = f.run("SNML");
    run.state.preparationText = "Bundles and Trays";
    sortADC(run);
    EXPECT_EQ(column(f.result.containerPieces), (std::vector<int>{250}));
    EXPECT_EQ(column(f.result.bundlePieces), (std::vector<int>{120, 130, 70}));
    EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{1, 1, 0}));
    // The 110 group is cut into 40 in bundle 2 and 70 in new bundle 3, making four zip groups.
    EXPECT_EQ(column(f.result.zipGroupPieces), (std::vector<int>{120, 90, 40, 70}));
    EXPECT_EQ(column(f.result.zipGroupBundle), (std::vector<int>{1, 2, 2, 3}));
    f.expectSound();
}

TEST(AdcLevel, CoSackedFlatsKeepTheirPiecesWithoutZipPlus4Apart) {
    PresortFixture f;
    f.buildNetwork();
    f.addRecords(2101, 70);
    f.addRecords(-2102, 60);
    f.result.addZipGroup(2101, 70, 0, 0);
    f.result.addZipGroup(-2102, 60, 0, 0);
    auto run = f.run("SCOF");
    run.state.preparationText = "Bundles and Sacks";
    sortADC(run);
    // The ZIP+4 group and the negative-ZIP group end in separate bundles, AB and a nonbarcoded AD,
    // within one sack.
    ASSERT_EQ(f.result.bundleCount, 3);
    ASSERT_EQ(f.result.containerCount, 2);
    EXPECT_EQ(f.result.bundleRateCell[1], "AB");
    EXPECT_EQ(f.result.bundleRateCell[2], "AD");
    EXPECT_TRUE(f.result.bundleNonbarcoded[2]);
    EXPECT_EQ(f.result.bundleTarget[1], "021");
    EXPECT_EQ(f.result.bundleLabelLine[1], "ALL FOR ADC 021");
    f.expectSound();
}

TEST(AadcLevels, GroupsAndTraysByTheCategoryChart) {
    struct Case {
        const char* code;
        int pieces;
        int trays;
    };
    // 150 pieces is where a tray first appears, for both classes.
    for (const Case& c : std::vector<Case>{{"SAL", 149, 0}, {"SAL", 150, 1}, {"FAL", 150, 1}}) {
        PresortFixture f;
        f.buildNetwork();
        // First-Class reads its own chart: the Standard one has no AADC for 021.
        if (std::string(c.code) == "FAL") f.chart(table::aadschrt, 21, 0);
        f.addRecords(2101, c.pieces);
        f.result.addZipGroup(2101, c.pieces, 0, 0);
        auto run = f.run(c.code);
        groupAADC(run);
        sortAADC(run);
        EXPECT_EQ(f.result.containerCount - 1, c.trays) << c.code << " " << c.pieces;
        EXPECT_EQ(f.result.bundleCount - 1, c.trays) << c.code << " " << c.pieces;
        if (c.trays) {
            EXPECT_EQ(f.result.containerLabel[1], "AADC BOSTON MA 021");
            EXPECT_EQ(f.result.containerType[1], "E");
            EXPECT_EQ(f.result.bundleRateCell[1], "AB");
            EXPECT_EQ(f.result.bundleTarget[1], "021");
        } else {
            // With no tray made, the zip group stays without a bundle.
            EXPECT_EQ(f.result.zipGroupBundle[1], 0);
        }
        f.expectSound();
    }
}

TEST(AadcLevels, PeriodicalBundlesOfOneAadcShareATray) {
    PresortFixture f;
    f.buildNetwork();
    f.mailtype(8, "0");
    // Two 3-digit groups of the Albany AADC: keyed by their AADC, not by their
    // prefixes, they make one tray together.
    looseBundles(f, {{12401, 100}, {12501, 60}});
    auto run = f.run("PAL");
    sortAADC(run);
    ASSERT_EQ(f.result.containerCount, 2);
    EXPECT_EQ(f.result.containerPieces[1], 160);
    EXPECT_EQ(f.result.containerType[1], "1");  // 160 <= Trunc(500 × 10.25 / 21)
    EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{1, 1}));
    f.expectSound();
}

TEST(NdcLevels, EntryNdcSackAndMixedNdcSack) {
    for (int pieces : {19, 20}) {
        PresortFixture f;
        f.buildNetwork();
        f.mailer(4, "2");
        // At 8 oz, 20 pieces make ten pounds, so 19 miss the entry NDC sack and fall to the mixed
        // NDC sack.
        f.mailtype(5, "8");
        f.chart(table::ndcchrt, 21, 2);  // Boston in another NDC
        f.addRecords(12401, pieces);
        // Boston's 5 pieces are sacked by neither level, since the container count stays 2.
        f.addRecords(2101, 5);
        f.result.addZipGroup(2101, 5, 0, 0);
        f.result.addZipGroup(12401, pieces, 0, 0);
        auto run = f.run("SMP");
        sortNDC(run);
        sortMixedNDC(run);
        if (pieces == 20) {
            ASSERT_EQ(f.result.containerCount, 2);
            EXPECT_EQ(f.result.containerEntry[1], "DNDC");
            EXPECT_EQ(f.result.bundleRateCell[1], "NDC");
            EXPECT_EQ(f.result.containerPieces[1], 20);
        } else {
            ASSERT_EQ(f.result.containerCount, 2);
            EXPECT_EQ(f.result.containerEntry[1], "None");
            EXPECT_EQ(f.result.bundleRateCell[1], "MNDC");
            EXPECT_EQ(f.result.containerPieces[1], 19);
        }
        // Group 1 is Boston's, added first, and stays unbundled.
        EXPECT_EQ(f.result.zipGroupBundle[1], 0);
        EXPECT_EQ(f.result.containerLabel[1], "NDC ALBANY NY 123");
        EXPECT_EQ(f.result.containerTarget[1], "123");
        f.expectSound();
    }
}

TEST(OriginMixedAdc, CoSackedPiecesFormTwoBundlesInOneSack) {
    PresortFixture f;
    f.buildNetwork();
    // Destinations for the first OMX label: 021 is listed and 330 is not.
    f.tables.setValue(table::omxdchrt, 1, "006-009, 010, 021");
    f.addRecords(2101, 1);
    f.addRecords(-2102, 2);
    f.addRecords(801, 3);
    f.addRecords(33001, 4);  // not a destination
    for (int zip : {801, 2101, -2102, 33001})
        f.result.addZipGroup(zip, zip == 801 ? 3 : zip == 2101 ? 1 : zip == -2102 ? 2 : 4, 0, 0);
    f.chart(table::tdchrt, 8, 1);
    auto run = f.run("PCOF");
    sortOriginMixedADC(run);
    ASSERT_EQ(f.result.bundleCount, 3);
    // The barcoded 801 and 2101 pieces (3 + 1) form one MB bundle and the 2 without ZIP+4 an MD
    // bundle; their 6 pieces share one sack, and Miami's group, index 4, is left out.
    EXPECT_EQ(f.result.bundleRateCell[1], "MB");
    EXPECT_FALSE(f.result.bundleNonbarcoded[1]);
    EXPECT_EQ(f.result.bundlePieces[1], 4);
    EXPECT_EQ(f.result.bundleRateCell[2], "MD");
    EXPECT_TRUE(f.result.bundleNonbarcoded[2]);
    EXPECT_EQ(f.result.bundleLabelLine[2], "ORIGIN MIXED ADC 123");
    ASSERT_EQ(f.result.containerCount, 2);
    EXPECT_EQ(f.result.containerPieces[1], 6);
    EXPECT_EQ(f.result.containerLabel[1], "OMX ALBANY NY 123");
    EXPECT_EQ(f.result.zipGroupBundle[4], 0);
    f.expectSound();
}

TEST(MixedLevel, NothingLeftMakesNothingAndTraysFollowTheirKind) {
    {
        PresortFixture f;
        f.buildNetwork();
        auto run = f.run("SNML");
        sortMixed(run);
        EXPECT_EQ(f.result.bundleCount, 1);
        EXPECT_EQ(f.result.containerCount, 1);
    }
    struct Case {
        const char* trayType;
        int pieces;
        const char* type;
    };
    for (const Case& c : std::vector<Case>{{"1", 300, "E"}, {"0", 244, "1"}, {"0", 245, "2"}}) {
        PresortFixture f;
        f.buildNetwork();
        f.mailtype(8, c.trayType);
        f.addRecords(33001, c.pieces);
        f.result.addZipGroup(33001, c.pieces, 0, -1);
        auto run = f.run("SNML");
        sortMixed(run);
        ASSERT_EQ(f.result.containerCount, 2);
        EXPECT_EQ(f.result.containerType[1], c.type) << c.trayType << " " << c.pieces;
        EXPECT_EQ(f.result.containerLabel[1], "MXD ALBANY NY 123");
        EXPECT_EQ(f.result.bundleTarget[1], "123");
        EXPECT_EQ(f.result.bundleLabelLine[1], "MIXED ADC 123");
        EXPECT_EQ(f.result.bundleRateCell[1], "MD");
        f.expectSound();
    }
}

TEST(AdcLevel, FlatsSackMinimumFollowsTheEnteredWeight) {
    struct Case {
        const char* weightGiven;
        const char* weight;
        int pieces;
        int sacks;
    };
    // The sack threshold is 125 pieces with no weight given and 120 with 2 oz entered.
    const std::vector<Case> cases = {
        {"0", "1.5", 124, 0}, {"0", "1.5", 125, 1}, {"1", "2", 119, 0}, {"1", "2", 120, 1}};
    for (const auto& c : cases) {
        PresortFixture f;
        f.buildNetwork();
        f.mailtype(4, c.weightGiven);
        f.mailtype(5, c.weight);
        looseBundles(f, {{2101, c.pieces}}, "5DG");
        auto run = f.run("SAF");
        run.state.preparationText = "Bundles and Sacks";
        sortADC(run);
        EXPECT_EQ(f.result.containerCount - 1, c.sacks) << c.weight << " " << c.pieces;
        f.expectSound();
    }
}

TEST(AadcLevels, TraysStandInAscendingOrderOfTheirCodes) {
    PresortFixture f;
    f.buildNetwork();
    // Miami's bundles come first, Boston's second; the trays end Boston, Miami.
    looseBundles(f, {{33001, 150}, {2101, 150}});
    auto run = f.run("PAL");
    sortAADC(run);
    ASSERT_EQ(f.result.containerCount, 3);
    EXPECT_EQ(f.result.containerTarget[1], "021");
    EXPECT_EQ(f.result.containerTarget[2], "330");
    // Miami's bundle goes in tray 2 and Boston's in tray 1: code order wins over the order the
    // bundles came in.
    EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{2, 1}));
    f.expectSound();
}

TEST(NdcLevels, AnAsfEntryMakesAnAsfSackOfItsOwnArea) {
    PresortFixture f;
    f.buildNetwork();
    f.mailer(4, "2");
    f.mailtype(5, "16");  // 10 pieces make ten pounds
    // f.label returns the index that the chart rows below store for each ASF.
    const int albanyAsf = f.label(table::asflist, "ASF ALBANY NY 123");
    const int otherAsf = f.label(table::asflist, "ASF KINGSTON NY 125");
    f.chart(table::asfchrt, 123, albanyAsf);
    f.chart(table::asfchrt, 124, albanyAsf);
    f.chart(table::asfchrt, 125, otherAsf);
    for (int zip : {12401, 12501}) {
        f.addRecords(zip, 12);
        f.result.addZipGroup(zip, 12, 0, 0);
    }
    auto run = f.run("SMP");
    sortNDC(run);
    ASSERT_EQ(f.result.containerCount, 2);
    EXPECT_EQ(f.result.containerLevel[1], "ASF");
    EXPECT_EQ(f.result.containerLabel[1], "ASF ALBANY NY 123");
    EXPECT_EQ(f.result.containerPieces[1], 12);
    // Albany's group joins the ASF bundle; Kingston's, in another ASF, stays unbundled.
    EXPECT_EQ(column(f.result.zipGroupBundle), (std::vector<int>{1, 0}));
    f.expectSound();
}

// An OMX label added to the list after the destinations file was made has no
// line there: no destinations, as an empty line, and no fault.
TEST(OriginMixedAdc, ALabelWithoutADestinationLineMakesNothing) {
    PresortFixture f;
    f.buildNetwork();
    f.chart(table::omxechrt, 123, f.label(table::omxelist, "OMX NEW NY 123"));
    // The new label gets an omxechrt row, but omxdchrt keeps its two lines, so the label has no
    // destination line.
    ASSERT_EQ(f.tables.list(table::omxdchrt).count(), 2u);
    looseBundles(f, {{2101, 5}});
    auto run = f.run("PAF");
    checkEntryLabels(run);
    sortOriginMixedADC(run);
    EXPECT_EQ(f.result.bundleCount, 2);
    EXPECT_EQ(f.result.containerCount, 1);
    f.expectSound();
}

TEST(OriginMixedAdc, AnEmptyDestinationTextMakesNothing) {
    PresortFixture f;
    f.buildNetwork();
    f.tables.setValue(table::omxdchrt, 1, "");
    looseBundles(f, {{2101, 5}});
    auto run = f.run("PAF");
    sortOriginMixedADC(run);
    // Only the one loose bundle remains, so the level made nothing.
    EXPECT_EQ(f.result.bundleCount, 2);
    EXPECT_EQ(f.result.containerCount, 1);
    f.expectSound();
}
