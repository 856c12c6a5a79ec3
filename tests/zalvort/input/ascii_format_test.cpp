#include "zalvort/input/ascii_format.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"

using namespace zalvort::input;
using platform::ui::ScriptedUi;

TEST(DetectAsciiFormat, TheFirstLineTellsTheType) {
    struct Case {
        std::optional<std::string> line;  // none: the file holds no line at all
        std::string type;
        std::string warning;  // part of the warning shown, "" for none
    };
    std::vector<Case> cases = {
        {"a\tb|c", "Ascii Tab-Delimited", ""},
        {"a|b|", "Ascii Bar-Delimited", ""},
        {"Name,Address,Zip", "Ascii Merge", ""},
        {"name,address,zipcode", "Ascii Merge", ""},
        {"Name,Address,12345", "Ascii Comma-Delimited", ""},
        // A line holding a ZIP code in a field is a record, whatever letters
        // its other fields hold; a line of names holds none.
        {"ZIPCAR INC,12 MAIN ST,ALBANY,NY,12203-1234", "Ascii Comma-Delimited", ""},
        {"ZIPPORAH JONES,12 MAIN ST,ALBANY,NY,122031234", "Ascii Comma-Delimited", ""},
        {"\"ZIPCAR, INC\",\"12 MAIN ST\",\" 12203 \"", "Ascii Comma-Delimited", ""},
        {"ZIPCAR INC,12 MAIN ST,ALBANY,NY,1220", "Ascii Merge", ""},
        {"ZIPCAR INC,12 MAIN ST,ALBANY,NY,12203-12345", "Ascii Merge", ""},
        {"NAME,ADDRESS1,ADDRESS2,ZIP5,ZIP4", "Ascii Merge", ""},
        {"\"Al Smith\"", "Ascii Comma-Delimited", ""},
        {"\xD2"
         "Al\xD3",
         "Ascii Comma-Delimited", ""},
        {"12345-6789", "Ascii Tab-Delimited", ""},
        {" 12345 ", "Ascii Tab-Delimited", ""},
        {"JOHN SMITH", "", "cannot figure out the format of the of the file"},
        {std::string(3, '\0'), "", "cannot figure out the format of the of the file"},
        {"", "", "one or more blank lines at the beginning"},
        {std::nullopt, "", "The file l.txt is empty: there is no mailing list in it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.value_or("(no line)"));
        ScriptedUi ui;
        const std::optional<std::string_view> line =
            c.line ? std::optional<std::string_view>(*c.line) : std::nullopt;
        EXPECT_EQ(asciiFormatOfFirstLine(line, "/x/l.txt", ui), c.type);
        if (c.warning.empty()) {
            EXPECT_TRUE(ui.shown().empty());
        } else {
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_NE(ui.shown()[0].text.find(c.warning), std::string::npos);
            EXPECT_EQ(ui.shown()[0].beep, platform::Beep::Hand);
            EXPECT_EQ(ui.shown()[0].kind, platform::ui::MessageKind::Warning);
        }
    }
}

// A list of one line is told to hold field names or one address: a ZIP code
// in a field makes it an address, whatever letters it holds.
TEST(CountFields, AListOfOneLineIsToldNamesOrAnAddress) {
    struct Case {
        std::string line;
        bool address;
    };
    const std::vector<Case> cases = {
        {"Name,Address,City,State,Zip", false},
        {"NAME,ADDRESS1,ADDRESS2,ZIP5,ZIP4", false},
        {"ZIPCAR INC,1 MAIN ST,BOSTON,MA,02134-1234", true},
        {"ZIPPORAH JONES,BOSTON,MA,02134", true},
        {"John Doe\t1 Main St\tBoston\tMA\t02134-1234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string message = oneLineListMessage("/x/l.txt", c.line, "Zalvort");
        EXPECT_EQ(message.find("holds only one line, an address.") != std::string::npos, c.address)
            << message;
    }
}

TEST(CountFields, TheFirstTwoLinesMustAgree) {
    struct Case {
        std::string type, line1, line2;
        int fields;
    };
    const std::string tab = "Ascii Tab-Delimited", bar = "Ascii Bar-Delimited",
                      comma = "Ascii Comma-Delimited", merge = "Ascii Merge";
    std::vector<Case> cases = {
        {tab, "a\tb\tc", "d\te\tf", 3},
        {tab, "a\tb|c", "d|e|f", 3},  // both separators count in both types
        {tab, "a\tb", "", 0},         // one line of two fields fails
        {tab, "12345", "", 1},        // one line of one field passes
        {bar, "a|b|c|", "d|e|f|", 3},
        {bar, "a|b|c|", "", 0},
        {comma, "a,\"b,c\",d", "e,f,g", 3},
        {comma,
         "a,\xD2"
         "b,c\xD3,d",
         "e,f,g", 3},
        {comma, "a,b", "a,b,c", 0},
        // The letters \xD3 and \xD2 of Windows-1252 on either line, before a
        // quoted comma: read as letters, the lines agree.
        {comma, "\xD3scar,\"1 Main St, Apt 2\",12203", "Al,2 Main St,12203", 3},
        {comma, "Al,2 Main St,12203", "\xD2lga,\"1 Main St, Apt 2\",12203", 3},
        {merge, "Name,Zip", "Al,12345", 2},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        EXPECT_EQ(countFields(c.type, c.line1, c.line2, ui), c.fields) << c.type << " " << c.line1;
        EXPECT_EQ(ui.sawMessageContaining("Zalvort cannot read this kind of file."), c.fields == 0);
    }
}

TEST(CountFields, ReadsTheFileItself) {
    zvtest::TempDir dir;
    zvtest::writeBytes(dir / "l.txt", "a,b,c\r\nd,e,f\r\ng\r\n");
    ScriptedUi ui;
    EXPECT_EQ(countFields(dir / "l.txt", "Ascii Comma-Delimited", ui), 3);
    zvtest::writeBytes(dir / "one.txt", "12345\r\n");
    EXPECT_EQ(countFields(dir / "one.txt", "Ascii Tab-Delimited", ui), 1);
    EXPECT_EQ(detectAsciiFormat(dir / "one.txt", ui), "Ascii Tab-Delimited");
}
