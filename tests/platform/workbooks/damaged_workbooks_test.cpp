#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/tables/xls_sheet.h"
#include "platform/tables/xlsx_workbook.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/workbooks/damaged_workbooks.h"
#include "tests/support/temp_dir.h"

namespace pt = platform::tables;
using platform::text::readFileBytes;
using namespace std::string_literals;

// A workbook that cannot be read is refused for what is wrong with it, in
// words about the file, and reading it changes nothing.
TEST(DamagedWorkbooks, AreRefusedForWhatIsWrongWithThem) {
    zvtest::TempDir dir;
    for (const zvtest::DamagedWorkbook& workbook : zvtest::damagedWorkbooks()) {
        SCOPED_TRACE(workbook.name);
        const std::filesystem::path path = zvtest::placeDamaged(workbook, dir.path());
        const std::string before = readFileBytes(path);
        try {
            auto book = pt::openWorkbook(path);
            for (std::size_t s = 0; s < book->sheetNames().size(); ++s) book->sheet(s);
            ADD_FAILURE() << "read as a workbook";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), workbook.reason) << e.what();
            EXPECT_NE(std::string(e.what()).find(workbook.saying), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("another"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(readFileBytes(path) == before);
    }
}

// What keeps a file from being read is said as that, not as damage.
TEST(DamagedWorkbooks, AFileThatCannotBeOpenedIsNotCalledDamaged) {
    zvtest::TempDir dir;
    for (const char* name : {"missing.xls", "missing.xlsx"}) {
        SCOPED_TRACE(name);
        try {
            pt::openWorkbook(dir / name);
            ADD_FAILURE() << "opened";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), pt::TableOpenError::Reason::Unreadable) << e.what();
            EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
                << e.what();
        }
    }
}

namespace {

using zvtest::cellBody;
using zvtest::le16;
using zvtest::le32;
using zvtest::le64;
using zvtest::XlsRecords;

constexpr std::uint32_t kFormula = 0x0006;
constexpr std::uint32_t kNumbers = 0x00BD;
constexpr std::uint32_t kBlanks = 0x00BE;
constexpr std::uint32_t kBlank = 0x0201;
constexpr std::uint32_t kNumber = 0x0203;
constexpr std::uint32_t kLabel = 0x0204;
constexpr std::uint32_t kBoolErr = 0x0205;
constexpr std::uint32_t kRk = 0x027E;
constexpr std::uint32_t kFormulaText = 0x0207;
constexpr std::uint32_t kBof = 0x0809;

// Where list.xls holds the text of A2 ("Ann Smith"), the number of E2 (2134)
// and the text of F2 ("Suffolk").
std::size_t a2(const XlsRecords& xls) {
    return xls.cell(1, 0);
}
std::size_t e2(const XlsRecords& xls) {
    return xls.cell(1, 4);
}
std::size_t f2(const XlsRecords& xls) {
    return xls.cell(1, 5);
}

// What follows the cell of a formula record whose result is a text: the mark
// of a text result, no flags, and a formula of no bytes.
std::string textResult() {
    return std::string(6, '\0') + "\xFF\xFF" + le16(0) + le32(0) + le16(0);
}

// The used range of "Addresses" (A1 to G8) said as rows 1 to 4 of it.
void fourRows(XlsRecords& xls) {
    xls.put32(xls.find(XlsRecords::kDimensions) + 8, 4);
}

// A change of list.xls and the words that name it.
struct XlsEdit {
    const char* name;
    void (*edit)(XlsRecords&);
    std::string saying;  // after "The file is damaged: "
};

void readAs(const std::string& bytes, const std::string& name, const zvtest::TempDir& dir) {
    const std::filesystem::path path = dir / name;
    platform::text::writeFileAtomically(path, bytes);
    auto book = pt::openWorkbook(path);
    for (std::size_t s = 0; s < book->sheetNames().size(); ++s) book->sheet(s);
}

void expectDamaged(const std::string& bytes, const std::string& name, const std::string& saying,
                   const zvtest::TempDir& dir) {
    try {
        readAs(bytes, name, dir);
        ADD_FAILURE() << "read as a workbook";
    } catch (const pt::TableOpenError& e) {
        EXPECT_EQ(e.reason(), pt::TableOpenError::Reason::Damaged) << e.what();
        EXPECT_EQ(std::string(e.what()), "The file is damaged: " + saying + ".");
    }
}

}  // namespace

