#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/xls_sheet.h"

namespace platform::tables {

// One worksheet of a binary (.xls) workbook, its cells copied out of the
// reader when the sheet is first asked for.
class XlsSheet : public SheetSource {
  public:
    struct Cell {
        std::uint16_t column;
        CellKind kind;
        bool numeric;      // a number, or a formula's numeric result
        double number;     // when numeric
        std::string text;  // otherwise, Windows-1252
    };
    explicit XlsSheet(std::vector<std::vector<Cell>> rows);

    std::int64_t lastUsedRow() const override { return lastRow_; }
    std::int64_t lastUsedColumn() const override { return lastColumn_; }
    std::string field(std::size_t record, std::size_t field) const override;
    CellKind cellKind(std::size_t row, std::size_t column) const override;
    std::optional<double> cellNumber(std::size_t row, std::size_t column) const override;

  private:
    const Cell* find(std::size_t row, std::size_t column) const;
    std::vector<std::vector<Cell>> rows_;
    std::int64_t lastRow_ = -1;
    std::int64_t lastColumn_ = -1;
};

// A binary Excel workbook (Excel 5 to 2003) read through its own record walk,
// which checks every record before it takes a cell from it. The walk runs in
// a child process with bounded memory and time that hands back the cells: a
// file that makes it fail or run away is refused with a message, and the
// program goes on. Writing goes through another library, so nothing here
// assumes the workbook stays as read.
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
