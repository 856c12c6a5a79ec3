/*
 * Checks each sorting level against a PresortFixture: each test sets table and mailer values, adds
 * records or ready-made zip groups and bundles, runs one or more sort steps for a category code
 * and then reads the result columns. In the result, slot 0 of each column stays unused, so counts
 * run one past the rows: a bundleCount of 3 means two bundles, and column() yields the rows from 1
 * on. Most tests end with expectSound(), which checks that the result is consistent after the
 * steps. The last tests ask the run directly for three-digit scheme keys and entry discount codes,
 * and adjust the entry charts in place.
 */
#include <gtest/gtest.h>

#include "presort_fixture.h"

using namespace zvtest;

// Records for 12345 and -12345 sort together by their absolute ZIP, with the positive one first.
// The two 12345 records merge into one group of 2 pieces. Only the record added with a true last
// argument marks that group as in-county.
TEST(FiveDigitLevel, CoSackedZipGroupsFollowTheAbsoluteZip) {
    PresortFixture f;
    f.addRecords(12345, 1);
    f.addRecords(501, 1);
    f.addRecords(-12345, 1);
    f.addRecords(12345, 1, "", true);
    auto run = f.run("SCOF");
    sortFiveDigit(run);
    // The order traced: 501 comes first, then 12345, then -12345, which shares the absolute value
    // 12345.
    EXPECT_EQ(column(f.result.zipGroupZip), (std::vector<int>{501, 12345, -12345}));
    EXPECT_EQ(column(f.result.zipGroupPieces), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(column(f.result.zipGroupInCounty), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(f.state.preparationText, "Bundles and Sacks");
    f.expectSound();
}

// For each of the two category codes, 400 pieces of one ZIP end up as exactly one zip group, one
// bundle and one container. Only the progress sticker tells the two codes apart.
TEST(FiveDigitLevel, SomeCategoriesOnlyBuildZipGroups) {
    for (const char* code : {"SML", "SMKP"}) {
        PresortFixture f;
        f.mailtype(5, "2");
        f.addRecords(12345, 400);
        auto run = f.run(code);
        sortFiveDigit(run);
        EXPECT_EQ(f.result.zipGroupCount, 1) << code;
        EXPECT_EQ(f.result.bundleCount, 1) << code;
        EXPECT_EQ(f.result.containerCount, 1) << code;
        // SML shows sticker "3" and SMKP shows sticker "5".
        EXPECT_EQ(f.state.progress.sticker, std::string(code) == "SML" ? "3" : "5");
        f.expectSound();
    }
}

TEST(FiveDigitLevel, NonautomationLetterTraysOfADividedZip) {
    struct Case {
        int pieces;
        const char* trayType;
        std::vector<int> rows;
        std::vector<int> rowBundles;
        std::vector<int> containers;
    };
    // Each case sets the piece count, the tray type (mailtype 8), the expected zip-group rows, the
    // bundle of each row and the pieces of each tray. With 1450 pieces, the rows split as 600 +
    // 600 + 250, and each row gets its own bundle.
    const std::vector<Case> cases = {
        // The third tray needs line 6 (300) pieces, or Trunc(300 × 10.25 / 21) = 146.
        {1450, "1", {600, 600, 250}, {1, 2, 3}, {600, 600}},
        {1450, "0", {600, 600, 250}, {1, 2, 3}, {600, 600, 250}},
        {605, "1", {600, 5}, {1, 0}, {600}},
    };
    // With tray type "1", the 250-piece row gets no tray of its own. With "0", it does. With 605
    // pieces, the 5 left over after the 600-piece row get neither a bundle (0) nor a tray.
    for (const auto& c : cases) {
        PresortFixture f;
        // Mailtype field 7 holds "600", which matches the 600-piece cut of the rows in every case.
        f.mailtype(7, "600");
        f.mailtype(8, c.trayType);
        f.addRecords(12345, c.pieces, "SCHENECTADY NY");
        auto run = f.run("SNML");
        sortFiveDigit(run);
        EXPECT_EQ(column(f.result.zipGroupPieces), c.rows) << c.pieces;
        EXPECT_EQ(column(f.result.zipGroupBundle), c.rowBundles) << c.pieces;
        EXPECT_EQ(column(f.result.containerPieces), c.containers) << c.pieces;
        // Only bundle 1's label line and rate cell are checked. They are the same in every case.
        EXPECT_EQ(f.result.bundleLabelLine[1], "5-DIGIT 12345");
        EXPECT_EQ(f.result.bundleRateCell[1], "5D");
        f.expectSound();
    }
}

TEST(FiveDigitLevel, CoSackedPairsShareOneSackWhenTogetherTheyReachTheMinimum) {
    struct Case {
        int barcoded, nonbarcoded, sacks;
    };
    // 70 barcoded plus 60 nonbarcoded makes 130 pieces, which get one shared sack. 70 plus 40
    // makes 110, which stays below the minimum, so no sack is made. Each case still has two
    // bundles (count 3).
    for (const Case& c : std::vector<Case>{{70, 60, 1}, {70, 40, 0}}) {
        PresortFixture f;
        f.mailtype(10, "1");
        f.addRecords(12345, c.barcoded);
        f.addRecords(-12345, c.nonbarcoded);
        auto run = f.run("SCOF");
        sortFiveDigit(run);
        ASSERT_EQ(f.result.bundleCount, 3);
        // containerCount includes slot 0, so one less than it is the number of sacks made.
        EXPECT_EQ(f.result.containerCount - 1, c.sacks);
        if (c.sacks) {
            EXPECT_EQ(f.result.containerPieces[1], c.barcoded + c.nonbarcoded);
            // Both bundles, the barcoded one at 12345 and the nonbarcoded one at -12345, point to
            // the single sack 1.
            EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{1, 1}));
            EXPECT_EQ(f.result.containerType[1], "S");
        }
        // The nonbarcoded bundle 2 gets the "5D" rate only when it is sacked. Unsacked, its rate
        // cell stays empty.
        EXPECT_EQ(f.result.bundleRateCell[1], "5B");  // priced by bundle
        EXPECT_EQ(f.result.bundleRateCell[2], c.sacks ? "5D" : "");
        EXPECT_TRUE(f.result.bundleNonbarcoded[2]);
        f.expectSound();
    }
}

