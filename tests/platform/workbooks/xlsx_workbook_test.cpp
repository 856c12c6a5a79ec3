#include "platform/tables/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <set>

#include "tests/platform/workbooks/workbook_fixture.h"
#include "tests/support/temp_dir.h"

namespace pt = platform::tables;
using pt::CellKind;

namespace {

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens a workbook and reads its first sheet, as the opener does.
void openFirstSheet(const std::filesystem::path& path) {
    pt::XlsxWorkbook book(path);
    book.sheet(0);
}

}  // namespace

TEST(XlsxWorkbook, ListsSheetsInWorkbookOrderAndCountsTheUsedRange) {
    pt::XlsxWorkbook book(fixture("list.xlsx"));
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"Addresses", "Notes"}));
    EXPECT_FALSE(book.olderThanExcel97());
    pt::SheetSource& sheet = book.sheet(0);
    // Seven addresses under a header row; the merged note reaches column H.
    EXPECT_EQ(sheet.lastUsedRow(), 7);
    EXPECT_EQ(sheet.lastUsedColumn(), 7);
    EXPECT_EQ(sheet.recordCount(), 8u);
    EXPECT_EQ(sheet.fieldCount(), 8u);
    EXPECT_EQ(sheet.fieldNames(),
              (std::vector<std::string>{"Name", "Address", "City", "State", "ZIP", "County",
                                        "Sort Order", "Merged note"}));
    EXPECT_EQ(sheet.field(1, 0), "Ann Smith");
    EXPECT_EQ(sheet.field(2, 4), "10001-1234");
    EXPECT_EQ(sheet.field(1, 6), "");
    EXPECT_THROW(sheet.field(8, 0), platform::UserError);
    EXPECT_EQ(book.sheet(1).field(0, 0), "Nothing to mail here");
    EXPECT_THROW(book.sheet(2), platform::UserError);
}

TEST(XlsxWorkbook, ReadsEveryKindOfCell) {
    struct Case {
        std::size_t row, column;
        CellKind kind;
        std::string text;
        std::optional<double> number;
    };
    const std::vector<Case> cases = {
        {0, 0, CellKind::SharedString, "ZIP", {}},
        {0, 1, CellKind::SharedString, "Rich text", {}},       // runs joined, phonetics left out
        {0, 2, CellKind::SharedString, " ", {}},               // a lone blank is kept
        {0, 3, CellKind::InlineString, "M\xFCller \x80", {}},  // Windows-1252 bytes
        {0, 4, CellKind::Boolean, "TRUE", {}},
        {0, 5, CellKind::Error, "#N/A", {}},
        {1, 0, CellKind::Number, "2134", 2134},  // cells without a reference follow on
        {1, 1, CellKind::Number, "12345678", 12345678},
        {1, 2, CellKind::Number, "0.1", 0.1},
        {1, 3, CellKind::Number, "1E+20", 1e20},
        {1, 4, CellKind::Number, "-3.5", -3.5},
        {2, 0, CellKind::Formula, "12345", 12345},  // the cached result
        {2, 1, CellKind::Formula, "02134", {}},     // a text result is no number
        {2, 2, CellKind::Formula, "", {}},          // no cached value
        {2, 3, CellKind::Formula, "FALSE", {}},
        {3, 0, CellKind::Empty, "", {}},  // formatted only
        {1, 9, CellKind::Empty, "", {}},  // not in the file
    };
    pt::XlsxWorkbook book(fixture("kinds.xlsx"));
    pt::XlsxSheet& sheet = book.xlsxSheet(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(sheet.cellKind(c.row, c.column), c.kind);
        EXPECT_EQ(sheet.cellNumber(c.row, c.column), c.number);
        if (c.row <= 2) {
            EXPECT_EQ(sheet.field(c.row, c.column), c.text);
        }
    }
    // Row 4 holds only formatted empty cells and no value: it is no record,
    // and the stated dimension (A1:Z99) is not believed.
    EXPECT_EQ(sheet.lastUsedRow(), 2);
    EXPECT_EQ(sheet.lastUsedColumn(), 5);
}

