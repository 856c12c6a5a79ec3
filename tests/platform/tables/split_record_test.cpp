/*
 * Checks how list lines are cut into fields and counted for the Ascii list types, which are named
 * by strings. splitRecord(type, count, line, fields) fills fields with count fields cut from the
 * line. It drops fields past count and leaves those the line lacks empty. commaFieldCount,
 * fieldsOfLine and fieldCountsOfLine count the fields a line holds, and fieldCountDiffers and
 * fieldCountMisfits judge a line against a list's count. Most cases concern how straight quotes,
 * doubled quotes and the bytes the cases call curly quotes are read.
 */
#include "platform/tables/split_record.h"

#include <gtest/gtest.h>

using platform::tables::splitRecord;

// A tab list cuts at tabs and at bars, and quotes never protect a separator there: quotes around a
// field are only stripped, and a lone quote or a pair of quotes makes the field empty. Comma and
// merge lists honour straight quotes, and a doubled quote inside them stands for one literal
// quote.
TEST(SplitRecord, CutsEachTypeExactlyAsTheWriteBackRebuildsIt) {
    struct Case {
        const char* what;
        std::string type;
        std::size_t fieldCount;
        std::string line;
        std::vector<std::string> fields;
    };
    const std::string tab = "Ascii Tab-Delimited", bar = "Ascii Bar-Delimited",
                      comma = "Ascii Comma-Delimited", merge = "Ascii Merge";
    // The line that starts with \xD3 is split by the list's count. Read as letters, it gives 5
    // fields. Read as a quote, the \xD3 is closed by the straight quote after "Apt 2", the first
    // quote followed by a comma, and it gives 4. With a count of 6 neither reading fits, so the
    // letters reading is kept. The Smith line gives 4 fields as letters, more than 3, so it is
    // read as quotes: 2 fields and an empty one.
    std::vector<Case> cases = {
        {"tab: plain", tab, 3, "a\tb\tc", {"a", "b", "c"}},
        {"tab: a TAB inside quotes still cuts", tab, 2, "\"a\tb\"", {"\"a", "b\""}},
        {"tab: two quotes alone make an empty field", tab, 2, "\"\"\tx", {"", "x"}},
        {"tab: one quote alone is empty too", tab, 2, "\"\tx", {"", "x"}},
        {"tab: quotes around a field go", tab, 2, "\"a b\"\tc", {"a b", "c"}},
        {"tab: curly quotes stay",
         tab,
         1,
         "\xD2"
         "a\xD3",
         {"\xD2"
          "a\xD3"}},
        {"tab: bar separates too", tab, 3, "a|b\tc", {"a", "b", "c"}},
        {"tab: adjacent separators", tab, 3, "a\t\tc", {"a", "", "c"}},
        {"tab: nothing trimmed", tab, 2, " a \t b ", {" a ", " b "}},
        {"bar: each field followed by a bar", bar, 4, "a|b|c|", {"a", "b", "c", ""}},
        {"comma: quoted comma", comma, 3, "a,\"b,c\",d", {"a", "b,c", "d"}},
        {"comma: curly quotes open and close",
         comma,
         2,
         "\xD2"
         "x,y\xD3,z",
         {"x,y", "z"}},
        {"comma: any quote closes a curly one", comma, 2, "\xD2x,y\",z", {"x,y", "z"}},
        {"comma: empty fields", comma, 4, "a,,b,", {"a", "", "b", ""}},
        {"comma: a doubled straight quote is one literal quote",
         comma,
         3,
         "\"ACME \"\"BEST\"\" INC\",x,\"14042-5370\"",
         {"ACME \"BEST\" INC", "x", "14042-5370"}},
        {"comma: a field of one literal quote", comma, 2, "\"\"\"\",x", {"\"", "x"}},
        {"comma: an empty quoted field", comma, 2, "\"\",x", {"", "x"}},
        {"comma: curly quotes inside a straight-quoted field are letters",
         comma,
         2,
         "\"ASUNCI\xD3N, PY\",12345",
         {"ASUNCI\xD3N, PY", "12345"}},
        {"comma: \xD3 and \xD2 are letters where as quotes they would not give the list's count",
         comma,
         5,
         "\xD3scar N\xFA\xF1"
         "ez,\"4 Oak Ave, Apt 2\",ALBANY,NY,12203",
         {"\xD3scar N\xFA\xF1"
          "ez",
          "4 Oak Ave, Apt 2", "ALBANY", "NY", "12203"}},
        {"comma: ... and quotes where they give it",
         comma,
         4,
         "\xD3scar N\xFA\xF1"
         "ez,\"4 Oak Ave, Apt 2\",ALBANY,NY,12203",
         {"scar N\xFA\xF1"
          "ez,\"4 Oak Ave, Apt 2",
          "ALBANY", "NY", "12203"}},
        {"comma: ... and letters on a line short of its last fields either way, where as "
         "quotes they take fields together",
         comma,
         6,
         "\xD3scar N\xFA\xF1"
         "ez,\"4 Oak Ave, Apt 2\",ALBANY,NY,12203",
         {"\xD3scar N\xFA\xF1"
          "ez",
          "4 Oak Ave, Apt 2", "ALBANY", "NY", "12203", ""}},
        {"comma: ... but quotes where as letters the line would hold a field more",
         comma,
         3,
         "\xD2Smith, Al, Jr\xD3,12203",
         {"Smith, Al, Jr", "12203", ""}},
        {"comma: a curly quote without a close before a comma is data",
         comma,
         2,
         "\xD3SCAR,12345",
         {"\xD3SCAR", "12345"}},
        {"comma: a curly-quoted field closes only before a comma or the end",
         comma,
         2,
         "\xD2"
         "a\"b\xD3,c",
         {"a\"b", "c"}},
        {"comma: an open quote with doubled quotes runs to the end",
         comma,
         2,
         "\"a\"\"b,c",
         {"a\"b,c", ""}},
        {"comma: one char after the closing quote is skipped",
         comma,
         3,
         "\"ab\"c,d",
         {"ab", "", "d"}},
        {"comma: a blank before the quote keeps the quotes", comma, 2, " \"a\",b", {" \"a\"", "b"}},
        {"comma: an open quote runs to the end", comma, 2, "\"a,b", {"a,b", ""}},
        {"comma: a closing quote at the end adds no field", comma, 2, "\"a\"", {"a", ""}},
        {"merge splits like comma", merge, 2, "Name,Zip", {"Name", "Zip"}},
        {"merge index too", "Ascii MergeIndex", 2, "x,y", {"x", "y"}},
        {"more fields than the count are dropped", comma, 2, "a,b,c", {"a", "b"}},
        {"an empty line", comma, 3, "", {"", "", ""}},
        {"an empty tab line", tab, 2, "", {"", ""}},
        {"an unknown type only empties", "dBase", 2, "a,b", {"", ""}},
    };
    // Each case fills a new, empty vector, so its size must come out exactly equal to the case's
    // fieldCount.
    for (const auto& c : cases) {
        std::vector<std::string> fields;
        splitRecord(c.type, c.fieldCount, c.line, fields);
        EXPECT_EQ(fields, c.fields) << c.what;
    }
}