// A cell or row record whose length does not fit its type would be read as
// another kind of cell, its value made of its neighbours' bytes: it is named
// with its sheet and cell, or with its place where it is too short to hold
// a cell, before anything is read from the sheet. So are records that do not
// hold together, which the workbook's writer could not write back: a
// formula's text without its formula or the reverse, two sheets listed at
// one place, a worksheet without the record of its range.
TEST(DamagedWorkbooks, AnXlsRecordWhoseLengthDoesNotFitItsTypeIsNamed) {
    const std::vector<XlsEdit> edits = {
        {"number as shared text",
         [](XlsRecords& x) {
             x.replace(e2(x), kNumber, cellBody(1, 4, le64(2134)));
             x.retype(e2(x), XlsRecords::kSharedTextCell);
         },
         "the cell E2 of the sheet \"Addresses\" takes 14 bytes in its record, where a shared "
         "text takes 10"},
        {"shared text as number", [](XlsRecords& x) { x.retype(a2(x), kNumber); },
         "the cell A2 of the sheet \"Addresses\" takes 10 bytes in its record, where a number "
         "takes 14"},
        {"shared text as boolean", [](XlsRecords& x) { x.retype(a2(x), kBoolErr); },
         "the cell A2 of the sheet \"Addresses\" takes 10 bytes in its record, where a TRUE, "
         "FALSE or error value takes 8"},
        {"shared text as blank", [](XlsRecords& x) { x.retype(a2(x), kBlank); },
         "the cell A2 of the sheet \"Addresses\" takes 10 bytes in its record, where an empty "
         "cell takes 6"},
        {"number cut short",
         [](XlsRecords& x) { x.replace(e2(x), kRk, x.body(e2(x)).substr(0, 9)); },
         "the cell E2 of the sheet \"Addresses\" takes 9 bytes in its record, where a number "
         "takes 10"},
        {"cell of two bytes", [](XlsRecords& x) { x.replace(a2(x), kBlank, le16(1)); },
         "record 40 of the sheet \"Addresses\" takes 2 bytes in its record, where an empty cell "
         "takes 6"},
        {"row of one byte",
         [](XlsRecords& x) { x.replace(x.find(XlsRecords::kRow, 1), XlsRecords::kRow, "\x01"); },
         "record 39 of the sheet \"Addresses\" takes 1 byte in its record, where a row takes 16"},
        {"row a byte short",
         [](XlsRecords& x) {
             const std::size_t row = x.find(XlsRecords::kRow, 1);
             x.replace(row, XlsRecords::kRow, x.body(row).substr(0, 15));
         },
         "the row 2 of the sheet \"Addresses\" takes 15 bytes in its record, where a row takes "
         "16"},
        {"text longer than its record",
         [](XlsRecords& x) { x.replace(a2(x), kLabel, cellBody(1, 0, le16(5) + '\0' + "Ann")); },
         "the cell A2 of the sheet \"Addresses\" takes 12 bytes in its record, where a text of 5 "
         "characters takes 14"},
        {"two-byte text shorter than its record",
         [](XlsRecords& x) {
             x.replace(a2(x), kLabel, cellBody(1, 0, le16(1) + '\x01' + "A\0B\0"s));
         },
         "the cell A2 of the sheet \"Addresses\" takes 13 bytes in its record, where a text of 1 "
         "character takes 11"},
        {"empty cells that end before they begin",
         [](XlsRecords& x) {
             x.replace(f2(x), kBlanks, le16(1) + le16(5) + le16(15) + le16(15) + le16(4));
         },
         "the cells from F2 of the sheet \"Addresses\" end at column E, before they begin"},
        {"empty cells counting one more than they hold",
         [](XlsRecords& x) {
             x.replace(f2(x), kBlanks, le16(1) + le16(5) + le16(15) + le16(15) + le16(7));
         },
         "the cells F2 to H2 of the sheet \"Addresses\" take 10 bytes in their record, where 3 "
         "empty cells take 12"},
        {"numbers of a cell and a half",
         [](XlsRecords& x) {
             x.replace(e2(x), kNumbers,
                       le16(1) + le16(4) + le16(15) + le32(0) + le16(15) + le16(5));
         },
         "the cells E2 to F2 of the sheet \"Addresses\" take 14 bytes in their record, where 2 "
         "numbers take 18"},
        {"formula without its formula",
         [](XlsRecords& x) { x.replace(a2(x), kFormula, cellBody(1, 0, le64(0) + le16(0))); },
         "the cell A2 of the sheet \"Addresses\" takes 16 bytes in its record, where a formula "
         "takes at least 22"},
        {"formula longer than its record",
         [](XlsRecords& x) {
             x.replace(a2(x), kFormula,
                       cellBody(1, 0, le64(0) + le16(0) + le32(0) + le16(3) + "\x1E\x01"));
         },
         "the cell A2 of the sheet \"Addresses\" takes 24 bytes in its record, where a formula "
         "of 3 bytes takes at least 25"},
        {"formula whose text has no record",
         [](XlsRecords& x) { x.replace(a2(x), kFormula, cellBody(1, 0, textResult())); },
         "the cell A2 of the sheet \"Addresses\" holds a formula whose text no record after it "
         "holds"},
        {"text of a formula after no formula",
         [](XlsRecords& x) { x.insert(a2(x), kFormulaText, le16(3) + '\0' + "Ann"); },
         "record 40 of the sheet \"Addresses\" holds the text of a formula, but no formula "
         "stands before it"},
        {"two sheets listed at one place",
         [](XlsRecords& x) {
             const std::size_t notes = x.find(XlsRecords::kBoundSheet, 1);
             x.replace(
                 notes, XlsRecords::kBoundSheet,
                 x.body(x.find(XlsRecords::kBoundSheet)).substr(0, 4) + x.body(notes).substr(4));
         },
         "the entry of sheet 2 in its workbook's list of sheets gives its sheet the place where "
         "the sheet \"Addresses\" begins"},
        {"worksheet without the record of its range",
         [](XlsRecords& x) { x.remove(x.find(XlsRecords::kDimensions)); },
         "the sheet \"Addresses\" lacks the record of the rows and columns it uses"},
        {"worksheet that begins as a chart",
         [](XlsRecords& x) {
             const std::size_t bof = x.find(kBof, 1);
             x.replace(bof, kBof, le16(0x0600) + le16(0x0020) + x.body(bof).substr(4));
         },
         "the sheet \"Addresses\" is listed as a worksheet, but its first record does not begin "
         "one"},
        {"shared text longer than its table",
         [](XlsRecords& x) {
             x.replace(x.find(XlsRecords::kSharedTexts), XlsRecords::kSharedTexts,
                       le32(1) + le32(1) + le16(5) + '\0' + "ZIP");
         },
         "its table of shared texts runs past the end of its record"},
        {"no shared texts", [](XlsRecords& x) { x.put32(x.find(XlsRecords::kSharedTexts) + 8, 0); },
         "the cell A1 of the sheet \"Addresses\" points at the shared text 0, which the workbook "
         "does not hold"},
        {"shared texts beyond the file",
         [](XlsRecords& x) { x.put32(x.find(XlsRecords::kSharedTexts) + 8, 0xFFFFFFFF); },
         "its table of shared texts counts 4294967295 texts, more than its workbook could hold"},
        // After the last sheet, where records are passed over unread: the
        // stream was cut inside it.
        {"record longer than the rest of its workbook",
         [](XlsRecords& x) {
             const std::size_t after = x.find(XlsRecords::kEof, 2) + 4;
             x.insert(after, 0x0042, le16(1252)).put16(after + 2, 4000);
         },
         "a record runs past the end of its workbook (it may be cut short)"},
    };
    zvtest::TempDir dir;
    for (const XlsEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        XlsRecords xls;
        edit.edit(xls);
        expectDamaged(xls.file(), "damaged.xls", edit.saying, dir);
    }
}