// A number shown as a date or time reads as that date or time, the same
// from an .xlsx as from an .xls of the same cells, in either date system:
// Excel's own date formats and written-out ones alike. A letter in quotes or
// escaped is no date, and an elapsed time is read as the binary reader reads
// it.
TEST(XlsxWorkbook, ReadsADateCellAsTheSameDateAsTheBinaryWorkbook) {
    struct Case {
        const char* format;
        CellKind kind;
        const char* in1900;
        const char* in1904;
    };
    // The cells of dates.xlsx and dates.xls, in their order (make_fixtures.py).
    const std::vector<Case> cases = {
        {"14", CellKind::Date, "2009-07-06", "2013-07-07"},
        {"15", CellKind::Date, "2009-07-06", "2013-07-07"},
        {"22", CellKind::Date, "2009-07-06 18:00:00", "2013-07-07 18:00:00"},
        {"20", CellKind::Date, "12:00:00", "12:00:00"},
        {"m/d/yyyy", CellKind::Date, "2009-07-06", "2013-07-07"},
        {"yyyy-mm-dd hh:mm", CellKind::Date, "2009-07-06 18:00:00", "2013-07-07 18:00:00"},
        {"m/d/yyyy of 60", CellKind::Date, "1900-02-29", "1904-03-01"},
        {"m/d/yyyy of 61", CellKind::Date, "1900-03-01", "1904-03-02"},
        {"0 \"days\"", CellKind::Number, "12", "12"},
        {"0\\d", CellKind::Number, "40000", "40000"},
        {"[h]:mm", CellKind::Date, "12:00:00", "12:00:00"},
        {"General", CellKind::Number, "40000", "40000"},
    };
    for (const bool from1904 : {false, true}) {
        const std::string name = from1904 ? "dates_1904" : "dates";
        const auto xlsx = pt::openWorkbook(fixture(name + ".xlsx"));
        const auto xls = pt::openWorkbook(fixture(name + ".xls"));
        for (std::size_t column = 0; column < cases.size(); ++column) {
            const Case& c = cases[column];
            SCOPED_TRACE(name + ": " + c.format);
            for (pt::Workbook* book : {xlsx.get(), xls.get()}) {
                pt::SheetSource& sheet = book->sheet(0);
                EXPECT_EQ(sheet.field(0, column), from1904 ? c.in1904 : c.in1900);
                EXPECT_EQ(sheet.cellKind(0, column), c.kind);
                // A date is no number: no ZIP is ever made of it.
                EXPECT_EQ(sheet.cellNumber(0, column).has_value(), c.kind == CellKind::Number);
            }
        }
    }
}

// A formula keeps its kind, but what it shows is read as a cell of its
// result would be: a date under a date format, a number otherwise.
TEST(XlsxWorkbook, ReadsAFormulaOfADateAsTheSameDateAsTheBinaryWorkbook) {
    struct Case {
        const char* formula;
        const char* shown;
        bool number;
    };
    const std::vector<Case> cases = {
        {"DATE(2020,1,31), format 14", "2020-01-31", false},
        {"DATE(2020,1,31)+1, m/d/yyyy", "2020-02-01", false},
        {"2000+134, General", "2134", true},
    };
    const auto xlsx = pt::openWorkbook(fixture("formula_dates.xlsx"));
    const auto xls = pt::openWorkbook(fixture("formula_dates.xls"));
    for (std::size_t column = 0; column < cases.size(); ++column) {
        const Case& c = cases[column];
        SCOPED_TRACE(c.formula);
        for (pt::Workbook* book : {xlsx.get(), xls.get()}) {
            pt::SheetSource& sheet = book->sheet(0);
            EXPECT_EQ(sheet.field(0, column), c.shown);
            EXPECT_EQ(sheet.cellKind(0, column), CellKind::Formula);
            EXPECT_EQ(sheet.cellNumber(0, column).has_value(), c.number);
        }
    }
}

TEST(XlsxWorkbook, ReadsSheetsWhoseElementsCarryANamespacePrefix) {
    pt::XlsxWorkbook book(fixture("kinds.xlsx"));
    ASSERT_EQ(book.sheetNames(), (std::vector<std::string>{"Kinds", "Prefixed"}));
    pt::SheetSource& sheet = book.sheet(1);
    EXPECT_EQ(sheet.lastUsedRow(), 2);
    EXPECT_EQ(sheet.lastUsedColumn(), 1);
    EXPECT_EQ(sheet.field(2, 1), "prefixed");
    EXPECT_EQ(sheet.field(0, 0), "");
}

