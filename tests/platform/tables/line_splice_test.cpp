#include "platform/tables/line_splice.h"

#include <gtest/gtest.h>

using platform::tables::ColumnValue;
using platform::tables::spliceFault;
using platform::tables::spliceLine;
using platform::tables::spliceWayOf;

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
        EXPECT_EQ(spliceFault(way, c.line, out, c.values), std::nullopt) << c.what;
    }
}

TEST(LineSplice, TheReadBackNamesTheFieldThatWouldChange) {
    const auto way = spliceWayOf("Ascii Comma-Delimited", 3);
    const std::vector<ColumnValue> values = {{1, "00001"}};
    // A quote left open in the written field swallows the fields after it.
    const std::string original = "a,\"b";
    const std::string out = spliceLine(way, original, values);
    auto fault = spliceFault(way, original, out, values);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("field 2"), std::string::npos) << *fault;

    // A line someone else changed: the field that differs is named.
    fault = spliceFault(way, "a,b,c", "a,00001,d", values);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("field 3"), std::string::npos) << *fault;
    EXPECT_EQ(spliceFault(way, "a,b,c", "a,00001,c", values), std::nullopt);
}