// A cell where its sheet says it holds none had its row or column changed,
// or its sheet was ended before it: it is named, before anything is read
// from the sheet. A writer that gives the sheet too small a range, or none,
// still gives each row's columns, and one that gives rows no columns still
// gives the range: the cells such writers write are read.
TEST(DamagedWorkbooks, AnXlsCellOutsideItsSheetIsNamedAndOneItsSheetHoldsIsRead) {
    const std::vector<XlsEdit> edits = {
        {"range too small", fourRows, ""},
        {"no range",
         [](XlsRecords& x) {
             const std::size_t range = x.find(XlsRecords::kDimensions);
             x.replace(range, XlsRecords::kDimensions, std::string(14, '\0'));
         },
         ""},
        {"rows without their columns",
         [](XlsRecords& x) {
             for (int row = 0; row < 8; ++row) x.put32(x.find(XlsRecords::kRow, row) + 6, 0);
         },
         ""},
        {"range too small and a row without the cell",
         [](XlsRecords& x) {
             fourRows(x);
             x.put16(x.find(XlsRecords::kRow, 5) + 8, 3);
         },
         "the cell D6 of the sheet \"Addresses\" lies outside the rows and columns its sheet says "
         "it uses (A1 to G4)"},
        {"numbers past the last column",
         [](XlsRecords& x) {
             std::string numbers = le16(1) + le16(250);
             for (int k = 0; k < 8; ++k) numbers += le16(15) + le32(2134u << 2 | 2);
             x.replace(e2(x), kNumbers, numbers + le16(257));
         },
         "the cell in column 258 of row 2 of the sheet \"Addresses\" lies past the 256 columns a "
         "sheet has"},
        {"empty cell past the last column",
         [](XlsRecords& x) { x.replace(f2(x), kBlank, cellBody(1, 300, "")); },
         "the cell in column 301 of row 2 of the sheet \"Addresses\" lies past the 256 columns a "
         "sheet has"},
        {"sheet ended before its cells, another sheet after it",
         [](XlsRecords& x) {
             x.remove(x.find(XlsRecords::kEof, 1));
             x.insert(x.find(XlsRecords::kRow, 4), XlsRecords::kEof, "");
         },
         "the sheet \"Addresses\" ends at its record 60, before its cells do"},
    };
    zvtest::TempDir dir;
    for (const XlsEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        XlsRecords xls;
        edit.edit(xls);
        if (!edit.saying.empty()) {
            expectDamaged(xls.file(), "damaged.xls", edit.saying, dir);
            continue;
        }
        const std::filesystem::path path = dir / "sound.xls";
        platform::text::writeFileAtomically(path, xls.file());
        auto book = pt::openWorkbook(path);
        EXPECT_EQ(book->sheet(0).recordCount(), 8u);
        EXPECT_EQ(book->sheet(0).field(7, 5), "Los Angeles");
    }
}

