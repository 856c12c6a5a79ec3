#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/xls_sheet.h"

namespace platform::tables {

// The first bytes of a compound file, the container of .xls workbooks (and
// of encrypted .xlsx ones).
inline constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The texts of a workbook's cells in Windows-1252, each kept once and named
// by its number: the shared texts first, under their own numbers, then the
// texts the cells hold themselves.
class XlsTexts {
  public:
    std::size_t size() const { return ends_.size(); }
    // Text number `text`, which must be below size().
    std::string_view operator[](std::uint32_t text) const {
        const std::uint32_t begin = text == 0 ? 0 : ends_[text - 1];
        return std::string_view(bytes_).substr(begin, ends_[text] - begin);
    }
    // Room for `texts` more texts of `bytes` bytes in all.
    void reserve(std::size_t texts, std::size_t bytes);
    // Where the characters of the next text are appended; close() ends it
    // and gives its number.
    std::string& nextText() { return bytes_; }
    std::uint32_t close();
    std::uint32_t add(std::string_view text);
    // The texts one after another and where each ends, as another process
    // hands them over; assign() takes them, false when they do not hold
    // together.
    const std::string& bytes() const { return bytes_; }
    const std::vector<std::uint32_t>& ends() const { return ends_; }
    bool assign(std::string bytes, std::vector<std::uint32_t> ends);

  private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;  // where each text ends in `bytes_`
};

// One cell of a worksheet as its record holds it, in sixteen bytes: a
// workbook holds millions. A formula cell is `Formula` with its cached
// result. A number whose format shows a date is its date (`Date`, or a
// `Formula` that gives one), kept as its number and shown as its date.
struct XlsCell {
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    CellKind kind = CellKind::Empty;
    bool numeric = false;  // the value is `number`, read as a number
    // For a date, what its format shows (a date, a time or both) and its
    // workbook's date system, as xlsDateText reads it; 0 for every other cell.
    std::uint8_t date = 0;
    union {
        double number = 0;   // a number, or a date's serial number
        std::uint32_t text;  // any other value: a text of the workbook's XlsTexts
    };
};
static_assert(sizeof(XlsCell) == 16);

// A date cell's date or time as its format shows it ("2020-01-31",
// "18:00:00", "2020-01-31 18:00:00").
std::string xlsDateText(const XlsCell& cell);

// A worksheet of the workbook's list of sheets, its cells in the order of
// their records.
struct XlsSheetCells {
    std::string name;  // UTF-8
    std::vector<XlsCell> cells;
};

// What the records of a binary (.xls) workbook hold, read only once they
// are found to hold together.
struct XlsStructure {
    // What is wrong ("a record runs past the end of its workbook"), or "".
    std::string fault;
    // The file holds a workbook stream.
    bool workbook = false;
    // The workbook is encrypted (saved with a password to open it).
    bool encrypted = false;
    // The number of worksheets in the workbook's list of sheets.
    std::size_t worksheets = 0;
    // 8 for Excel 97 and later, 5 for Excel 5 and 95.
    unsigned biffVersion = 8;
    // The worksheets in the order the list names them, with their cells,
    // and the texts the cells name; empty when there is a fault or the
    // workbook is encrypted.
    std::vector<XlsSheetCells> sheets;
    XlsTexts texts;
};

// Whether the records of a binary workbook hold together: the file is a
// compound file whose sector chains lead where they should, and its workbook
// stream is a row of records, each within the stream and no longer than the
// format allows, every sheet opened and closed, and every sheet where the
// workbook's list of sheets says it begins. A record whose length was changed
// throws the rest out of step, which a reader that passes over what it does
// not know would read as an empty or half sheet. A cell that points at a
// shared text the workbook does not hold is named, and so is a sheet the list
// names whose records cannot be reached. The cells are taken from the same
// walk, so a cell is read only from a record found to fit what it holds. A
// file that is no compound file has no fault here: the caller refuses it on
// its own.
XlsStructure xlsStructure(std::string file);

// Whether `file` is a sound compound file whose root holds a stream named
// `stream` (letter case ignored).
bool compoundFileHolds(std::string_view file, std::string_view stream);

}  // namespace platform::tables
