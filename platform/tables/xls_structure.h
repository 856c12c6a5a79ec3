#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::tables {

// The first bytes of a compound file, the container of .xls workbooks (and
// of encrypted .xlsx ones).
inline constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// What the records of a binary (.xls) workbook show before a reader trusts
// them.
struct XlsStructure {
    // What is wrong ("a record runs past the end of its workbook"), or "".
    std::string fault;
    // The workbook is encrypted (saved with a password to open it).
    bool encrypted = false;
    // The number of worksheets in the workbook's list of sheets.
    std::size_t worksheets = 0;
};

// Whether the records of a binary workbook hold together: the file is a
// compound file whose sector chains lead where they should, and its workbook
// stream is a row of records, each within the stream and no longer than the
// format allows, every sheet opened and closed, and every sheet where the
// workbook's list of sheets says it begins. A record whose length was changed
// throws the rest out of step, which a reader that passes over what it does
// not know would read as an empty or half sheet. A cell that points at a
// shared text the workbook does not hold is named. A file that is no compound
// file or holds no workbook stream has no fault here: the reader refuses it
// on its own.
XlsStructure xlsStructure(std::string_view file);

// Whether `file` is a sound compound file whose root holds a stream named
// `stream` (letter case ignored).
bool compoundFileHolds(std::string_view file, std::string_view stream);

}  // namespace platform::tables
