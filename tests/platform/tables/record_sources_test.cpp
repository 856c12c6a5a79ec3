/*
 * Exercises the readers that turn list files into records. TextLines cuts bytes into lines at any
 * line break, and readFirstLines reads only a file's first lines. TextRecordSource splits each
 * line into a set count of fields, or a run of lines that a quoted field joins, with an optional
 * header line giving the field names. DbaseRecordSource reads fixed-width records by a dBase
 * header's layout, and its checkLayout refuses a file whose bytes contradict that header. Faulty
 * cases are judged by the text of the platform::UserError they raise, which message() catches, and
 * the helpers that word those faults are checked word for word.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/temp_dir.h"

using namespace platform::tables;
using zvtest::dbaseBytes;

namespace {
// Opens the file in binary mode so the bytes, line breaks among them, reach the file exactly as
// given and the readers see CR LF, LF and CR as the test wrote them.
void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
// Runs f and returns the text of the platform::UserError it throws, or an empty string when it
// returns normally; any other exception passes on to the test and fails it.
std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::UserError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

// CR LF, LF and a lone CR each end a line, so the five lines here are a, b, c, d and the empty
// line between the last two breaks; the final break starts no sixth line. lineOrEmpty gives an
// empty string past the last line where line would fail.
TEST(TextLines, EveryLineBreakKindAndNoLineAfterTheLastBreak) {
    TextLines lines("a\r\nb\nc\rd\r\n\r\n");
    ASSERT_EQ(lines.count(), 5u);
    EXPECT_EQ(lines.line(0), "a");
    EXPECT_EQ(lines.line(3), "d");
    EXPECT_EQ(lines.line(4), "");
    EXPECT_EQ(lines.lineOrEmpty(9), "");
    EXPECT_EQ(TextLines("").count(), 0u);
}

// readFirstLines(path, n) returns at most n lines and stops reading there; a last line with no
// break after it still counts, and a file that is not there raises an error whose message names
// it.
TEST(TextLines, ReadingTheFirstLinesStopsEarly) {
    zvtest::TempDir dir;
    write(dir / "l.txt", "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(readFirstLines(dir / "l.txt", 2), (std::vector<std::string>{"one", "two"}));
    write(dir / "m.txt", "only");
    EXPECT_EQ(readFirstLines(dir / "m.txt", 2), (std::vector<std::string>{"only"}));
    // Nothing but a byte order mark is no line, as TextLines reads it; the
    // mark before a line break leaves one empty line.
    for (const char* empty : {"", "\xEF\xBB\xBF"}) {
        write(dir / "e.txt", empty);
        EXPECT_TRUE(readFirstLines(dir / "e.txt", 1).empty());
        EXPECT_EQ(TextLines(empty).count(), 0u);
    }
    write(dir / "b.txt", "\xEF\xBB\xBF\r\nx\r\n");
    EXPECT_EQ(readFirstLines(dir / "b.txt", 1), (std::vector<std::string>{""}));
    EXPECT_NE(message([&] { readFirstLines(dir / "none.txt", 1); }).find("none.txt"),
              std::string::npos);
}

TEST(TextRecordSource, AHeaderLineNamesTheFieldsAndIsNoRecord) {
    TextRecordSource merge(TextLines("Name,Zip\r\nAl,12345\r\n\"B, C\",54321\r\n"), SplitWay::Comma,
                           2, true);
    EXPECT_EQ(merge.fieldNames(), (std::vector<std::string>{"Name", "Zip"}));
    EXPECT_EQ(merge.recordCount(), 2u);
    EXPECT_EQ(merge.field(1, 0), "B, C");
    EXPECT_EQ(merge.recordLine(1), "\"B, C\",54321");
    EXPECT_EQ(merge.headerLine(), "Name,Zip");
    std::vector<std::string> f;
    // readFields fills f to the count asked for, here 3 against a record of 2 fields, so the field
    // the line lacks comes back as an empty string.
    merge.readFields(0, 3, f);
    EXPECT_EQ(f, (std::vector<std::string>{"Al", "12345", ""}));
    // Only records 0 and 1 exist; asking for record 2 raises a UserError where field gives an
    // empty string for a field past the line's end.
    EXPECT_THROW(merge.field(2, 0), platform::UserError);

    // Without a header, fieldNames is empty and every line, the first one too, is a record.
    TextRecordSource tab(TextLines("a\tb\r\nc\td"), SplitWay::Separator, 2, false);
    EXPECT_TRUE(tab.fieldNames().empty());
    EXPECT_EQ(tab.recordCount(), 2u);
    EXPECT_EQ(tab.field(0, 1), "b");
}

// A quoted field that holds line breaks (a spreadsheet's cell of several
// lines) makes one record of its lines, with the breaks as they stand, when
// they hold the list's fields, or fewer where no line they take in holds them
// alone, in a comma list and in a tab list. Where not, each of those lines
// is a record left out; a quote no line closes
// within maxLinesOfRecord leaves out its own line alone in a comma list, is
// data in a tab list, and the lines after it are read as they come. A bar
// list joins no lines.
TEST(TextRecordSource, AQuotedFieldCarriesItsRecordOverLineBreaks) {
    // One expected record: its raw text with any joined line breaks, the line it starts on counted
    // from 1, and whether fieldCountDiffers flags it against the list's 3 fields.
    struct Record {
        std::string line;
        std::size_t lineNumber;
        bool differs;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string_view type;
        bool header;
        std::vector<Record> records;  // of 3 fields
    };
    // The list types named by string; these cases pass the names where other tests pass a
    // SplitWay.
    const std::string_view comma = "Ascii Comma-Delimited", tab = "Ascii Tab-Delimited",
                           bar = "Ascii Bar-Delimited";
    std::string farClose = "Al,\"12 Main,12203\r\n";
    for (std::size_t n = 0; n < maxLinesOfRecord; ++n) farClose += "Bo,1 Elm,12180\r\n";
    farClose += "Rear\",x,12208\r\n";
    // A contact's notes of fourteen lines, in the last field.
    std::string notes;
    for (int n = 1; n <= 14; ++n)
        notes += (n > 1 ? "\r\n" : "") + std::string("call ") + char('a' + n);
    const std::string commaNotes = "Al,12203,\"" + notes + "\"",
                      tabNotes = "Al\t12203\t\"" + notes + "\"";
    const std::vector<Case> cases = {
        {"a cell of two lines",
         "Name,Addr,Zip\r\nAl,\"12 Main St\r\nRear\",12203\r\nBo,1 Elm,12180\r\n",
         comma,
         true,
         {{"Al,\"12 Main St\r\nRear\",12203", 2, false}, {"Bo,1 Elm,12180", 4, false}}},
        {"two cells of several lines",
         "Al,\"1\n2\n3\",\"x\ny\"\nBo,b,c\n",
         comma,
         false,
         {{"Al,\"1\n2\n3\",\"x\ny\"", 1, false}, {"Bo,b,c", 5, false}}},
        {"the lines joined hold a field too many",
         "Al,\"12 Main\r\nRear\",x,12203\r\nBo,1 Elm,12180\r\n",
         comma,
         false,
         {{"Al,\"12 Main", 1, true}, {"Rear\",x,12203", 2, true}, {"Bo,1 Elm,12180", 3, false}}},
        {"the lines joined short of the last field, as a spreadsheet leaves empty cells",
         "Al,\"12 Main\r\nRear\"\r\nBo,1 Elm,12180\r\n",
         comma,
         false,
         {{"Al,\"12 Main\r\nRear\"", 1, false}, {"Bo,1 Elm,12180", 3, false}}},
        {"a short join would take in a line of the list's fields",
         "Al,\"12 Main\r\nBo,1 Elm,12180\r\nRear\"\r\nCy,2 Elm,12208\r\n",
         comma,
         false,
         {{"Al,\"12 Main", 1, true},
          {"Bo,1 Elm,12180", 2, true},
          {"Rear\"", 3, true},
          {"Cy,2 Elm,12208", 4, false}}},
        {"no line closes the quote",
         "Al,\"12 Main,12203\r\nBo,1 Elm,12180\r\nCy,2 Elm,12208",
         comma,
         false,
         {{"Al,\"12 Main,12203", 1, true},
          {"Bo,1 Elm,12180", 2, false},
          {"Cy,2 Elm,12208", 3, false}}},
        {"a quote alone at the end of the last line",
         "Al,1 Elm,12203\r\nBo,12180,\"\n",
         comma,
         false,
         {{"Al,1 Elm,12203", 1, false}, {"Bo,12180,\"", 2, true}}},
        {"a tab list takes no quote for the start of a field",
         "\"Al\t1 Elm\r\nx\"\t2 Elm\t12203\r\n",
         tab,
         false,
         {{"\"Al\t1 Elm", 1, false}, {"x\"\t2 Elm\t12203", 2, false}}},
        {"a tab list's cell of two lines",
         "Al\t\"12 Main St\r\nRear\"\t12203\r\nBo\t1 Elm\t12180\r\n",
         tab,
         false,
         {{"Al\t\"12 Main St\r\nRear\"\t12203", 1, false}, {"Bo\t1 Elm\t12180", 3, false}}},
        {"a tab list's last cell of three lines, a quote doubled in it",
         "Al\t12203\t\"Rear \"\"B\"\"\nup\nleft\"\nBo\t1 Elm\t12180\n",
         tab,
         false,
         {{"Al\t12203\t\"Rear \"\"B\"\"\nup\nleft\"", 1, false}, {"Bo\t1 Elm\t12180", 4, false}}},
        {"a tab list's lines joined short of the last field",
         "Al\t\"12 Main\r\nRear\"\r\nBo\t1 Elm\t12180\r\n",
         tab,
         false,
         {{"Al\t\"12 Main\r\nRear\"", 1, false}, {"Bo\t1 Elm\t12180", 3, false}}},
        {"a tab list's lines joined of a field too many",
         "Al\t\"12 Main\r\nRear\"\tx\t12203\r\nBo\t1 Elm\t12180\r\n",
         tab,
         false,
         {{"Al\t\"12 Main", 1, true},
          {"Rear\"\tx\t12203", 2, true},
          {"Bo\t1 Elm\t12180", 3, false}}},
        {"a tab list's quote that no line closes is data",
         "Al\t12203\t\"VIP\r\nBo\t1 Elm\t12180\r\n",
         tab,
         false,
         {{"Al\t12203\t\"VIP", 1, false}, {"Bo\t1 Elm\t12180", 2, false}}},
        {"a tab list's quote that only quotes with more after them follow is data",
         "Al\t12203\t\"VIP\r\nBo\t12\" Elm\t12180\r\nCy\t1 Elm\t\"VIP\r\n",
         tab,
         false,
         {{"Al\t12203\t\"VIP", 1, false},
          {"Bo\t12\" Elm\t12180", 2, false},
          {"Cy\t1 Elm\t\"VIP", 3, false}}},
        {"a cell of more lines than a record usually takes",
         commaNotes + "\r\nBo,1 Elm,12180\r\n",
         comma,
         false,
         {{commaNotes, 1, false}, {"Bo,1 Elm,12180", 15, false}}},
        {"a tab list's cell of more lines than a record usually takes",
         tabNotes + "\r\nBo\t1 Elm\t12180\r\n",
         tab,
         false,
         {{tabNotes, 1, false}, {"Bo\t1 Elm\t12180", 15, false}}},
        {"a bar list joins no lines",
         "Al|\"12 Main\r\nRear\"|12203\r\nBo|1 Elm|12180\r\n",
         bar,
         false,
         {{"Al|\"12 Main", 1, true}, {"Rear\"|12203", 2, true}, {"Bo|1 Elm|12180", 3, false}}},
    };
    // Each case builds a list of 3 fields and checks every record's raw text, starting line and
    // field-count flag; SCOPED_TRACE tags a failure with the case's text and the record's index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextRecordSource list(TextLines(c.bytes), c.type, 3, c.header);
        ASSERT_EQ(list.recordCount(), c.records.size());
        for (std::size_t r = 0; r < c.records.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(list.recordLine(r), c.records[r].line);
            EXPECT_EQ(list.lineNumber(r), c.records[r].lineNumber);
            EXPECT_EQ(list.fieldCountDiffers(r), c.records[r].differs);
        }
    }
    // Past the bound only the line that opens the quote is left out.
    const TextRecordSource far(TextLines(farClose), SplitWay::Comma, 3, false);
    ASSERT_EQ(far.recordCount(), maxLinesOfRecord + 2);
    EXPECT_TRUE(far.fieldCountDiffers(0));
    for (std::size_t r = 1; r <= maxLinesOfRecord; ++r) EXPECT_FALSE(far.fieldCountDiffers(r));
    EXPECT_EQ(far.lineNumber(maxLinesOfRecord + 1), maxLinesOfRecord + 2);

    // The field holds its line break; the record ends as its last line does.
    const TextRecordSource cell(TextLines("Al,\"12 Main St\r\nRear\",12203\nBo,1 Elm,12180"),
                                SplitWay::Comma, 3, false);
    // The joined field keeps the CR LF inside its quotes and loses the quotes themselves.
    EXPECT_EQ(cell.field(0, 1), "12 Main St\r\nRear");
    EXPECT_EQ(cell.field(0, 2), "12203");
    // recordLineEnd gives the break after a record's last line: LF for record 0, whose last line
    // is "Rear\",12203", and an empty string for the final line, which the text ends without a
    // break.
    EXPECT_EQ(cell.recordLineEnd(0), "\n");
    EXPECT_EQ(cell.recordLineEnd(1), "");
    // A tab list reads a quoted field of two lines the same way and keeps its LF.
    const TextRecordSource tabCell(TextLines("Al\t\"12 Main St\nRear\"\t12203\r\n"), tab, 3, false);
    EXPECT_EQ(tabCell.field(0, 1), "12 Main St\nRear");
    // A quote left open on a line that tells the fields is named.
    EXPECT_EQ(openQuoteFault("Al,\"12 Main St", 2),
              "Line 2 opens a quote that nothing closes on that line (the \" that begins its "
              "field 2).");
}

// Each field of a bar list ends with a bar, so "Name|Zip|" gives two names. After the header come
// Al, Bo, Cy and the empty last line, four records; only "Bo||12180|", which holds three fields
// against two, is flagged.
TEST(TextRecordSource, TellsTheRecordsOfAnotherFieldCountAndTheirLines) {
    // The bar list's fields each end with "|"; its header line is line 1.
    TextRecordSource bar(TextLines("Name|Zip|\r\nAl|12203|\r\nBo||12180|\r\nCy|\r\n\r\n"),
                         "Ascii Bar-Delimited", 2, true);
    ASSERT_EQ(bar.recordCount(), 4u);
    std::vector<bool> differs;
    for (std::size_t r = 0; r < bar.recordCount(); ++r) differs.push_back(bar.fieldCountDiffers(r));
    // "Cy|": its bar comes before an empty last field.
    EXPECT_EQ(differs, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(bar.lineNumber(1), 3u);
    // A list without a header line: its first record is line 1.
    TextRecordSource comma(TextLines("Al,12203\r\n\"B, C\",12180\r\nCy,x,12208\r\n"),
                           "Ascii Comma-Delimited", 2, false);
    // A quoted comma does not cut a field, so "\"B, C\",12180" holds the list's two fields;
    // "Cy,x,12208" holds three and is flagged.
    EXPECT_FALSE(comma.fieldCountDiffers(1));
    EXPECT_TRUE(comma.fieldCountDiffers(2));
    EXPECT_EQ(comma.lineNumber(2), 3u);
    // Other sources have no lines to differ.
    EXPECT_FALSE(TextRecordSource(TextLines("a,b\r\n"), "Excel", 2, false).fieldCountDiffers(0));
}

// lineNumbersText lists up to ten line numbers with "and" before the last. From the eleventh on
// they are only counted, so twelve numbers give the first ten and "2 more". An empty list gives an
// empty string.
TEST(TextRecordSource, MessagesNameTheFirstTenLinesAndCountTheRest) {
    struct Case {
        std::vector<std::size_t> lines;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{100}, "line 100"},
        {{100, 152}, "lines 100 and 152"},
        {{3, 5, 9}, "lines 3, 5 and 9"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "lines 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more"},
    };
    for (const Case& c : cases) EXPECT_EQ(lineNumbersText(c.lines), c.text);
    // fieldCountDiffersText takes the number of lines and the list's field count, and chooses
    // "line" or "lines" and "the list's N fields" or "single field" from them.
    EXPECT_EQ(fieldCountDiffersText(1, 6), "whose line does not hold the list's 6 fields");
    EXPECT_EQ(fieldCountDiffersText(2, 1), "whose lines do not hold the list's single field");
}

// dbaseBytes takes field names with widths and records of values; the second record here is marked
// deleted. field returns the raw cell padded with blanks to its width, descriptorNames returns the
// stored name bytes with their NUL padding, and fieldNames returns the names without it.
TEST(DbaseRecordSource, ReadsFieldsByTheHeaderLayout) {
    std::string bytes = dbaseBytes({{"NAME", 8}, {"ZIP", 10}, {"SORT", 6}},
                                   {{{"Al", "12345", ""}}, {{"Bo", "54321-1234", "x"}, true}});
    DbaseRecordSource db(bytes, "list.dbf");
    db.checkLayout();
    EXPECT_EQ(db.fieldCount(), 3u);
    EXPECT_EQ(db.recordCount(), 2u);
    EXPECT_EQ(db.fieldNames(), (std::vector<std::string>{"NAME", "ZIP", "SORT"}));
    EXPECT_EQ(db.descriptorNames()[1], std::string("ZIP\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(db.fieldWidths(), (std::vector<int>{8, 10, 6}));
    EXPECT_EQ(db.field(0, 1), "12345     ");
    EXPECT_FALSE(db.deleted(0));
    EXPECT_TRUE(db.deleted(1));
    std::vector<std::string> f;
    // readFields(1, 2, f) takes only the first two fields of record 1, each at its full width; a
    // deleted record is still read.
    db.readFields(1, 2, f);
    EXPECT_EQ(f, (std::vector<std::string>{"Bo      ", "54321-1234"}));
}

// good has a 32-byte header, two 32-byte field descriptions, an end mark at byte 96, and records
// of 1 + 5 + 12 = 18 bytes from byte 97. Its 3 records end at byte 151, and one end-of-file byte
// follows them.
TEST(DbaseRecordSource, AFileThatContradictsItsHeaderIsRefusedByName) {
    std::string good = dbaseBytes({{"ZIP", 5}, {"CITY", 12}},
                                  {{{"12345", "ALBANY"}}, {{"12346", "TROY"}}, {{"1", "X"}}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;  // part of the message, "" when the file is fine
    };
    // Dropping the last 10 bytes, the end byte and 9 of record 3, leaves 45 bytes of records,
    // which is two whole records.
    std::string truncated = good.substr(0, good.size() - 10);
    std::string noTerminator = good;
    // Byte 96 holds the descriptions' end mark; overwriting it leaves the descriptions running
    // past where the header says they stop.
    noTerminator[32 + 64] = 'X';
    std::string wrongLength = good;
    // Byte 10 is the low byte of the record length, 18 here; adding one claims records of 19 bytes
    // against fields that add up to 18.
    wrongLength[10] = static_cast<char>(wrongLength[10] + 1);
    std::string noFields = good;
    // Bytes 8 and 9 hold the header length. A length of 40 leaves 8 bytes after the 32-byte fixed
    // header, too few for even one field description.
    noFields[8] = 40;
    noFields[9] = 0;
    // The header's own numbers changed, the records left as they are.
    auto withHeader = [&](std::size_t at, int change) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) + change);
        return bytes;
    };
    std::string deleted =
        dbaseBytes({{"ZIP", 5}, {"CITY", 12}}, {{{"12345", "ALBANY"}}, {{"12346", "TROY"}, true}});
    std::string damagedFlag = good;
    // 97 + 18 is the first byte of record 2, its deletion flag, which must be a blank or "*".
    damagedFlag[97 + 18] = 'Q';
    std::vector<Case> cases = {
        {"the whole file", good, ""},
        {"without its end-of-file byte", good.substr(0, good.size() - 1), ""},
        {"a short tail after the records", good + "\x1A\x1A\x1A", ""},
        {"a whole record's length after the end-of-file byte", good + std::string(18, ' '),
         "counts 3 records of 18 bytes, but 19 bytes are left after them"},
        {"a deleted record", deleted, ""},
        {"ends inside the last record", truncated,
         "announces 3 records, but the file holds only 2"},
        {"a count above the records there", withHeader(4, 1),
         "announces 4 records, but the file holds only 3"},
        {"a count below the records there", withHeader(4, -2),
         "announces 1 record, but the file holds 3 records"},
        {"a count of 0", withHeader(4, -3), "announces 0 records, but the file holds 3 records"},
        {"a header length one byte long", withHeader(8, 1),
         "records begin at byte 98, but the end mark of its 2 field descriptions is at byte 96, "
         "so its records begin at byte 97"},
        {"a header length one byte short", withHeader(8, -1),
         "records begin at byte 96, but the end mark of its 2 field descriptions is at byte 96, "
         "so its records begin at byte 97"},
        {"a record that does not begin with its flag", damagedFlag,
         "record 2 there begins with neither a blank nor \"*\""},
        {"descriptors that do not end where the header says", noTerminator,
         "field descriptions do not end"},
        {"a record length one byte long", wrongLength,
         "records are 19 bytes long, but its fields "
         "add up to 18"},
        {"a record length one byte short", withHeader(10, -1),
         "records are 17 bytes long, but its fields add up to 18"},
        {"a header with no room for fields", noFields, "leaves no field"},
    };
    // Each file is checked under the name people.dbf. A fine file must raise nothing, and a faulty
    // one must raise a message holding both the expected text and the file's name.
    for (const auto& c : cases) {
        DbaseRecordSource db(c.bytes, "people.dbf");
        std::string m = message([&] { db.checkLayout(); });
        if (*c.expected == 0) {
            EXPECT_EQ(m, "") << c.what;
        } else {
            EXPECT_NE(m.find(c.expected), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find("people.dbf"), std::string::npos) << c.what;
        }
    }
    // Bytes too few for a header are refused by the constructor itself, before checkLayout is ever
    // called.
    EXPECT_NE(message([] { DbaseRecordSource("short", "s.dbf"); }).find("too short"),
              std::string::npos);
}

// After its counted records a dBase file holds only end marks and NUL padding:
// anything else is what bytes slipped into a record push out at the end, and
// every record after them would be read shifted.
TEST(DbaseRecordSource, TheTailAfterTheRecordsHoldsOnlyEndMarksAndNuls) {
    // 150 records of 1 + 20 + 10 + 30 = 61 bytes, header 129 bytes; the
    // address leaves at least 8 blanks at the end of each record, so a record
    // pushed along by a few bytes still begins with a blank.
    std::vector<zvtest::DbaseRecord> records;
    for (int i = 1; i <= 150; ++i)
        records.push_back({{"N" + std::to_string(i), "12203-" + std::to_string(1000 + i),
                            std::to_string(i) + " Main St"}});
    // dbaseBytes ends the records with one end mark; bare drops it, so its last record ends the
    // file.
    const std::string withMark = dbaseBytes({{"NAME", 20}, {"ZIP", 10}, {"ADDRESS", 30}}, records);
    const std::string bare = withMark.substr(0, withMark.size() - 1);
    // The 50th record begins after the 129 header bytes and 49 records of 61 bytes.
    const std::size_t record50 = 129 + 49 * 61;
    // inserted puts count bytes five bytes into record 50, inside its name. Each later record
    // moves along by count, and the file ends with count bytes plus the end mark left after the
    // 150 counted records: 3 inserted give "4 bytes are left".
    auto inserted = [&](std::size_t count) {
        std::string bytes = withMark;
        bytes.insert(record50 + 5, std::string(count, 'Q'));
        return bytes;
    };
    struct Case {
        std::string what;
        std::string bytes;
        std::string expected;  // part of the message, "" when the file is fine
    };
    std::vector<Case> cases = {
        {"no tail", bare, ""},
        {"an end mark", withMark, ""},
        {"an end mark and NULs", withMark + std::string(2, '\0'), ""},
        {"a NUL without an end mark", bare + std::string(1, '\0'), ""},
        {"NULs then an end mark", bare + std::string(3, '\0') + "\x1A", ""},
        {"64 bytes after the end mark", withMark + std::string(64, 'x'),
         "counts 150 records of 61 bytes, but 65 bytes are left after them"},
        {"a blank after the end mark", withMark + " ",
         "counts 150 records of 61 bytes, but 2 bytes are left after them"},
        {"a byte before the end mark", bare + "Z\x1A",
         "counts 150 records of 61 bytes, but 2 bytes are left after them"},
        {"one byte and no end mark", bare + "Z",
         "counts 150 records of 61 bytes, but 1 byte is left after them"},
    };
    // Built piece by piece: GCC 12 warns of a bound it misreads in a chain of
    // + on temporary strings here.
    auto text = [](std::initializer_list<std::string_view> pieces) {
        std::string joined;
        for (std::string_view piece : pieces) joined += piece;
        return joined;
    };
    // bare has no end mark, so appended bytes are counted alone: 1 byte gives "1 byte is".
    // Inserted bytes also push the end mark past the records and count one more. The loop stops at
    // 7, within the 8 blanks that end each address.
    for (std::size_t count = 1; count <= 7; ++count) {
        const std::string n = std::to_string(count);
        cases.push_back(
            {text({n, " bytes appended"}), bare + std::string(count, 'Z'),
             text({"but ", n, count == 1 ? " byte is" : " bytes are", " left after them"})});
        cases.push_back({text({n, " bytes inserted inside record 50"}), inserted(count),
                         text({"counts 150 records of 61 bytes, but ", std::to_string(count + 1),
                               " bytes are left after them"})});
    }
    // A fine file must also read record 149, the last one, without a shift: its NAME is "N150"
    // padded with blanks to 20 bytes.
    for (const auto& c : cases) {
        DbaseRecordSource db(c.bytes, "people.dbf");
        std::string m = message([&] { db.checkLayout(); });
        if (c.expected.empty()) {
            EXPECT_EQ(m, "") << c.what;
            EXPECT_EQ(db.field(149, 0), "N150                ") << c.what;
        } else {
            EXPECT_NE(m.find(c.expected), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find("people.dbf cannot be read as a dBase file"), std::string::npos)
                << c.what;
        }
    }
}

// fieldCount reports all 201 descriptions as read; only checkLayout refuses that count, and its
// message names it.
TEST(DbaseRecordSource, MoreThanTwoHundredFieldsAreRefused) {
    std::vector<zvtest::DbaseField> fields(201, {"F", 1});
    DbaseRecordSource db(dbaseBytes(fields, {}), "wide.dbf");
    EXPECT_EQ(db.fieldCount(), 201u);
    EXPECT_NE(message([&] { db.checkLayout(); }).find("201 fields"), std::string::npos);
}

TEST(TextLines, AByteOrderMarkIsNoPartOfTheFirstLine) {
    zvtest::TempDir dir;
    platform::text::writeFileAtomically(dir / "l.txt", "\xEF\xBB\xBFName\t12203\r\nB\t1\r\n");
    platform::tables::TextLines lines = platform::tables::TextLines::load(dir / "l.txt");
    EXPECT_TRUE(lines.utf8Mark());
    EXPECT_EQ(lines.line(0), "Name\t12203");
    EXPECT_EQ(platform::tables::readFirstLines(dir / "l.txt", 1).at(0), "Name\t12203");
    EXPECT_FALSE(platform::tables::TextLines("Name\xEF\xBB\xBF").utf8Mark());
}
