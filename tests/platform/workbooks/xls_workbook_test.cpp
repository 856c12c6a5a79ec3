#include "platform/tables/xls_workbook.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/workbooks/damaged_workbooks.h"
#include "tests/platform/workbooks/workbook_fixture.h"
#include "tests/platform/workbooks/xls_builder.h"
#include "tests/support/temp_dir.h"

namespace pt = platform::tables;
using pt::CellKind;

#if defined(__SANITIZE_ADDRESS__)
#define ZV_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char ch : line) {
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

}  // namespace

TEST(XlsWorkbook, ListsSheetsAndReadsValuesAndTypes) {
    pt::XlsWorkbook book(fixture("list.xls"));
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"Addresses", "Notes"}));
    EXPECT_EQ(book.biffVersion(), 8u);
    EXPECT_FALSE(book.olderThanExcel97());
    pt::SheetSource& sheet = book.sheet(0);
    EXPECT_EQ(sheet.recordCount(), 8u);
    EXPECT_EQ(sheet.fieldCount(), 7u);  // the sort-order column holds only its header
    EXPECT_EQ(sheet.fieldNames()[4], "ZIP");
    EXPECT_EQ(sheet.cellKind(1, 4), CellKind::Number);
    EXPECT_EQ(sheet.cellNumber(1, 4), 2134);
    EXPECT_EQ(sheet.field(1, 4), "2134");
    EXPECT_EQ(sheet.cellKind(2, 4), CellKind::SharedString);
    EXPECT_EQ(sheet.cellNumber(2, 4), std::nullopt);
    EXPECT_EQ(sheet.cellKind(1, 6), CellKind::Empty);
    EXPECT_THROW(sheet.field(8, 0), platform::UserError);
    EXPECT_EQ(book.sheet(1).field(0, 0), "Nothing to mail here");
}

// The same list saved as .xlsx, as .xls and as a comma list reads alike, once
// numeric ZIP cells are turned into ZIP texts; so does the .xls whose records
// its file keeps in small sectors, as some writers keep a small workbook.
TEST(XlsWorkbook, ReadsTheSameListAsTheOtherFormats) {
    auto lines = platform::text::TextList::load(fixture("list.csv")).lines();
    // The extension decides the reader, in any letter case.
    zvtest::TempDir dir;
    std::filesystem::copy_file(fixture("list.xlsx"), dir / "LIST.XLSX");
    auto xlsx = pt::openWorkbook(dir / "LIST.XLSX");
    auto xls = pt::openWorkbook(fixture("list.xls"));
    auto small = pt::openWorkbook(fixture("mini_stream.xls"));
    for (pt::Workbook* book : {xlsx.get(), xls.get(), small.get()}) {
        pt::SheetSource& sheet = book->sheet(0);
        ASSERT_EQ(sheet.recordCount(), lines.size());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            std::vector<std::string> expected = splitCommas(lines[r]);
            for (std::size_t c = 0; c < expected.size(); ++c) {
                SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
                std::string text = pt::recordFieldText(
                    sheet, r, c, c == 4 ? pt::ZipCellRole::CompleteZip : pt::ZipCellRole::None);
                EXPECT_EQ(text, expected[c]);
            }
        }
    }
}

// A Java exporter keeps a list's empty fields as texts of no characters:
// they are empty fields, and every record of the list is read.
TEST(XlsWorkbook, ReadsAnExportedListWhoseEmptyFieldsAreTexts) {
    pt::XlsWorkbook book(fixture("exported.xls"));
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"Mailing"}));
    pt::SheetSource& sheet = book.sheet(0);
    ASSERT_EQ(sheet.recordCount(), 201u);
    EXPECT_EQ(sheet.fieldCount(), 11u);
    EXPECT_EQ(sheet.fieldNames()[10], "SERIAL");
    for (std::size_t r = 1; r <= 200; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet.field(r, 0), "Person " + std::to_string(r));
        EXPECT_EQ(sheet.field(r, 2), "");
        EXPECT_EQ(sheet.cellKind(r, 2), CellKind::SharedString);
        EXPECT_EQ(sheet.field(r, 10), "");
    }
}