TEST(XlsxWorkbook, RefusesDamagedAndHostileFilesWithAReason) {
    struct Case {
        std::string file;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"wide.xlsx",
         "the sheet \"Kinds\" (xl/worksheets/s1.xml) has more columns than a sheet "
         "can hold"},
        {"far_column.xlsx", "has the cell reference \"XFE1\", outside the sheet"},
        {"far_row.xlsx", "has the row number \"1048577\", outside the sheet"},
        {"bad_xml.xlsx", "is not well-formed XML (an end tag of another element at byte 120)"},
        {"bomb.xlsx", "too large to be a real list"},
        {"bomb_liar.xlsx", "xl/worksheets/s1.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            openFirstSheet(fixture(c.file));
            ADD_FAILURE() << "no error";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), pt::TableOpenError::Reason::Damaged);
            EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
        }
    }
}

TEST(XlsxWorkbook, RefusesTruncatedAndForeignFiles) {
    zvtest::TempDir dir;
    std::string whole = readBytes(fixture("list.xlsx"));
    // Cut at several places: inside the data, inside the central directory,
    // just before the end record.
    for (std::size_t length : {std::size_t{0}, std::size_t{100}, whole.size() / 2,
                               whole.size() - 30, whole.size() - 1}) {
        SCOPED_TRACE(length);
        auto path = dir / "cut.xlsx";
        writeBytes(path, std::string_view(whole).substr(0, length));
        EXPECT_THROW(openFirstSheet(path), pt::TableOpenError);
    }
    auto text = dir / "letter.xlsx";
    writeBytes(text, "Dear customer,\r\nthis is no workbook.\r\n");
    EXPECT_THROW(openFirstSheet(text), pt::TableOpenError);
    EXPECT_THROW(openFirstSheet(dir / "missing.xlsx"), pt::TableOpenError);
}

TEST(XlsxWorkbook, AFlippedByteInsideAPartFailsItsChecksum) {
    zvtest::TempDir dir;
    std::string bytes = readBytes(fixture("list.xlsx"));
    // The first part's compressed data begin after its 30-byte local header
    // and its name.
    std::size_t nameLength = static_cast<unsigned char>(bytes[26]);
    bytes[30 + nameLength + 8] ^= 0x55;
    auto path = dir / "flipped.xlsx";
    writeBytes(path, bytes);
    pt::XlsxArchive archive(path);
    std::string first = bytes.substr(30, nameLength);
    EXPECT_THROW(archive.read(first), pt::TableOpenError);
}

TEST(XlsxWorkbook, SavesChangedCellsAndKeepsEveryOtherPartAsItWas) {
    zvtest::TempDir dir;
    auto path = dir / "list.xlsx";
    std::filesystem::copy_file(fixture("list.xlsx"), path);
    {
        pt::XlsxWorkbook book(path);
        pt::XlsxSheet& sheet = book.xlsxSheet(0);
        for (std::size_t r = 1; r <= 7; ++r)
            sheet.setCellText(r, 6, "SEQ00000" + std::to_string(r));
        sheet.setCellText(1, 4, "02134");           // a number cell becomes text
        sheet.setCellText(2, 8, " ");               // a new cell, a lone blank
        sheet.setCellText(9, 1, "below the data");  // a new row
        sheet.setCellText(3, 1, "");                // emptied
        EXPECT_EQ(sheet.field(1, 6), "SEQ000001");
        EXPECT_EQ(sheet.lastUsedRow(), 9);
        book.save();
        EXPECT_EQ(sheet.field(2, 8), " ");
    }
    pt::XlsxWorkbook book(path);
    pt::XlsxSheet& sheet = book.xlsxSheet(0);
    EXPECT_EQ(sheet.field(7, 6), "SEQ000007");
    EXPECT_EQ(sheet.cellKind(1, 4), CellKind::InlineString);
    EXPECT_EQ(sheet.field(1, 4), "02134");
    EXPECT_EQ(sheet.field(2, 8), " ");
    EXPECT_EQ(sheet.field(9, 1), "below the data");
    EXPECT_EQ(sheet.field(3, 1), "");
    EXPECT_EQ(sheet.field(3, 0), "Cy Ng");
    EXPECT_EQ(sheet.lastUsedRow(), 9);
    EXPECT_EQ(sheet.lastUsedColumn(), 8);
    // The header's style and the merge stay in the sheet.
    std::string xml = sheet.xml();
    EXPECT_NE(xml.find("<mergeCell ref=\"H1:I1\""), std::string::npos);
    EXPECT_NE(xml.find("<c r=\"A1\" s=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("<dimension ref=\"A1:I10\""), std::string::npos);

    pt::XlsxArchive before(fixture("list.xlsx"));
    pt::XlsxArchive after(path);
    for (const char* part : {"xl/styles.xml", "xl/workbook.xml", "xl/worksheets/sheet2.xml",
                             "xl/theme/theme1.xml", "[Content_Types].xml", "docProps/core.xml"}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(before.has(part));
        EXPECT_EQ(after.read(part), before.read(part));
    }
}

