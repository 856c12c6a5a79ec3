/*
 * Tests RateMethods for a mail code. It reads the postal charts and settings in TableLists and the
 * rows of a SortResult through a SortResultIndex. It returns rate keys, zone mixes, charge marks
 * and in-county figures, and adds pieces to the PeriodicalsCounts it was given. Each case builds a
 * fresh RatesFixture, adds containers, bundles and zip groups, then calls rates(code), which
 * rebuilds the index over the rows as they are at that moment. LiteralScan restates three of the
 * methods as plain loops over every row, and a seeded random test checks that the indexed methods
 * give the same strings and counters.
 */
#include "zalvort/prices/rate_methods.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/zalvort/prices/rates_fixture.h"

using namespace zvtest;

namespace {

// One bundlerate case: the mail code, the level of the bundle, the level of its container, and the
// key expected back; an empty key means no bundle rate.
struct BundleKeyCase {
    std::string code, bundleLevel, containerLevel, key;
};

TEST(BundleRate, KeyIsContainerPrefixAndBundlePart) {
    const std::vector<BundleKeyCase> cases = {
        {"PAF", "5DG", "SCF", "3FD"},
        {"PAF", "3DG", "ADC", "ATD"},
        {"PNAF", "MADC", "MADC", "MMADC"},
        {"PNAF", "5DGS", "5DG", "5FD"},
        {"PCOF", "ADC", "OMX", "MADC"},
        {"PAF", "AADC", "AADC", "AADC"},
        {"PAF", "3DGS", "MAAD", "MTD"},
        {"PAF", "5DG", "NDC", "FD"},
        {"PAF", "NDC", "3DG", "3"},
        // Automation letters pay by their tray alone.
        {"PAL", "5DG", "3DG", "3TD"},
        {"PAL", "MADC", "3DGS", "3TD"},
        {"PAL", "3DG", "MAAD", "MMADC"},
        {"PAL", "3DG", "AADC", "AADC"},
        {"PAL", "3DG", "5DGS", "5FD"},
        {"PAL", "5DG", "NDC", ""},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps rows and counters from one case out of the next.
        RatesFixture f;
        // The key depends on both levels: a PAF 5DG bundle gives "3FD" in an SCF sack but "FD" in
        // an NDC sack. For PAL only the tray level matters, so a 5DG bundle and a MADC bundle in
        // 3-digit trays both give "3TD".
        int b = f.bundle(f.container(c.containerLevel), c.bundleLevel);
        EXPECT_EQ(f.rates(c.code).bundlerate(b), c.key)
            << c.code << " " << c.bundleLevel << " in " << c.containerLevel;
    }
}

TEST(ContainerRate, DestinationEntryOrOriginKey) {
    struct Case {
        std::string level, entry, facility, key;
    };
    // With a destination entry the key is built from the level and the entry. With "None" it
    // varies with the facility code: a 5DG container gives "5O" for code "7" and "5DADC" for entry
    // DADC. NDC containers give "O" whatever the entry.
    const std::vector<Case> cases = {
        {"ADC", "DSCF", "1", "AOSCF"},  {"ADC", "DNDC", "1", "ADNDC"},
        {"AADC", "DADC", "0", "ADADC"}, {"MADC", "DNDC", "0", "MOPO"},
        {"OMX", "DSCF", "2", "MOADC"},  {"MAAD", "None", "1", "MOSCF"},
        {"3DG", "DSCF", "0", "3DSCF"},  {"SCF", "DNDC", "0", "3DNDC"},
        {"3DGS", "None", "2", "3OADC"}, {"5DG", "DADC", "0", "5DADC"},
        {"5DGS", "None", "0", "5OPO"},  {"5DG", "None", "7", "5O"},
        {"NDC", "DSCF", "1", "O"},
    };
    for (const auto& c : cases) {
        RatesFixture f;
        f.set(table::mailer, 4, c.facility);
        int k = f.container(c.level, 10, "S", c.entry);
        EXPECT_EQ(f.rates("PAF").containerrate(k), c.key) << c.level << " " << c.entry;
    }
}

TEST(ZoneFinder, ReadsTheChartsByTheDestinationPrefix) {
    // zonechrt.dat is indexed by the first three digits of the ZIP code. 501 is 00501, so it reads
    // prefix 5. Zones 1 and 2 both give "1-2". Zone 9, and the default zone 0, give an empty
    // string. A negative ZIP reads like its positive value: -12345 uses prefix 123.
    RatesFixture f;
    f.zone(5, 4);
    f.zone(123, 1);
    f.zone(124, 2);
    f.zone(125, 9);
    f.zone(126, 8);
    auto rates = f.rates("PAF");
    EXPECT_EQ(rates.zoneFinder(501), "4");  // 00501
    EXPECT_EQ(rates.zoneFinder(-12345), "1-2");
    EXPECT_EQ(rates.zoneFinder(12499), "1-2");
    EXPECT_EQ(rates.zoneFinder(12500), "");  // zone 9
    EXPECT_EQ(rates.zoneFinder(12600), "8");
    EXPECT_EQ(rates.zoneFinder(99999), "");  // zone 0
}

// With code "1" the finder compares the SCF chart lines of the entry prefix (123) and the
// destination prefix (200). Equal lines give "SCF", even when both are the default "0"; unequal
// lines fall back to the zone chart.
TEST(ZoneFinder, EntrySCFMatchesEvenZeroAgainstZero) {
    RatesFixture f;
    f.set(table::mailer, 4, "1");
    f.zone(200, 5);
    EXPECT_EQ(f.rates("PAF").zoneFinder(20000), "SCF");  // both chart lines "0"
    f.set(table::scfchrt, 123, "7");
    EXPECT_EQ(f.rates("PAF").zoneFinder(20000), "5");
    f.set(table::scfchrt, 200, "7");
    EXPECT_EQ(f.rates("PAF").zoneFinder(20000), "SCF");
}

// With code "2", equal "0" lines do not count as ADC; both lines need the same nonzero label. PAL
// reads the AADC chart instead, so the same ZIP is "6" for PAL until aadschrt matches.
TEST(ZoneFinder, EntryADCNeedsALabelAndTheRightChart) {
    RatesFixture f;
    f.set(table::mailer, 4, "2");
    f.zone(200, 6);
    EXPECT_EQ(f.rates("PAF").zoneFinder(20000), "6");  // "0" against "0" is no ADC
    f.set(table::adcpchrt, 123, "3");
    f.set(table::adcpchrt, 200, "3");
    EXPECT_EQ(f.rates("PAF").zoneFinder(20000), "ADC");
    // Automation letters go by the AADC chart, which differs here.
    EXPECT_EQ(f.rates("PAL").zoneFinder(20000), "6");
    f.set(table::aadschrt, 123, "4");
    f.set(table::aadschrt, 200, "4");
    EXPECT_EQ(f.rates("PAL").zoneFinder(20000), "ADC");
}

TEST(ZonePkg, InCountyAndZonedGroupsOfABundle) {
    for (bool inCountyPrices : {true, false}) {
        RatesFixture f;
        f.set(table::per, 4, inCountyPrices ? "t" : "f");
        f.zone(200, 5);
        f.zone(300, 5);
        int b = f.bundle(f.container("3DG"), "3DG");
        // With prices off nothing is marked in-county when the list is read.
        f.group(b, 20000, 4, inCountyPrices ? 4 : 0);
        f.group(b, 30000, 6);
        auto rates = f.rates("PAF");
        if (inCountyPrices) {
            EXPECT_EQ(rates.zonepkg(b), "IC/5");
            EXPECT_EQ(f.counts.zoneCounters.inCounty, 4);
            EXPECT_EQ(f.counts.zoneCounters.zones[5], 6);
        } else {
            EXPECT_EQ(rates.zonepkg(b), "5");
            EXPECT_EQ(f.counts.zoneCounters.inCounty, 0);
            EXPECT_EQ(f.counts.zoneCounters.zones[5], 10);
        }
    }
}

TEST(ZonePkg, MixOrderCountersAndTheWholeMailing) {
    RatesFixture f;
    f.set(table::mailer, 4, "1");
    f.set(table::scfchrt, 123, "9");
    f.set(table::scfchrt, 130, "9");
    f.zone(200, 1);
    f.zone(300, 2);
    f.zone(400, 8);
    f.zone(500, 3);
    int k = f.container("ADC");
    int b1 = f.bundle(k, "3DG");
    int b2 = f.bundle(k, "3DG");
    f.group(b1, 40000, 3);
    f.group(b1, 20000, 5, 2);  // partly in-county
    f.group(b1, 13000, 7);
    f.group(b2, 30000, 4);
    f.group(0, 50000, 2);  // in no bundle
    auto rates = f.rates("PAF");
    EXPECT_EQ(rates.zonepkg(b1), "IC/SCF/1-2/8");
    EXPECT_EQ(f.counts.zoneCounters.inCounty, 2);
    EXPECT_EQ(f.counts.zoneCounters.entrySCF, 7);
    EXPECT_EQ(f.counts.zoneCounters.zones[2], 3);
    EXPECT_EQ(f.counts.zoneCounters.zones[1], 0);
    EXPECT_EQ(f.counts.zoneCounters.zones[8], 3);
    f.counts = {};
    EXPECT_EQ(rates.zonepkg(0), "IC/SCF/1-2/3/8");
    EXPECT_EQ(f.counts.zoneCounters.zones[2], 7);
    EXPECT_EQ(f.counts.zoneCounters.zones[3], 2);
}

// Prefix 200 keeps zone 0, so the mix of b is empty. The other groups still add what they found.
// missingZone gets (6 − 1) + 3 = 8, filed under prefix 200. The all-in-county bundle never reaches
// the zone chart, so missingZone stays at 8.
TEST(ZonePkg, MissingZoneEmptiesTheMixAndIsCountedByPrefix) {
    RatesFixture f;
    f.zone(300, 4);
    int b = f.bundle(f.container("3DG"), "3DG");
    f.group(b, 30000, 5);
    f.group(b, 20000, 6, 1);  // prefix 200 has no zone
    f.group(b, 20010, 3);
    int allInCounty = f.bundle(f.container("5DG"), "5DG");
    f.group(allInCounty, 60000, 4, 4);  // never looked up
    auto rates = f.rates("PAF");
    EXPECT_EQ(rates.zonepkg(b), "");
    // The zoned groups keep what they added.
    EXPECT_EQ(f.counts.zoneCounters.zones[4], 5);
    EXPECT_EQ(f.counts.zoneCounters.inCounty, 1);
    EXPECT_EQ(f.counts.zoneCounters.missingZone, 8);
    EXPECT_EQ(f.counts.zoneCounters.missingZoneByPrefix, (std::map<int, int>{{200, 8}}));
    EXPECT_EQ(rates.zonepkg(allInCounty), "IC");
    EXPECT_EQ(f.counts.zoneCounters.missingZone, 8);
}

// "X" marks a bundle that is charged. An all-in-county 3DG bundle is free, but one mixed with
// zoned pieces is charged. 5DG and 5DGS bundles with any in-county pieces are free even with zoned
// groups. A bundle with no in-county pieces is charged.
TEST(BundleCharge, InCountyExemptionsAndEmptyMix) {
    struct Case {
        std::string level;
        int inCounty;  // of the first group's 5 pieces
        bool zonedGroup;
        std::string charge;
    };
    const std::vector<Case> cases = {
        {"3DG", 0, true, "X"},
        {
            "3DG",
            5,
            false,
            "",
        },
        {"3DG", 2, true, "X"},
        {"5DG", 2, true, ""},
        {"5DGS", 5, true, ""},
        {"5DG", 0, false, "X"},
    };
    for (const auto& c : cases) {
        RatesFixture f;
        f.zone(300, 5);
        int b = f.bundle(f.container("3DG"), c.level);
        f.group(b, 30000, 5, c.inCounty);
        if (c.zonedGroup) f.group(b, 30099, 4);
        EXPECT_EQ(f.rates("PAF").bundlecharge(b), c.charge) << c.level << " " << c.inCounty;
    }
    // With no zone for either prefix the mix is empty, and the 5DG bundle is charged despite its 2
    // in-county pieces.
    RatesFixture f;  // zone missing: empty mix, charged
    int b = f.bundle(f.container("5DG"), "5DG");
    f.group(b, 30000, 5, 2);
    f.group(b, 40000, 5);
    EXPECT_EQ(f.rates("PAF").bundlecharge(b), "X");
}

// Each call adds the 3 zoned pieces again (3 + 3 = 6), while inCounty ends at its preset 11.
// bundlecharge puts the in-county counter back but lets zone counts build up.
TEST(BundleCharge, TwiceAddsZonedPiecesTwiceAndKeepsInCounty) {
    RatesFixture f;
    f.zone(300, 5);
    int b = f.bundle(f.container("3DG"), "3DG");
    f.group(b, 30000, 5, 2);
    f.counts.zoneCounters.inCounty = 11;
    auto rates = f.rates("PAF");
    EXPECT_EQ(rates.bundlecharge(b), "X");
    EXPECT_EQ(rates.bundlecharge(b), "X");
    EXPECT_EQ(f.counts.zoneCounters.zones[5], 6);
    EXPECT_EQ(f.counts.zoneCounters.inCounty, 11);
}

TEST(BundleCharge, AutomationLettersInAFullTray) {
    struct Case {
        std::string type;
        int pieces;
        std::string charge;
    };
    // mailtype.dat line 6 is 37: a 1-foot tray is full at Trunc(37 × 10.25 ÷ 21) = 18.
    const std::vector<Case> cases = {
        {"2", 37, "F"}, {"2", 36, "X"}, {"E", 40, "F"},
        {"1", 18, "F"}, {"1", 17, "X"}, {"S", 18, "F"},
    };
    // A 2-foot tray of type "2" is full at 37 pieces, and a 1-foot tray of type "1" or "S" at 18.
    // Full PAL trays give "F" instead of "X".
    for (const auto& c : cases) {
        RatesFixture f;
        f.zone(300, 5);
        int b = f.bundle(f.container("3DG", c.pieces, c.type), "3DG");
        f.group(b, 30000, 5);
        EXPECT_EQ(f.rates("PAL").bundlecharge(b), c.charge) << c.type << " " << c.pieces;
    }
    // The PNAL bundle is all in-county, so it gets no charge, and no "F" either, even in a tray of
    // 40.
    RatesFixture f;  // "F" is for automation letters only
    int b = f.bundle(f.container("3DG", 40, "2"), "3DG");
    f.group(b, 30000, 5, 5);
    EXPECT_EQ(f.rates("PNAL").bundlecharge(b), "");
}

TEST(ContainerCharge, InCountyExemptionsByContainerLevel) {
    struct Case {
        std::string level;
        bool inCountyBundle, zonedBundle;
        std::string charge;
    };
    // An in-county bundle frees a 5DG container even beside a zoned bundle. A 3DG container is
    // free only when all its bundles are in-county. A container with no bundles is charged.
    const std::vector<Case> cases = {
        {"5DG", true, true, ""},   {"3DG", true, true, "X"},   {"3DG", true, false, ""},
        {"3DG", false, true, "X"}, {"5DG", false, false, "X"},  // no bundles at all
    };
    for (const auto& c : cases) {
        RatesFixture f;
        f.zone(300, 5);
        int k = f.container(c.level);
        if (c.inCountyBundle) f.group(f.bundle(k, "5DG"), 30000, 5, 5);
        if (c.zonedBundle) f.group(f.bundle(k, "5DG"), 30001, 5);
        // The preset 3 must survive the call, while zoned pieces do reach zones[5].
        f.counts.zoneCounters.inCounty = 3;
        EXPECT_EQ(f.rates("PAF").containercharge(k), c.charge) << c.level;
        EXPECT_EQ(f.counts.zoneCounters.inCounty, 3);
        EXPECT_EQ(f.counts.zoneCounters.zones[5], c.zonedBundle ? 5 : 0);
    }
}

TEST(PseudoBundle, SixInchStacksOfATray) {
    struct Case {
        std::string type;
        int pieces, stacks;
    };
    // 42 pieces fill 21 inches: 12, 24 and 36 pieces for 6, 12 and 18 inches.
    const std::vector<Case> cases = {{"2", 12, 1}, {"2", 13, 2}, {"2", 24, 2},
                                     {"2", 25, 3}, {"E", 36, 3}, {"2", 37, 4},
                                     {"1", 12, 1}, {"1", 13, 2}, {"S", 99, 2}};
    for (const auto& c : cases) {
        RatesFixture f;
        int k = f.container("3DG", c.pieces, c.type);
        EXPECT_EQ(f.rates("PAL").pseudobundle(k), c.stacks) << c.type << " " << c.pieces;
    }
    RatesFixture f;  // EMM trays are 21.75 inches: 6 inches hold 11.58 pieces
    f.set(table::mailtype, 8, "1");
    EXPECT_EQ(f.rates("PAL").pseudobundle(f.container("3DG", 12, "2")), 2);
}

TEST(IcRate, AutomationLetterTrays) {
    RatesFixture f;
    // Two trays go to target 123. The first, with 149 pieces, gets "BB", and the second, with 20
    // pieces, gets "3B". The cell depends on the other trays to the same target, not on the tray
    // alone. NDC trays get no cell.
    int first = f.container("3DG", 149, "2", "None", "123");
    int overflow = f.container("3DG", 20, "2", "None", "123");
    int other = f.container("3DG", 20, "2", "None", "124");
    int big = f.container("3DGS", 150, "2", "None", "125");
    int five = f.container("5DG", 5, "1");
    int mixed = f.container("MAAD", 5, "1");
    int ndc = f.container("NDC", 5, "1");
    auto rates = f.rates("PAL");
    EXPECT_EQ(rates.icrate(first, 0), "BB");
    EXPECT_EQ(rates.icrate(overflow, 0), "3B");
    EXPECT_EQ(rates.icrate(other, 0), "BB");
    EXPECT_EQ(rates.icrate(big, 0), "3B");
    EXPECT_EQ(rates.icrate(five, 0), "5B");
    EXPECT_EQ(rates.icrate(mixed, 0), "BB");
    EXPECT_EQ(rates.icrate(ndc, 0), "");
}

TEST(IcRate, FlatsByBundleSizeAndLevel) {
    struct Case {
        std::string code, bundleLevel, containerLevel;
        int pieces;
        bool nonbarcoded;
        std::string cell;
    };
    // For PAF a 5DG bundle of 5 pieces is "BB" and one of 6 is "5B". Nonbarcoded PCOF and PNAF
    // bundles take "D" cells, small PNAF bundles take "BS", and NDC on either side gives "".
    const std::vector<Case> cases = {
        {"PAF", "5DG", "5DG", 5, false, "BB"},   {"PAF", "5DG", "5DG", 6, false, "5B"},
        {"PAF", "3DGS", "ADC", 6, false, "3B"},  {"PAF", "SCF", "SCF", 50, false, "BB"},
        {"PCOF", "5DG", "5DG", 6, false, "5B"},  {"PCOF", "5DG", "5DG", 6, true, "5D"},
        {"PNAF", "5DG", "5DG", 5, false, "BS"},  {"PNAF", "5DG", "5DG", 6, false, "5D"},
        {"PNAF", "5DG", "3DGS", 6, false, "3D"}, {"PNAL", "3DG", "ADC", 9, false, "BS"},
        {"PNAF", "5DG", "NDC", 9, false, ""},    {"PAF", "NDC", "5DG", 9, false, ""},
    };
    for (const auto& c : cases) {
        RatesFixture f;
        int k = f.container(c.containerLevel);
        int b = f.bundle(k, c.bundleLevel, c.pieces, c.nonbarcoded);
        EXPECT_EQ(f.rates(c.code).icrate(k, b), c.cell)
            << c.code << " " << c.bundleLevel << " " << c.pieces;
    }
}

TEST(InCountyPackage, TakesInCountyPiecesOutByCell) {
    RatesFixture f;
    int k = f.container("5DG");
    int b = f.bundle(k, "5DG", 10, true);  // PNAF, 10 pieces in a 5-digit sack: "5D"
    f.group(b, 30000, 6, 3);
    f.group(b, 30001, 4, 1);
    f.group(b, 30002, 0, 0);
    // The group in-county pieces come off the 10 passed in: 10 − 3 − 1 = 6. Cell "5D" starts with
    // "5", so 4 pieces go to fiveDigit.
    EXPECT_EQ(f.rates("PNAF").incountyPackage(b, 10, "5D"), 6);
    EXPECT_EQ(f.counts.inCountyTotals.fiveDigit, 4);

    RatesFixture co;  // co-sacked flats: pieces without ZIP+4 go to the nonbarcoded totals
    int nb = co.bundle(co.container("3DG"), "3DG", 8, true);
    // The negative ZIP marks the group as lacking ZIP+4, which sends its 2 in-county pieces to
    // threeDigitNB. The barcoded bundle's 3 go to basic: 20 − 2 = 18 and 18 − 3 = 15.
    co.group(nb, -30000, 8, 2);
    int bc = co.bundle(co.container("3DG"), "3DG", 3, false);
    co.group(bc, 30000, 3, 3);
    auto rates = co.rates("PCOF");
    EXPECT_EQ(rates.incountyPackage(nb, 20), 18);
    EXPECT_EQ(rates.incountyPackage(bc, 18), 15);
    EXPECT_EQ(co.counts.inCountyTotals.threeDigitNB, 2);
    EXPECT_EQ(co.counts.inCountyTotals.basic, 3);

    RatesFixture none;  // an empty cell counts nowhere but still takes the pieces out
    int n = none.bundle(none.container("NDC"), "5DG", 9);
    none.group(n, 30000, 9, 4);
    // The NDC container gives an empty cell, so 9 − 4 = 5 pieces come back and no total grows.
    EXPECT_EQ(none.rates("PNAF").incountyPackage(n, 9), 5);
    const InCountyTotals& t = none.counts.inCountyTotals;
    EXPECT_EQ(t.basic + t.threeDigit + t.fiveDigit, 0);
}

TEST(SurchargePc, NonbarcodedParcelsOutsideFiveDigitContainers) {
    RatesFixture f;
    f.container("5DG", 7);
    f.container("5DGS", 8);
    f.container("SCF", 9);
    f.container("NDC", 10);
    for (const auto& [barcoding, pieces] :
         std::vector<std::pair<std::string, int>>{{"1", 19}, {"0", 0}, {"2", 0}}) {
        f.set(table::mailtype, 11, barcoding);
        EXPECT_EQ(f.rates("SMKP").surchargepc(), pieces) << barcoding;
    }
}

TEST(RateMethods, AnIndexMadeForOtherRowsIsNotTrusted) {
    RatesFixture f;
    f.zone(300, 5);
    int k = f.container("3DG");
    f.group(f.bundle(k, "3DG"), 30000, 4);
    // The index is built over an empty result before any row exists. The methods still give the
    // right answers. zones[5] reaches 8 because zonepkg and containercharge each add the same 4
    // pieces.
    const presort::SortResultIndex stale;  // made before the rows were added
    RateMethods rates(f.tables, f.sr, stale, "PAF", f.counts);
    EXPECT_EQ(rates.zonepkg(1), "5");
    EXPECT_EQ(rates.containercharge(k), "X");
    EXPECT_EQ(f.counts.zoneCounters.zones[5], 8);
}

// The scans the indexed methods stand for: every zip group or bundle of the
// table tested against the owner.
struct LiteralScan {
    // The fixture whose rows are scanned.
    RatesFixture& f;
    // Methods used only for zoneFinder and icrate lookups, never for the methods restated here.
    RateMethods& rates;
    // Counters the scan adds to, kept apart from the counters of the methods under test.
    ZoneCounters& counters;

