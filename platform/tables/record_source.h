#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"

namespace platform::tables {

// One mailing list seen as records of fields, whatever its file type: text lists,
// dBase, Access tables and Excel sheets all implement it, so the field guess, the
// Field Identification dialog, the record reader and the write-back are written
// once. Records are numbered from 0 in file order; fields from 0.
//
// A text list with a header line does not count that line as a record. A
// workbook sheet counts every row from its first, so record 0 is also the row
// that gives the field names (the reader takes a header row as a record and
// rejects it by its ZIP cell).
class RecordSource {
  public:
    virtual ~RecordSource() = default;

    virtual std::size_t fieldCount() const = 0;
    // The field names the file itself gives (a header line, dBase or Access field
    // names, an Excel first row); empty when the file has none.
    virtual std::vector<std::string> fieldNames() const = 0;
    virtual std::size_t recordCount() const = 0;
    // The text of one field, bytes as the file holds them ("" past the record's
    // last field). Throws UserError for a record that is not there.
    virtual std::string field(std::size_t record, std::size_t field) const = 0;
    // True when the file holds a record at this position. A database table may
    // hold more or fewer records than its definition reports.
    virtual bool hasRecord(std::size_t record) const { return record < recordCount(); }
    // A record marked deleted (dBase); others never are.
    virtual bool deleted(std::size_t /*record*/) const { return false; }
    // A record of a text list whose line holds more or fewer fields than the
    // list: its values are not under the fields they seem to be, so it is
    // read as no address and nothing is written into it.
    virtual bool fieldCountDiffers(std::size_t /*record*/) const { return false; }

    // The first `count` fields of a record into `fields` (resized to `count`,
    // "" past the record's last field). The reader calls it once per record, so
    // a source that must cut the whole record to get one field overrides it.
    virtual void readFields(std::size_t record, std::size_t count,
                            std::vector<std::string>& fields) const {
        fields.resize(count);
        for (std::size_t f = 0; f < count; ++f) fields[f] = field(record, f);
    }
    // The number a cell holds when the file stores numbers as numbers (a
    // workbook cell); text sources have none.
    virtual std::optional<double> numberValue(std::size_t /*record*/, std::size_t /*field*/) const {
        return std::nullopt;
    }
    // Whether the field stores whole numbers as numbers (an Access Long
    // Integer): digits written into it read back without their leading zeros.
    virtual bool holdsWholeNumbers(std::size_t /*field*/) const { return false; }
};

// The first `count` records that hold the list's fields, in file order: the
// samples a guess of the fields' roles looks at. A record whose line holds a
// field more or fewer has its values under other fields than the list's.
std::vector<std::size_t> sampleRecords(const RecordSource& source, std::size_t count);

// A source whose fields can be changed and saved: the write-back changes a copy
// and replaces the original only after a successful save.
class WritableRecordSource : public RecordSource {
  public:
    static constexpr std::size_t unlimited = static_cast<std::size_t>(-1);

    // Throws UserError, changing nothing, for a record that is not there or a
    // value wider than the field holds.
    virtual void setField(std::size_t record, std::size_t field, const std::string& value) = 0;
    // The most characters a field holds: a value is never cut to fit, so a
    // caller with values too wide finds out before it changes anything.
    virtual std::size_t fieldCapacity(std::size_t /*field*/) const { return unlimited; }
    // The name of the field's type where no text or number can be written into
    // it at all (an Access Memo or Date/Time column), "" where one can.
    virtual std::string unwritableType(std::size_t /*field*/) const { return {}; }
    // Saves every change: the new file is written beside the original, read back
    // (every written value, the row order), and only then put in its place.
    // Throws UserError and leaves the original byte for byte as it was.
    virtual void save() = 0;
    // What guards the moment the new file takes the original's place (the
    // check that the list on disk is still the one read, see
    // platform::text::putInPlace); what it throws leaves the original as it
    // was and reaches the caller as it is.
    void setBeforeReplace(platform::text::ReplaceGuard beforeReplace) {
        beforeReplace_ = std::move(beforeReplace);
    }

  protected:
    platform::text::ReplaceGuard beforeReplace_;
};

}  // namespace platform::tables
