#include "zalvort/presort/presort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/errors.h"
#include "presort_fixture.h"

using namespace zvtest;

TEST(MailCategoryCode, FollowsClassSizeBarcodingAndMachinability) {
    struct Case {
        const char *cls, *size, *barcoding, *machinability, *code;
    };
    const std::vector<Case> cases = {
        {"0", "0", "0", "1", "SAL"},  {"0", "0", "1", "1", "SNML"}, {"0", "0", "1", "0", "SML"},
        {"0", "2", "0", "1", "SAF"},  {"0", "2", "1", "0", "SNAF"}, {"0", "2", "2", "0", "SCOF"},
        {"0", "3", "1", "0", "SMKP"}, {"0", "4", "0", "1", "SIP"},  {"0", "4", "1", "0", "SMP"},
        {"1", "2", "2", "1", "FAL"},  {"1", "0", "0", "0", "FAL"},  {"2", "0", "1", "0", "PNAL"},
        {"2", "0", "0", "0", "PAL"},  {"2", "2", "0", "0", "PAF"},  {"2", "2", "1", "0", "PNAF"},
        {"2", "2", "2", "0", "PCOF"}, {"0", "1", "0", "0", "OLD"},  {"2", "3", "0", "0", "OLD"},
    };
    for (const auto& c : cases) {
        platform::text::TextList mailtype(
            "mailtype.dat", {"", c.cls, "0", c.size, "0", "1", "300", "500", "0", "40",
                             c.machinability, c.barcoding, "0"});
        EXPECT_EQ(mailCategoryCode(mailtype, "OLD"), c.code)
            << c.cls << " " << c.size << " " << c.barcoding << " " << c.machinability;
    }
}

// With a maximum of 20 and a minimum of 15, 40 pieces split 20/20. 30 pieces split 15/15 rather
// than 20/10, and 24 split 15/9. 61 pieces give 20, 20, 15 and 6.
TEST(BundleSplit, KeepsTheMaximumOrTheMinimumAsTheRulesSay) {
    struct Case {
        int pieces;
        std::vector<int> bundles;
    };
    // Standard flats, 70 pieces per 21 in: maxB = Trunc(70 / 3.5) = 20, minimum 15 (5DG).
    const std::vector<Case> cases = {
        {40, {20, 20}}, {30, {15, 15}}, {24, {15, 9}}, {20, {20}}, {61, {20, 20, 15, 6}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.mailtype(3, "2");
        f.mailtype(7, "70");
        f.mailtype(8, "0");
        f.addRecords(12345, c.pieces);
        auto run = f.run("SAF");
        ASSERT_EQ(maximumBundleSize(run), 20);
        // One zip group, one bundle and one container hold every piece, and placedPieces must
        // equal their sum for expectSound to pass.
        f.result.addZipGroup(12345, c.pieces, 0, 1);
        f.result.addBundle(false, c.pieces, 1, "5DG", "12345", "", "5B");
        f.result.addContainer(c.pieces, "5DG", "12345", "S", "X 12345", "None");
        f.result.placedPieces = c.pieces;
        splitOversizedBundles(run, {}, 0);
        // Slot 0 of bundlePieces is unused, so it is skipped as column() does.
        std::vector<int> got(f.result.bundlePieces.begin() + 1, f.result.bundlePieces.end());
        EXPECT_EQ(got, c.bundles) << c.pieces;
        f.expectSound();
    }
}

TEST(BundleSplit, MaximumFollowsTheEnteredWeight) {
    PresortFixture f;
    f.mailtype(7, "100");
    f.mailtype(8, "0");
    f.mailtype(4, "1");
    f.mailtype(5, "20");
    EXPECT_EQ(maximumBundleSize(f.run("SAF")), 16);  // Trunc(100 / 3.5) = 28; 560 > 320
    f.mailtype(5, "10");
    EXPECT_EQ(maximumBundleSize(f.run("SAF")), 28);
    f.mailtype(8, "1");
    f.mailtype(5, "20");
    // run sets the category from its argument and not from the mailtype lines. Letters keep 27
    // even though 27 × 20 = 540 is above 320.
    EXPECT_EQ(maximumBundleSize(f.run("SNML")), 27);  // letters keep Trunc(100 / 3.625)
}

// Each row edits mailtype lines until presortMailing refuses. The message must name the offending
// setting and say the mailing is not presorted.
TEST(PresortMailing, DegenerateSettingsStopBeforeAnythingChanges) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> mailtype;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"tray", {{7, "0"}}, "mailtype.dat line 8"},
        {"bundle maximum", {{1, "0"}, {3, "2"}, {11, "1"}, {7, "3"}}, "bundle maximum"},
        {"sack", {{1, "0"}, {3, "2"}, {11, "1"}, {9, "1"}}, "mailtype.dat line 10"},
        {"parcel weight", {{3, "3"}, {5, "0"}}, "mailtype.dat line 6"},
        {"no category", {{1, "7"}}, "name no mail category"},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        for (const auto& [line, value] : c.mailtype) f.mailtype(line, value);
        f.addRecords(12345, 10);
        // The chart is copied before the run so that any change made before the refusal shows up
        // in the comparison.
        const auto before = f.tables.list(table::asfchrt);
        try {
            presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
            ADD_FAILURE() << c.name << ": sorted";
        } catch (const platform::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("not presorted"), std::string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(sortResultPath(f.dir.path()))) << c.name;
        EXPECT_EQ(f.tables.value(table::fonts, 8), "1") << c.name;
        EXPECT_TRUE(f.tables.list(table::asfchrt) == before) << c.name;
    }
}

