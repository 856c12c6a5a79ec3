#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/errors.h"
#include "presort_fixture.h"

using namespace zvtest;
using platform::text::TextList;

namespace {

void twelveContainers(PresortFixture& f) {
    for (int c = 1; c <= 12; ++c) {
        f.addRecords(12300 + c, 2);
        f.result.addZipGroup(12300 + c, 2, 0, c);
        f.result.addBundle(c % 2 == 0, 2, c, "5DG", std::to_string(12300 + c), "", "5B");
        f.result.addContainer(2, "5DG", std::to_string(12300 + c), "2", "X", "None");
    }
    f.result.placedPieces = 24;
}

}  // namespace

TEST(SavedSortResult, TraySerialsAdvanceWithEverySort) {
    PresortFixture f;
    twelveContainers(f);
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    TextList file = TextList::load(sortResultPath(f.dir.path()));
    EXPECT_EQ(file.at(0), "First tray 1");
    EXPECT_EQ(f.result.firstTrayNumber, 1);
    EXPECT_EQ(f.tables.value(table::fonts, 8), "13");
    EXPECT_EQ(TextList::load(f.dir.path() / "fonts.dat").at(8), "13");
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    EXPECT_EQ(TextList::load(sortResultPath(f.dir.path())).at(0), "First tray 13");
    EXPECT_EQ(f.tables.value(table::fonts, 8), "25");
}

TEST(SavedSortResult, LayoutAndRoundTrip) {
    for (const char* code : {"PCOF", "SAF"}) {
        PresortFixture f;
        twelveContainers(f);
        f.addRecords(-612399, 1, "ALBANY NY");
        saveSortResult(f.tables, f.records, f.counters, f.result, code, f.dir.path());
        TextList file = TextList::load(sortResultPath(f.dir.path()));
        ASSERT_EQ(file.count(), 7u + 12 * 6 + 12 * 7 + 12 * 4 + 1 + 3);
        EXPECT_EQ(file.at(1), "25");
        EXPECT_EQ(file.at(2), "1");
        EXPECT_EQ(file.at(3), code);
        EXPECT_EQ(file.at(6), "13");
        EXPECT_EQ(file.at(7), "5DG");
        // Bundle 2's nonbarcoded line: kept for PCOF, "0" for the others.
        EXPECT_EQ(file.at(7 + 72 + 7 + 6), std::string(code) == "PCOF" ? "1" : "0");
        EXPECT_EQ(file.at(file.count() - 4), "1");
        EXPECT_EQ(file.at(file.count() - 3), "25");
        EXPECT_EQ(file.at(file.count() - 2), "-612399");

        SortResult loaded;
        input::RecordLists records;
        input::ReadCounters counters;
        std::string category;
        ASSERT_TRUE(
            loadSortResult("complete", f.dir.path(), loaded, records, counters, category, f.ui));
        EXPECT_EQ(category, code);
        EXPECT_EQ(counters.recordCount, 25);
        EXPECT_EQ(counters.rejectedCount, 1);
        EXPECT_EQ(loaded.firstTrayNumber, 1);
        EXPECT_EQ(loaded.containerPieces, f.result.containerPieces);
        EXPECT_EQ(loaded.bundleTarget, f.result.bundleTarget);
        EXPECT_EQ(loaded.zipGroupZip, f.result.zipGroupZip);
        EXPECT_EQ(records.zipList[25], -612399);
        EXPECT_EQ(records.cityStateList[25], "ALBANY NY");
        EXPECT_EQ(records.zipList[3], 0);
        EXPECT_EQ(checkSortInvariants(loaded, 24), "");
    }
}

TEST(SavedSortResult, LabelsModeAndOlderLayouts) {
    PresortFixture f;
    twelveContainers(f);
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    SortResult loaded;
    input::RecordLists records;
    input::ReadCounters counters;
    std::string category;
    ASSERT_TRUE(loadSortResult("labels", f.dir.path(), loaded, records, counters, category, f.ui));
    EXPECT_EQ(loaded.containerCount, 13);
    EXPECT_EQ(loaded.containerLabel.size(), 13u);
    EXPECT_EQ(loaded.bundleCount, 13);
    EXPECT_EQ(loaded.bundleTarget.size(), 1u);
    EXPECT_EQ(TextList::load(sortResultPath(f.dir.path())).at(f.result.zipGroupCount * 4 + 163),
              "0");  // no rejected records

    TextList old = TextList::load(sortResultPath(f.dir.path()));
    old.erase(0);
    old.save(sortResultPath(f.dir.path()));
    SortResult older;
    older.firstTrayNumber = 77;
    ASSERT_TRUE(loadSortResult("complete", f.dir.path(), older, records, counters, category, f.ui));
    EXPECT_EQ(older.firstTrayNumber, 77);
    EXPECT_EQ(older.containerCount, 13);
}

