#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/sheet_writer.h"
#include "platform/tables/xls_workbook.h"

namespace platform::tables {

// One sheet of a binary (.xls) workbook changed through our Java helper
// XlsWrite (on a library that writes the format): the changes are gathered
// here and handed over at save as a request file, with the workbook, the
// output beside it and the sheet as separate arguments, never a shell string.
// The helper keeps every other stream and the cells' styles; its result is
// read back through the reader before it replaces the workbook.
class XlsWriter : public SheetWriter {
  public:
    // Where the helper is found; empty members mean the installed defaults
    // (java on the PATH, the jar beside the program or in the build tree).
    struct Helper {
        std::string java;
        bool javaNamed = false;  // `java` is the program ZV_JAVA names
        std::string classPath;
        std::chrono::milliseconds timeout{std::chrono::minutes(5)};
    };
    static Helper defaultHelper();

    // Throws WorkbookNotWritable, before anything is changed, for a workbook
    // older than Excel 97 (the helper cannot write it) and when Java or the
    // helper is missing; the message says which.
    XlsWriter(const std::filesystem::path& path, std::size_t sheetIndex,
              Helper helper = defaultHelper());

    std::size_t fieldCount() const override { return sheet_->fieldCount(); }
    std::vector<std::string> fieldNames() const override;
    std::size_t recordCount() const override { return sheet_->recordCount(); }
    std::string field(std::size_t record, std::size_t field) const override;

    void setField(std::size_t record, std::size_t field, const std::string& value) override;
    // Asks the helper whether the rows may move (a formula, merge, hyperlink
    // or note on one, a drawing over one, a validation, format or filter that
    // holds some of them and not all refuses them); the move itself happens at
    // save.
    void reorderRows(std::size_t first, const std::vector<std::size_t>& order) override;
    void save() override;

  private:
    std::string run(const std::vector<std::string>& args) const;  // the helper's error text
    std::string current(std::size_t row, std::size_t column) const;

    std::filesystem::path path_;
    std::size_t sheetIndex_;
    Helper helper_;
    std::unique_ptr<XlsWorkbook> book_;
    SheetSource* sheet_ = nullptr;
    std::map<std::pair<std::size_t, std::size_t>, std::string> cells_;
    std::size_t orderFirst_ = 0;
    std::vector<std::size_t> order_;
};

}  // namespace platform::tables