TEST(XlsxWorkbook, AFailedSaveLeavesTheFileAsItWas) {
    zvtest::TempDir dir;
    auto path = dir / "list.xlsx";
    std::filesystem::copy_file(fixture("list.xlsx"), path);
    pt::XlsxWorkbook book(path);
    book.xlsxSheet(0).setCellText(1, 6, "000001");
    std::string original = readBytes(path);
    // A folder where the working copy would go stops the save before the
    // workbook is touched.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_THROW(book.save(), platform::UserError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ExcelCellText, NumericZipCellsBecomeZipTexts) {
    using pt::ZipCellRole;
    struct Case {
        double value;
        ZipCellRole role;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1234, ZipCellRole::CompleteZip, "01234"},  // a lost leading zero comes back
        {2134, ZipCellRole::First5, "02134"},
        {12, ZipCellRole::Last4, "0012"},
        {12345, ZipCellRole::CompleteZip, "12345"},
        {12345, ZipCellRole::Last4, "12345"},  // padded, never cut
        // A ZIP+4 stored as a number: 6 to 9 digits are padded to 9, so a ZIP
        // that begins with 0 keeps its digit and reads as ZIP+4.
        {21341234, ZipCellRole::CompleteZip, "021341234"},
        {100011234, ZipCellRole::CompleteZip, "100011234"},
        {123456, ZipCellRole::CompleteZip, "000123456"},
        {21341234, ZipCellRole::First5, "21341234"},  // only the complete ZIP is a ZIP+4
        {12345.5, ZipCellRole::CompleteZip, "12345.5"},
        {1000000000, ZipCellRole::CompleteZip, "1000000000"},
        {-5, ZipCellRole::CompleteZip, "-5"},
        {0, ZipCellRole::CompleteZip, "00000"},
        {2134, ZipCellRole::None, "2134"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pt::zipCellText(c.value, c.role), c.text);
    }
}

// What a written-out number format shows, as both workbook readers take it:
// a format of months alone shows a date (read as its number, a month's cell
// would pass for a five-digit ZIP code), an "m" beside hours or seconds is
// minutes, and letters in quotes, escaped or in brackets show nothing.
TEST(CellDates, WhatAWrittenNumberFormatShows) {
    using pt::DateShown;
    const std::vector<std::pair<std::string, DateShown>> cases = {
        {"General", DateShown::None},
        {"00000", DateShown::None},
        {"0.00;[Red]-0.00", DateShown::None},
        {"\"mmm\" 0", DateShown::None},
        {"0\\m", DateShown::None},
        {"mmm", DateShown::Date},
        {"mmmm", DateShown::Date},
        {"MMMM", DateShown::Date},
        {"mmm;@", DateShown::Date},
        {"d-mmm-yy", DateShown::Date},
        {"yyyy-mm-dd", DateShown::Date},
        {"h:mm", DateShown::Time},
        {"mm:ss", DateShown::Time},
        {"[mm]", DateShown::Time},
        {"m/d/yy h:mm", DateShown::DateAndTime},
    };
    for (const auto& [format, shown] : cases) EXPECT_EQ(pt::writtenFormat(format), shown) << format;
}

TEST(ExcelCellText, GeneralTextOfNumbers) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {42, "42"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(pt::excelGeneralText(value), text);
}

TEST(ExcelCellText, Windows1252RoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(pt::utf8ToWindows1252(pt::windows1252ToUtf8(all)), all);
    EXPECT_EQ(pt::windows1252ToUtf8("\x80"), "\xE2\x82\xAC");
    // Characters the code page lacks, and broken sequences, become "?".
    EXPECT_EQ(pt::utf8ToWindows1252("\xE4\xB8\xAD|\xC3|\xFF"), "?|?|?");
}