TEST(FiveDigitLevel, TrayTypeAndLabels) {
    PresortFixture f;
    f.mailtype(8, "0");
    f.addRecords(12345, 240);
    // A city text of two blanks gives the same "<<CITY NOT READ>>" label as the record added with
    // no city at all.
    f.addRecords(12346, 250, "  ");
    auto run = f.run("SAL");
    sortFiveDigit(run);
    ASSERT_EQ(f.result.containerCount, 3);
    // Only the tray type separates the two trays: 240 pieces give type "1" and 250 pieces give
    // type "2".
    EXPECT_EQ(f.result.containerType[1], "1");  // 240 <= Trunc(500 × 10.25 / 21) = 244
    EXPECT_EQ(f.result.containerType[2], "2");
    EXPECT_EQ(f.result.containerLabel[1], "<<CITY NOT READ>> 12345");
    EXPECT_EQ(f.result.containerLabel[2], "<<CITY NOT READ>> 12346");
    // For SAL, the bundle has no label line of its own, and its rate cell is "5B".
    EXPECT_EQ(f.result.bundleLabelLine[1], "");
    EXPECT_EQ(f.result.bundleRateCell[1], "5B");
    f.expectSound();
}

TEST(FiveDigitLevel, SchemeBundlesGatherTheZipsOfOneScheme) {
    PresortFixture f;
    // The scheme lines put 12345, 12346 and 12399 under scheme target 12399. 12347 is not listed.
    f.tables.list(table::schemeCS).lines() = {
        "12345 SCH ALBANY NY 12399", "12346 SCH ALBANY NY 12399", "12399 SCH ALBANY NY 12399"};
    f.addRecords(12345, 100, "ALBANY NY");
    f.addRecords(12346, 60, "ALBANY NY");
    f.addRecords(12347, 10, "ALBANY NY");
    auto run = f.run("SAL");
    sortFiveDigit(run);
    // The 100 + 60 pieces of the two scheme ZIPs form one "5DGS" bundle aimed at 12399. The 10
    // pieces of 12347 stay unbundled (0).
    ASSERT_EQ(f.result.bundleCount, 2);
    EXPECT_EQ(f.result.bundleLevel[1], "5DGS");
    EXPECT_EQ(f.result.bundleTarget[1], "12399");
    EXPECT_EQ(f.result.bundlePieces[1], 160);
    EXPECT_EQ(column(f.result.zipGroupBundle), (std::vector<int>{1, 1, 0}));
    // The container label is the scheme text that follows the ZIP on the scheme line.
    EXPECT_EQ(f.result.containerLabel[1], "SCH ALBANY NY 12399");
    f.expectSound();
}

