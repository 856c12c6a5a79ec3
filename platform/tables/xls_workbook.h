#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/xls_sheet.h"
#include "platform/tables/xls_structure.h"

namespace platform::tables {

// One worksheet of a binary (.xls) workbook, its cells as its reader handed
// them over: in the order of their rows and columns, sixteen bytes each, the
// texts they name kept once for the whole workbook.
class XlsSheet : public SheetSource {
  public:
    // Throws TableOpenError (Damaged) for cells out of that order, or that
    // name a text `texts` does not hold.
    XlsSheet(std::vector<XlsCell> cells, std::shared_ptr<const XlsTexts> texts);

    std::int64_t lastUsedRow() const override { return lastRow_; }
    std::int64_t lastUsedColumn() const override { return lastColumn_; }
    std::string field(std::size_t record, std::size_t field) const override;
    CellKind cellKind(std::size_t row, std::size_t column) const override;
    std::optional<double> cellNumber(std::size_t row, std::size_t column) const override;

  private:
    const XlsCell* find(std::size_t row, std::size_t column) const;
    std::vector<XlsCell> cells_;
    // Where the cells of each row begin in `cells_`, and after the last row
    // where they end.
    std::vector<std::uint32_t> rowStarts_;
    std::shared_ptr<const XlsTexts> texts_;
    std::int64_t lastRow_ = -1;
    std::int64_t lastColumn_ = -1;
};

// The bounds of the process that reads a binary workbook of `fileBytes`
// bytes: the seconds it may take, and the memory it may take beyond what it
// inherited (also the most its reply may hold). Both grow with the file, so
// that every sound workbook is read and a damaged one cannot take the
// machine's time or memory.
int xlsReadingSeconds(std::uint64_t fileBytes);
std::uint64_t xlsReadingMemory(std::uint64_t fileBytes);

// A binary Excel workbook (Excel 5 to 2003) read through its own record walk,
// which checks every record before it takes a cell from it, the whole file
// before any cell is used. The walk runs in a child process with bounded
// memory and time that hands back the cells: a file that makes it fail or run
// away is refused with a message, and the program goes on. Writing goes
// through another library, so nothing here assumes the workbook stays as read.
class XlsWorkbook : public Workbook {
  public:
    // Throws TableOpenError (Damaged) when the file cannot be read, also for a
    // workbook protected by a password.
    explicit XlsWorkbook(const std::filesystem::path& path);

    std::vector<std::string> sheetNames() const override { return names_; }
    SheetSource& sheet(std::size_t index) override;
    bool olderThanExcel97() const override { return biffVersion_ < 8; }
    unsigned biffVersion() const { return biffVersion_; }

  private:
    std::filesystem::path path_;
    unsigned biffVersion_ = 8;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<XlsSheet>> sheets_;
};

}  // namespace platform::tables
