// The rule both programs follow before they fill a column of the person's
// list: values the writer really writes on one side, the person's values just
// outside them on the other.
#include "zalvort/input/column_values.h"

#include <gtest/gtest.h>

#include "tests/platform/tables/memory_source.h"
#include "zalvort/input/fill_in_fields.h"

namespace {

using zalvort::input::RoleColumns;
using zalvort::input::writtenForRole;
using zalvort::input::WrittenValues;

TEST(WrittenValues, AValueIsTheProgramsOnlyInTheFormItWritesWithinWhatTheListReaches) {
    struct Case {
        int RoleColumns::*role;
        std::string value;
        bool numberField;
        bool written;
    };
    const auto tray = &RoleColumns::trayColumn;
    const auto group = &RoleColumns::groupColumn;
    const auto sort = &RoleColumns::sortOrderColumn;
    const auto oel = &RoleColumns::endorsementColumn;
    // A list of 40 records.
    const std::vector<Case> cases = {
        {tray, "00001", false, true},
        {tray, "00040", false, true},
        {tray, "00000", false, true},       // a record no tray took
        {group, " 00007   ", false, true},  // padded by dBase
        {group, "", false, true},
        {group, "   ", false, true},
        {tray, "00041", false, false},  // one past the records
        {group, "700000", false, false},
        {group, "10001", false, false},
        {tray, "0001", false, false},    // one digit short
        {tray, "000001", false, false},  // one zero too many
        {tray, "1", false, false},       // zeros trimmed in a text field
        {group, "VIP0", false, false},
        {group, "-0001", false, false},
        {sort, "000001", false, true},
        {sort, "000040", false, true},
        {sort, "000000", false, false},  // sort numbers start at 1
        {sort, "000041", false, false},
        {sort, "00001", false, false},
        {sort, "100000", false, false},
        // A number field keeps the number, not its zeros or alignment.
        {tray, "2", true, true},
        {group, "    2", true, true},
        {sort, "00002", true, true},
        {sort, "40", true, true},
        {group, "250", true, false},
        {sort, "0", true, false},
        {tray, "2.5", true, false},
        {oel, "**************3-DIGIT 122", false, true},
        {oel, "ALL FOR ADC SPRINGFIELD MA 010", false, true},
        {oel, "****AUTO**C001", false, false},
        {oel, "*3-DIGIT 122", false, false},
        {oel, "12", true, false},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        EXPECT_EQ(writtenForRole(c.role, 40).couldHaveWritten(c.value, c.numberField), c.written)
            << "case " << n << ": \"" << c.value << "\"";
    }
    // A sheet's sort order numbers follow the column's heading.
    const WrittenValues sheetSort = writtenForRole(sort, 40, "Order");
    EXPECT_TRUE(sheetSort.couldHaveWritten("Order000012", false));
    EXPECT_FALSE(sheetSort.couldHaveWritten("000012", false));
    EXPECT_FALSE(sheetSort.couldHaveWritten("ORDER000012", false));
}

// A number field of a database, a number cell of a sheet: judged by its
// numbers; one value past the list's reach makes the whole field the
// person's. The first value that is, and whether any value is there, come
// from one pass.
TEST(WrittenValues, TheFirstRecordNotWrittenReadsNumberFieldsByTheirNumbers) {
    struct Case {
        const char* what;
        std::vector<std::string> values;
        bool numbers;
        std::optional<std::size_t> first;
        bool holdsValues;
    };
    const std::vector<Case> cases = {
        {"a whole-number field of an earlier sort", {"3", "1", "", "2"}, true, std::nullopt, true},
        {"a whole-number field with one number past the records",
         {"1", "2", "250", "3"},
         true,
         2,
         true},
        {"the same digits in a text field", {"1", "2", "3", "4"}, false, 0, true},
        {"an empty field", {"", " ", "", ""}, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> rows;
        for (const std::string& v : c.values) rows.push_back({v});
        const zvtest::MemorySource list({"GROUP"}, rows, {c.numbers});
        bool holdsValues = false;
        EXPECT_EQ(
            zalvort::input::firstRecordNotWritten(
                list, 0, 0, writtenForRole(&RoleColumns::groupColumn, rows.size()), &holdsValues),
            c.first);
        EXPECT_EQ(holdsValues, c.holdsValues);
    }
}

// The write-back writes a sheet's sort order numbers as text after the
// column's heading: digits in a number cell there are the person's own (a
// sequence of theirs to put the sheet back in its order), however low. Under
// no heading the numbers the write-back wrote may have been turned into
// number cells, and their number is what counts.
TEST(WrittenValues, ASheetsSortOrderUnderAHeadingIsNeverANumberCell) {
    struct Case {
        const char* what;
        std::string heading;
        std::vector<std::string> cells;
        std::optional<std::size_t> first;
    };
    const std::vector<Case> cases = {
        {"the person's sequence under a heading", "Sequence", {"2", "1", "3"}, 1},
        {"an earlier sort's numbers after the heading",
         "Sequence",
         {"Sequence000002", "", "Sequence000001"},
         std::nullopt},
        {"an earlier sort's numbers under no heading, turned into numbers",
         "",
         {"2", "1", "3"},
         std::nullopt},
        {"a number past the records under no heading", "", {"2", "4", "3"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> rows{{"Name", "ZIP", c.heading}};
        for (const std::string& cell : c.cells) rows.push_back({"Al", "12203", cell});
        const zvtest::NumberCells sheet(rows[0], rows, {2});
        const auto sort = &RoleColumns::sortOrderColumn;
        EXPECT_EQ(zalvort::input::firstRecordNotWritten(
                      sheet, 2, 1, zalvort::input::writtenInField(sort, sheet, "Excel", 1, 2)),
                  c.first);
    }
}

// Serial numbers are handed out one to a record from wherever the last run
// stopped, going on at 1 after 999998; a sort reorders them. Six digits of the
// person's (customer numbers, order numbers) rarely form such a run.
TEST(WrittenValues, NumbersHandedOutInOrderAreDistinctAndFormOneRun) {
    struct Case {
        const char* what;
        std::vector<std::string> values;
        bool numberCells;
        std::optional<std::size_t> first;
    };
    const std::vector<Case> cases = {
        {"a run reordered by a sort", {"000007", "000005", "000008", "000006"}, false, {}},
        {"a run that went on at 1", {"000001", "999997", "000002", "999998"}, false, {}},
        {"a run begun at 0", {"000001", "000000", "000002"}, false, {}},
        {"a record left blank leaves room for one gap", {"000009", "", "000007"}, false, {}},
        {"a run turned into number cells", {"7", "5", "6"}, true, {}},
        {"customer numbers seven apart", {"100001", "100008", "100015"}, false, 0},
        {"the same as number cells", {"100001", "100008", "100015"}, true, 0},
        {"a number given twice", {"000005", "000006", "000005"}, false, 2},
        {"one number missing", {"000005", "000006", "000008"}, false, 0},
        {"a wrap that skipped a number", {"999998", "000002"}, false, 0},
        {"a start beyond the last number does not close the ring", {"999999", "000002"}, false, 0},
        {"a value one digit short", {"00005", "000006"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> rows;
        for (const std::string& v : c.values) rows.push_back({v});
        const zvtest::NumberCells list(
            {"SERIAL"}, rows,
            c.numberCells ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
        WrittenValues serials = WrittenValues::numbers(6, 0, 999999);
        serials.handedOutInOrder(999998);
        EXPECT_EQ(zalvort::input::firstRecordNotWritten(list, 0, 0, serials), c.first);
        // Without the order only each value counts.
        if (std::string_view(c.what).starts_with("customer")) {
            EXPECT_EQ(zalvort::input::firstRecordNotWritten(list, 0, 0,
                                                            WrittenValues::numbers(6, 0, 999999)),
                      std::nullopt);
        }
    }
}

// A column the program filled before is preferred to an empty one, wherever
// the two stand among the candidates; the person's column is never chosen.
TEST(ResultColumns, AColumnOfTheProgramsValuesComesBeforeAnEmptyOne) {
    const zvtest::MemorySource list({"Name", "tray", "tray2", "Tray"},
                                    {{"Al", "", "00001", "T-1"}, {"Bo", "", "00002", "T-2"}});
    auto trays = [](int) { return writtenForRole(&RoleColumns::trayColumn, 2); };
    struct Case {
        std::vector<int> candidates;
        int field, refused;
    };
    const std::vector<Case> cases = {
        {{1, 2}, 2, -1}, {{2, 1}, 2, -1}, {{3, 1, 2}, 2, 3}, {{3, 1}, 1, 3}, {{3}, -1, 3},
    };
    for (const Case& c : cases) {
        const auto chosen = zalvort::input::chooseResultColumn(list, 0, c.candidates, trays);
        EXPECT_EQ(chosen.field, c.field) << ::testing::PrintToString(c.candidates);
        EXPECT_EQ(chosen.refused, c.refused) << ::testing::PrintToString(c.candidates);
    }
}

// The guard of both programs' guesses: a role whose values prove little by
// themselves takes, in a list with names, only a field of its names or an
// empty one, and in a list without names the field its values make a run; a
// field refused for one role is taken for no other.
TEST(ResultColumns, TheGuardKeepsTheGuessToFieldsTheProgramCouldHaveFilled) {
    using zalvort::input::GuardedRole;
    WrittenValues serials = WrittenValues::numbers(6, 0, 999999);
    serials.handedOutInOrder(999998);
    const WrittenValues barcodes =
        WrittenValues::texts([](std::string_view v) { return v.starts_with("BAR"); });
    struct Case {
        const char* what;
        std::vector<std::string> names;  // empty: a list without names
        std::vector<std::vector<std::string>> rows;
        int barcodeGuess, serialGuess;
        int barcode, serial;
        std::size_t told;  // fields the run says it left alone
    };
    const std::vector<Case> cases = {
        {"customer numbers guessed by their values",
         {"ZIP", "CUSTNO"},
         {{"12203", "100001"}, {"12203", "100008"}, {"12203", "100015"}},
         -1,
         1,
         -1,
         -1,
         1},
        {"customer numbers in a run, under their own name",
         {"ZIP", "CUSTNO"},
         {{"12203", "100001"}, {"12203", "100002"}, {"12203", "100003"}},
         -1,
         1,
         -1,
         -1,
         1},
        {"an empty field guessed by its name's place",
         {"ZIP", "CUSTNO", "Notes"},
         {{"12203", "100001", ""}, {"12203", "100008", ""}},
         -1,
         2,
         -1,
         2,
         0},
        {"the serial column an earlier run added, behind the customer numbers",
         {"ZIP", "CUSTNO", "barcode", "serial"},
         {{"12203", "100001", "BAR1", "000008"}, {"12203", "100008", "BAR2", "000007"}},
         2,
         1,
         2,
         3,
         1},
        {"a Barcode column of six digits is no serial column either",
         {"ZIP", "Barcode"},
         {{"12203", "100001"}, {"12203", "100002"}, {"12203", "100003"}},
         1,
         1,
         -1,
         -1,
         1},
        {"without names: the run an earlier run appended",
         {},
         {{"12203", "100001", "BAR1", "000002"}, {"12203", "100008", "BAR2", "000001"}},
         2,
         1,
         2,
         3,
         1},
        {"without names: customer numbers in a run are all the values say",
         {},
         {{"12203", "100001"}, {"12203", "100002"}},
         -1,
         1,
         -1,
         1,
         0},
        {"without names: a Barcode column refused is no serial column",
         {},
         {{"12203", "100001"}, {"12203", "100002"}},
         1,
         1,
         -1,
         -1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t fields = c.rows.front().size();
        std::vector<std::string> sourceNames = c.names;
        sourceNames.resize(fields);
        const zvtest::MemorySource list(sourceNames, c.rows);
        int zip = 0, barcode = c.barcodeGuess, serial = c.serialGuess;
        const std::vector<GuardedRole> roles = {
            {&barcode, {"BARCODE"}, "barcode", "barcode", [&](int) { return barcodes; }},
            {&serial, {"SERIAL"}, "serial", "serial number", [&](int) { return serials; }, true}};
        int* all[] = {&zip, &barcode, &serial};
        const std::vector<std::string> told =
            zalvort::input::keepGuessesOfOurs("Lumatag", list, 0, c.names, roles, all);
        EXPECT_EQ(barcode, c.barcode);
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(told.size(), c.told) << ::testing::PrintToString(told);
    }
}

TEST(AddedColumns, ANewColumnTakesANameNoOtherColumnHasInAnyCase) {
    using zalvort::input::freeColumnName;
    using zalvort::input::isAddedColumnName;
    EXPECT_EQ(freeColumnName({"Name", "Zip"}, "tray"), "tray");
    EXPECT_EQ(freeColumnName({"Name", " TRAY "}, "tray"), "tray2");
    EXPECT_EQ(freeColumnName({"Group", "group2", "GROUP3"}, "group"), "group4");
    EXPECT_EQ(freeColumnName({"Group", "group3"}, "group"), "group2");
    for (const char* name : {"group", " GROUP ", "Group2", "group12"})
        EXPECT_TRUE(isAddedColumnName(name, "group")) << name;
    for (const char* name : {"group1", "group0", "group02", "groups", "grp", "group 2"})
        EXPECT_FALSE(isAddedColumnName(name, "group")) << name;
}

}  // namespace