// Under FAL, prefix 969 is keyed as 967 with no chart lines set. Under SAL, the tdscchrt chart
// decides: 969 carries its own label, 968 is charted to label 1 and keys as 969, and the uncharted
// 967 keys as itself.
TEST(ThreeDigitScheme, FirstClassTakes969As967) {
    PresortFixture f;
    auto fal = f.run("FAL");
    EXPECT_EQ(fal.threeDigitScheme("969"), "967");
    EXPECT_EQ(fal.threeDigitScheme("967"), "967");
    PresortFixture g;
    g.chart(table::tdscchrt, 969, g.label(table::tdsclist, "SCH GUAM 969"));
    g.chart(table::tdscchrt, 968, 1);
    auto sal = g.run("SAL");
    EXPECT_EQ(sal.threeDigitScheme("969"), "969");
    EXPECT_EQ(sal.threeDigitScheme("968"), "969");
    EXPECT_EQ(sal.threeDigitScheme("967"), "967");
}

TEST(ThreeDigitLevel, NonautomationLetterTraysKeepTheCapacity) {
    struct Case {
        std::vector<int> bundles;
        std::vector<int> bundlesAfter;
        std::vector<int> trays;
    };
    // Each case gives the bundle sizes going in, the bundle sizes after the tray pass and the tray
    // sizes. Tray capacity is 500, and the overflow of a tray is split off into a new bundle.
    const std::vector<Case> cases = {
        // 495 fits; 480 passes 500 by 475, which moves into a new bundle; the next
        // tray of the key needs line 6 (300): 475 + 25 of the 231.
        {{495, 480, 231}, {495, 5, 475, 25, 206}, {500, 500}},
        // 492 + 15 passes 500 by 7: 10 pieces move out, the tray holds 497.
        {{492, 15}, {492, 5, 10}, {497}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.threeDigit(123, "ALBANY NY", 5);
        // Mailer field 3 puts the entry outside prefix 123's SCF. That keeps the trays at the
        // three-digit level instead of the origin-SCF rule.
        f.mailer(3, "20001");  // entered outside the SCF of 123
        int zip = 12300;
        // The zip groups and bundles are added by hand, as the five-digit step would leave them,
        // so only sortThreeDigit is exercised.
        for (int pieces : c.bundles) {
            f.addRecords(++zip, pieces);
            // bundleCount, read before addBundle, is the number the next bundle gets, so each
            // group points to its own bundle.
            f.result.addZipGroup(zip, pieces, 0, f.result.bundleCount);
            f.result.addBundle(false, pieces, 0, "5DG", std::to_string(zip), "", "");
        }
        auto run = f.run("SNML");
        sortThreeDigit(run);
        EXPECT_EQ(column(f.result.bundlePieces), c.bundlesAfter);
        EXPECT_EQ(column(f.result.containerPieces), c.trays);
        EXPECT_EQ(f.result.containerLabel[1], "ALBANY NY 123");
        EXPECT_EQ(f.result.bundleRateCell[1], "3D");
        f.expectSound();
    }
}

TEST(ThreeDigitLevel, ContainersEndInAscendingKeyOrder) {
    PresortFixture f;
    f.mailtype(3, "2");
    f.mailtype(11, "1");
    // The prefixes are added out of order, as 300, 100, 200, so the bundles are numbered 1, 2 and
    // 3 in that order.
    for (int prefix : {300, 100, 200}) {
        f.threeDigit(prefix, "CITY " + std::to_string(prefix));
        const int zip = prefix * 100 + 1;
        f.addRecords(zip, 130);
        f.result.addZipGroup(zip, 130, 0, f.result.bundleCount);
        f.result.addBundle(false, 130, 0, "5DG", std::to_string(zip), "", "");
    }
    auto run = f.run("SNAF");
    sortThreeDigit(run);
    EXPECT_EQ(f.result.containerTarget[1], "100");
    EXPECT_EQ(f.result.containerTarget[2], "200");
    EXPECT_EQ(f.result.containerTarget[3], "300");
    // Containers are renumbered by key: the bundle for 300 lands in container 3, and those for 100
    // and 200 land in containers 1 and 2.
    EXPECT_EQ(column(f.result.bundleContainer), (std::vector<int>{3, 1, 2}));
    // The label is the three-digit city text followed by the prefix.
    EXPECT_EQ(f.result.containerLabel[3], "CITY 300 300");
    f.expectSound();
}

TEST(ThreeDigitLevel, OriginScfRuleMakesSmallContainers) {
    PresortFixture f;
    // Mailer field 3 gives the origin ZIP 12345, which lies in prefix 123.
    f.mailer(3, "12345");
    f.threeDigit(123, "ALBANY NY", 7);
    f.threeDigit(124, "KINGSTON NY", 8);
    f.addRecords(12301, 1);
    f.addRecords(12401, 500);
    auto run = f.run("SML");
    sortFiveDigit(run);
    sortThreeDigit(run);
    // A single container is made, aimed at the origin's prefix 123, although it holds just one
    // piece. It is typed "E", and its bundle is rated "AB".
    ASSERT_EQ(f.result.containerCount, 2);
    EXPECT_EQ(f.result.containerTarget[1], "123");
    EXPECT_EQ(f.result.bundleRateCell[1], "AB");
    EXPECT_EQ(f.result.containerType[1], "E");
    EXPECT_EQ(f.state.preparationText, "Trays");
    f.expectSound();
}

// Periodicals: the 2 pieces for the origin prefix 123 get a tray. The 100 + 50 pieces for 124 make
// exactly the 150 a tray needs. The 20 pieces for 125 make a bundle (rate cell empty) but no tray.
TEST(ThreeDigitTrays, PeriodicalGroupsOfAnySizeButTraysNeed150) {
    PresortFixture f;
    f.mailer(3, "12345");
    f.threeDigit(123, "ALBANY NY", 7);
    f.threeDigit(124, "KINGSTON NY", 8);
    f.threeDigit(125, "NEWBURGH NY", 9);
    f.addRecords(12301, 2);
    f.addRecords(12401, 100);
    f.addRecords(12402, 50);
    f.addRecords(12501, 20);
    auto run = f.run("PAL");
    sortFiveDigit(run);
    // compactBundles runs between the two sort steps. The result is checked for soundness after it
    // and again after the tray step.
    compactBundles(f.result);
    f.expectSound();
    sortThreeDigitTrays(run);
    f.expectSound();
    EXPECT_EQ(f.result.bundleCount, 4);
    ASSERT_EQ(f.result.containerCount, 3);
    EXPECT_EQ(f.result.containerPieces[1], 2);
    EXPECT_EQ(f.result.containerPieces[2], 150);
    EXPECT_EQ(f.result.bundleRateCell[1], "3B");
    EXPECT_EQ(f.result.bundleRateCell[2], "3B");
    EXPECT_EQ(f.result.bundleRateCell[3], "");
    // The two ZIPs of 124 share bundle 2. placedPieces counts only the pieces in trays: 2 + 150 =
    // 152.
    EXPECT_EQ(column(f.result.zipGroupBundle), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(f.result.placedPieces, 152);
}

TEST(ThreeDigitLevel, SinglePrefixSchemeLabelStillGivesItsKey) {
    PresortFixture f;
    f.mailtype(10, "0");
    const int l = f.label(table::tdbndllist, "SCH 3-DIGIT 123");
    // A negative chart value marks the prefix line for label l. Here, that marks the scheme
    // label's single prefix.
    f.chart(table::tdbndlchrt, 123, -l);
    f.threeDigit(123, "ALBANY NY");
    f.addRecords(12301, 3);
    f.addRecords(12302, 3);
    auto run = f.run("PAF");
    sortFiveDigit(run);
    sortThreeDigit(run);
    // The two ZIPs of 123, with 3 pieces each, form one "3DGS" bundle. Its target is the key 123,
    // and its label line is the full scheme label.
    ASSERT_EQ(f.result.bundleCount, 2);
    EXPECT_EQ(f.result.bundleLevel[1], "3DGS");
    EXPECT_EQ(f.result.bundleTarget[1], "123");
    EXPECT_EQ(f.result.bundleLabelLine[1], "SCH 3-DIGIT 123");
    EXPECT_EQ(f.result.bundleRateCell[1], "3B");
    f.expectSound();
}

TEST(EntryDiscountCode, ByClassEntryAndLevel) {
    struct Case {
        const char* name;
        const char* code;
        const char* entry;
        bool colocated;  // the entry NDC is one of the co-located facilities
        const char* level;
        const char* dest;
        const char* expected;
    };
    // Each case gives the category code, the entry kind (mailer field 4), whether the NDC is
    // co-located, the bundle or container level, the destination prefix and the expected discount
    // code.
    const std::vector<Case> cases = {
        {"letters at the SCF, 5-digit", "SAL", "1", false, "5DG", "123", "DSCF"},
        {"letters at the SCF, ADC", "SAL", "1", false, "ADC", "123", "None"},
        {"letters at the SCF, NDC area", "SAL", "1", false, "3DG", "200", "None"},
        {"letters at a co-located SCF, NDC area", "SAL", "1", true, "3DG", "200", "DNDC"},
        {"local entry", "SAL", "0", true, "5DG", "123", "None"},
        {"letters at a plain NDC, own SCF", "SAL", "2", false, "3DG", "123", "DNDC"},
        {"flats at a co-located NDC, own SCF", "SAF", "2", true, "3DG", "123", "DSCF"},
        {"flats at a co-located NDC, its area", "SAF", "2", true, "3DG", "200", "DNDC"},
        {"flats at a co-located NDC, elsewhere", "SAF", "2", true, "3DG", "300", "None"},
        {"Periodicals at the ADC", "PNAF", "2", false, "3DG", "200", "DADC"},
        {"Periodicals automation letters at the ADC", "PAL", "2", false, "3DG", "200", "None"},
        {"Periodicals at the SCF", "PNAF", "1", false, "3DG", "123", "DSCF"},
        {"Periodicals at the SCF, ADC level", "PNAF", "1", false, "ADC", "123", "None"},
        {"First-Class", "FAL", "1", false, "5DG", "123", "None"},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.mailer(3, "12345");
        f.mailer(4, c.entry);
        // Prefixes 123 and 580 share SCF 4, while 200 belongs to SCF 9. Both 123 and 200 are
        // charted to the one NDC label and to ADC 2.
        f.chart(table::scfchrt, 123, 4);
        f.chart(table::scfchrt, 580, 4);  // NDC 580 lies in the entry's SCF
        f.chart(table::scfchrt, 200, 9);
        // The co-located label's code begins with 580, a prefix inside SCF 4. The other label's
        // code, 201, has no SCF chart line.
        const int ndc = f.label(table::ndclist,
                                c.colocated ? "NDC SOMEWHERE NY 58000" : "NDC ELSEWHERE NY 201");
        for (int p : {123, 200}) f.chart(table::ndcchrt, p, ndc);
        f.chart(table::adcpchrt, 123, 2);
        f.chart(table::adcpchrt, 200, 2);
        auto run = f.run(c.code);
        EXPECT_EQ(run.entryDiscountCode(c.level, c.dest), c.expected) << c.name;
    }
}

TEST(EntryDiscountCode, MixedFlatsSackEnteredAtAnAsfGetsNone) {
    PresortFixture f;
    f.mailer(3, "12345");
    f.mailer(4, "2");
    // The ASF label is charted for the destination prefix 123. The same fixture is then run for
    // flats and for letters.
    const int asf = f.label(table::asflist, "ASF SOMEWHERE NY 123");
    f.chart(table::asfchrt, 123, asf);
    auto run = f.run("SAF");
    // The same MADC container gets "None" for SAF flats and "DNDC" for SNML letters.
    EXPECT_EQ(run.entryDiscountCode("MADC", "123"), "None");
    auto letters = f.run("SNML");
    EXPECT_EQ(letters.entryDiscountCode("MADC", "123"), "DNDC");
}

TEST(AdjustEntryCharts, OffshoreAndBuffalo) {
    PresortFixture f;
    f.chart(table::asfchrt, 969, 5);
    f.chart(table::ndcchrt, 6, 5);
    f.chart(table::ndcchrt, 10, 5);
    f.label(table::asflist, "ASF X 100");
    // With "ASF X 100" at 1 and ten more labels at 2 to 11, the Buffalo label lands at number 12.
    // The assertion below guards that count, which the chart values 12 and -12 rely on.
    for (int i = 2; i < 12; ++i) f.label(table::asflist, "ASF Y " + std::to_string(i));
    const int buffalo = f.label(table::asflist, "ASF BUFFALO NY 140");
    ASSERT_EQ(buffalo, 12);
    f.chart(table::asfchrt, 140, 12);
    f.chart(table::asfchrt, 141, -12);
    f.chart(table::asfchrt, 142, 2);
    auto run = f.run("SMP");
    adjustEntryCharts(run, "OFFSHORE");
    EXPECT_EQ(f.tables.value(table::asfchrt, 969), "0");
    EXPECT_EQ(f.tables.value(table::ndcchrt, 6), "0");
    EXPECT_EQ(f.tables.value(table::ndcchrt, 10), "5");
    adjustEntryCharts(run, "BUFFALO");
    // BUFFALO clears only the plain 12 at prefix 140. The marked -12 at 141 and the other label at
    // 142 are kept.
    EXPECT_EQ(f.tables.value(table::asfchrt, 140), "0");
    EXPECT_EQ(f.tables.value(table::asfchrt, 141), "-12");
    EXPECT_EQ(f.tables.value(table::asfchrt, 142), "2");
}