TEST(XlsxWorkbook, PutsRowsInANewOrderBelowTheHeader) {
    zvtest::TempDir dir;
    auto path = dir / "list.xlsx";
    std::filesystem::copy_file(fixture("list.xlsx"), path);
    const std::vector<std::string> names = {"Ann Smith", "Bob Jones", "Cy Ng", "Di Ro",
                                            "Ed Poe",    "Fay Wu",    "Gus Li"};
    const std::vector<std::string> zips = {"2134",    "10001-1234", "21341234", "100011234",
                                           "12345.5", "90210",      "90210"};
    const std::vector<std::size_t> order = {7, 3, 1, 5, 2, 6, 4};
    {
        pt::XlsxWorkbook book(path);
        pt::XlsxSheet& sheet = book.xlsxSheet(0);
        sheet.setCellText(9, 0, "below");  // rows under the moved ones stay put
        sheet.reorderRows(1, order);
        book.save();
    }
    pt::XlsxWorkbook book(path);
    pt::XlsxSheet& sheet = book.xlsxSheet(0);
    EXPECT_EQ(sheet.field(0, 0), "Name");
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(sheet.field(1 + k, 0), names[order[k] - 1]);
        EXPECT_EQ(sheet.field(1 + k, 4), zips[order[k] - 1]);
    }
    EXPECT_EQ(sheet.cellNumber(1, 4), 90210);  // Gus Li's numeric ZIP moved with him
    EXPECT_EQ(sheet.field(9, 0), "below");
    EXPECT_EQ(sheet.lastUsedRow(), 9);
    // The rows are written in their new order, each cell named by its new row.
    std::string xml = sheet.xml();
    EXPECT_LT(xml.find("<row r=\"2\""), xml.find("<row r=\"3\""));
    EXPECT_NE(xml.find("<c r=\"E2\""), std::string::npos);
}