// A vector longer than count keeps its size: entries past count are emptied rather than removed,
// so "z" is dropped and entries 2 and 3 become empty strings.
TEST(SplitRecord, ALongerListKeepsItsEntriesEmptied) {
    std::vector<std::string> fields = {"old0", "old1", "old2", "old3"};
    splitRecord("Ascii Comma-Delimited", 2, "x,y,z", fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"x", "y", "", ""}));
}

// commaFieldCount counts fields as the comma splitter cuts them, with no list count to fit. A
// quote that no line closes makes the rest of the line one field, an empty line is one field, and
// a comma at the end adds an empty field.
TEST(SplitRecord, CommaFieldCountsFollowTheSplittersQuotes) {
    struct Case {
        std::string line;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"a,b,c", 3},
        {"a,\"b,c\",d", 3},
        {"\"ACME \"\"BEST, INC\"\"\",x", 2},
        {"\"ASUNCI\xD3N, PY\",12345", 2},
        {"\xD2x,y\xD3,z", 2},
        {"\xD3SCAR,x,y", 3},
        {"\"open, to the end", 1},
        {"a,", 2},
        {"", 1},
        // The character after a closing quote is skipped as a comma would be,
        // so the comma after it starts one more, empty field.
        {"\"Al\" ,12203", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::tables::commaFieldCount(c.line), c.count) << c.line;
}