// Each kind of value a writer stores reads as that value: a text over
// several records, numbers, dates and times by their cells' formats (Excel's
// own 29 February 1900 included), TRUE and FALSE, errors, and the results
// formulas keep.
TEST(XlsWorkbook, ReadsEveryKindOfCellAsItsValue) {
    struct Case {
        std::size_t row;
        std::size_t column;
        CellKind kind;
        std::string text;
        std::optional<double> number;
    };
    const std::vector<Case> cases = {
        {0, 0, CellKind::SharedString, "", {}},
        {0, 2, CellKind::SharedString, "Caf\xe9 \x80 ?", {}},
        {0, 3, CellKind::Number, "2134", 2134},
        {0, 4, CellKind::Number, "-0.5", -0.5},
        {0, 5, CellKind::Boolean, "TRUE", {}},
        {0, 6, CellKind::Boolean, "FALSE", {}},
        {0, 7, CellKind::Error, "#N/A", {}},
        {1, 0, CellKind::Date, "2020-01-31", {}},
        {1, 1, CellKind::Date, "2020-01-31 18:00:00", {}},
        {1, 2, CellKind::Date, "12:00:00", {}},
        {1, 3, CellKind::Number, "12", 12},  // "0 days": a quoted text is no date
        {1, 4, CellKind::Date, "1900-02-28", {}},
        {1, 5, CellKind::Date, "1900-02-29", {}},
        {1, 6, CellKind::Date, "1900-03-01", {}},
        {2, 0, CellKind::Formula, "3", 3},
        {2, 1, CellKind::Formula, "02134", {}},
        {2, 2, CellKind::Formula, "TRUE", {}},
        {2, 3, CellKind::Formula, "", {}},
        {2, 4, CellKind::Formula, "#DIV/0!", {}},
        {3, 0, CellKind::Empty, "", {}},
    };
    pt::XlsWorkbook book(fixture("exported_kinds.xls"));
    pt::SheetSource& sheet = book.sheet(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(pt::cellReference(c.column, c.row));
        EXPECT_EQ(sheet.cellKind(c.row, c.column), c.kind);
        if (c.row < sheet.recordCount()) {
            EXPECT_EQ(sheet.field(c.row, c.column), c.text);
        }
        EXPECT_EQ(sheet.cellNumber(c.row, c.column), c.number);
    }
    // Texts that go on over the records after the one that begins them, in
    // one-byte and in two-byte characters.
    const std::string longText = sheet.field(0, 1);
    ASSERT_EQ(longText.size(), 9000u);
    for (std::size_t i = 0; i < longText.size(); ++i)
        ASSERT_EQ(longText[i], static_cast<char>('a' + i % 26)) << i;
    const std::string wideText = sheet.field(0, 8);
    ASSERT_EQ(wideText.size(), 5000u);
    for (std::size_t i = 0; i < wideText.size(); ++i)
        ASSERT_EQ(wideText[i], i % 2 == 0 ? '\x80' : 'a') << i;
}

// Other writers' workbooks read as the sheet shows them: dates of a workbook
// that counts its days from 1904 and under Excel's short date format (xlwt),
// texts in several fonts, one going on after the record that begins it, and
// formulas whose results are dates or numbers (Apache POI).
TEST(XlsWorkbook, ReadsWhatOtherWritersKeepAsTheSheetShowsIt) {
    struct Case {
        const char* workbook;
        std::size_t column;  // of the first row
        CellKind kind;
        std::string text;
        std::optional<double> number;
    };
    const std::string longText = [] {
        std::string text;
        for (int i = 0; i < 9000; ++i) text += static_cast<char>('a' + i % 26);
        return text;
    }();
    const std::vector<Case> cases = {
        {"short_dates_1904.xls", 0, CellKind::Date, "2020-01-31", {}},
        {"short_dates_1904.xls", 1, CellKind::Date, "2020-01-31 18:00:00", {}},
        {"short_dates_1904.xls", 2, CellKind::Number, "2134", 2134},
        {"short_dates_1904.xls", 3, CellKind::Date, "1904-01-01", {}},
        {"exported_rich_dates.xls", 0, CellKind::SharedString, "Ann Smith", {}},
        {"exported_rich_dates.xls", 1, CellKind::SharedString, longText, {}},
        {"exported_rich_dates.xls", 2, CellKind::Formula, "2020-01-31", {}},
        {"exported_rich_dates.xls", 3, CellKind::Formula, "2020-02-01", {}},
        {"exported_rich_dates.xls", 4, CellKind::Formula, "2134", 2134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workbook) + " " + pt::cellReference(c.column, 0));
        pt::XlsWorkbook book(fixture(c.workbook));
        pt::SheetSource& sheet = book.sheet(0);
        EXPECT_EQ(sheet.cellKind(0, c.column), c.kind);
        EXPECT_EQ(sheet.field(0, c.column), c.text);
        EXPECT_EQ(sheet.cellNumber(0, c.column), c.number);
    }
}