TEST(XlsxWorkbook, RefusesAReorderThatWouldBreakTheSheet) {
    struct Case {
        std::string file;
        std::size_t first;
        std::vector<std::size_t> order;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"kinds.xlsx", 1, {2, 1}, "a formula in A3"},
        {"kinds.xlsx", 3, {4, 3}, "merged cells A5:B5"},
        {"list.xlsx", 0, {1, 0}, "merged cells H1:I1"},
        {"list.xlsx", 1, {1, 1}, "no arrangement"},
        {"list.xlsx", 1, {3, 1}, "no arrangement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pt::XlsxWorkbook book(fixture(c.file));
        pt::XlsxSheet& sheet = book.xlsxSheet(0);
        std::string before = sheet.xml();
        try {
            sheet.reorderRows(c.first, c.order);
            ADD_FAILURE() << "no error";
        } catch (const platform::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        EXPECT_FALSE(sheet.changed());
        EXPECT_EQ(sheet.xml(), before);
    }
}

// Whatever else is anchored to the cells of the moved rows goes with them or
// keeps them where they are: a range over all the records (a filter, a table,
// a validation of a whole column) stays true to them, one over some of them
// would be left on other records.
TEST(XlsxWorkbook, ThingsAnchoredToTheMovedRowsMoveWithThemOrKeepThemInPlace) {
    struct Case {
        std::string file;
        std::string why;  // "" where the rows move
    };
    const std::vector<Case> cases = {
        {"header_note.xlsx", ""},    {"chart.xlsx", "a chart anchored in row 10"},
        {"chart_below.xlsx", ""},    {"validation_part.xlsx", "a data validation on E3:E5"},
        {"validation_all.xlsx", ""}, {"format_part.xlsx", "a conditional format on A4:A6"},
        {"format_all.xlsx", ""},     {"filter_part.xlsx", "a filter on A1:E20"},
        {"filter_all.xlsx", ""},     {"table_part.xlsx", "a table on A1:E20"},
        {"table_all.xlsx", ""},      {"chart_header.xlsx", "a chart anchored in row 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zvtest::TempDir dir;
        const auto path = dir / c.file;
        std::filesystem::copy_file(fixture(c.file), path);
        const std::string before = readBytes(path);
        {
            pt::XlsxWorkbook book(path);
            pt::XlsxSheet& sheet = book.xlsxSheet(0);
            ASSERT_EQ(sheet.recordCount(), 61u);
            std::vector<std::size_t> order(60);
            std::iota(order.rbegin(), order.rend(), 1);
            try {
                sheet.reorderRows(1, order);
                EXPECT_EQ(c.why, "") << "moved";
            } catch (const platform::UserError& e) {
                EXPECT_EQ(std::string(e.what()), "the rows cannot move whole (" + c.why + ")");
                EXPECT_FALSE(sheet.changed());
            }
            book.save();
        }
        pt::XlsxWorkbook book(path);
        EXPECT_EQ(book.sheet(0).field(1, 0), c.why.empty() ? "Name 59" : "Name 0");
        if (!c.why.empty()) {
            EXPECT_TRUE(readBytes(path) == before);
        }
    }
}

// A control (a check box, a button) drawn in the notes' legacy drawing stays
// where it is drawn: rows under it keep their place.
TEST(XlsxWorkbook, RowsUnderAControlKeepTheirPlace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0, 15, 0, 2, 2, 15, 0, 18", ""},
        {"0, 15, 3, 2, 2, 15, 4, 18", "a control anchored in row 4"},
        {"0, 15, 0, 2, 2, 15, 70, 18", "a control anchored in row 2"},
        {"0, 15, 3, 2", "a control whose place cannot be read"},
    };
    const std::string boxes = "xl/drawings/commentsDrawing1.vml";
    for (const auto& [anchor, why] : cases) {
        SCOPED_TRACE(anchor);
        zvtest::TempDir dir;
        const auto path = dir / "control.xlsx";
        std::filesystem::copy_file(fixture("header_note.xlsx"), path);
        std::string vml = pt::XlsxArchive(path).read(boxes);
        vml.insert(vml.rfind("</xml>"),
                   "<v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"><x:ClientData "
                   "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" ObjectType=\"Checkbox\">"
                   "<x:Anchor>" +
                       anchor + "</x:Anchor></x:ClientData></v:shape>");
        pt::XlsxArchive::saveReplacing(path, {{boxes, vml}});
        pt::XlsxWorkbook book(path);
        std::vector<std::size_t> order(60);
        std::iota(order.rbegin(), order.rend(), 1);
        try {
            book.xlsxSheet(0).reorderRows(1, order);
            EXPECT_EQ(why, "") << "moved";
        } catch (const platform::UserError& e) {
            EXPECT_EQ(std::string(e.what()), "the rows cannot move whole (" + why + ")");
        }
    }
}

// The ranges a sheet keeps in its own part, as Excel and other writers write
// them: whole columns and rows, absolute references, lists of ranges (one
// thing's cells, which may hold all the moved rows of a column together), the
// ranges of extension lists. Rows 2 to 6 move.
TEST(XlsxWorkbook, RangesOfTheSheetThatHoldSomeOfTheMovedRowsKeepThemInPlace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<dataValidations><dataValidation sqref=\"D:D\"/></dataValidations>", ""},
        {"<dataValidations><dataValidation sqref=\"B2:B6 D1\"/></dataValidations>", ""},
        {"<dataValidations><dataValidation sqref=\"B2:B6 D3\"/></dataValidations>",
         "a data validation on D3"},
        {"<dataValidations><dataValidation sqref=\"B2:\"/></dataValidations>",
         "a data validation on B2:"},
        // Pieces that together hold every moved row of their columns, as Excel
        // leaves a range it split.
        {"<conditionalFormatting sqref=\"A5:B6 A2:B4 C1:C9\"><cfRule/></conditionalFormatting>",
         ""},
        {"<conditionalFormatting sqref=\"A5:B6 A2:A4\"><cfRule/></conditionalFormatting>",
         "a conditional format on A5:B6"},
        {"<conditionalFormatting sqref=\"A2:A3 A5:A6\"><cfRule/></conditionalFormatting>",
         "a conditional format on A2:A3"},
        {"<conditionalFormatting sqref=\"$A$1:$A$6\"><cfRule/></conditionalFormatting>", ""},
        {"<conditionalFormatting sqref=\"3:4\"><cfRule/></conditionalFormatting>",
         "a conditional format on 3:4"},
        {"<protectedRanges><protectedRange name=\"p\" sqref=\"A2:A3\"/></protectedRanges>",
         "a protected range A2:A3"},
        {"<autoFilter ref=\"A1:E7\"/>", ""},
        {"<autoFilter ref=\"A1:E4\"/>", "a filter on A1:E4"},
        {"<ignoredErrors><ignoredError sqref=\"E3\" numberStoredAsText=\"1\"/></ignoredErrors>",
         ""},
        {"<extLst><ext><x14:dataValidations><x14:dataValidation><xm:sqref>A1 C4</xm:sqref>"
         "</x14:dataValidation></x14:dataValidations></ext></extLst>",
         "a data validation on C4"},
    };
    std::string rows;
    for (int r = 1; r <= 6; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\" t=\"inlineStr\"><is><t>" + std::to_string(r) + "</t></is></c></row>";
    const std::vector<std::string> noTexts;
    for (const auto& [ranges, why] : cases) {
        SCOPED_TRACE(ranges);
        pt::XlsxSheet sheet("Mail", "xl/worksheets/sheet1.xml",
                            "<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                            "spreadsheetml/2006/main\" xmlns:x14=\"x14\" xmlns:xm=\"xm\">"
                            "<sheetViews><sheetView><selection sqref=\"A3\"/></sheetView>"
                            "</sheetViews><sheetData>" +
                                rows + "</sheetData>" + ranges + "</worksheet>",
                            noTexts);
        try {
            sheet.reorderRows(1, {5, 4, 3, 2, 1});
            EXPECT_EQ(why, "") << "moved";
            EXPECT_EQ(sheet.field(1, 0), "6");
        } catch (const platform::UserError& e) {
            EXPECT_EQ(std::string(e.what()), "the rows cannot move whole (" + why + ")");
            EXPECT_FALSE(sheet.changed());
        }
    }
}

