/*
 * Tests how list fields are matched to mailing roles: by a majority of three votes, by header
 * names, by sample values, through guessFieldRoles for several list types, and through the
 * sixteen-line field map record. Each test fills a fresh RoleColumns and compares its eleven
 * columns, flattened by asList, with an expected vector in which -1 marks a role without a field.
 * A lone first-five column becomes the complete ZIP through adjustZipColumns, and the field map
 * record must read back to the columns written into it.
 */
#include "zalvort/input/field_guess.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/text_record_source.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/tables/memory_source.h"
#include "tests/support/address_lines.h"
#include "tests/zalvort/input/input_fixtures.h"

using namespace zalvort::input;
using platform::tables::SplitWay;
using platform::tables::TextLines;
using platform::tables::TextRecordSource;

namespace {
// The columns as {zip, zip5, zip4, city, state, cityState, county, sort, tray, group, oel}.
std::vector<int> asList(const RoleColumns& c) {
    return {c.zipColumn,   c.zip5Column,      c.zip4Column,       c.cityColumn,
            c.stateColumn, c.cityStateColumn, c.countyColumn,     c.sortOrderColumn,
            c.trayColumn,  c.groupColumn,     c.endorsementColumn};
}
}  // namespace

// Any two equal arguments decide, -1 included, so {-1, -1, 2} gives -1 by majority while {1, 2, 3}
// gives -1 because no two agree.
TEST(MajorityOfThree, TwoOfThreeDecideAndMinusOneIsAValueLikeAnyOther) {
    struct Case {
        int a, b, c, expected;
    };
    std::vector<Case> cases = {{1, 1, 1, 1},  {1, 2, 2, 2},    {2, 2, 1, 2},    {2, 1, 2, 2},
                               {1, 2, 3, -1}, {-1, -1, 2, -1}, {-1, 2, -1, -1}, {2, -1, -1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(majorityOfThree(c.a, c.b, c.c), c.expected) << c.a << c.b << c.c;
}

TEST(GuessFromHeader, NamesGiveRolesAndTheLastMatchingNameWins) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<int> expected;
    };
    // Names are trimmed and matched without regard to case, so " state" at index 2 becomes the
    // state. Where two names fit one role, the expected columns show a ranking rather than
    // position: GRP beats GROUP, BNDL beats GRP, and of two fields named ZIP the first stays. A
    // ZIP4 field moves ZIPCODE from the complete ZIP to first five, and USER9 lands on the
    // endorsement.
    std::vector<Case> cases = {
        {"mixed case with blanks",
         {" Name ", "City ", " state", "Zip\t"},
         {3, -1, -1, 1, 2, -1, -1, -1, -1, -1, -1}},
        {"ZIP+4 then ZIP: the field named ZIP",
         {"ZIP", "ZIP+4"},
         {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"ZIP4 sends ZIPCODE to the first five",
         {"ZIPCODE", "ZIP4"},
         {-1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"GROUP and GRP: GRP", {"GRP", "GROUP"}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1}},
        {"GRP and BNDL: BNDL", {"BNDL", "GRP"}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1}},
        {"fill-in roles and county",
         {"SORT_ORDER", "TRAY/SACK", "USER9", "COUNTY", "CITY, ST", "OWNERZIP"},
         {5, -1, -1, -1, -1, 4, 3, 0, 1, -1, 2}},
        {"the first occurrence of a name",
         {"ZIP", "ZIP"},
         {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        RoleColumns columns;
        // A fresh RoleColumns per case keeps one case's columns out of the next.
        guessFromHeader(c.names, columns);
        EXPECT_EQ(asList(columns), c.expected) << c.what;
    }
}

TEST(GuessFromValues, ThreeRecordsVoteForEachRole) {
    using R = std::vector<std::string>;
    struct Case {
        const char* what;
        R r1, r2, r3;
        std::vector<int> expected;
    };
    // Each role takes the column that two of three records agree on. Five digits vote for first
    // five, which adjustZipColumns then turns into the complete ZIP, giving zip 4 in case one. A
    // dashed ZIP+4 or nine bare digits count as a complete ZIP, and a blank in place of the dash
    // counts as none.
    std::vector<Case> cases = {
        {"city, state and five digits; the adjustment makes the ZIP complete",
         {"Al Smith", "1 Main St", "ALBANY", "NY", "12203"},
         {"Bo Jones", "2 Elm St", "TROY", "NY", "12180"},
         {"Cy Brown", "3 Oak St", "HUDSON", "NY", "12534"},
         {4, -1, -1, 2, 3, -1, -1, -1, -1, -1, -1}},
        {"ZIP+4 with a dash is a complete ZIP",
         {"ALBANY", "NY", "12203-1234"},
         {"TROY", "NY", "12180-0001"},
         {"HUDSON", "NY", "12534-2222"},
         {2, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1}},
        {"a blank in place of the dash is no ZIP",
         {"ALBANY", "NY", "12203 1234"},
         {"TROY", "NY", "12180 0001"},
         {"HUDSON", "NY", "12534 2222"},
         {-1, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1}},
        {"a city-state field",
         {"Al Smith", "ALBANY, NY", "122031234"},
         {"Bo Jones", "TROY, NY", "121800001"},
         {"Cy Brown", "NEW PALTZ, NY", "125612222"},
         {2, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1}},
        {"split ZIP fields and an endorsement",
         {"ALBANY", "NY", "12203", "1234", "**5-DIGIT 12203"},
         {"TROY", "NY", "12180", "0001", "**5-DIGIT 12180"},
         {"TROY", "NY", "12180", "0002", "**5-DIGIT 12180"},
         {-1, 2, 3, 0, 1, -1, -1, -1, -1, -1, 4}},
        {"three records that disagree everywhere",
         {"NY", "x", "x", "12345"},
         {"x", "NY", "x", "x", "12345"},
         {"x", "x", "NY", "x", "x", "12345"},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"two agreeing records out of three decide",
         {"ALBANY", "NY", "12203"},
         {"TROY", "NY", "12180"},
         {"12534", "HUDSON", "NY"},
         {2, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1}},
    };
    for (auto& c : cases) {
        // Every record as long as the longest, as splitting makes them.
        std::size_t n = std::max({c.r1.size(), c.r2.size(), c.r3.size()});
        // In the disagreeing case the lengths 4, 5 and 6 all become 6, so NY sits at indexes 0, 1
        // and 2 and no column gets two votes.
        c.r1.resize(n);
        c.r2.resize(n);
        c.r3.resize(n);
        RoleColumns columns;
        guessFromValues(c.r1, c.r2, c.r3, columns);
        // Without this step case one would report zip5 4 instead of zip 4; beside a last-four
        // field the first five stays as it is.
        adjustZipColumns(columns);
        EXPECT_EQ(asList(columns), c.expected) << c.what;
    }
}

// OEL names field 2, and the value guess keeps that field on the endorsement even though every
// value in it is empty. adjustZipColumns is not called, so 12203 leaves field 3 on first five.
TEST(GuessFromValues, AnEndorsementFoundByItsNameKeepsItsColumn) {
    RoleColumns columns;
    guessFromHeader({"A", "B", "OEL", "D"}, columns);
    std::vector<std::string> r = {"ALBANY", "NY", "", "12203"};
    guessFromValues(r, r, r, columns);
    EXPECT_EQ(columns.endorsementColumn, 2);
    EXPECT_EQ(columns.zip5Column, 3);
}

TEST(GuessFieldRoles, TypesWithoutHeaderGuessFromValuesAndOthersFromNames) {
    RoleColumns tab;
    TextRecordSource tabList(
        TextLines("Al Smith\tALBANY\tNY\t12203\r\nBo Jones\tTROY\tNY\t12180\r\n"),
        SplitWay::Separator, 4, false);
    // With no header line the roles come from values; the five-digit field comes back as the
    // complete ZIP, as it would after adjustZipColumns.
    guessFieldRoles("Ascii Tab-Delimited", tabList, tab);
    EXPECT_EQ(asList(tab), (std::vector<int>{3, -1, -1, 1, 2, -1, -1, -1, -1, -1, -1}));

    RoleColumns merge;
    TextRecordSource mergeList(TextLines("Town,St,Zip\r\nALBANY,NY,12203\r\n"), SplitWay::Comma, 3,
                               true);
    guessFieldRoles("Ascii Merge", mergeList, merge);
    EXPECT_EQ(merge.zipColumn, 2);
    EXPECT_EQ(merge.cityColumn, -1);  // the header found the ZIP, so no value guess

    // dBase names that match nothing: the first record, as the reader sees it.
    std::string bytes = zvtest::dbaseBytes({{"F1", 10}, {"F2", 3}, {"F3", 10}},
                                           {{{"ALBANY", "NY", "12203"}}, {{"x", "y", "z"}}});
    platform::tables::DbaseRecordSource db(bytes, "x.dbf");
    db.checkLayout();
    RoleColumns dbase;
    guessFieldRoles("dBase", db, dbase);
    EXPECT_EQ(asList(dbase), (std::vector<int>{2, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1}));
}

// A record whose line holds a field more than the list's is read with its
// values under other fields: the guess takes its three samples from the
// first records that hold the list's fields instead.
TEST(GuessFieldRoles, ALineOfAnotherFieldCountIsNoSample) {
    // Builds a ten-record comma list of five fields in which the lines named in misfits carry one
    // field more.
    auto guessed = [](const std::set<int>& misfits) {
        TextRecordSource list(TextLines(zvtest::commaListWithMisfits(10, misfits)),
                              "Ascii Comma-Delimited", 5, false);
        RoleColumns columns;
        guessFieldRoles("Ascii Comma-Delimited", list, columns);
        return asList(columns);
    };
    // Without misfits the result is ZIP 4, city 2 and state 3.
    const std::vector<int> sound = guessed({});
    EXPECT_EQ(sound, (std::vector<int>{4, -1, -1, 2, 3, -1, -1, -1, -1, -1, -1}));
    // Every misfit set, up to {3, 5, 10}, must give the same columns as the list without misfits.
    for (const std::set<int>& misfits : {std::set<int>{3}, std::set<int>{3, 4}, {3, 5, 10}}) {
        SCOPED_TRACE("lines of a field more: " + std::to_string(misfits.size()));
        EXPECT_EQ(guessed(misfits), sound);
    }
}

// A list an earlier sort rewrote holds the columns it added, which the guess
// takes back by their names and values. A line with a field too many holds
// the person's values under them (a state, a ZIP code), and a line short of
// them holds nothing there: neither is a reason to leave the columns alone.
TEST(GuessFieldRoles, AddedColumnsAreJudgedByTheLinesOfTheListsFields) {
    const std::vector<std::string> sorted = {
        "Name,Address,City,State,Zip,tray,group,endorsement",
        "Al,1 Main St,ALBANY,NY,12203-1234,00001,00001,",
        "Bo,2 Main St,TROY,NY,12180-1234,00001,00002,",
        "Cy,3 Main St,ALBANY,NY,12203-1235,00001,00001,",
        "Di,4 Main St,TROY,NY,12180-1235,00001,00002,",
    };
    // The first extra line splits into ten fields, putting NY and 12203-1236 under tray and group.
    // The second has five fields and nothing under those columns.
    const std::vector<std::vector<std::string>> others = {
        {},
        {"Smith, Al, Jr,5 Main St,ALBANY,NY,12203-1236,00001,00001,"},
        {"Ed,6 Main St,TROY,NY,12180-1236"},
        {"Smith, Al, Jr,5 Main St,ALBANY,NY,12203-1236,00001,00001,",
         "Ed,6 Main St,TROY,NY,12180-1236"},
    };
    for (const std::vector<std::string>& other : others) {
        SCOPED_TRACE(other.empty() ? "" : other[0]);
        std::vector<std::string> lines = sorted;
        lines.insert(lines.end(), other.begin(), other.end());
        TextRecordSource list(TextLines(zvtest::crlf(lines)), "Ascii Merge", 8, true);
        RoleColumns columns;
        // The returned collection is empty, and the three added columns keep their named fields in
        // every run.
        EXPECT_TRUE(guessFieldRoles("Ascii Merge", list, columns).empty());
        EXPECT_EQ(columns.trayColumn, 5);
        EXPECT_EQ(columns.groupColumn, 6);
        EXPECT_EQ(columns.endorsementColumn, 7);
    }
}

// A sheet program keeps 02134 typed into a ZIP cell as the number 2134 and
// 0017 as 17. Under names that give the ZIP roles the guess sees such numbers
// as the reading takes them, so the sheet is guessed as the same sheet of
// text cells is: first five and last four, never a last four of 2134 or a
// complete ZIP of first fives alone.
TEST(GuessFieldRoles, NumberCellsUnderZipNamesAreSeenAsTheReadingTakesThem) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> rows;  // the first is the names
        std::vector<int> expected;
    };
    // Each case must give the same columns from text cells and from number cells. In case three
    // the last four comes first and 00501 shows as 501, yet field 0 still goes to last four and
    // field 1 to first five. In case four the lone first five becomes the complete ZIP.
    const std::vector<Case> cases = {
        {"New England first fives and last fours below 1000",
         {{"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "ZIP4"},
          {"A", "1 MAIN ST", "BOSTON", "MA", "02134", "0017"},
          {"B", "2 MAIN ST", "AMHERST", "MA", "01002", "0148"},
          {"C", "3 MAIN ST", "MANCHESTER", "NH", "03101", "0279"}},
         {-1, 4, 5, 2, 3, -1, -1, -1, -1, -1, -1}},
        {"last fours below 1000 after first fives of five digits",
         {{"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "ZIP4"},
          {"A", "1 MAIN ST", "ALBANY", "NY", "12203", "0123"},
          {"B", "2 MAIN ST", "TROY", "NY", "12180", "0005"},
          {"C", "3 MAIN ST", "ALBANY", "NY", "12208", "0999"}},
         {-1, 4, 5, 2, 3, -1, -1, -1, -1, -1, -1}},
        {"last four before first five, one record of each kind",
         {{"ZIP4", "ZIP5", "CITY", "STATE"},
          {"0017", "02134", "BOSTON", "MA"},
          {"1234", "12203", "ALBANY", "NY"},
          {"0001", "00501", "HOLTSVILLE", "NY"}},
         {-1, 1, 0, 2, 3, -1, -1, -1, -1, -1, -1}},
        {"a lone first five becomes the complete ZIP",
         {{"NAME", "ZIP5", "CITY", "STATE"},
          {"A", "02134", "BOSTON", "MA"},
          {"B", "05401", "BURLINGTON", "VT"},
          {"C", "00501", "HOLTSVILLE", "NY"}},
         {1, -1, -1, 2, 3, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t fields = c.rows[0].size();
        std::vector<std::size_t> all(fields);
        for (std::size_t f = 0; f < fields; ++f) all[f] = f;
        // The sheet program's numbers show as their General text: 2134, 17.
        std::vector<std::vector<std::string>> shown = c.rows;
        // Only all-digit cells change, so names such as ZIP4 stay as they are. stoll drops the
        // leading zeros, turning 0001 into 1 and 00501 into 501.
        for (auto& row : shown)
            for (std::string& cell : row)
                if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos)
                    cell = std::to_string(std::stoll(cell));
        const zvtest::MemorySource text(c.rows[0], c.rows);
        const zvtest::NumberCells numbers(shown[0], shown, all);
        for (const platform::tables::RecordSource* sheet :
             std::initializer_list<const platform::tables::RecordSource*>{&text, &numbers}) {
            RoleColumns columns;
            guessFieldRoles("Excel", *sheet, columns);
            EXPECT_EQ(asList(columns), c.expected) << (sheet == &text ? "text" : "numbers");
        }
    }
}

// The record runs type, file name, record count, field count, then ZIP, first five, last four,
// city, state, city-state, sort order, tray, group, endorsement, county and mode. This order
// differs from asList's: here the values 4, 1, 9 and 7 land at indexes 4, 10, 13 and 14.
TEST(FieldMapRecord, SixteenLinesInTheOrderTheDialogReads) {
    ListInfo list;
    list.listFileType = "dBase";
    list.listFileName = "/l/a.dbf";
    RoleColumns c;
    c.zipColumn = 4;
    c.countyColumn = 7;
    c.sortOrderColumn = 1;
    c.endorsementColumn = 9;
    auto map = fieldMapRecord(list, 12, 10, c, "sort");
    EXPECT_EQ(map.lines(),
              (std::vector<std::string>{"dBase", "/l/a.dbf", "12", "10", "4", "-1", "-1", "-1",
                                        "-1", "-1", "1", "-1", "-1", "9", "7", "sort"}));
    // Reading the record back must give the same columns that went in.
    EXPECT_EQ(readFieldMapColumns(map), c);
}