TEST(PresortMailing, EntryChartChangesAreUndoneEvenWhenALevelFails) {
    PresortFixture f;
    f.mailtype(3, "4");
    f.mailtype(10, "0");  // SMP, 3.3 oz
    f.mailer(3, "00701");
    f.mailer(4, "1");
    // Entry ZIP 00701 falls in prefix 7, which points the ASF chart at label 3.
    f.chart(table::asfchrt, 7, 3);
    // A chart that stops at prefix 499 makes the 5-digit level fail on the
    // destination 700, after the adjustments have run.
    f.tables.list(table::asfchrt).lines().resize(500);
    f.addRecords(70001, 60);
    // The run adjusts these lists for the entry, so copies taken first prove that the failed run
    // put them back.
    const auto ndclist = f.tables.list(table::ndclist);
    const auto ndcchrt = f.tables.list(table::ndcchrt);
    const auto asfchrt = f.tables.list(table::asfchrt);
    EXPECT_THROW(
        presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path()),
        platform::UserError);
    EXPECT_EQ(f.tables.value(table::mailer, 4), "1");
    EXPECT_TRUE(f.tables.list(table::ndclist) == ndclist);
    EXPECT_TRUE(f.tables.list(table::ndcchrt) == ndcchrt);
    EXPECT_TRUE(f.tables.list(table::asfchrt) == asfchrt);
    EXPECT_FALSE(std::filesystem::exists(sortResultPath(f.dir.path())));
}

TEST(PresortMailing, StandardParcelsEnteredInPuertoRicoRunAsNdcEntryAndPutTheChartsBack) {
    PresortFixture f;
    f.mailtype(3, "4");
    f.mailtype(10, "0");  // SMP
    f.mailtype(5, "16");
    f.mailer(3, "00701");
    f.mailer(4, "1");
    int buffalo = f.label(table::asflist, "ASF BUFFALO NY 140");
    f.chart(table::asfchrt, 140, buffalo);
    // A negative label on 141 must come back as written, sign included.
    f.chart(table::asfchrt, 141, -buffalo);
    f.chart(table::scfchrt, 7, 5);
    // Prefix 9 lies in another SCF than the entry's prefix 7, so the pieces to 00901 can only go
    // in bundles under an NDC entry.
    f.chart(table::scfchrt, 9, 6);  // another SCF: an SCF entry would take nothing
    f.addRecords(901, 20);
    presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
    EXPECT_EQ(f.state.mailCategoryCode, "SMP");
    // During the run the entry was an NDC entry: the 5-digit level made bundles.
    EXPECT_EQ(f.result.bundleCount, 2);
    EXPECT_EQ(f.result.containerEntry[1], "DNDC");
    EXPECT_EQ(f.tables.value(table::mailer, 4), "1");
    // ndclist ends with only the fixture's empty line, so any NDC label added for the run was
    // removed again.
    EXPECT_EQ(f.tables.list(table::ndclist).count(), 1u);
    EXPECT_EQ(f.tables.value(table::asfchrt, 140), std::to_string(buffalo));
    EXPECT_EQ(f.tables.value(table::asfchrt, 141), std::to_string(-buffalo));
}

TEST(PresortMailing, StandardAutomationLettersPlaceEveryPieceAndSaveTheResult) {
    PresortFixture f;
    f.buildNetwork();
    // Placed pieces add up to 160 + 5 + 160 + 150 + 20 = 495. The three pieces of the negative ZIP
    // are rejected and counted apart.
    f.addRecords(12345, 160, "ALBANY NY");  // a 5-digit tray
    f.addRecords(12399, 5, "ALBANY NY");    // origin SCF: a 3-digit tray
    f.addRecords(12401, 100, "TROY NY");
    f.addRecords(12402, 60, "TROY NY");  // 160 for 124: a 3-digit tray
    f.addRecords(2101, 100, "BOSTON MA");
    f.addRecords(2201, 50, "BOSTON MA");  // 150 for the Boston AADC
    f.addRecords(33001, 20, "MIAMI FL");  // too small: the mixed tray
    f.addRecords(-612345, 3);             // rejected
    presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
    EXPECT_EQ(f.state.mailCategoryCode, "SAL");
    EXPECT_EQ(f.state.preparationText, "Trays");
    f.expectSound();
    const auto& r = f.result;
    // containerCount includes the unused slot 0, so 6 means five trays.
    ASSERT_EQ(r.containerCount, 6);
    EXPECT_EQ(r.containerLabel[1], "ALBANY NY 12345");
    EXPECT_EQ(r.containerEntry[1], "DSCF");
    EXPECT_EQ(r.containerLabel[2], "ALBANY NY 123");
    EXPECT_EQ(r.containerPieces[2], 5);
    EXPECT_EQ(r.containerLabel[3], "TROY NY 124");
    EXPECT_EQ(r.containerEntry[3], "DSCF");
    EXPECT_EQ(r.containerLabel[4], "AADC BOSTON MA 021");
    EXPECT_EQ(r.containerEntry[4], "None");
    EXPECT_EQ(r.containerLabel[5], "MXD ALBANY NY 123");
    EXPECT_EQ(r.containerPieces[5], 20);
    EXPECT_EQ(r.placedPieces, 495);
    EXPECT_EQ(r.unplacedPieces, 0);
    EXPECT_EQ(r.firstTrayNumber, 1);
    // The next tray serial moves from 1 to 6 after five trays are numbered from 1.
    EXPECT_EQ(f.tables.value(table::fonts, 8), "6");
    EXPECT_TRUE(std::filesystem::exists(sortResultPath(f.dir.path())));
    EXPECT_EQ(f.ui.progress().back().sticker, "A");
}