TEST(SavedSortResult, MissingOrDamagedFiles) {
    PresortFixture f;
    SortResult loaded;
    input::RecordLists records;
    input::ReadCounters counters;
    std::string category;
    EXPECT_FALSE(
        loadSortResult("complete", f.dir.path(), loaded, records, counters, category, f.ui));
    EXPECT_TRUE(f.ui.sawMessageContaining(noSavedResultMessage));

    twelveContainers(f);
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    TextList file = TextList::load(sortResultPath(f.dir.path()));
    file.set(6, "99");  // more containers than the file holds
    file.save(sortResultPath(f.dir.path()));
    EXPECT_THROW(
        loadSortResult("complete", f.dir.path(), loaded, records, counters, category, f.ui),
        platform::UserError);
    file.set(6, "13");
    file.set(7 + 72 + 3, "40");  // bundle 1 in container 40
    file.save(sortResultPath(f.dir.path()));
    EXPECT_THROW(
        loadSortResult("complete", f.dir.path(), loaded, records, counters, category, f.ui),
        platform::UserError);
}

namespace {

// What loadSortResult fills, for the tests of damaged files.
struct Loaded {
    SortResult result;
    input::RecordLists records;
    input::ReadCounters counters;
    std::string category;
};

Loaded load(PresortFixture& f, const std::string& mode) {
    Loaded l;
    if (!loadSortResult(mode, f.dir.path(), l.result, l.records, l.counters, l.category, f.ui))
        ADD_FAILURE() << "no saved result";
    return l;
}

// Where the lines of that file begin, counted from 0.
constexpr std::size_t firstBundle = 7 + 12 * 6, firstGroup = firstBundle + 12 * 7,
                      rejectedLine = firstGroup + 12 * 4;

// Twelve containers and one rejected record (record 25), saved.
TextList savedWithARejectedRecord(PresortFixture& f) {
    twelveContainers(f);
    f.addRecords(-612399, 1, "ALBANY NY");
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    return TextList::load(sortResultPath(f.dir.path()));
}

}  // namespace

// A damaged saved result is a UserError naming the file and the line, and no
// count in it sizes anything before the file is known to hold that much.
TEST(SavedSortResult, DamagedCountsAndNumbersAreNamed) {
    PresortFixture f;
    const TextList saved = savedWithARejectedRecord(f);
    const auto path = sortResultPath(f.dir.path());

    struct Case {
        std::size_t line;  // counted from 0
        const char* value;
        const char* mode;
        std::size_t namedLine;  // the line the message names, counted from 1
    };
    const std::vector<Case> cases = {
        {1, "100000001", "complete", 2},    // more records than any list
        {1, "-1", "complete", 2},           // negative
        {1, "2x", "complete", 2},           // letters
        {2, "26", "complete", 3},           // more rejected than records
        {4, "100000000", "complete", 8},    // zip groups the file cannot hold
        {4, "100000000", "labels", 8},      // the index is sized by them in both modes
        {5, "100000000", "labels", 8},      // bundles
        {6, "100000000", "complete", 8},    // containers
        {6, "0", "complete", 7},            // below its least value
        {5, "abc", "labels", 6},            // letters
        {7 + 4, "-2", "complete", 12},      // container pieces
        {7 + 4, "26", "complete", 12},      // more pieces than records
        {7 + 6 + 4, "24", "complete", 18},  // the containers' pieces pass the records
        {firstBundle + 3, "40", "complete", firstBundle + 4},  // bundle in no container
        {firstGroup + 2, "3", "complete", firstGroup + 3},     // in-county above the pieces
        {firstGroup + 3, "zz", "complete", firstGroup + 4},
        {rejectedLine, "100000000", "complete", rejectedLine + 1},
        {rejectedLine, "-5", "complete", rejectedLine + 1},
        {rejectedLine + 1, "99", "complete", rejectedLine + 2},  // a record past the count
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": line " + std::to_string(c.line) + " \"" +
                     c.value + "\" " + c.mode);
        TextList damaged = saved;
        damaged.set(c.line, c.value);
        damaged.save(path);
        try {
            load(f, c.mode);
            ADD_FAILURE() << "loaded";
        } catch (const platform::UserError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            EXPECT_NE(message.find("(line " + std::to_string(c.namedLine) + ")"), std::string::npos)
                << message;
        }
    }

    // Cut after every line: each shorter file is named, in both modes, up to
    // the lines "labels" reads.
    for (std::size_t kept = 0; kept < saved.count(); ++kept) {
        SCOPED_TRACE("kept " + std::to_string(kept) + " lines");
        TextList cut = saved;
        cut.lines().resize(kept);
        cut.save(path);
        EXPECT_THROW(load(f, "complete"), platform::UserError);
        if (kept <= rejectedLine) {
            EXPECT_THROW(load(f, "labels"), platform::UserError);
        }
    }
}

