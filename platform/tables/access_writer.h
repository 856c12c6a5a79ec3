#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/access_database.h"
#include "platform/tables/record_source.h"

namespace platform::tables {

// One table of an Access database changed field by field. The changes are
// gathered here; save writes them into a copy of the database beside it,
// walking the table in the order the reader walks it and binding only the
// written columns, reads every value back through the reader, and renames the
// copy over the database only when all of them are there. A text column gets
// the text in the file's own encoding (" " for "" where the column does not
// allow empty texts), a whole-number column gets the number. A column that
// belongs to an index, of another type (named as Access names it), or too
// narrow is refused by setField
// before anything is written; a row that no longer fits its page, or any other
// refusal of the library, fails the save and leaves the database as it was.
class AccessTableWriter : public WritableRecordSource {
  public:
    // Throws TableOpenError or UserError when the table cannot be read.
    AccessTableWriter(const std::filesystem::path& path, std::size_t tableIndex);
    ~AccessTableWriter() override;

    const std::string& tableName() const { return table_->name(); }
    std::size_t fieldCount() const override { return table_->fieldCount(); }
    std::vector<std::string> fieldNames() const override { return table_->fieldNames(); }
    std::size_t recordCount() const override { return records_; }
    std::string field(std::size_t record, std::size_t field) const override;
    bool holdsWholeNumbers(std::size_t field) const override {
        return table_->holdsWholeNumbers(field);
    }

    void setField(std::size_t record, std::size_t field, const std::string& value) override;
    std::size_t fieldCapacity(std::size_t field) const override;
    // Access's name of the type of a column that is neither text nor a whole
    // number ("Memo", "OLE Object", "Currency").
    std::string unwritableType(std::size_t field) const override;
    void save() override;

    struct Column;  // what the writer knows of each column

  private:
    std::filesystem::path path_;
    std::size_t tableIndex_;
    std::unique_ptr<AccessDatabase> database_;
    std::unique_ptr<AccessTable> table_;
    std::size_t records_ = 0;
    bool jet3_ = false;
    std::vector<Column> columns_;
    // Written values by column, then record: bytes as the file stores them,
    // and the text the reader gives back for them.
    std::vector<std::vector<std::string>> stored_, expected_;
    std::vector<std::vector<bool>> set_;
};

}  // namespace platform::tables