// The counts of a compound file's sector table are held to the file's size
// before anything is read or kept for them: a small file that claims billions
// of sectors, or lists its table's sectors in a circle, is named at once
// instead of being read until the reader runs out of time or memory.
TEST(DamagedWorkbooks, AnXlsSectorTableIsReadNoFurtherThanTheFileHolds) {
    zvtest::TempDir dir;
    expectDamaged(zvtest::selfListingSectorTable(), "billions.xls",
                  "its header counts more sectors in the table of its sectors than the file "
                  "holds",
                  dir);
    // Counts the file could hold, the extra sectors of the list going round:
    // 240 sectors of which the header lists 109, the rest in sector 200,
    // which names itself as the next.
    std::string circle = readFileBytes(fixture("list.xls"));
    circle.resize(512 * 241, '\0');
    circle.replace(0x2C, 4, le32(240));
    circle.replace(0x44, 4, le32(200));
    circle.replace(0x48, 4, le32(3));
    circle.replace(512 * 201 + 508, 4, le32(200));
    expectDamaged(circle, "circle.xls",
                  "the list of its sector table's sectors goes round in a circle", dir);
}

// The same records with lengths that fit what they hold are read as the
// cells they are, so the check refuses no sound workbook of another writer.
TEST(DamagedWorkbooks, XlsRecordsOfEveryCellKindThatFitTheirTypeAreRead) {
    XlsRecords xls;
    // A formula giving a text, its shared form and then its text.
    const std::size_t b2 = xls.cell(1, 1);
    xls.replace(b2, kFormula, cellBody(1, 1, textResult()));
    const std::size_t after = b2 + 4 + 6 + textResult().size();
    xls.insert(after, kFormulaText, le16(4) + '\0' + "Main");
    xls.insert(after, 0x04BC, std::string(10, '\0'));
    xls.replace(e2(xls), kNumber, cellBody(1, 4, le64(2134)));
    xls.replace(a2(xls), kLabel, cellBody(1, 0, le16(3) + '\0' + "Ann"));
    xls.replace(f2(xls), kBlanks, le16(1) + le16(5) + le16(15) + le16(15) + le16(6));
    zvtest::TempDir dir;
    const std::filesystem::path path = dir / "sound.xls";
    platform::text::writeFileAtomically(path, xls.file());
    auto book = pt::openWorkbook(path);
    pt::SheetSource& sheet = book->sheet(0);
    EXPECT_EQ(sheet.cellNumber(1, 4), 2134.0);
    EXPECT_EQ(sheet.field(1, 0), "Ann");
    EXPECT_EQ(sheet.field(1, 1), "Main");
    EXPECT_EQ(sheet.field(1, 5), "");
    EXPECT_EQ(sheet.field(2, 0), "Bob Jones");
}

