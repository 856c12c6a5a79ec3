/*
 * Checks the record reader. checkZip turns one ZIP text into the number kept for the record, or a
 * negative reject value, and counts rejects. splitCityState takes city and state from one field.
 * readRecords reads text or dBase sources into InputState's per-record lists while driving the
 * progress picture. askInCountyQuestion may withdraw in-county counting, and readPaveList reads
 * fixed-column PAVE files. Mail type entry 11 chooses the barcoding ("0" barcoded, "1" not, "2"
 * co-sacked), and preference entry 5 set to "1" keeps five-digit ZIPs in a barcoded mailing. Row 0
 * of zipList, cityStateList and inCountyList comes before the records, so record n sits at row n.
 */
#include "zalvort/input/record_reader.h"

#include <gtest/gtest.h>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/errors.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/read_summary.h"

using namespace zalvort::input;
using platform::tables::SplitWay;
using platform::tables::TextLines;
using platform::tables::TextRecordSource;
using platform::ui::ScriptedUi;
namespace table = zalvort::table;

TEST(CheckZip, ShapesPrefixesAndBarcodingGiveTheRejectCodes) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    enum Mailing { NotBarcoded, Barcoded, BarcodedKeepFive, CoSacked };
    struct Case {
        const char* zip;
        Mailing mailing;
        bool excel;
        int record;
        std::int32_t value;
        int rejected, noPlus4;
        const char* trimmed;
    };
    // The expected reject values put a code in the hundred-thousands place and digits read from
    // the text below it. "2203" gives -202203, "12203 1234" gives -212203, and an empty or blank
    // text gives -200000. A value between -99999 and -1 is not a reject: it keeps a co-sacked ZIP
    // that lacks a ZIP+4 and adds to noPlus4Count instead of rejectedCount.
    std::vector<Case> cases = {
        {"12203", NotBarcoded, false, 5, 12203, 0, 0, "12203"},
        {"  12203  ", NotBarcoded, false, 5, 12203, 0, 0, "12203"},
        {"12203-", NotBarcoded, false, 5, 12203, 0, 0, "12203-"},
        {"12203-1234", NotBarcoded, false, 5, 12203, 0, 0, "12203-1234"},
        {"122031234", NotBarcoded, false, 5, 12203, 0, 0, "122031234"},
        {"12203 1234", NotBarcoded, false, 5, -212203, 1, 0, "12203 1234"},
        {"2203", NotBarcoded, false, 5, -202203, 1, 0, "2203"},
        {"00099", NotBarcoded, false, 5, -200099, 1, 0, "00099"},
        {"1220A", NotBarcoded, false, 5, -201220, 1, 0, "1220A"},
        {"", NotBarcoded, false, 5, -200000, 1, 0, ""},
        {" ", NotBarcoded, false, 5, -200000, 1, 0, " "},
        {"00501", NotBarcoded, false, 5, -600501, 1, 0, "00501"},
        // Barcoded mailings need the ZIP+4, unless the preferences keep five digits.
        {"12203", Barcoded, false, 5, -712203, 1, 0, "12203"},
        {"12203-1234", Barcoded, false, 5, 12203, 0, 0, "12203-1234"},
        {"12203", BarcodedKeepFive, false, 5, 12203, 0, 0, "12203"},
        // A prefix without a post office, a bad shape, replace code 7.
        {"00501", Barcoded, false, 5, -600501, 1, 0, "00501"},
        {"ABC", Barcoded, false, 5, -200000, 1, 0, "ABC"},
        // The header row of a sheet.
        {"ZIP", NotBarcoded, true, 1, -300000, 1, 0, "ZIP"},
        {"Zip Code", Barcoded, true, 1, -300000, 1, 0, "Zip Code"},
        {"ZIP", NotBarcoded, true, 2, -200000, 1, 0, "ZIP"},
        {"ZIP", NotBarcoded, false, 1, -200000, 1, 0, "ZIP"},
        // Co-sacked pieces without ZIP+4 are kept as negatives.
        {"12203", CoSacked, false, 5, -12203, 0, 1, "12203"},
        {"12203-", CoSacked, false, 5, -12203, 0, 1, "12203-"},
        {"12203-1234", CoSacked, false, 5, 12203, 0, 0, "12203-1234"},
    };
    for (const auto& c : cases) {
        // The tables are set for each case before ZipRules are built from them, so every case gets
        // rules for its own mailing.
        tables.setValue(table::mailtype, 11,
                        c.mailing == NotBarcoded ? "1"
                        : c.mailing == CoSacked  ? "2"
                                                 : "0");
        tables.setValue(table::prefs, 5, c.mailing == BarcodedKeepFive ? "1" : "0");
        ZipRules rules = ZipRules::from(tables, c.excel ? "Excel" : "Ascii Comma-Delimited");
        ReadCounters counters;
        std::string text = c.zip;
        // Surrounding blanks are trimmed in the caller's text, so "  12203  " comes back as
        // "12203", while a lone blank comes back unchanged.
        EXPECT_EQ(checkZip(text, c.record, rules, counters), c.value) << "'" << c.zip << "'";
        EXPECT_EQ(counters.rejectedCount, c.rejected) << c.zip;
        EXPECT_EQ(counters.noPlus4Count, c.noPlus4) << c.zip;
        EXPECT_EQ(text, c.trimmed);
    }
}

