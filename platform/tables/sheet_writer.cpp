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
        : book_(path), sheet_(book_.xlsxSheet(sheetIndex)) {}

    std::size_t fieldCount() const override { return sheet_.fieldCount(); }
    std::vector<std::string> fieldNames() const override { return sheet_.fieldNames(); }
    std::size_t recordCount() const override { return sheet_.recordCount(); }
    std::string field(std::size_t record, std::size_t field) const override {
        return sheet_.field(record, field);
    }
    void setField(std::size_t record, std::size_t field, const std::string& value) override {
        sheet_.setCellText(record, field, value);
    }
    void reorderRows(std::size_t first, const std::vector<std::size_t>& order) override {
        sheet_.reorderRows(first, order);
    }
    // The saved sheet part reads back from the copy byte for byte as the sheet
    // in memory serializes: every written value and the row order.
    void save() override { book_.save({}, beforeReplace_); }

  private:
    XlsxWorkbook book_;
    XlsxSheet& sheet_;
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
