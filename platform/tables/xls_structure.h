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

// One cell of a worksheet as its record holds it. A formula cell is
// `Formula` with its cached result: a number (`numeric`) or a text.
struct XlsCell {
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    CellKind kind = CellKind::Empty;
    bool numeric = false;  // `number` holds the value
    double number = 0;
    std::string text;  // UTF-8; a date or time as "2020-01-31 18:00:00"
};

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
    // The worksheets in the order the list names them, with their cells;
    // empty when there is a fault or the workbook is encrypted.
    std::vector<XlsSheetCells> sheets;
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
XlsStructure xlsStructure(std::string_view file);

// Whether `file` is a sound compound file whose root holds a stream named
// `stream` (letter case ignored).
bool compoundFileHolds(std::string_view file, std::string_view stream);

}  // namespace platform::tables
