#include "platform/tables/sheet_writer.h"

#include <cctype>

#include "platform/tables/xls_writer.h"
#include "platform/tables/xlsx_workbook.h"
#include "platform/text/errors.h"

namespace platform::tables {

namespace {

// A sheet of an .xlsx workbook: cells change in the sheet's XML, the save
// replaces the sheet part only.
class XlsxSheetWriter : public SheetWriter {
  public:
    XlsxSheetWriter(const std::filesystem::path& path, std::size_t sheetIndex)
        : book_(path), index_(sheetIndex), sheet_(book_.xlsxSheet(sheetIndex)) {}

    std::size_t fieldCount() const override { return sheet_.fieldCount(); }
    std::vector<std::string> fieldNames() const override { return sheet_.fieldNames(); }
    std::size_t recordCount() const override { return sheet_.recordCount(); }
    std::string field(std::size_t record, std::size_t field) const override {
        return sheet_.field(record, field);
    }
    void setField(std::size_t record, std::size_t field, const std::string& value) override {
        sheet_.setCellText(record, field, value);
        if (field + 1 > writtenColumns_) writtenColumns_ = field + 1;
    }
    void reorderRows(std::size_t first, const std::vector<std::size_t>& order) override {
        sheet_.reorderRows(first, order);
    }
    void save() override {
        book_.save([&](const std::filesystem::path& copy) {
            // Every cell of every row as the sheet in memory holds it: the
            // written values, the row order and the cells left alone.
            XlsxWorkbook written(copy);
            XlsxSheet& after = written.xlsxSheet(index_);
            const std::size_t rows = recordCount();
            const std::size_t columns = std::max(fieldCount(), writtenColumns_);
            if (after.recordCount() != rows)
                throw UserError("the written workbook has a different number of rows.");
            for (std::size_t r = 0; r < rows; ++r)
                for (std::size_t c = 0; c < columns; ++c)
                    if (after.field(r, c) != sheet_.field(r, c))
                        throw UserError("the written workbook reads back differently at row " +
                                        std::to_string(r + 1) + ", column " +
                                        std::to_string(c + 1) + ".");
        });
    }

  private:
    XlsxWorkbook book_;
    std::size_t index_;
    XlsxSheet& sheet_;
    std::size_t writtenColumns_ = 0;
};

}  // namespace

std::unique_ptr<SheetWriter> openSheetWriter(const std::filesystem::path& path,
                                             std::size_t sheetIndex) {
    std::string ext = path.extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext == ".XLSX") return std::make_unique<XlsxSheetWriter>(path, sheetIndex);
    return std::make_unique<XlsWriter>(path, sheetIndex);
}

}  // namespace platform::tables
