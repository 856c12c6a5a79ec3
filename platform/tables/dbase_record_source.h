#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"

namespace platform::tables {

// A dBase list, read by direct byte access from its header. The number of
// fields comes from the header length, (header length - 1) div 32 - 1; the
// descriptor terminator, the record length, the records' deletion flags and the
// file size only confirm the layout (checkLayout), so a file that contradicts
// them is refused before any record is read, and nothing is ever read past the
// end of the file.
class DbaseRecordSource : public WritableRecordSource {
  public:
    static constexpr std::size_t maxFields = 200;

    // Reads the whole file once. Throws UserError naming the file when it cannot
    // be read or is shorter than the 32 bytes of a dBase header.
    explicit DbaseRecordSource(const std::filesystem::path& path);
    // The same over bytes already in memory; `name` names the file in messages.
    DbaseRecordSource(std::string bytes, std::string name);

    // Header values, as the first 32 bytes give them.
    std::uint32_t announcedRecords() const { return records_; }
    std::size_t headerLength() const { return headerLength_; }
    std::size_t recordLength() const { return recordLength_; }

    // Confirms that the field descriptors, the record length and the records
    // agree with the header; throws UserError naming the file, what the header
    // says and what the file holds: too many fields, descriptors that do not
    // end where the header length says, fields that do not add up to the
    // record length, a record that does not begin with its deletion flag (a
    // blank or "*") where the header puts it, a file that ends before its last
    // record, whole records after the ones the header counts, or any byte
    // after them but end-of-file marks (1A) and NULs. Every other member but
    // the header values needs it done.
    void checkLayout();

    std::size_t fieldCount() const override { return fieldCount_; }
    // Bytes 0-9 of each descriptor without trailing blanks and NULs.
    std::vector<std::string> fieldNames() const override;
    // Bytes 0-9 of each descriptor as they stand.
    std::vector<std::string> descriptorNames() const;
    // The 11 name bytes of a field's descriptor as they stand.
    std::string descriptorName11(std::size_t field) const;
    // Byte 16 of each descriptor.
    const std::vector<int>& fieldWidths() const { return widths_; }
    std::size_t recordCount() const override { return records_; }
    // The field's bytes as stored: padded, not trimmed.
    std::string field(std::size_t record, std::size_t field) const override;
    void readFields(std::size_t record, std::size_t count,
                    std::vector<std::string>& fields) const override;
    // The deletion flag is "*" (checkLayout allows nothing but it and a blank).
    bool deleted(std::size_t record) const override;
    // A numeric field without decimals: another dBase program may store its
    // numbers right-aligned, without the zeros in front.
    bool holdsWholeNumbers(std::size_t field) const override;
    // A memo field (type M): its bytes are only where its text stands in the
    // memo file beside the table, never the text itself.
    bool isMemo(std::size_t field) const { return field < memos_.size() && memos_[field]; }

    // Changes a field's bytes in memory: the value, then blanks to the field's
    // width. The deletion flag and every other field stay as they are.
    void setField(std::size_t record, std::size_t field, const std::string& value) override;
    std::size_t fieldCapacity(std::size_t field) const override;
    // Writes the file it was read from; needs the path constructor.
    void save() override;

  private:
    std::string_view recordBytes(std::size_t record) const;
    std::optional<std::size_t> descriptorEnd() const;

    std::string bytes_;
    std::string name_;
    std::filesystem::path path_;
    std::uint32_t records_ = 0;
    std::size_t headerLength_ = 0;
    std::size_t recordLength_ = 0;
    std::size_t fieldCount_ = 0;
    std::vector<int> widths_;
    std::vector<std::size_t> offsets_;  // of each field inside a record, after the flag
    std::vector<bool> wholeNumbers_;
    std::vector<bool> memos_;
    bool checked_ = false;
};

}  // namespace platform::tables