// Only a sheet's first row is its header row (code 3), and only when its ZIP
// cell says "ZIP". The first line of a text list is a record: a line of field
// names there is rejected for its ZIP as any record would be.
TEST(CheckZip, OnlyASheetsFirstRowThatSaysZipIsItsHeaderRow) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    struct Case {
        const char* type;
        const char* zip;
        bool barcoded;
        std::int32_t value;
    };
    const char* comma = "Ascii Comma-Delimited";
    const char* tab = "Ascii Tab-Delimited";
    // Only Excel row 1 with a cell such as "Zip Code" or "Zip+4" gets code 3, keeping the digits
    // as for other codes (-300004). "Postal Code", and any first line of a text list, get code 2.
    // Every case counts one reject.
    std::vector<Case> cases = {
        {"Excel", "Zip Code", false, -300000},
        {"Excel", "Zip+4", true, -300004},
        {"Excel", "Postal Code", false, -200000},
        {comma, "Postal Code", false, -200000},
        {comma, "UNKNOWN", false, -200000},
        {tab, "ZIP", true, -200000},
        {tab, "Zip5", false, -200005},
        {"Ascii Merge", "ZIP", false, -200000},
        {"Ascii Bar-Delimited", "Postal Code", false, -200000},
    };
    for (const auto& c : cases) {
        tables.setValue(table::mailtype, 11, c.barcoded ? "0" : "1");
        tables.setValue(table::prefs, 5, "0");
        ZipRules rules = ZipRules::from(tables, c.type);
        ReadCounters counters;
        std::string text = c.zip;
        EXPECT_EQ(checkZip(text, 1, rules, counters), c.value) << c.type << " '" << c.zip << "'";
        EXPECT_EQ(counters.rejectedCount, 1) << c.zip;
    }
}

TEST(CheckZip, AChartLineThatIsNoNumberRefusesTheList) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    // 12203 begins with 122. With chart entry 122 set to "x", checking that ZIP throws UserError
    // instead of returning a reject value.
    tables.setValue(table::tdchrt, 122, "x");
    ZipRules rules = ZipRules::from(tables, "Ascii Tab-Delimited");
    ReadCounters counters;
    std::string zip = "12203";
    EXPECT_THROW(checkZip(zip, 1, rules, counters), platform::UserError);
}

TEST(SplitCityState, CityAndStateComeFromTheEndOfTheField) {
    struct Case {
        std::string value, city, state;
    };
    // The state is the last word once trailing blanks are gone, upper-cased. The city is what
    // precedes it, without the commas, semicolons and blanks in between. A one-word value such as
    // "abc" or "NY  " gives that word as both city and state.
    std::vector<Case> cases = {
        {"Albany, ny", "ALBANY", "NY"}, {"Albany, NY   ", "ALBANY", "NY"},
        {"Ab, NY", "AB", "NY"},         {"NY  ", "NY", "NY"},
        {"abc", "ABC", "ABC"},          {"Hudson;;, NY", "HUDSON", "NY"},
    };
    for (const auto& c : cases) {
        std::string city, state;
        splitCityState(c.value, city, state);
        EXPECT_EQ(city, c.city) << c.value;
        EXPECT_EQ(state, c.state) << c.value;
    }
}