// A sheet's name is said in UTF-8 in every message, whether the workbook
// stores it in one-byte or two-byte characters, as the name the workbook's
// list gives.
TEST(DamagedWorkbooks, AnXlsSheetIsNamedInUtf8) {
    zvtest::TempDir dir;
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "two-byte" : "one-byte");
        XlsRecords renamed;
        renamed.renameFirstSheet("Caf\xe9", wide);
        const std::string sound = renamed.file();
        const std::filesystem::path path = dir / "cafe.xls";
        platform::text::writeFileAtomically(path, sound);
        EXPECT_EQ(pt::openWorkbook(path)->sheetNames().at(0), "Caf\xc3\xa9");
        renamed.retype(renamed.cell(1, 0), kNumber);
        expectDamaged(renamed.file(), "cafe.xls",
                      "the cell A2 of the sheet \"Caf\xc3\xa9\" takes 10 bytes in its record, "
                      "where a number takes 14",
                      dir);
    }
}

// A value a cell's type cannot hold is named with its sheet and cell; the
// values Excel and other writers store are read as such.
TEST(DamagedWorkbooks, AnXlsxCellHoldsOnlyWhatItsTypeCanHold) {
    struct Case {
        const char* cell;   // the cell element in B2
        std::string fault;  // what is said of B2; "" for a sound cell
        std::string text;   // the cell as read, for a sound one
    };
    const std::vector<Case> cases = {
        {R"(<c r="B2"><v>NaN</v></c>)", "holds \"NaN\" as a number", ""},
        {R"(<c r="B2" t="n"><v>nan</v></c>)", "holds \"nan\" as a number", ""},
        {R"(<c r="B2" t="n"><v>inf</v></c>)", "holds \"inf\" as a number", ""},
        {R"(<c r="B2" t="n"><v>-Infinity</v></c>)", "holds \"-Infinity\" as a number", ""},
        {R"(<c r="B2"><v>1e999</v></c>)", "holds \"1e999\" as a number", ""},
        {R"(<c r="B2" t="n"><v>-1.5E3</v></c>)", "", "-1500"},
        {R"(<c r="B2" t="b"><v>2</v></c>)", "holds \"2\" as TRUE or FALSE", ""},
        {R"(<c r="B2" t="b"><v>TRUE</v></c>)", "holds \"TRUE\" as TRUE or FALSE", ""},
        {R"(<c r="B2" t="b"><v></v></c>)", "holds \"\" as TRUE or FALSE", ""},
        {R"(<c r="B2" t="b"><v>1</v></c>)", "", "TRUE"},
        {R"(<c r="B2" t="b"><v>0</v></c>)", "", "FALSE"},
        {R"(<c r="B2" t="b"><v>true</v></c>)", "", "TRUE"},
        {R"(<c r="B2" t="b"><v>false</v></c>)", "", "FALSE"},
        {R"(<c r="B2" t="d"><v>x1</v></c>)", "holds \"x1\" as a date", ""},
        {R"(<c r="B2" t="d"><v>2023-02-29</v></c>)", "holds \"2023-02-29\" as a date", ""},
        {R"(<c r="B2" t="d"><v>2024-13-01</v></c>)", "holds \"2024-13-01\" as a date", ""},
        {R"(<c r="B2" t="d"><v>2024-01-15T25:00:00</v></c>)",
         "holds \"2024-01-15T25:00:00\" as a date", ""},
        {R"(<c r="B2" t="d"><v>2024-01-15 10:00</v></c>)", "holds \"2024-01-15 10:00\" as a date",
         ""},
        {R"(<c r="B2" t="d"><v>2024-02-29</v></c>)", "", "2024-02-29"},
        {R"(<c r="B2" t="d"><v>2024-01-15T10:30:00</v></c>)", "", "2024-01-15T10:30:00"},
        {R"(<c r="B2" t="d"><v>2024-01-15T10:30:00.125Z</v></c>)", "", "2024-01-15T10:30:00.125Z"},
        {R"(<c r="B2" t="d"><v>2024-01-15T10:30+02:00</v></c>)", "", "2024-01-15T10:30+02:00"},
        {R"(<c r="B2" t="d"><v>10:30:00</v></c>)", "", "10:30:00"},
    };
    const std::vector<std::string> noSharedTexts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::string xml =
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Zip</t></is></c></row>)"
            R"(<row r="2">)" +
            std::string(c.cell) + "</row></sheetData></worksheet>";
        try {
            pt::XlsxSheet sheet("Kinds", "xl/worksheets/s1.xml", xml, noSharedTexts);
            EXPECT_EQ(c.fault, "") << "read as " << sheet.field(1, 1);
            EXPECT_EQ(sheet.field(1, 1), c.text);
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), pt::TableOpenError::Reason::Damaged);
            EXPECT_EQ(std::string(e.what()),
                      "The file is damaged: the cell B2 of the sheet \"Kinds\" " + c.fault + ".");
        }
    }
}