// A text may go on in the record after the one that begins it, the record
// saying afresh whether its characters take one byte or two: a text read
// from one-byte characters into two-byte ones and back reads whole. So does a
// text in the record Excel 5 and 95 wrote for one in several fonts.
TEST(XlsWorkbook, ReadsTextsAcrossRecordsAndFonts) {
    using zvtest::le16;
    using zvtest::le32;
    using zvtest::XlsRecords;
    constexpr std::uint32_t kContinue = 0x003C;
    constexpr std::uint32_t kRichLabel = 0x00D6;
    XlsRecords xls;
    // "Caf\xe9 " in one-byte characters, "\u20ac 5" in two-byte ones, "!!"
    // in one-byte ones again: the 35th shared text, which A2 then holds.
    const std::size_t table = xls.find(XlsRecords::kSharedTexts);
    const std::string texts = xls.body(table);
    xls.replace(table, XlsRecords::kSharedTexts,
                le32(46) + le32(35) + texts.substr(8) + le16(10) + '\0' + "Caf\xe9 ");
    const std::size_t after = xls.find(XlsRecords::kSharedTexts);
    const std::size_t next = after + 4 + xls.body(after).size();
    xls.insert(next, kContinue, "\x01" + le16(0x20AC) + le16(' ') + le16('5'));
    xls.insert(next + 11, kContinue, std::string("\0!!", 3));
    xls.put32(xls.cell(1, 0) + 10, 34);
    // B2 in several fonts: its text, then how many runs of a font and each run.
    const std::size_t b2 = xls.cell(1, 1);
    xls.replace(b2, kRichLabel,
                xls.body(b2).substr(0, 6) + le16(9) + '\0' + "12 Elm St" + le16(2) + le32(0) +
                    le32(3 | 1u << 16));
    zvtest::TempDir dir;
    platform::text::writeFileAtomically(dir / "texts.xls", xls.file());
    pt::XlsWorkbook book(dir / "texts.xls");
    pt::SheetSource& sheet = book.sheet(0);
    EXPECT_EQ(sheet.field(1, 0), "Caf\xe9 \x80 5!!");
    EXPECT_EQ(sheet.cellKind(1, 1), CellKind::Text);
    EXPECT_EQ(sheet.field(1, 1), "12 Elm St");
    EXPECT_EQ(sheet.field(2, 0), "Bob Jones");
}

TEST(XlsWorkbook, RefusesDamagedFiles) {
    zvtest::TempDir dir;
    std::ifstream in(fixture("list.xls"), std::ios::binary);
    std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    using Reason = pt::TableOpenError::Reason;
    const std::vector<std::pair<std::string, Reason>> contents = {
        {"", Reason::NotThisKind},
        {"not a workbook at all", Reason::NotThisKind},
        {whole.substr(0, whole.size() / 2), Reason::Damaged},
        {whole.substr(0, 600), Reason::Damaged},
        // Every sector after the header scrambled.
        {whole.substr(0, 512) + std::string(whole.size() - 512, '\xA5'), Reason::Damaged}};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        auto path = dir / ("bad" + std::to_string(i) + ".xls");
        std::ofstream(path, std::ios::binary) << contents[i].first;
        try {
            pt::XlsWorkbook book(path);
            for (std::size_t s = 0; s < book.sheetNames().size(); ++s) book.sheet(s);
            ADD_FAILURE() << "no error";
        } catch (const pt::TableOpenError& e) {
            EXPECT_EQ(e.reason(), contents[i].second) << e.what();
        }
    }
    EXPECT_THROW(pt::XlsWorkbook(dir / "missing.xls"), pt::TableOpenError);
}

