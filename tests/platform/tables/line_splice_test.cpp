/*
 * Checks how a value is spliced into one line of a delimited list: a ColumnValue with a column of
 * 0 or more replaces that field, and one with column -1 is added after the list's counted fields.
 * Each spliced line must also pass spliceFault, which compares the written line with the original
 * and the values and names the first field that would change. The comma cases trace how quoting
 * follows the curly-quote bytes a line already holds, and splitRecord reads both lines back to
 * check that every field survives.
 */
#include "platform/tables/line_splice.h"

#include <gtest/gtest.h>

#include "platform/tables/split_record.h"

using platform::tables::ColumnValue;
using platform::tables::spliceFault;
using platform::tables::spliceLine;
using platform::tables::spliceWayOf;

// Each case gives the list's type name and field count, the line as read, the values to splice and
// the exact line expected.
TEST(LineSplice, WritesOnlyTheFieldsItMeansToAndAddsTheRestAtTheEnd) {
    struct Case {
        const char* what;
        std::string type;
        std::size_t fieldCount;
        std::string line;
        std::vector<ColumnValue> values;
        std::string expected;
    };
    const std::string tab = "Ascii Tab-Delimited", bar = "Ascii Bar-Delimited",
                      comma = "Ascii Comma-Delimited";
    // In "tab: a short line", the count is 3 but the line holds only "a": two empty fields fill it
    // out, column 2 takes "T", and the added "G" follows, giving "a\t\tT\tG".
    const std::vector<Case> cases = {
        {"comma: a field with doubled quotes keeps its bytes",
         comma,
         3,
         "\"ACME \"\"BEST\"\" INC\",\"14042-5370\",\"old\"",
         {{2, "00001"}, {-1, "00002"}},
         "\"ACME \"\"BEST\"\" INC\",\"14042-5370\",\"00001\",\"00002\""},
        {"comma: a curly quote inside a straight-quoted field stays",
         comma,
         2,
         "\"ASUNCI\xD3N\",\"12345\"",
         {{-1, "00001"}},
         "\"ASUNCI\xD3N\",\"12345\",\"00001\""},
        {"comma: a value's quote is doubled inside straight quotes",
         comma,
         2,
         "a,\"b\"",
         {{1, "say \"hi\""}},
         "a,\"say \"\"hi\"\"\""},
        {"tab: a short line gets its missing fields",
         tab,
         3,
         "a",
         {{2, "T"}, {-1, "G"}},
         "a\t\tT\tG"},
        {"bar: added fields go before the last bar",
         bar,
         2,
         "a|b|",
         {{-1, "T"}, {-1, "G"}},
         "a|b|T|G|"},
        {"bar: a line without its last bar gets the fields after its last",
         bar,
         2,
         "a|b",
         {{-1, "T"}, {-1, "G"}},
         "a|b|T|G"},
        {"bar: and its last bar where the last field added is empty",
         bar,
         2,
         "a|b",
         {{-1, "T"}, {-1, ""}},
         "a|b|T||"},
        {"bar: a final bar before an empty last field stays final",
         bar,
         3,
         "a|b|",
         {{-1, "T"}, {-1, "G"}},
         "a|b||T|G|"},
        {"bar: so with an empty value added last",
         bar,
         3,
         "a|b|",
         {{-1, "T"}, {-1, ""}},
         "a|b||T||"},
        {"bar: a value into that empty last field", bar, 3, "a|b|", {{2, "T"}}, "a|b|T"},
        {"tab: the empty last fields a line lacks come before the added",
         tab,
         4,
         "a\tb",
         {{-1, "T"}},
         "a\tb\t\t\tT"},
        {"comma: so in a comma line", comma, 4, "a,b", {{-1, "T"}}, "a,b,,,\"T\""},
        {"comma: a quoted field holding a line break",
         comma,
         3,
         "a,\"1 Main\r\nRear\",z",
         {{-1, "T"}},
         "a,\"1 Main\r\nRear\",z,\"T\""},
        {"comma: a short line whose name begins with the Windows-1252 letter \xD3 before a "
         "quoted comma gets its missing field, the added one after it",
         comma,
         6,
         "\xD3scar Ruiz,\"1 Main St, Apt 2\",ALBANY,NY,12203-1234",
         {{-1, "T"}},
         "\xD3scar Ruiz,\"1 Main St, Apt 2\",ALBANY,NY,12203-1234,,T"},
        {"comma: what lies past the counted fields follows unchanged",
         comma,
         2,
         "a,b,extra",
         {{-1, "T"}},
         "a,b,\"T\",extra"},
    };
    for (const auto& c : cases) {
        const auto way = spliceWayOf(c.type, c.fieldCount);
        const std::string out = spliceLine(way, c.line, c.values);
        EXPECT_EQ(out, c.expected) << c.what;
        // No fault is the verdict for every case: the read-back of each expected line must agree
        // with its original and its values.
        EXPECT_EQ(spliceFault(way, c.line, out, c.values), std::nullopt) << c.what;
        // The written line holds the fields of the list and the added ones.
        if (c.type != comma) {
            // Each value with column -1 adds one field. For example, "a|b|" with count 2 and two
            // added values must read as 4 fields. Comma lines are not counted here.
            std::size_t added = 0;
            for (const ColumnValue& v : c.values) added += v.column < 0 ? 1 : 0;
            EXPECT_EQ(platform::tables::fieldsOfLine(c.type, out), c.fieldCount + added) << c.what;
        }
    }
    // A bar list's names take the added ones as they stand.
    EXPECT_EQ(platform::tables::headerWithNames("Name|Zip|", bar, {"tray", "group"}),
              "Name|Zip|tray|group|");
    // Without a final bar on the names line, the added names are joined with no bar after them.
    EXPECT_EQ(platform::tables::headerWithNames("Name|Zip", bar, {"tray", "group"}),
              "Name|Zip|tray|group");
}