namespace {

// Pairs the state being filled with the scripted UI, which records each progress report and
// message.
struct Read {
    InputState state;
    ScriptedUi ui;
};

void readText(Read& r, zalvort::TableLists& tables, const std::string& type,
              const std::string& bytes, int fields, bool header) {
    // The source splits the bytes by the type and field count and, when header is true, takes the
    // first line as the header. Its record count is added to recordCount before readRecords runs;
    // readRecords may lower it, as deleted dBase records show.
    TextRecordSource source(TextLines(bytes), type, static_cast<std::size_t>(fields), header);
    r.state.list.listFileType = type;
    int records = static_cast<int>(source.recordCount());
    r.state.counters.recordCount += records;
    ProgressPicture progress(r.ui);
    readRecords("/lists/Members.TXT", records, fields, source, r.state, tables, r.ui, progress);
}

}  // namespace

TEST(ReadRecords, TextListsFillEveryPerRecordList) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    tables.setValue(table::per, 4, "t");
    Read r;
    r.state.columns.cityColumn = 1;
    r.state.columns.stateColumn = 2;
    r.state.columns.zipColumn = 3;
    r.state.columns.countyColumn = 4;
    std::string bytes = zvtest::crlf({
        "Name|City|State|Zip|County|",
        "Al|Cooperstown|ny|13326|otsego|",
        "Bo|A Very Long City Name Indeed|NY|1332|OTSEGO|",
        "Cy||NY|13326|OTSEGO |",
        "Di|Albany|NY|13326-1234|OTSEGO|",
    });
    readText(r, tables, "Ascii Bar-Delimited", bytes, 5, true);
    const auto& lists = r.state.records;
    // Row 0 holds 0. "1332" on record 2 is rejected as -201332, and "13326-1234" is kept as 13326.
    EXPECT_EQ(lists.zipList, (std::vector<std::int32_t>{0, 13326, -201332, 13326, 13326}));
    EXPECT_EQ(lists.rawLineList[1], "Al|Cooperstown|ny|13326|otsego|");
    EXPECT_EQ(lists.rawLineList.size(), 5u);
    // City and state are upper-cased and joined by a blank, with the city cut to 18 characters;
    // row 0 holds "0".
    EXPECT_EQ(lists.cityStateList,
              (std::vector<std::string>{"0", "COOPERSTOWN NY", "A VERY LONG CITY N NY", "   NY",
                                        "ALBANY NY"}));
    // The rejected ZIP and the county with a trailing blank are not in-county.
    EXPECT_EQ(lists.inCountyList, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(r.state.list.listHeaderLine, "Name|City|State|Zip|County|");
    EXPECT_EQ(r.state.list.listFileName, "/lists/Members.TXT");
    // Five lines with a header give four records. The header line is kept in listHeaderLine, not
    // counted.
    EXPECT_EQ(r.state.counters.recordCount, 4);
    EXPECT_EQ(r.state.counters.rejectedCount, 1);
    EXPECT_EQ(r.state.counters.inCountyCount, 2);
    // The reading picture: "Reading", the file name in lower case, steps 5 to 0.
    ASSERT_FALSE(r.ui.progress().empty());
    EXPECT_EQ(r.ui.progress().back().activity, "Reading");
    EXPECT_EQ(r.ui.progress().back().fileName, "members.txt");
    EXPECT_TRUE(r.ui.progress().back().readingSheet);
    std::vector<int> steps;
    for (const auto& p : r.ui.progress()) steps.push_back(p.step);
    // One progress report per step from 5 down to 0, each with one UI tick.
    EXPECT_EQ(steps, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(r.ui.ticks(), 6);
}

TEST(ReadRecords, ListsWithoutCityOrStateKeepEmptyCityStateRows) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    Read r;
    r.state.columns.zip5Column = 0;
    r.state.columns.zip4Column = 1;
    // There is no header line, and the list has two fields. "12203, 12" has " 12" as its ZIP+4,
    // which makes the record's ZIP unusable (-212203). Without city or state columns each record
    // still gets an empty cityStateList row, so the lists stay the same length.
    readText(r, tables, "Ascii Comma-Delimited", "12203,1234\r\n12203, 12\r\n", 2, false);
    EXPECT_EQ(r.state.records.zipList, (std::vector<std::int32_t>{0, 12203, -212203}));
    EXPECT_EQ(r.state.records.cityStateList, (std::vector<std::string>{"0", "", ""}));
}