// A note goes with its cell's row: the comment names the cell in its new
// row, and the box that shows it (Excel's legacy drawing) goes along, keeping
// its place beside the cell. A second move starts from where the first left
// the notes.
TEST(XlsxWorkbook, NotesMoveWithTheirRows) {
    zvtest::TempDir dir;
    const auto path = dir / "notes.xlsx";
    std::filesystem::copy_file(fixture("notes.xlsx"), path);
    const std::string comments = "xl/comments/comment1.xml";
    const std::string boxes = "xl/drawings/commentsDrawing1.vml";
    const std::string threads = "xl/threadedComments/threadedComment1.xml";
    {
        // Boxes placed as Excel places them: from the column after the cell,
        // a row above it, to four columns on and three rows below; a line
        // break in their text as Excel writes it, never closed.
        std::string vml = std::regex_replace(pt::XlsxArchive(path).read(boxes),
                                             std::regex("<div style=\"text-align:left\"/>"),
                                             "<div style=\"text-align:left\"><br></div>");
        ASSERT_NE(vml.find("<br>"), std::string::npos);
        const std::regex row("<ns2:Row>([0-9]+)</ns2:Row>");
        std::string placed;
        std::smatch m;
        std::string rest = vml;
        while (std::regex_search(rest, m, row)) {
            const int r = std::stoi(m[1]);
            placed += m.prefix().str() + "<ns2:Anchor>1, 15, " + std::to_string(r - 1) +
                      ", 2, 3, 15, " + std::to_string(r + 3) + ", 16</ns2:Anchor>" + m[0].str();
            rest = m.suffix();
        }
        // Each note also in a thread of the newer kind, as Excel keeps it.
        const std::string relsPart = "xl/worksheets/_rels/sheet1.xml.rels";
        std::string rels = pt::XlsxArchive(path).read(relsPart);
        rels.insert(rels.rfind("</Relationships>"),
                    "<Relationship Id=\"thread\" Type=\"http://schemas.microsoft.com/office/"
                    "2017/10/relationships/threadedComment\" Target=\"/" +
                        threads + "\"/>");
        const std::string notes = pt::XlsxArchive(path).read(comments);
        std::string threaded =
            "<ThreadedComments xmlns=\"http://schemas.microsoft.com/office/"
            "spreadsheetml/2018/threadedcomments\">";
        const std::regex note("<comment ref=\"(A[0-9]+)\"[^>]*><text><t>([^<]*)<");
        for (std::sregex_iterator it(notes.begin(), notes.end(), note), end; it != end; ++it)
            threaded += "<threadedComment ref=\"" + (*it)[1].str() + "\" id=\"{" + (*it)[1].str() +
                        "}\"><text>" + (*it)[2].str() + "</text></threadedComment>";
        threaded += "</ThreadedComments>";
        pt::XlsxArchive::saveReplacing(
            path, {{boxes, placed + rest}, {relsPart, rels}, {threads, threaded}});
    }
    // The records of one ZIP code first, then the other's, as a presort puts them.
    std::vector<std::size_t> order;
    for (std::size_t odd : {0, 1})
        for (std::size_t r = 1 + odd; r <= 250; r += 2) order.push_back(r);
    std::vector<std::size_t> back(250);
    for (std::size_t k = 0; k < 250; ++k) back[order[k] - 1] = k + 1;
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "moved there and back" : "moved once");
        zvtest::TempDir copy;
        const auto moved = copy / "notes.xlsx";
        std::filesystem::copy_file(path, moved);
        {
            pt::XlsxWorkbook book(moved);
            pt::XlsxSheet& sheet = book.xlsxSheet(0);
            sheet.reorderRows(1, order);
            if (twice) sheet.reorderRows(1, back);
            book.save();
        }
        pt::XlsxWorkbook book(moved);
        pt::SheetSource& sheet = book.sheet(0);
        EXPECT_EQ(sheet.field(1, 0), "Name 0");
        EXPECT_EQ(sheet.field(2, 0), twice ? "Name 1" : "Name 2");
        pt::XlsxArchive archive(moved);
        // Each note and each thread on the cell of the person it names.
        std::set<int> rows;
        for (const auto& [part, pattern] : std::vector<std::pair<std::string, std::string>>{
                 {comments, "<comment ref=\"A([0-9]+)\"[^>]*><text><t>note for (Name [0-9]+)<"},
                 {threads,
                  "<threadedComment ref=\"A([0-9]+)\"[^>]*><text>note for (Name [0-9]+)<"}}) {
            const std::regex note(pattern);
            const std::string xml = archive.read(part);
            std::set<int> found;
            for (std::sregex_iterator it(xml.begin(), xml.end(), note), end; it != end; ++it) {
                const int row = std::stoi((*it)[1]) - 1;
                EXPECT_EQ(sheet.field(static_cast<std::size_t>(row), 0), (*it)[2].str()) << part;
                found.insert(row);
            }
            EXPECT_EQ(found.size(), 36u) << part;
            if (rows.empty()) rows = found;
        }
        // Each box is the box of a note's cell, placed beside it.
        const std::string vml = archive.read(boxes);
        const std::regex box(
            "<ns2:Anchor>1, 15, ([0-9]+), 2, 3, 15, ([0-9]+), 16</ns2:Anchor>"
            "<ns2:Row>([0-9]+)</ns2:Row>");
        std::set<int> boxed;
        for (std::sregex_iterator it(vml.begin(), vml.end(), box), end; it != end; ++it) {
            const int row = std::stoi((*it)[3]);
            EXPECT_EQ(std::stoi((*it)[1]), row - 1);
            EXPECT_EQ(std::stoi((*it)[2]), row + 3);
            boxed.insert(row);
        }
        EXPECT_EQ(boxed, rows);
    }
}

TEST(XlsxWorkbook, ReplacingAFormulaDropsTheStaleCalculationChain) {
    zvtest::TempDir dir;
    auto path = dir / "formulas.xlsx";
    std::filesystem::copy_file(fixture("formulas.xlsx"), path);
    {
        pt::XlsxWorkbook book(path);
        pt::XlsxSheet& sheet = book.xlsxSheet(0);
        // The master of a shared formula stays: the cells below need it.
        EXPECT_THROW(sheet.setCellText(0, 1, "x"), platform::UserError);
        EXPECT_FALSE(sheet.changed());
        sheet.setCellText(0, 0, "000001");
        EXPECT_TRUE(sheet.formulaReplaced());
        book.save();
    }
    pt::XlsxArchive after(path);
    EXPECT_FALSE(after.has("xl/calcChain.xml"));
    EXPECT_EQ(after.read("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_EQ(after.read("[Content_Types].xml").find("calcChain"), std::string::npos);
    pt::XlsxWorkbook book(path);
    EXPECT_EQ(book.sheet(0).field(0, 0), "000001");
    EXPECT_EQ(book.sheet(0).cellKind(1, 1), CellKind::Formula);
}