// Fault messages count fields from 1: a value for column 1 is reported as "field 2".
TEST(LineSplice, TheReadBackNamesTheFieldThatWouldChange) {
    const auto way = spliceWayOf("Ascii Comma-Delimited", 3);
    const std::vector<ColumnValue> values = {{1, "00001"}};
    // A quote left open in the written field swallows the fields after it.
    const std::string original = "a,\"b";
    // The open quote in the original's second field is what the written line inherits.
    const std::string out = spliceLine(way, original, values);
    auto fault = spliceFault(way, original, out, values);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("field 2"), std::string::npos) << *fault;

    // A line someone else changed: the field that differs is named.
    fault = spliceFault(way, "a,b,c", "a,00001,d", values);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("field 3"), std::string::npos) << *fault;
    // Only the intended field changing gives no fault.
    EXPECT_EQ(spliceFault(way, "a,b,c", "a,00001,c", values), std::nullopt);
}

// D2 and D3 are letters of Windows-1252 and curly quotes of another set: where
// one begins a field and nothing closes it, it is read as a letter, and what a
// run adds must not bring the quote that would close it.
TEST(LineSplice, AddedValuesReadBackAsWrittenWhateverCurlyQuotesTheLineHolds) {
    struct Case {
        const char* what;
        std::size_t fieldCount;
        std::string line;
        std::vector<ColumnValue> values;
        std::string expected;
    };
    // Two added values and an empty third. In the cases below, they go bare after a line where D3
    // begins a field and stays open. After "ASUNCI\xD3N", where nothing opens a field, each is
    // quoted, the empty one as "\"\"".
    const std::vector<ColumnValue> sortValues = {{-1, "00001"}, {-1, "00001"}, {-1, ""}};
    const std::vector<Case> cases = {
        {"D3 begins the first field", 5, "\xD3SCAR HERNANDEZ,123 MAIN ST,ALBANY,NY,12203-1234",
         sortValues, "\xD3SCAR HERNANDEZ,123 MAIN ST,ALBANY,NY,12203-1234,00001,00001,"},
        {"D2 begins a field inside the line", 5, "ANA RUIZ,5 ELM ST,\xD2RGANO,NY,12203", sortValues,
         "ANA RUIZ,5 ELM ST,\xD2RGANO,NY,12203,00001,00001,"},
        {"D3 begins the last field", 2, "12203,\xD3SCAR", {{-1, "A1"}}, "12203,\xD3SCAR,A1"},
        {"D3 alone is the last field", 2, "12203,\xD3", {{-1, "A1"}}, "12203,\xD3,A1"},
        {"D3 after a straight-quoted field",
         3,
         "\"RUIZ, ANA\",\xD3SCAR,12203",
         {{-1, "A1"}},
         "\"RUIZ, ANA\",\xD3SCAR,12203,A1"},
        {"a line shorter than the list gets its fields bare",
         4,
         "\xD3SCAR,12203",
         {{3, "T"}, {-1, "G"}},
         "\xD3SCAR,12203,,T,G"},
        {"a quote inside a value needs no quotes",
         2,
         "\xD3SCAR,12203",
         {{-1, "A\"1"}},
         "\xD3SCAR,12203,A\"1"},
        {"D3 inside a field is no field's quote", 2, "ASUNCI\xD3N,12203", sortValues,
         "ASUNCI\xD3N,12203,\"00001\",\"00001\",\"\""},
        {"D3 ending a field is no field's quote",
         2,
         "JOS\xD3,12203",
         {{-1, "A1"}},
         "JOS\xD3,12203,\"A1\""},
        {"a field D3 opens and closes is quoted",
         2,
         "\xD3SCAR\xD3,12203",
         {{-1, "A1"}},
         "\xD3SCAR\xD3,12203,\"A1\""},
        {"a line of straight quotes only", 2, "\"AL\",12203", {{-1, "A1"}}, "\"AL\",12203,\"A1\""},
        {"a value with a comma is quoted", 2, "AL,12203", {{-1, "A,1"}}, "AL,12203,\"A,1\""},
        {"a value's quotes are doubled",
         2,
         "AL,12203",
         {{-1, "say \"hi\""}},
         "AL,12203,\"say \"\"hi\"\"\""},
        {"a value beginning with D3 is quoted",
         2,
         "AL,12203",
         {{-1, "\xD3SCAR"}},
         "AL,12203,\"\xD3SCAR\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto way = spliceWayOf("Ascii Comma-Delimited", c.fieldCount);
        const std::string out = spliceLine(way, c.line, c.values);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(spliceFault(way, c.line, out, c.values), std::nullopt);
        // Read as the list reads it: the line's own fields, then the values.
        std::vector<std::string> before, after;
        // Splits the original line into fieldCount fields, the way the list reads it, to build the
        // fields the written line must give back.
        platform::tables::splitRecord(way.way, c.fieldCount, c.line, before);
        std::size_t added = 0;
        for (const ColumnValue& v : c.values) {
            if (v.column >= 0) {
                // Because at() is used, a column past what splitRecord returned fails the test
                // with an exception instead of writing out of range.
                before.at(static_cast<std::size_t>(v.column)) = v.value;
            } else {
                before.push_back(v.value);
                ++added;
            }
        }
        // Reads the written line with room for the added fields; it must match the original's
        // fields with the values applied.
        platform::tables::splitRecord(way.way, c.fieldCount + added, out, after);
        EXPECT_EQ(after, before);
    }
}

TEST(LineSplice, AValueThatNeedsQuotesOnALineWithACurlyQuoteReadAsALetterReadsBack) {
    // As quotes, the curly one and a quote of the value would make one field
    // of the line; the line with the value is read with its curly quote as
    // the letter it is, which gives it the list's fields, and so the value.
    const auto way = spliceWayOf("Ascii Comma-Delimited", 2);
    // The values are one holding a comma, one starting with a straight quote, one starting with D2
    // and one ending with D3. The first two would need quotes on a line without curly quotes.
    for (const std::string value : {"A,1", "\"A",
                                    "\xD2"
                                    "A",
                                    "A\xD3"}) {
        SCOPED_TRACE(value);
        // D3 opens the first field and nothing closes it, so the list reads it as a letter.
        const std::string line = "\xD3SCAR,12203";
        const std::vector<ColumnValue> values = {{-1, value}};
        const std::string out = spliceLine(way, line, values);
        EXPECT_EQ(spliceFault(way, line, out, values), std::nullopt);
        std::vector<std::string> read;
        // Three fields: the line's two and the added value.
        platform::tables::splitRecord(way.way, 3, out, read);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0], "\xD3SCAR");
        EXPECT_EQ(read[1], "12203");
        EXPECT_EQ(read[2], value);
    }
    // A tab list reads no curly quote: its values go as they are.
    const auto tab = spliceWayOf("Ascii Tab-Delimited", 2);
    // The added value follows a tab unchanged, even though the line begins with D3.
    EXPECT_EQ(spliceLine(tab, "\xD3SCAR\t12203", {{-1, "00001"}}), "\xD3SCAR\t12203\t00001");
}