// The first line of a comma or tab list is a record, field names or not: each
// line is read and counted, and one without a ZIP code it can use is rejected.
TEST(ReadRecords, TheFirstLineOfATextListIsARecord) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    struct Case {
        const char* type;
        std::string bytes;
        std::vector<std::int32_t> zips;
    };
    const std::vector<Case> cases = {
        {"Ascii Comma-Delimited",
         "Name,Postal Code\r\nAl,12203\r\nBo,\r\n",
         {0, -200000, 12203, -200000}},
        {"Ascii Tab-Delimited", "Name\tZip5\r\nAl\t1220\r\n", {0, -200005, -201220}},
        {"Ascii Comma-Delimited", "Al,UNKNOWN\r\nBo,12203\r\n", {0, -200000, 12203}},
        {"Ascii Comma-Delimited", "Al,NY\r\nBo,NY\r\nCy,12203\r\n", {0, -200000, -200000, 12203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Read r;
        r.state.columns.zipColumn = 1;
        readText(r, tables, c.type, c.bytes, 2, false);
        EXPECT_EQ(r.state.records.zipList, c.zips);
        // recordCount is every row but row 0, and the rejects are exactly the values below -99999.
        EXPECT_EQ(r.state.counters.recordCount, static_cast<int>(c.zips.size()) - 1);
        EXPECT_EQ(r.state.counters.rejectedCount, std::count_if(c.zips.begin() + 1, c.zips.end(),
                                                                [](auto z) { return z < -99999; }));
    }
}

// A record whose line holds more fields than the list keeps its line and its
// row, but is left out as no piece: not among the pieces rejected for their
// ZIP codes, and named by its line in what the run says; a line short of its
// last fields reads with them empty. A record whose quoted field holds a line
// break takes two lines, and the lines after it are named as the file numbers
// them. Of many such lines the first ten are named.
TEST(ReadRecords, ALineOfAnotherFieldCountIsLeftOutAndNamedByItsLine) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    std::vector<std::string> lines{"Name,City,State,Zip", "Al,Albany,NY,12203", "Bo,Troy,NY,ABCDE",
                                   "Ed,\"Albany", "Rensselaer\",NY,12203"};
    for (int i = 0; i < 24; ++i)
        lines.push_back(i % 2 ? "Cy,Albany,NY" : "Cy,Jr,Albany,NY,12203");  // lines 6 to 29
    lines.push_back("\"Di, Jr\",Albany,NY,12203");
    Read r;
    r.state.columns.cityColumn = 1;
    r.state.columns.stateColumn = 2;
    r.state.columns.zipColumn = 3;
    readText(r, tables, "Ascii Merge", zvtest::crlf(lines), 4, true);
    const RecordLists& lists = r.state.records;
    ASSERT_EQ(lists.records(), 28u);
    EXPECT_EQ(lists.zipList[1], 12203);
    EXPECT_EQ(lists.zipList[2], -200000);
    EXPECT_EQ(lists.rawLineList[3], "Ed,\"Albany\r\nRensselaer\",NY,12203");
    EXPECT_EQ(lists.zipList[3], 12203);
    EXPECT_EQ(lists.lineNumberList[3], 4u);
    for (std::size_t row = 4; row <= 27; ++row) {
        const bool more = row % 2 == 0;
        EXPECT_EQ(fieldCountDiffers(lists, row), more) << row;
        if (!more) {
            EXPECT_EQ(lists.zipList[row], -200000) << row;
        }
        EXPECT_EQ(lists.rawLineList[row], lines[row + 1]);
        EXPECT_EQ(lists.lineNumberList[row], row + 2);
        EXPECT_FALSE(lists.inCountyList[row]);
    }
    EXPECT_EQ(lists.zipList[28], 12203);
    // The 25 rejects are row 2's "ABCDE", the 12 short lines and the 12 long ones. piecesRejected
    // leaves out the 12 long lines, giving 13.
    EXPECT_EQ(r.state.counters.rejectedCount, 25);
    EXPECT_EQ(piecesRejected(r.state.counters, lists), 13);

    const std::vector<std::string> said = readSummary(r.state, {}, "list.txt");
    EXPECT_EQ(said.at(0),
              "read 28 records of list.txt; 25 are left out: 12 without a ZIP code, 1 with a ZIP "
              "code it could not use, 12 whose lines do not hold the list's 4 fields (lines 6, 8, "
              "10, 12, 14, 16, 18, 20, 22, 24 and 2 more)");
    EXPECT_EQ(fieldCountDiffersSentence(r.state.list, lists),
              "12 records whose lines do not hold the list's 4 fields were left out of the sort, "
              "their lines kept as they were: lines 6, 8, 10, 12, 14, 16, 18, 20, 22, 24 and 2 "
              "more of the list as it was read.");
    // A list without a header line counts its first record as line 1.
    Read tab;
    tab.state.columns.zipColumn = 1;
    readText(tab, tables, "Ascii Tab-Delimited", "Al\t12203\r\nBo\t\t12180\r\n", 2, false);
    EXPECT_EQ(fieldCountDiffersSentence(tab.state.list, tab.state.records),
              "1 record whose line does not hold the list's 2 fields was left out of the sort, its "
              "line kept as it was: line 2 of the list as it was read.");
}

