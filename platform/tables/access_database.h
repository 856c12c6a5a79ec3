#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/tables/xls_sheet.h"

struct S_MdbTableDef;

namespace platform::tables {

// The texts both programs show when an Access file cannot be opened.
inline constexpr const char* kAccessPasswordMessage =
    "Sorry, this Access file is password protected. Please use Access to remove the password "
    "and try again.";
inline constexpr const char* kAccess2007FormatMessage =
    "Sorry, this Access 2007 file cannot be read on this machine. You need to update your "
    "version of the Microsoft Access Database Engine software. (It is free on the Microsoft Help "
    "web site.) Or, convert your data to an older Access format.";
inline constexpr const char* kAccessJetFormatMessage =
    "Sorry, this Access file cannot be read on this machine. You need to update your version of "
    "the Microsoft Jet Database Engine software. (It is free on the Microsoft Help web site.)";

class AccessHandle;

// One table of an Access database read record by record: the records are
// walked forward as they are asked for, and asking for an earlier record walks
// again from the first (the field identification pages back one at a time, the
// reader goes forward only). Field texts are Windows-1252, like the other
// lists' bytes; NULL reads as "". Table and field names are UTF-8 (see
// AccessDatabase).
// Read one table of a database at a time: libmdb keeps one page buffer per
// database, which two tables walked in turn would share.
class AccessTable : public RecordSource {
  public:
    AccessTable(std::shared_ptr<AccessHandle> handle, S_MdbTableDef* table, std::string name);
    ~AccessTable() override;
    AccessTable(const AccessTable&) = delete;
    AccessTable& operator=(const AccessTable&) = delete;

    const std::string& name() const { return name_; }
    std::size_t fieldCount() const override { return fieldNames_.size(); }
    std::vector<std::string> fieldNames() const override { return fieldNames_; }
    // The characters each text column holds; 0 for a column of another type.
    const std::vector<int>& textWidths() const { return textWidths_; }
    // The count the table's definition reports; the records actually there may
    // differ in a damaged file (hasRecord tells).
    std::size_t recordCount() const override { return reportedCount_; }
    // True when the table holds a record at this 0-based position.
    bool hasRecord(std::size_t record) const override;
    std::string field(std::size_t record, std::size_t field) const override;
    bool holdsWholeNumbers(std::size_t field) const override {
        return field < wholeNumbers_.size() && wholeNumbers_[field];
    }

  private:
    bool moveTo(std::size_t record) const;

    std::shared_ptr<AccessHandle> handle_;
    S_MdbTableDef* table_;
    std::string name_;
    std::vector<std::string> fieldNames_;
    std::vector<bool> binary_;
    std::vector<bool> wholeNumbers_;
    std::vector<int> textWidths_;
    std::size_t reportedCount_ = 0;
    // The bound buffers hold the current record.
    mutable std::vector<std::vector<char>> buffers_;
    mutable std::vector<int> lengths_;
    mutable std::ptrdiff_t current_ = -1;  // the record in the buffers, -1 before the first
    mutable bool atEnd_ = false;
};

// An Access database (.mdb of Jet 3 or Jet 4, .accdb) opened for reading
// through libmdb. Tables are addressed by their position among the user
// tables; no query text is ever built from a name. Table and field names are
// UTF-8, decoded by libmdb from the database's own encoding (a Jet 3 file's
// code page, as its header records it; the UCS-2 of Jet 4 and ACE), so a name
// shows as Access shows it and a name typed on a terminal or copied from a
// message matches it.
class AccessDatabase {
  public:
    // Throws TableOpenError: Password with kAccessPasswordMessage, or
    // UnreadableFormat with the format message of the file's kind, or Damaged.
    explicit AccessDatabase(const std::filesystem::path& path);
    ~AccessDatabase();

    // User tables (system tables left out) in catalog order, UTF-8.
    const std::vector<std::string>& tableNames() const { return tableNames_; }
    std::unique_ptr<AccessTable> openTable(std::size_t index) const;

  private:
    std::filesystem::path path_;
    std::uintmax_t fileBytes_ = 0;
    std::shared_ptr<AccessHandle> handle_;
    std::vector<std::string> tableNames_;
    std::vector<void*> entries_;  // the catalog entries of the user tables
};

}  // namespace platform::tables
