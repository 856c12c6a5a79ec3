#pragma once
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tables/xls_sheet.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/workbooks/workbook_fixture.h"

namespace zvtest {

// Little-endian bytes as the binary formats store numbers.
inline std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
inline std::string le32(std::uint32_t value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}
inline std::string le64(double value) {
    char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    return std::string(bytes, sizeof bytes);
}

// list.xls with its records changed one at a time. Its workbook stream fills
// sectors 0 to 7 right after the header, the records padded with zeros to
// 4096 bytes: a record may grow or shrink into the padding, and the list of
// sheets is kept pointing at the sheets it names.
class XlsRecords {
  public:
    static constexpr std::size_t kStream = 512;
    static constexpr std::size_t kStreamBytes = 4096;
    static constexpr std::uint32_t kBoundSheet = 0x0085;
    static constexpr std::uint32_t kSharedTexts = 0x00FC;
    static constexpr std::uint32_t kSharedTextCell = 0x00FD;
    static constexpr std::uint32_t kRow = 0x0208;
    static constexpr std::uint32_t kBof = 0x0809;
    static constexpr std::uint32_t kEof = 0x000A;
    static constexpr std::uint32_t kRowIndex = 0x020B;
    static constexpr std::uint32_t kDimensions = 0x0200;

    XlsRecords() : file_(platform::text::readFileBytes(fixture("list.xls"))) {}

    // Where the `nth` record of `type` begins in the stream, 0 first.
    std::size_t find(std::uint32_t type, int nth = 0) const {
        for (std::size_t at = 0; at + 4 <= kStreamBytes; at += 4 + length(at)) {
            if (typeAt(at) == 0 && length(at) == 0) break;
            if (typeAt(at) == type && nth-- == 0) return at;
        }
        throw std::logic_error("list.xls holds no such record");
    }
    // Where the record of the cell at `row`, `column` (0-based) of the first
    // sheet begins in the stream.
    std::size_t cell(std::uint32_t row, std::uint32_t column) const {
        const std::size_t sheet = u32(find(kBoundSheet) + 4);
        for (std::size_t at = sheet; typeAt(at) != kEof; at += 4 + length(at)) {
            const std::uint32_t type = typeAt(at);
            const bool isCell = type == kSharedTextCell || type == 0x027E || type == 0x0203;
            if (isCell && u16(at + 4) == row && u16(at + 6) == column) return at;
        }
        throw std::logic_error("list.xls holds no such cell");
    }
    // The body of the record at `at`.
    std::string body(std::size_t at) const { return stream().substr(at + 4, length(at)); }

    // The record at `at` becomes one of `type` holding `body`.
    XlsRecords& replace(std::size_t at, std::uint32_t type, const std::string& body) {
        return splice(at, 4 + length(at), type, body);
    }
    // A record of `type` holding `body` put in before the one at `at`.
    XlsRecords& insert(std::size_t at, std::uint32_t type, const std::string& body) {
        return splice(at, 0, type, body);
    }
    XlsRecords& splice(std::size_t at, std::size_t old, std::uint32_t type,
                       const std::string& body) {
        return spliceBytes(at, old,
                           le16(type) + le16(static_cast<std::uint32_t>(body.size())) + body);
    }
    XlsRecords& remove(std::size_t at) { return spliceBytes(at, 4 + length(at), ""); }
    XlsRecords& retype(std::size_t at, std::uint32_t type) { return replace(at, type, body(at)); }
    // Puts a number into the stream at `at`.
    XlsRecords& put16(std::size_t at, std::uint32_t value) {
        file_.replace(kStream + at, 2, le16(value));
        return *this;
    }
    XlsRecords& put32(std::size_t at, std::uint32_t value) {
        file_.replace(kStream + at, 4, le32(value));
        return *this;
    }
    // The first sheet ("Addresses") renamed.
    XlsRecords& renameFirstSheet(const std::string& name, bool wide) {
        const std::size_t at = find(kBoundSheet);
        std::string entry = body(at).substr(0, 6);
        std::string characters;
        for (unsigned char c : name)
            characters += wide ? le16(c) : std::string(1, static_cast<char>(c));
        return replace(
            at, kBoundSheet,
            entry + static_cast<char>(name.size()) + static_cast<char>(wide) + characters);
    }
    // The workbook without its second sheet, "Notes", the last in the
    // stream: a workbook of one sheet is read without a picker, so a keyword
    // run reaches its records.
    XlsRecords& withoutSecondSheet() {
        const std::size_t notes = find(kBoundSheet, 1);
        std::string records = stream().substr(0, u32(notes + 4));
        records.resize(kStreamBytes, '\0');
        file_.replace(kStream, kStreamBytes, records);
        return remove(notes);
    }
    const std::string& file() const { return file_; }