TEST(ReadRecords, DeletedDbaseRecordsGetNoRowAndFieldsAreTrimmedAndUpperCased) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    // The second record carries the deleted flag. " 12534-1" loses its leading blank, but its
    // one-digit ZIP+4 still makes it a reject (-212534).
    std::string bytes = zvtest::dbaseBytes({{"CITY", 12}, {"ST", 2}, {"ZIP", 10}},
                                           {{{"albany", "ny", "12203"}},
                                            {{"troy", "ny", "12180"}, true},
                                            {{"hudson", "ny", " 12534-1"}}});
    platform::tables::DbaseRecordSource db(bytes, "l.dbf");
    db.checkLayout();
    Read r;
    r.state.list.listFileType = "dBase";
    r.state.columns.cityColumn = 0;
    r.state.columns.stateColumn = 1;
    r.state.columns.zipColumn = 2;
    r.state.counters.recordCount = 3;
    ProgressPicture progress(r.ui);
    readRecords("/l.dbf", 3, 3, db, r.state, tables, r.ui, progress);
    EXPECT_EQ(r.state.records.zipList, (std::vector<std::int32_t>{0, 12203, -212534}));
    EXPECT_EQ(r.state.records.cityStateList,
              (std::vector<std::string>{"0", "ALBANY NY", "HUDSON NY"}));
    // dBase records add no raw line, so only row 0 is there.
    EXPECT_EQ(r.state.records.rawLineList.size(), 1u);
    EXPECT_EQ(r.state.counters.deletedRecordCount, 1);
    // The three records given become two, with one counted as deleted.
    EXPECT_EQ(r.state.counters.recordCount, 2);
}

TEST(InCountyQuestion, AsksOnlyWhenTheMailingDoesNotSeemToQualify) {
    zvtest::TempDir dir;
    struct Case {
        int records, rejected, inCounty;
        bool asked;
    };
    // The question comes only when usable pieces, records less rejects, reach 10,000 and no more
    // than half of them are in-county. 10,010 - 11 = 9,999 is too few, and 5,001 of 10,000 is more
    // than half.
    std::vector<Case> cases = {
        {9999, 0, 0, false},      // fewer than 10,000 usable pieces
        {10010, 11, 0, false},    // 9,999 usable
        {10000, 0, 5001, false},  // more than half in-county
        {10000, 0, 5000, true},  {20000, 0, 0, true},
    };
    for (const auto& c : cases) {
        for (auto answer : {platform::ui::Answer::Ok, platform::ui::Answer::No}) {
            auto tables = zvtest::inputTables(dir.path());
            tables.setValue(table::mailtype, 1, "2");
            tables.setValue(table::per, 4, "t");
            InputState state;
            state.counters.recordCount = c.records;
            state.counters.rejectedCount = c.rejected;
            state.counters.inCountyCount = c.inCounty;
            // One true row per record plus row 0, so row 1 shows whether declining cleared the
            // list.
            state.records.inCountyList.assign(static_cast<std::size_t>(c.records) + 1, true);
            ScriptedUi ui;
            ui.setStrict(true);
            if (c.asked) ui.expectMessage("This mailing appears not to qualify", answer);
            askInCountyQuestion(state, tables, ui);
            EXPECT_TRUE(ui.allAnswered()) << c.records;
            // Only declining changes anything. Per entry 4 becomes "n", inCountyCount drops to 0
            // and the in-county rows are cleared; answering Ok leaves all three as they were.
            bool declined = c.asked && answer == platform::ui::Answer::No;
            EXPECT_EQ(tables.value(table::per, 4), declined ? "n" : "t");
            EXPECT_EQ(state.counters.inCountyCount, declined ? 0 : c.inCounty);
            EXPECT_EQ(state.records.inCountyList[1], !declined);
            if (c.asked) {
                EXPECT_EQ(ui.shown()[0].beep, platform::Beep::Asterisk);
                EXPECT_EQ(ui.shown()[0].text, inCountyQuestion);
            }
        }
    }
}