    // Bundle 0 means every zip group. In-county pieces are counted first, and a group wholly
    // in-county skips the zone lookup. One group without a zone empties the whole mix, but the
    // counts already added stay. The mix follows the order of `names`, and a single-digit zone
    // adds to zones[digit].
    std::string zonepkg(int bundle) {
        std::array<bool, 10> found{};
        bool missing = false;
        const std::array<std::string, 10> names{"IC", "SCF", "ADC", "1-2", "3",
                                                "4",  "5",   "6",   "7",   "8"};
        for (int i = 1; i <= f.sr.zipGroupCount; ++i) {
            if (bundle != 0 && f.sr.zipGroupBundle[i] != bundle) continue;
            int ic = f.sr.zipGroupInCounty[i], pieces = f.sr.zipGroupPieces[i];
            if (ic > 0) {
                counters.inCounty += ic;
                found[0] = true;
                if (ic >= pieces) continue;
            }
            std::string z = rates.zoneFinder(f.sr.zipGroupZip[i]);
            if (z.empty()) {
                missing = true;
                continue;
            }
            for (std::size_t n = 1; n < names.size(); ++n)
                if (names[n] == z) found[n] = true;
            if (z == "SCF") counters.entrySCF += pieces - ic;
            if (z == "ADC") counters.entryADC += pieces - ic;
            if (z == "1-2") counters.zones[2] += pieces - ic;
            if (z.size() == 1) counters.zones[static_cast<std::size_t>(z[0] - '0')] += pieces - ic;
        }
        if (missing) return "";
        std::string mix;
        for (std::size_t n = 0; n < names.size(); ++n)
            if (found[n]) mix += (mix.empty() ? "" : "/") + names[n];
        return mix;
    }
    // The container is free only when some bundle has in-county pieces, and either no bundle has
    // anything but "IC" or the container is 5DG or 5DGS. inCounty is saved and restored so the
    // zonepkg calls leave it as it was.
    std::string containercharge(int container) {
        int keep = counters.inCounty;
        bool other = false, ic = false;
        for (int b = 1; b < f.sr.bundleCount; ++b) {
            if (f.sr.bundleContainer[b] != container) continue;
            std::string z = zonepkg(b);
            other = other || z != "IC";
            ic = ic || z.find("IC") != std::string::npos;
        }
        counters.inCounty = keep;
        const std::string& level = f.sr.containerLevel[container];
        return ic && (!other || level == "5DG" || level == "5DGS") ? "" : "X";
    }
    // The first character of the cell from icrate chooses the total each group's in-county pieces
    // join. The pieces come off whatever the cell is.
    int incountyPackage(int bundle, int pieces, InCountyTotals& totals) {
        for (int i = 1; i <= f.sr.zipGroupCount; ++i) {
            if (f.sr.zipGroupBundle[i] != bundle || f.sr.zipGroupInCounty[i] <= 0) continue;
            std::string c = rates.icrate(f.sr.bundleContainer[bundle], bundle);
            int ic = f.sr.zipGroupInCounty[i];
            if (c.starts_with("B")) totals.basic += ic;
            if (c.starts_with("3")) totals.threeDigit += ic;
            if (c.starts_with("5")) totals.fiveDigit += ic;
            pieces -= ic;
        }
        return pieces;
    }
};

TEST(RateMethods, IndexedWalksAgreeWithLiteralScans) {
    // The fixed seed makes each round the same on every run. pick(n) gives 0 to n − 1.
    std::mt19937 random(16);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<std::string> levels{"5DG", "3DG", "SCF", "ADC", "MADC"};
    for (int round = 0; round < 20; ++round) {
        RatesFixture f;
        // Prefixes 100 to 109 get zones 0 to 9, so some groups meet zone 0 or 9 and empty their
        // mix.
        for (int p = 100; p < 110; ++p) f.zone(p, pick(10));
        const int containers = 1 + pick(5);
        for (int k = 0; k < containers; ++k) f.container(levels[pick(5)]);
        const int bundles = 1 + pick(12);
        // Bundles and zip groups interleaved, as splits leave them.
        for (int b = 0; b < bundles; ++b)
            f.bundle(pick(containers + 1), levels[pick(5)], 1 + pick(12));
        // pick(bundles + 2) − 1 gives −1 up to the last bundle, so some groups fall in no bundle.
        // The ZIPs 10000 to 10900 always land on a charted prefix.
        for (int g = 0; g < 40; ++g) {
            int pieces = 1 + pick(5);
            f.group(pick(bundles + 2) - 1, 10000 + pick(10) * 100, pieces, pick(pieces + 1));
        }
        auto rates = f.rates("PAF");
        // A separate PeriodicalsCounts lets the counters of both sides be compared after they have
        // made the same calls in the same order.
        PeriodicalsCounts reference;
        RateMethods referenceRates(f.tables, f.sr, f.index, "PAF", reference);
        LiteralScan scan{f, referenceRates, reference.zoneCounters};
        for (int b = 0; b < f.sr.bundleCount; ++b) {
            ASSERT_EQ(rates.zonepkg(b), scan.zonepkg(b)) << "round " << round << " bundle " << b;
            ASSERT_EQ(rates.incountyPackage(b, 50),
                      scan.incountyPackage(b, 50, reference.inCountyTotals));
        }
        for (int k = 1; k < f.sr.containerCount; ++k)
            ASSERT_EQ(rates.containercharge(k), scan.containercharge(k)) << "container " << k;
        const ZoneCounters& got = f.counts.zoneCounters;
        const ZoneCounters& want = reference.zoneCounters;
        EXPECT_EQ(got.inCounty, want.inCounty);
        EXPECT_EQ(got.entrySCF, want.entrySCF);
        EXPECT_EQ(got.zones, want.zones);
        EXPECT_EQ(f.counts.inCountyTotals.basic, reference.inCountyTotals.basic);
        EXPECT_EQ(f.counts.inCountyTotals.threeDigit, reference.inCountyTotals.threeDigit);
        EXPECT_EQ(f.counts.inCountyTotals.fiveDigit, reference.inCountyTotals.fiveDigit);
    }
}

}  // namespace