// A record is counted against its list as the splitter cuts it, so a line
// whose count agrees is read with every field where the list has it. Line 2
// is held to line 1's count exactly (fieldCountDiffers); a record cannot be
// read when it holds more fields than the list, or, in a bar list, fewer
// (fieldCountMisfits): a comma, tab or merge line short of its last fields
// has them empty.
TEST(SplitRecord, ARecordOfAnotherFieldCountIsToldByTheSplittersCount) {
    // differs is true for any count other than 3. misfits is true only for a line holding more
    // than 3 fields, or, in a bar list, fewer. An empty line is neither. A line of blanks is one
    // field, so it differs without misfitting in a comma list.
    struct Case {
        const char* what;
        const char* type;
        std::string line;
        bool differs;  // from a list of 3 fields
        bool misfits;
    };
    const char *tab = "Ascii Tab-Delimited", *bar = "Ascii Bar-Delimited",
               *comma = "Ascii Comma-Delimited", *merge = "Ascii Merge";
    const std::vector<Case> cases = {
        {"tab", tab, "Al\t1 Main St\t12203", false, false},
        {"tab, a separator after the name", tab, "Al\t\t1 Main St\t12203", true, true},
        {"tab, cut to two fields", tab, "Al\t1 Main St", true, false},
        {"tab, one field", tab, "Al", true, false},
        {"tab, a final separator", tab, "Al\t1 Main St\t12203\t", true, true},
        {"tab, a bar counts too", tab, "Al|Jr\t1 Main St\t12203", true, true},
        {"bar", bar, "Al|1 Main St|12203|", false, false},
        {"bar without its final bar", bar, "Al|1 Main St|12203", false, false},
        {"bar, its final bar before an empty last field", bar, "Al|1 Main St|", false, false},
        {"bar, an empty last field with its own bar", bar, "Al|1 Main St||", false, false},
        {"bar, a field too many", bar, "Al||1 Main St|12203|", true, true},
        {"bar, a field too many without the final bar", bar, "Al||1 Main St|12203", true, true},
        {"bar, cut to two fields without a final bar", bar, "Al|1 Main St", true, true},
        {"bar, cut to one field", bar, "Al|", true, true},
        {"comma", comma, "Al,1 Main St,12203", false, false},
        {"comma, a quoted field holds a comma", comma, "\"Smith, Al\",1 Main St,12203", false,
         false},
        {"comma, a curly-quoted field holds a comma", comma, "\xD2Smith, Al\xD3,1 Main St,12203",
         false, false},
        {"comma, a name of Windows-1252 letters before a quoted comma", comma,
         "\xD2lga,\"1 Main St, Apt 2\",12203", false, false},
        {"comma, a comma after the name", comma, "Smith, Al,1 Main St,12203", true, true},
        {"comma, cut to two fields", comma, "Al,1 Main St", true, false},
        {"comma, curly quotes that would give a field more", comma,
         "\xD2Smith, Al\xD3,1 Main St,12203,x", true, true},
        {"merge, a field too many", merge, "Al,,1 Main St,12203", true, true},
        {"merge, cut to one field", merge, "Al", true, false},
        {"merge, quoted", merge, "\"Al\",\"1 Main St, Apt 2\",\"12203\"", false, false},
        {"an empty line is no record", comma, "", false, false},
        {"an empty tab line neither", tab, "", false, false},
        {"a line of blanks is one, of one field", comma, "   ", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::tables::fieldCountDiffers(c.type, 3, c.line), c.differs);
        EXPECT_EQ(platform::tables::fieldCountMisfits(c.type, 3, c.line), c.misfits);
    }
    // fieldsOfLine counts a bar line as 3 whether or not it ends with a bar, while a tab line
    // takes each bar as a separator and gives 4. A type with no lines, as Excel here, gives 0.
    EXPECT_EQ(platform::tables::fieldsOfLine("Ascii Bar-Delimited", "a|b|c|"), 3u);
    EXPECT_EQ(platform::tables::fieldsOfLine("Ascii Bar-Delimited", "a|b|c"), 3u);
    EXPECT_EQ(platform::tables::fieldsOfLine("Ascii Tab-Delimited", "a|b|c|"), 4u);
    EXPECT_EQ(platform::tables::fieldsOfLine("Excel", "a,b"), 0u);
    // fieldCountsOfLine gives the count under each reading of a curly quote. For the first line,
    // the quote reading gives 2 fields and the letters reading gives 3. A line without a curly
    // quote has a single count.
    EXPECT_EQ(platform::tables::fieldCountsOfLine(comma, "\xD2lga,\"1 Main St, Apt 2\",12203"),
              (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(platform::tables::fieldCountsOfLine(comma, "\xD2Smith, Al\xD3,1 Main St,12203"),
              (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(platform::tables::fieldCountsOfLine(comma, "Al,1 Main St,12203"),
              (std::vector<std::size_t>{3}));
}