namespace {
// A PAVE record with the city, state, ZIP, ZIP+4 and county at their columns.
std::string paveLine(const std::string& city, const std::string& state, const std::string& zip,
                     const std::string& plus4, const std::string& county) {
    // The record is 170 dots, so any unfilled column stays visible. put takes 1-based positions
    // and subtracts one for replace; resize pads each value with blanks or cuts it to its width.
    std::string line(170, '.');
    auto put = [&](std::size_t pos, std::size_t len, std::string v) {
        v.resize(len, ' ');
        line.replace(pos - 1, len, v);
    };
    put(68, 28, city);
    put(96, 2, state);
    put(98, 5, zip);
    put(103, 4, plus4);
    put(126, 3, county);
    return line;
}
}  // namespace

TEST(ReadPaveList, BarcodingDecidesWhichRecordsAreRejected) {
    zvtest::TempDir dir;
    std::string header(150, 'H');
    // The header is 150 characters, of which rawLineList[0] keeps the first 136; each record keeps
    // 165 of its 170.
    TextLines lines(zvtest::crlf({header, paveLine("ALBANY", "NY", "12203", "1234", "OTS"),
                                  paveLine("TROY", "NY", "01280", "", "ABC")}));
    struct Case {
        const char* barcoding;
        const char* path;
        std::vector<std::int32_t> zips;
        int rejected, noPlus4;
    };
    // Under "0" (barcoded), TROY's 01280 without a ZIP+4 is rejected as -701280. Under "1" it is
    // kept as 1280, its leading zero lost to the number. Under "2" it is kept as -1280 and counted
    // as lacking a ZIP+4. Read as split3.set under "1", ALBANY's record is rejected as -712203
    // instead, so the path takes part in the outcome.
    std::vector<Case> cases = {
        {"0", "/t/test.set", {0, 12203, -701280}, 1, 0},
        {"1", "/t/test.set", {0, 12203, 1280}, 0, 0},
        {"1", "/t/split3.set", {0, -712203, 1280}, 1, 0},
        {"2", "/t/test.set", {0, 12203, -1280}, 0, 1},
    };
    for (const auto& c : cases) {
        auto tables = zvtest::inputTables(dir.path());
        tables.setValue(table::mailtype, 11, c.barcoding);
        tables.setValue(table::per, 4, "t");
        tables.setValue(table::per, 5, "ots");
        InputState state;
        ScriptedUi ui;
        readPaveList(c.path, lines, state, tables, ui);
        EXPECT_EQ(state.records.zipList, c.zips) << c.barcoding << c.path;
        EXPECT_EQ(state.counters.rejectedCount, c.rejected);
        EXPECT_EQ(state.counters.noPlus4Count, c.noPlus4);
        EXPECT_EQ(state.counters.recordCount, 2);
        EXPECT_EQ(state.records.rawLineList[0], header.substr(0, 136));
        EXPECT_EQ(state.records.rawLineList[1].size(), 165u);
        EXPECT_EQ(state.records.cityStateList[2], "TROY NY");
        // Only ALBANY is in-county: its "OTS" matches per entry 5's "ots" despite the case, while
        // TROY's "ABC" does not.
        EXPECT_EQ(state.records.inCountyList, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(state.list.listFileName, c.path);
    }
}

TEST(ReadPaveList, AZipThatIsNoNumberNamesItsLine) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    TextLines lines(zvtest::crlf({"H", paveLine("A", "NY", "12A03", "", "")}));
    InputState state;
    ScriptedUi ui;
    try {
        readPaveList("/p.set", lines, state, tables, ui);
        FAIL();
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("Line 2"), std::string::npos);
    }
}
