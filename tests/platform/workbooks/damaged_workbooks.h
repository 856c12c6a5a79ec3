#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/xls_sheet.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/workbooks/workbook_fixture.h"

namespace zvtest {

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
    return {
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
        // A shared text longer than its record: the reading library dies on it.
        {"reader_crash.xls",
         {},
         Reason::ReaderStopped,
         "The file stopped the reader and is likely damaged (it ended with the signal "},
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