// Each row zeroes one chart entry at prefix 123, so the level that needs that label finds none,
// and the error names the list the label should come from.
TEST(PresortMailing, MissingLabelsOfTheLastLevelsStopTheSortWithTheirList) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> mailtype;
        int chart;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"letters", {}, table::nndschrt, "nndclist.dat"},
        {"flats", {{3, "2"}, {11, "1"}}, table::madschrt, "madclist.dat"},
        {"Periodicals letters", {{1, "2"}, {11, "1"}}, table::nndpchrt, "nndclist.dat"},
        {"First-Class", {{1, "1"}}, table::omxechrt, "omxelist.dat"},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.buildNetwork();
        for (const auto& [line, value] : c.mailtype) f.mailtype(line, value);
        f.chart(c.chart, 123, 0);
        f.addRecords(12345, 10);
        try {
            presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
            ADD_FAILURE() << c.name << ": sorted";
        } catch (const platform::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << c.name << ": " << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(sortResultPath(f.dir.path()))) << c.name;
    }
    PresortFixture f;
    f.buildNetwork();
    f.mailtype(1, "2");
    f.mailtype(3, "2");
    f.mailtype(11, "1");  // PNAF
    f.tables.setValue(table::omxdchrt, 1, "021 -022");
    f.addRecords(12345, 10);
    try {
        presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
        ADD_FAILURE() << "sorted";
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("omxdchrt.dat cannot be read: '021 ' is not a valid"),
                  std::string::npos)
            << e.what();
    }
}

// 300 pieces go to 12345, with an optional few to 12401 that no 5-digit container takes. In the
// rows shown, levels after sortFiveDigit other than the split steps run only when those few pieces
// are present. Parcels at 6.0 oz skip sortSCF and compactBundles, which the 5.99 oz parcels run.
TEST(PresortMailing, LevelSequenceFollowsWeightEntryAndRemainingPieces) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> mailtype;
        const char* entry;
        int smallZipPieces;  // 0: every piece reaches a 5-digit container
        std::vector<std::string> levels;
    };
    const std::vector<Case> cases = {
        {"parcels of 6 oz",
         {{3, "3"}, {5, "6.0"}},
         "1",
         5,
         {"sortFiveDigit", "sortMixedNDC", "splitSacks"}},
        {"parcels of 5.99 oz",
         {{3, "3"}, {5, "5.99"}},
         "1",
         5,
         {"sortFiveDigit", "sortSCF", "compactBundles", "sortMixedNDC", "splitSacks"}},
        {"parcels of 5.99 oz, all placed",
         {{3, "3"}, {5, "5.99"}},
         "1",
         0,
         {"sortFiveDigit", "compactBundles", "splitSacks"}},
        {"letters, all placed", {}, "1", 0, {"sortFiveDigit", "compactBundles", "splitTrays"}},
        {"flats, all placed", {{3, "2"}}, "1", 0, {"sortFiveDigit", "splitSacks", "bundle split"}},
    };
    for (const auto& c : cases) {
        PresortFixture f;
        f.buildNetwork();
        for (const auto& [line, value] : c.mailtype) f.mailtype(line, value);
        f.mailer(4, c.entry);
        f.addRecords(12345, 300);
        if (c.smallZipPieces) f.addRecords(12401, c.smallZipPieces);
        std::vector<std::string> levels;
        // The callback records each level's name as presortMailing finishes it, so the vector
        // holds the order in which the levels ran.
        f.state.afterLevel = [&](const std::string& level) { levels.push_back(level); };
        presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
        EXPECT_EQ(levels, c.levels) << c.name;
        // unplacedPieces must be 0, so the last level in each sequence placed whatever the earlier
        // ones left.
        EXPECT_EQ(f.result.unplacedPieces, 0) << c.name;
        EXPECT_TRUE(std::filesystem::exists(sortResultPath(f.dir.path()))) << c.name;
        f.expectSound();
    }
}