// The largest sheets the format holds are read whole within the reader's
// bounds: 65,536 rows of 256 numbers, in the densest records there are and
// written from the last row up, so the reader puts them in order; and a list
// whose thirty notes hold one long text, kept once for all its cells.
TEST(XlsWorkbook, ReadsTheLargestSheetsTheFormatHolds) {
    namespace xls = zvtest::xls;
    std::string numbers = xls::dimensions(65536, 256);
    numbers.reserve(numbers.size() + 65536 * (4 + 6 + 6 * 256));
    for (std::uint32_t r = 65536; r-- > 0;) {
        std::vector<std::int32_t> row(256);
        for (std::int32_t c = 0; c < 256; ++c) row[c] = static_cast<std::int32_t>(r) * 256 + c;
        numbers += xls::numbers(r, 0, row);
    }
    std::vector<std::string> texts = {"NAME", "ZIP", "NOTE", std::string(200, 'n')};
    std::string notes = xls::dimensions(65536, 32) + xls::sharedText(0, 0, 0) +
                        xls::sharedText(0, 1, 1) + xls::sharedText(0, 2, 2);
    for (std::uint32_t r = 1; r < 65536; ++r) {
        texts.push_back("Resident " + std::to_string(r));
        notes += xls::sharedText(r, 0, static_cast<std::uint32_t>(texts.size() - 1)) +
                 xls::numbers(r, 1, {12203});
        for (std::uint32_t c = 2; c < 32; ++c) notes += xls::sharedText(r, c, 3);
    }
    struct Case {
        const char* name;
        std::string file;
        std::size_t columns;
        std::size_t row;  // a cell to look at
        std::size_t column;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"numbers.xls", xls::workbook("Numbers", {}, numbers), 256, 65535, 255, "16777215"},
        {"notes.xls", xls::workbook("Notes", texts, notes), 32, 65535, 31, std::string(200, 'n')},
    };
    zvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::text::writeFileAtomically(dir / c.name, c.file);
        pt::XlsWorkbook book(dir / c.name);
        pt::SheetSource& sheet = book.sheet(0);
        EXPECT_EQ(sheet.recordCount(), 65536u);
        EXPECT_EQ(sheet.fieldCount(), c.columns);
        EXPECT_EQ(sheet.field(c.row, c.column), c.text);
        EXPECT_EQ(sheet.field(1, 1), c.columns == 32 ? "12203" : "257");
    }
}

// The reading process's bounds grow with the file: a second more for each
// megabyte and eight bytes of memory for each byte, above what the smallest
// file gets, up to where they stop.
TEST(XlsWorkbook, TheReadersBoundsGrowWithTheFile) {
    constexpr std::uint64_t kMiB = 1 << 20;
    struct Case {
        std::uint64_t bytes;
        int seconds;
        std::uint64_t memory;
    };
    const std::vector<Case> cases = {
        {0, 20, 256 * kMiB},
        {999'999, 20, 256 * kMiB + 7'999'992},
        {1'000'000, 21, 256 * kMiB + 8'000'000},
        {100'000'000, 120, 256 * kMiB + 800'000'000},
        {4'000'000'000, 3600, 256 * kMiB + 32'000'000'000},
        {std::uint64_t{1} << 60, 3600, std::uint64_t{1} << 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(pt::xlsReadingSeconds(c.bytes), c.seconds);
        EXPECT_EQ(pt::xlsReadingMemory(c.bytes), c.memory);
    }
}

// A file the reading process cannot take into the memory it may have is
// said as the file asking too much, not as a reader that crashed. The test
// leaves the process far less than its bound, which it cannot raise.
TEST(XlsWorkbook, AReaderOutOfMemoryIsSaidAsTheFileAskingTooMuch) {
    zvtest::TempDir dir;
    const auto path = dir / "big.xls";
    std::ifstream in(fixture("list.xls"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(64 << 20, '\0');
    platform::text::writeFileAtomically(path, bytes);
    bytes = {};
    EXPECT_EXIT(
        {
            std::ifstream statm("/proc/self/statm");
            std::uint64_t pages = 0;
            statm >> pages;
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max =
                pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + (16 << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            try {
                pt::XlsWorkbook book(path);
            } catch (const pt::TableOpenError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0),
#ifdef ZV_TEST_ADDRESS_SANITIZER
        // The sanitizer ends a process that runs out of memory itself.
        "The file stopped the reader and is likely damaged"
#else
        "is damaged: it asks its reader for more memory than a workbook of its size needs"
#endif
    );
}