// The rows of the per-record lists reach the last rejected record only: the
// record count sizes nothing.
TEST(SavedSortResult, RowsReachTheLastRejectedRecordOnly) {
    PresortFixture f;
    f.addRecords(-612399, 1, "ALBANY NY");
    twelveContainers(f);
    saveSortResult(f.tables, f.records, f.counters, f.result, "SAF", f.dir.path());
    const Loaded l = load(f, "complete");
    EXPECT_EQ(l.counters.recordCount, 25);
    EXPECT_EQ(l.records.zipList.size(), 2u);
    EXPECT_EQ(l.records.zipList[1], -612399);
    EXPECT_EQ(l.records.cityStateList[1], "ALBANY NY");
}

// Counts that disagree with each other (a bundle and its zip groups, a
// container and its bundles, the records and the pieces, the rejected records
// counted and listed) refuse the file in both modes, with the line named.
TEST(SavedSortResult, CountsThatDisagreeAreRefusedWithTheLineNamed) {
    PresortFixture f;
    const TextList saved = savedWithARejectedRecord(f);
    const auto path = sortResultPath(f.dir.path());

    struct Case {
        std::vector<std::pair<std::size_t, const char*>> lines;  // counted from 0
        std::size_t namedLine;                                   // counted from 1
        const char* said;
    };
    const std::vector<Case> cases = {
        {{{firstGroup + 1, "3"}},
         firstBundle + 3,
         "counts 2 pieces in bundle 1, but its zip groups hold 3"},
        {{{firstBundle + 7 * 11 + 2, "1"}},
         firstBundle + 7 * 11 + 3,
         "counts 1 pieces in bundle 12, but its zip groups hold 2"},
        // Bundle 1 and its zip group agree, container 1 does not.
        {{{firstGroup + 1, "3"}, {firstBundle + 2, "3"}},
         7 + 5,
         "counts 2 pieces in container 1, but its bundles hold 3"},
        {{{7 + 6 * 11 + 4, "1"}},
         7 + 6 * 11 + 5,
         "counts 1 pieces in container 12, but its bundles hold 2"},
        // Zip group 12 moved to bundle 11: bundle 11 holds 2, its zip groups 4.
        {{{firstGroup + 4 * 11 + 3, "11"}},
         firstBundle + 7 * 10 + 3,
         "counts 2 pieces in bundle 11, but its zip groups hold 4"},
        {{{1, "100000000"}},
         2,
         "counts 100000000 records, but its zip groups hold 24 pieces and 1 records were "
         "rejected"},
        {{{1, "26"}}, 2, "counts 26 records"},
        {{{2, "0"}}, rejectedLine + 1, "lists 1 rejected records, but counts 0 in line 3"},
        {{{2, "2"}}, rejectedLine + 1, "lists 1 rejected records, but counts 2 in line 3"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        TextList damaged = saved;
        for (const auto& [line, value] : c.lines) damaged.set(line, value);
        damaged.save(path);
        for (const char* mode : {"complete", "labels"}) {
            SCOPED_TRACE("row " + std::to_string(i) + " " + mode);
            try {
                load(f, mode);
                ADD_FAILURE() << "loaded";
            } catch (const platform::UserError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(path.string() + " " + c.said), std::string::npos) << message;
                EXPECT_NE(message.find("(line " + std::to_string(c.namedLine) + ")"),
                          std::string::npos)
                    << message;
            }
        }
    }
    // The file as saved is sound.
    saved.save(path);
    EXPECT_EQ(checkSortInvariants(load(f, "complete").result, 24), "");
}
