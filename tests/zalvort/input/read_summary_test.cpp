/*
 * Checks readSummary, which turns the reader's state into sentences. The first sentence gives the
 * records read and those left out, grouped by reason. A second sentence, present only when a field
 * role is set, names each used field by its number and caption. The state comes from running
 * checkZip over ZIP texts, so the counters and zipList are those the reader itself would leave.
 * The mail type and the list's file type decide which texts are rejected and for which reason.
 */
#include "zalvort/input/read_summary.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/record_reader.h"

using namespace zalvort::input;
namespace table = zalvort::table;

namespace {

// The state the reader leaves after checking these ZIP texts, one per record.
InputState readZips(const std::vector<std::string>& zips, bool barcoded, bool excel) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    // Mail type entry 11 is "0" for a barcoded mailing and "1" otherwise, the same mapping the
    // checkZip tests use.
    tables.setValue(table::mailtype, 11, barcoded ? "0" : "1");
    const ZipRules rules = ZipRules::from(tables, excel ? "Excel" : "Ascii Comma-Delimited");
    InputState state;
    // Row 0 of zipList is a placeholder, so record r sits at index r. checkZip is given record
    // numbers from 1 because a sheet's header row is recognised only as record 1.
    state.records.zipList.assign(1, 0);
    for (std::size_t r = 0; r < zips.size(); ++r) {
        // The text is copied because checkZip takes it by reference and may trim it.
        std::string text = zips[r];
        state.records.zipList.push_back(
            checkZip(text, static_cast<int>(r) + 1, rules, state.counters));
    }
    // checkZip counts rejects but not records, so the number read is set here.
    state.counters.recordCount = static_cast<int>(zips.size());
    return state;
}

}  // namespace

TEST(ReadSummary, CountsTheRecordsReadAndThoseLeftOutByReason) {
    struct Case {
        const char* what;
        std::vector<std::string> zips;
        bool barcoded;
        bool excel;
        int deleted;
        std::string said;
    };
    // A sheet's header row is neither read nor left out. With {"ZIP", "12203", "Zip"} read as
    // Excel, only record 1 is that row, so 2 records are read. The "Zip" on record 3 is then
    // rejected as a ZIP code it could not use. With "Zip5Zip4" as Excel row 1, 1 record is read
    // and none is left out.
    const std::vector<Case> cases = {
        {"every ZIP usable",
         {"12203", "12203-1234", "90210"},
         false,
         false,
         0,
         "read 3 records of list.txt; none is left out"},
        {"one left out",
         {"12203", ""},
         false,
         false,
         0,
         "read 2 records of list.txt; 1 is left out: 1 without a ZIP code"},
        // A barcoded mailing asks for the ZIP+4 before it looks at the shape:
        // 1220A and 2203 lack it as 12203 does.
        {"each reason",
         {"", " ", "1220A", "2203", "00501", "12203", "12203-1234", "ABC"},
         true,
         false,
         0,
         "read 8 records of list.txt; 7 are left out: 2 without a ZIP code, 1 with a ZIP code "
         "it could not use, 1 with a ZIP code of a 3-digit area the postal chart does not "
         "serve, 3 without the ZIP+4 a barcoded mail category needs"},
        {"unusable shapes",
         {"1220A", "2203", "12203 1234", "00099", "12203"},
         false,
         false,
         0,
         "read 5 records of list.txt; 4 are left out: 4 with a ZIP code it could not use"},
        // A workbook's row of names is read as its first record, but is none,
        // whatever digits its ZIP cells hold; a text list's first line is a
        // record.
        {"a sheet's header row",
         {"ZIP", "12203", "Zip"},
         false,
         true,
         0,
         "read 2 records of list.txt; 1 is left out: 1 with a ZIP code it could not use"},
        {"a sheet's header row with a digit",
         {"Zip5Zip4", "12203"},
         false,
         true,
         0,
         "read 1 record of list.txt; none is left out"},
        {"a text list's line of names",
         {"Postal Code", "12203"},
         false,
         false,
         0,
         "read 2 records of list.txt; 1 is left out: 1 with a ZIP code it could not use"},
        {"deleted dBase records",
         {"12203"},
         false,
         false,
         2,
         "read 1 record of list.txt (2 records marked deleted were passed over); none is left "
         "out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState state = readZips(c.zips, c.barcoded, c.excel);
        // Deleted records are not among the zips. Their count is set after reading and shows only
        // in parentheses, without changing the number read.
        state.counters.deletedRecordCount = c.deleted;
        const std::vector<std::string> lines = readSummary(state, {}, "list.txt");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.said);
    }
}

TEST(ReadSummary, NamesTheFieldOfEachRoleAsFieldIdentificationCaptionsIt) {
    struct Case {
        const char* what;
        std::vector<std::string> fieldList;
        std::string said;
    };
    InputState state = readZips({"12203"}, false, false);
    // Field numbers in the sentence are columns plus one: column 4 is named field 5. Its caption
    // is fieldList at index 4.
    state.columns.zip5Column = 4;
    state.columns.zip4Column = 5;
    state.columns.cityStateColumn = 2;
    state.columns.groupColumn = 6;
    // Roles are listed in a fixed order (first 5 digits, last 4, city and state, group), not by
    // column. Trailing NULs and blanks are cut from captions, as with "ZIP\0\0" and "PLUS4 ". An
    // empty caption, or an empty field list, leaves the number without parentheses.
    const std::vector<Case> cases = {
        {"a list with names",
         {"Name", "Street", "Town", "Unused", "Zip5", "Plus4", "group"},
         "fields used, as Field Identification shows them: First 5 Digits: field 5 (Zip5); Last "
         "4 Digits: field 6 (Plus4); City, State: field 3 (Town); Group/Bundle # (Opt): field 7 "
         "(group)"},
        {"a list without names",
         {},
         "fields used, as Field Identification shows them: First 5 Digits: field 5; Last 4 "
         "Digits: field 6; City, State: field 3; Group/Bundle # (Opt): field 7"},
        {"dBase names padded with NULs",
         {"NAME", "ADDR", std::string("CITY\0\0\0\0\0\0\0", 11), "X", std::string("ZIP\0\0", 5),
          "PLUS4 ", ""},
         "fields used, as Field Identification shows them: First 5 Digits: field 5 (ZIP); Last 4 "
         "Digits: field 6 (PLUS4); City, State: field 3 (CITY); Group/Bundle # (Opt): field 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = readSummary(state, c.fieldList, "list.txt");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.said);
    }
    // A list read without any role (a PAVE file) names no fields.
    EXPECT_EQ(readSummary(readZips({"12203"}, false, false), {}, "JOB1.SET").size(), 1u);
}
