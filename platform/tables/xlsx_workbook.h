#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/tables/cell_dates.h"
#include "platform/tables/xls_sheet.h"
#include "platform/tables/xlsx_archive.h"

namespace platform::tables {

// What the number formats of a workbook's cell styles show, by the style's
// number (a cell's "s"), and the workbook's date system (1904 or 1900).
struct CellFormats {
    std::vector<DateShown> styles;
    bool from1904 = false;
};

// One worksheet of an .xlsx workbook. The sheet's XML stays loaded as a tree:
// cells are read from it and changed in it, so saving writes back this one
// part with every row, style reference, formula and merge it held, and only
// the changed cells differ.
class XlsxSheet : public SheetSource {
  public:
    // Excel's own limits; a cell beyond them marks a damaged or hostile file.
    static constexpr std::uint32_t kMaxRows = 1048576;
    static constexpr std::uint32_t kMaxColumns = 16384;

    // Parses the sheet part; throws TableOpenError (Damaged) naming the sheet
    // and its part, and the cell where a cell holds what its type cannot hold
    // (a shared text the workbook does not hold, a number that is none).
    // A number whose style shows a date or time is that date or time
    // (CellKind::Date), as the binary reader gives it.
    XlsxSheet(std::string sheetName, std::string partName, std::string xml,
              const std::vector<std::string>& sharedStrings, const CellFormats& formats = {});

    std::int64_t lastUsedRow() const override { return lastRow_; }
    std::int64_t lastUsedColumn() const override { return lastColumn_; }
    std::string field(std::size_t record, std::size_t field) const override;
    CellKind cellKind(std::size_t row, std::size_t column) const override;
    std::optional<double> cellNumber(std::size_t row, std::size_t column) const override;

    // Puts a text (Windows-1252) into a cell as an inline string, keeping the
    // cell's style; the shared string table is left as it is. An empty text
    // empties the cell. A formula in the cell is replaced, except the master
    // of a shared formula, which other cells need (UserError, nothing changed).
    void setCellText(std::size_t row, std::size_t column, std::string_view text);

    // Puts rows into a new order: afterwards row first + k holds what row
    // order[k] held, for the rows first to first + order.size() - 1 (order is a
    // permutation of them). Each row moves whole, with its height, style and
    // every cell's style, and the notes of its cells (their comments and the
    // boxes that show them). A reorder that would break the sheet is refused
    // with UserError before anything changes: a formula in a moved row, a
    // merge or hyperlink on one, a picture, chart or control anchored to one,
    // and a conditional format, data validation, protected range, filter or
    // table that holds some of the moved rows and not all of them.
    void reorderRows(std::size_t first, const std::vector<std::size_t>& order);

    // The workbook the sheet belongs to, whose parts anchored to the sheet's
    // cells (notes, drawings, tables) a reorder reads; a sheet read alone has
    // none.
    void readsPartsFrom(const XlsxArchive& archive) { archive_ = &archive; }
    // The parts anchored to the sheet that a reorder changed (its notes), by
    // name, as they are now.
    const std::map<std::string, std::string>& changedParts() const { return changedParts_; }

    const std::string& partName() const { return partName_; }
    bool changed() const { return changed_; }
    // A formula was replaced, so the workbook's calculation chain is stale.
    bool formulaReplaced() const { return formulaReplaced_; }
    // The sheet part as it is now.
    std::string xml() const;

  private:
    struct Cell {
        std::uint32_t column;
        CellKind kind;
        pugi::xml_node node;
    };
    const Cell* find(std::size_t row, std::size_t column) const;
    std::string valueText(const Cell& cell) const;
    // The date or time a number cell's style shows; nothing for a cell whose
    // style shows its number as a number.
    std::optional<std::string> dateOf(pugi::xml_node c) const;
    pugi::xml_node rowNode(std::uint32_t row);
    // Refuses a reorder of rows first to last that the parts anchored to the
    // sheet's cells do not allow, and gives those parts as the rows' new
    // places (`newRow`, by the row's old number less `first`) leave them.
    std::map<std::string, std::string> movedParts(std::size_t first, std::size_t last,
                                                  const std::vector<std::size_t>& newRow) const;
    [[noreturn]] void damaged(const std::string& why) const;

    std::string sheetName_;
    std::string partName_;
    std::string buffer_;  // the tree points into it
    pugi::xml_document doc_;
    pugi::xml_node sheetData_;
    std::string prefix_;  // the namespace prefix the part uses, "x:" or ""
    const std::vector<std::string>& sharedStrings_;
    CellFormats formats_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<pugi::xml_node> rowNodes_;
    std::int64_t lastRow_ = -1;
    std::int64_t lastColumn_ = -1;
    bool changed_ = false;
    bool formulaReplaced_ = false;
    const XlsxArchive* archive_ = nullptr;
    std::map<std::string, std::string> changedParts_;
};

// An .xlsx workbook: sheet names in workbook order, sheets loaded when first
// asked for, and a save that replaces only the sheet parts that changed.
class XlsxWorkbook : public Workbook {
  public:
    // Throws TableOpenError (Damaged) when the file is no readable workbook.
    explicit XlsxWorkbook(const std::filesystem::path& path);
    ~XlsxWorkbook() override;

    std::vector<std::string> sheetNames() const override;
    SheetSource& sheet(std::size_t index) override { return xlsxSheet(index); }
    XlsxSheet& xlsxSheet(std::size_t index);

    // Writes the changed sheets into the workbook file: a copy is written,
    // read back by `check`, and renamed over the original only then. Throws
    // UserError and leaves the file as it was.
    void save(const platform::text::CopyStep& check = {},
              const platform::text::ReplaceGuard& beforeReplace = {});

  private:
    struct SheetEntry {
        std::string name;
        std::string relationship;  // its id in the workbook's relationships
        std::string part;
        std::unique_ptr<XlsxSheet> loaded;
    };
    std::filesystem::path path_;
    std::unique_ptr<XlsxArchive> archive_;
    std::vector<std::string> sharedStrings_;
    CellFormats formats_;
    std::vector<SheetEntry> sheets_;
    // The calculation chain and where it is named, for a save that drops it.
    std::string calcChainPart_;
    std::string workbookRelsPart_;
};

}  // namespace platform::tables
