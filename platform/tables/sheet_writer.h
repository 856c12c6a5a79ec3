#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/text/errors.h"

namespace platform::tables {

// One sheet of a workbook opened for changing: record r is row r, field c is
// column c, as the readers count them. Cells are written as text.
class SheetWriter : public WritableRecordSource {
  public:
    // Puts rows into a new order: afterwards row first + k holds what row
    // order[k] held (order is a permutation of the rows first to first +
    // order.size() - 1). Rows move whole, with whatever is anchored to their
    // cells. A reorder that would break the sheet or leave such a thing on
    // other records (a formula, merge or hyperlink on a moved row, a drawing
    // over one, a range that holds some of the rows and not all, a note the
    // format cannot move) is refused with UserError before anything changes.
    virtual void reorderRows(std::size_t first, const std::vector<std::size_t>& order) = 0;
};

// A workbook that cannot be written on this machine at all (a format the
// writer does not know, or a missing helper), as opposed to one whose writing
// failed: the caller can save its data another way.
class WorkbookNotWritable : public UserError {
  public:
    using UserError::UserError;
};

// Opens a sheet of an .xlsx workbook (by its extension, any case) or of a
// binary one. Throws WorkbookNotWritable for a binary workbook older than
// Excel 97 or when Java is missing, UserError when it cannot be read.
std::unique_ptr<SheetWriter> openSheetWriter(const std::filesystem::path& path,
                                             std::size_t sheetIndex);

}  // namespace platform::tables