  private:
    XlsRecords& spliceBytes(std::size_t at, std::size_t old, const std::string& bytes) {
        std::string records = stream();
        records.replace(at, old, bytes);
        records.resize(kStreamBytes, '\0');
        file_.replace(kStream, kStreamBytes, records);
        const long moved = static_cast<long>(bytes.size()) - static_cast<long>(old);
        for (std::size_t entry : sheetEntries())
            if (length(entry) >= 4 && u32(entry + 4) > at)
                put32(entry + 4, static_cast<std::uint32_t>(u32(entry + 4) + moved));
        return *this;
    }
    // Where the entries of the workbook's list of sheets begin.
    std::vector<std::size_t> sheetEntries() const {
        std::vector<std::size_t> entries;
        for (std::size_t at = 0; at + 4 <= kStreamBytes && typeAt(at) != kEof; at += 4 + length(at))
            if (typeAt(at) == kBoundSheet) entries.push_back(at);
        return entries;
    }
    std::string stream() const { return file_.substr(kStream, kStreamBytes); }
    std::uint32_t u16(std::size_t at) const {
        return static_cast<unsigned char>(file_[kStream + at]) |
               static_cast<unsigned char>(file_[kStream + at + 1]) << 8;
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::uint32_t typeAt(std::size_t at) const { return u16(at); }
    std::size_t length(std::size_t at) const { return u16(at + 2); }
    std::string file_;
};

// A cell record's body: its row, column and style, then `rest`.
inline std::string cellBody(std::uint32_t row, std::uint32_t column, const std::string& rest) {
    return le16(row) + le16(column) + le16(0x0F) + rest;
}

// A compound file of 2 KB whose header counts four billion sectors in the
// table of its sectors, listed in an extra sector that names itself as the
// next: a reader that believes the counts goes on until it runs out of time
// or memory.
inline std::string selfListingSectorTable() {
    std::string file = platform::text::readFileBytes(fixture("list.xls")).substr(0, 2048);
    file.replace(0x2C, 4, le32(4000000000u));
    file.replace(0x44, 4, le32(0));
    file.replace(0x48, 4, le32(4000000000u));
    file.replace(512 + 508, 4, le32(0));
    return file;
}

// A change of one part of list.xlsx: `from` replaced by `to`.
struct XlsxEdit {
    std::string part;
    std::string from;
    std::string to;
};

// list.xlsx with its parts changed.
inline std::string xlsxWith(const std::vector<XlsxEdit>& edits) {
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("zvtest-edit-" + std::to_string(::getpid()) + ".xlsx");
    std::filesystem::copy_file(fixture("list.xlsx"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    int error = 0;
    zip_t* archive = zip_open(copy.c_str(), 0, &error);
    if (!archive) throw std::runtime_error("list.xlsx does not open");
    // Each part is read once and takes its edits in their order; the archive
    // reads the new texts when it is closed.
    std::map<std::string, std::string> parts;
    for (const XlsxEdit& edit : edits) {
        auto [part, first] = parts.try_emplace(edit.part);
        std::string& text = part->second;
        if (first) {
            zip_file_t* in = zip_fopen(archive, edit.part.c_str(), 0);
            char buffer[4096];
            for (zip_int64_t got; in && (got = zip_fread(in, buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(got));
            if (in) zip_fclose(in);
        }
        const std::size_t at = text.find(edit.from);
        if (at == std::string::npos) throw std::logic_error(edit.part + " holds no " + edit.from);
        text.replace(at, edit.from.size(), edit.to);
    }
    for (const auto& [part, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_file_add(archive, part.c_str(), source, ZIP_FL_OVERWRITE);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("list.xlsx was not rewritten");
    std::string bytes = platform::text::readFileBytes(copy);
    std::filesystem::remove(copy);
    return bytes;
}

// list.xlsx with one sheet, "Addresses", and its parts changed: a workbook
// of one sheet is read without a picker, so a keyword run reaches the sheet.
inline std::string xlsxOfOneSheet(std::vector<XlsxEdit> edits) {
    const std::string notes =
        "<sheet xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "name=\"Notes\" sheetId=\"2\" state=\"visible\" r:id=\"rId2\"/>";
    edits.insert(edits.begin(), {"xl/workbook.xml", notes, ""});
    return xlsxWith(edits);
}

// list.xlsx without its second sheet, and a cell of the first changed: `from`
// replaced by `to`.
inline std::string xlsxWithCell(const std::string& from, const std::string& to) {
    return xlsxOfOneSheet({{"xl/worksheets/sheet1.xml", from, to}});
}

// A workbook damaged the way real ones are found damaged, and what its
// refusal says.
struct DamagedWorkbook {
    std::string name;  // a fixture of this name, or the name `contents` are written under
    std::optional<std::string> contents;
    platform::tables::TableOpenError::Reason reason;
    std::string saying;  // the reason's words, after "... could not read NAME. "
};

inline std::vector<DamagedWorkbook> damagedWorkbooks() {
    using Reason = platform::tables::TableOpenError::Reason;
    const std::string list = platform::text::readFileBytes(fixture("list.xls"));
    const std::string listX = platform::text::readFileBytes(fixture("list.xlsx"));
    const std::string letter = "Dear customer,\r\nthis is no workbook.\r\n";
    // ZIP 2134 of E2 stored as a number of its own record, and that record
    // then re-typed as a shared text: the number's bytes would be read as
    // the number of a text.
    XlsRecords number;
    const std::size_t zip = number.cell(1, 4);
    number.replace(zip, 0x0203, cellBody(1, 4, le64(2134)))
        .retype(zip, XlsRecords::kSharedTextCell);
    XlsRecords row;
    row.replace(row.find(XlsRecords::kRow, 1), XlsRecords::kRow, "\x01");
    // The first record of the sheet "Addresses" cut to no bytes, and an
    // index of its rows of no bytes after it: its cells cannot be reached.
    XlsRecords sheetStart;
    sheetStart.replace(sheetStart.find(XlsRecords::kBof, 1), XlsRecords::kBof, "");
    XlsRecords rowIndex;
    const std::size_t sheet = rowIndex.find(XlsRecords::kBof, 1);
    rowIndex.insert(sheet + 4 + rowIndex.body(sheet).size(), XlsRecords::kRowIndex, "");
    // list.xls of one sheet, "Addresses" (A1 to G8), changed where damage
    // moves its cells, ends it early or breaks its entry in the list of
    // sheets. Read as it was, each runs to the reports or further.
    const auto oneSheet = [](void (*edit)(XlsRecords&)) {
        XlsRecords xls;
        xls.withoutSecondSheet();
        edit(xls);
        return xls.file();
    };
    std::vector<DamagedWorkbook> damagedXls = {
        {"cell_below_its_sheet.xls", oneSheet([](XlsRecords& x) { x.put16(x.cell(7, 4) + 4, 8); }),
         Reason::Damaged,
         "The file is damaged: the cell E9 of the sheet \"Addresses\" lies outside the rows and "
         "columns its sheet says it uses (A1 to G8)."},
        {"cell_in_the_last_row.xls",
         oneSheet([](XlsRecords& x) { x.put16(x.cell(7, 4) + 4, 65535); }), Reason::Damaged,
         "The file is damaged: the cell E65536 of the sheet \"Addresses\" lies outside the rows "
         "and columns its sheet says it uses (A1 to G8)."},
        {"sheet_ended_early.xls", oneSheet([](XlsRecords& x) {
             x.remove(x.find(XlsRecords::kEof, 1));
             x.insert(x.find(XlsRecords::kRow, 4), XlsRecords::kEof, "");
         }),
         Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" ends at its record 60, before its cells "
         "do."},
        {"cell_as_sheet_end.xls",
         oneSheet([](XlsRecords& x) { x.retype(x.cell(4, 0), XlsRecords::kEof); }), Reason::Damaged,
         "The file is damaged: record 61 of the sheet \"Addresses\" takes 10 bytes in its record, "
         "where the end of a sheet takes 0."},
        {"cell_past_the_last_column.xls",
         oneSheet([](XlsRecords& x) { x.put16(x.cell(1, 0) + 6, 65535); }), Reason::Damaged,
         "The file is damaged: the cell in column 65536 of row 2 of the sheet \"Addresses\" lies "
         "past the 256 columns a sheet has."},
        {"sheet_name_past_its_entry.xls",
         oneSheet([](XlsRecords& x) { x.put16(x.find(XlsRecords::kBoundSheet) + 10, 20); }),
         Reason::Damaged,
         "The file is damaged: the entry of sheet 1 in its workbook's list of sheets takes 17 "
         "bytes in its record, where an entry with a name of 20 characters takes at least 28."},
        {"sheet_entry_without_name.xls", oneSheet([](XlsRecords& x) {
             x.replace(x.find(XlsRecords::kBoundSheet), XlsRecords::kBoundSheet,
                       x.body(x.find(XlsRecords::kBoundSheet)).substr(0, 6) + std::string(2, '\0'));
         }),
         Reason::Damaged,
         "The file is damaged: the entry of sheet 1 in its workbook's list of sheets gives its "
         "sheet no name."},
        {"sheet_entry_cut.xls", oneSheet([](XlsRecords& x) {
             x.replace(x.find(XlsRecords::kBoundSheet), XlsRecords::kBoundSheet,
                       x.body(x.find(XlsRecords::kBoundSheet)).substr(0, 7));
         }),
         Reason::Damaged,
         "The file is damaged: the entry of sheet 1 in its workbook's list of sheets takes 7 "
         "bytes in its record, where an entry takes at least 8."},
        {"sheet_at_workbook_start.xls",
         oneSheet([](XlsRecords& x) { x.put32(x.find(XlsRecords::kBoundSheet) + 4, 0); }),
         Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" is listed as beginning at the first record "
         "of its workbook, where no sheet begins."},
    };
    std::vector<DamagedWorkbook> all = {
        {"number_as_shared_text.xls", number.file(), Reason::Damaged,
         "The file is damaged: the cell E2 of the sheet \"Addresses\" takes 14 bytes in its "
         "record, where a shared text takes 10."},
        {"row_one_byte.xls", row.file(), Reason::Damaged,
         "The file is damaged: record 39 of the sheet \"Addresses\" takes 1 byte in its record, "
         "where a row takes 16."},
        {"sheet_start_cut.xls", sheetStart.file(), Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" begins with a record of 0 bytes, where the "
         "first record of a sheet takes at least 4."},
        {"row_index_cut.xls", rowIndex.file(), Reason::Damaged,
         "The file is damaged: record 2 of the sheet \"Addresses\" takes 0 bytes in its record, "
         "where the index of the sheet's rows takes at least 16."},
        {"self_listing_sector_table.xls", selfListingSectorTable(), Reason::Damaged,
         "The file is damaged: its header counts more sectors in the table of its sectors than "
         "the file holds."},
        {"not_a_number.xlsx", xlsxWithCell("<v>2134</v>", "<v>NaN</v>"), Reason::Damaged,
         "The file is damaged: the cell E2 of the sheet \"Addresses\" holds \"NaN\" as a "
         "number."},
        {"nameless_sheet.xlsx",
         xlsxOfOneSheet({{"xl/workbook.xml", "name=\"Addresses\"", "name=\"\""}}), Reason::Damaged,
         "The file is damaged: its sheet 1 has no name in xl/workbook.xml."},
        {"no_sheets.xlsx",
         xlsxOfOneSheet({{"xl/workbook.xml", "<sheet xmlns", "<notASheet xmlns"}}), Reason::Damaged,
         "The file is damaged: its part xl/workbook.xml lists no sheets."},
        {"sheet_at_styles.xlsx",
         xlsxOfOneSheet({{"xl/_rels/workbook.xml.rels", "Target=\"/xl/worksheets/sheet1.xml\"",
                          "Target=\"styles.xml\""}}),
         Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" leads to the part xl/styles.xml, which "
         "holds no sheet."},
        {"sheet_at_workbook.xlsx",
         xlsxOfOneSheet({{"xl/_rels/workbook.xml.rels", "Target=\"/xl/worksheets/sheet1.xml\"",
                          "Target=\"workbook.xml\""}}),
         Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" leads to the part xl/workbook.xml, which "
         "holds no sheet."},
        {"sheet_part_missing.xlsx",
         xlsxOfOneSheet({{"xl/_rels/workbook.xml.rels", "Target=\"/xl/worksheets/sheet1.xml\"",
                          "Target=\"/xl/worksheets/sheet9.xml\""}}),
         Reason::Damaged,
         "The file is damaged: the part xl/worksheets/sheet9.xml of the sheet \"Addresses\" is "
         "missing."},
        {"relationship_leads_nowhere.xlsx",
         xlsxOfOneSheet({{"xl/workbook.xml", "r:id=\"rId1\"", "r:id=\"rId9\""}}), Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" leads to the relationship \"rId9\", "
         "which xl/_rels/workbook.xml.rels does not hold."},
        {"sheet_without_relationship.xlsx",
         xlsxOfOneSheet({{"xl/workbook.xml", " r:id=\"rId1\"", ""}}), Reason::Damaged,
         "The file is damaged: the sheet \"Addresses\" names no part that holds it."},
        {"shared_texts_not_xml.xlsx",
         xlsxOfOneSheet(
             {{"xl/_rels/workbook.xml.rels", "</Relationships>",
               "<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/sharedStrings\" Target=\"sharedStrings.xml\" Id=\"rId7\"/>"
               "</Relationships>"},
              {"xl/sharedStrings.xml", "", "Ann Smith, Bob Jones"}}),
         Reason::Damaged,
         "The file is damaged: the part xl/sharedStrings.xml is not well-formed XML (it holds "
         "no element)."},
        // A record's length changed from 8 to 108: the rest is out of step.
        {"record_length.xls", {}, Reason::Damaged, "The file is damaged: "},
        {"guts_length.xls", {}, Reason::Damaged, "The file is damaged: "},
        {"shared_index.xls",
         {},
         Reason::Damaged,
         "The file is damaged: the cell A2 of the sheet \"Addresses\" points at the shared text "
         "999999, which the workbook does not hold."},
        {"shared_index_minus.xls",
         {},
         Reason::Damaged,
         "The file is damaged: the cell A2 of the sheet \"Addresses\" points at the shared text "
         "-1, which the workbook does not hold."},
        {"cut.xls", list.substr(0, 3000), Reason::Damaged,
         "The file is damaged: a chain of its sectors points past its end (it may be cut short)."},
        // A shared text whose flags claim a phonetic guide of billions of bytes.
        {"reader_crash.xls",
         {},
         Reason::Damaged,
         "The file is damaged: its table of shared texts runs past the end of its record."},
        {"encrypted.xls",
         {},
         Reason::Password,
         "It requires a password to open: use Excel to remove the password and try again."},
        {"letter.xls", letter, Reason::NotThisKind,
         "The file is not an Excel workbook (it does not begin as an .xls file does)."},
        {"new.xls", listX, Reason::NotThisKind,
         "The file is not an .xls workbook (it is in the format of Excel 2007 and later, whose "
         "files are named .xlsx)."},
        {"empty.xls", "", Reason::NotThisKind, "The file is not an Excel workbook (it is empty)."},
        {"deep_nesting.xlsx",
         {},
         Reason::Damaged,
         "The file is damaged: the sheet \"Kinds\" (xl/worksheets/s1.xml) nests its elements "
         "more than 100 levels deep."},
        {"shared_index.xlsx",
         {},
         Reason::Damaged,
         "The file is damaged: the cell B2 of the sheet \"Kinds\" points at the shared text "
         "999999, which the workbook does not hold."},
        {"shared_index_minus.xlsx",
         {},
         Reason::Damaged,
         "The file is damaged: the cell B2 of the sheet \"Kinds\" points at the shared text -1, "
         "which the workbook does not hold."},
        {"number_as_text.xlsx",
         {},
         Reason::Damaged,
         "The file is damaged: the cell B2 of the sheet \"Kinds\" holds \"abc\" as a number."},
        {"cut.xlsx", listX.substr(0, listX.size() - 30), Reason::Damaged,
         "The file is damaged: its zip archive has lost its directory (the file may be cut "
         "short)."},
        {"encrypted.xlsx",
         {},
         Reason::Password,
         "It requires a password to open: use Excel to remove the password and try again."},
        {"letter.xlsx", letter, Reason::NotThisKind,
         "The file is not an Excel workbook (it is no zip archive, as an .xlsx file is)."},
        {"old.xlsx", list, Reason::NotThisKind,
         "The file is not an .xlsx workbook (it is in an older format, such as that of Excel "
         "97-2003)."},
    };
    all.insert(all.end(), damagedXls.begin(), damagedXls.end());
    return all;
}

// Puts the damaged workbook into `folder`; its path there.
inline std::filesystem::path placeDamaged(const DamagedWorkbook& workbook,
                                          const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / workbook.name;
    if (workbook.contents)
        platform::text::writeFileAtomically(path, *workbook.contents);
    else
        std::filesystem::copy_file(fixture(workbook.name), path,
                                   std::filesystem::copy_options::overwrite_existing);
    return path;
}

}  // namespace zvtest
