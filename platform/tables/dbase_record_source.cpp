/*
 * Holds a whole dBase table as one byte string, checks its layout, and reads and changes field
 * bytes in place. The constructors take the record count, header length and record length from the
 * header and derive the field count. checkLayout then walks the descriptors to fill the per-field
 * widths, offsets and type flags, and refuses any file whose records would be cut at the wrong
 * bytes. Every record access goes through recordBytes, which requires a successful checkLayout.
 * setField edits bytes_ directly, and save writes the whole buffer back to the path it was read
 * from.
 */
#include "platform/tables/dbase_record_source.h"

#include <algorithm>
#include <optional>

#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"

namespace platform::tables {

namespace {

// Reads `size` bytes at `at` as a little-endian number, the last byte most significant: bytes 01
// 02 give 0x0201 = 513. There is no bounds check, and callers stay within the 32 header bytes the
// constructor has confirmed.
std::uint32_t little(std::string_view b, std::size_t at, std::size_t size) {
    std::uint32_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace

DbaseRecordSource::DbaseRecordSource(const std::filesystem::path& path)
    : DbaseRecordSource(platform::text::readFileBytes(path), path.filename().string()) {
    // Set after delegating, because the byte constructor leaves path_ empty, and save relies on
    // that empty path to refuse a source read from memory.
    path_ = path;
}

DbaseRecordSource::DbaseRecordSource(std::string bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {
    if (bytes_.size() < 32) {
        throw UserError(name_ + " is too short to be a dBase file: it has " +
                            std::to_string(bytes_.size()) + " bytes, less than its header needs.",
                        Beep::Exclamation);
    }
    records_ = little(bytes_, 4, 4);
    headerLength_ = little(bytes_, 8, 2);
    recordLength_ = little(bytes_, 10, 2);
    // The header is 32 bytes, each descriptor 32 more, and the end mark one byte: a header length
    // of 97 gives (96 / 32) - 1 = 2 fields. Below 65 the subtraction would leave no whole
    // descriptor, so 0 is stored and checkLayout refuses it.
    fieldCount_ = headerLength_ >= 65 ? (headerLength_ - 1) / 32 - 1 : 0;
}

namespace {

// Only these two bytes may open a record; checkLayout takes anything else as a record cut at the
// wrong byte.
bool isDeletionFlag(char c) {
    return c == ' ' || c == '*';
}

// Returns "1 record" for n = 1 and "3 records" for n = 3.
std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Where the field descriptors really end, when the header length places their
// end mark wrongly: the first end mark at a descriptor boundary, or nothing.
std::optional<std::size_t> DbaseRecordSource::descriptorEnd() const {
    // Tests only descriptor boundaries, from byte 32 through one past maxFields descriptors, and
    // stops at the file's end.
    for (std::size_t at = 32; at < bytes_.size() && at <= 32 + 32 * maxFields; at += 32)
        if (bytes_[at] == '\r') return at;
    return std::nullopt;
}

void DbaseRecordSource::checkLayout() {
    auto refuse = [&](const std::string& why) {
        throw UserError(name_ + " cannot be read as a dBase file: " + why, Beep::Exclamation);
    };
    const std::string damaged = " The file may be damaged; nothing was read.";
    // What the descriptors say the header length is, where the header says
    // another: the header length is off and every record would be cut wrongly.
    auto headerLengthFault = [&](std::size_t end) {
        // An end mark at byte 96 gives (96 - 32) / 32 = 2 descriptors before it.
        const std::size_t fields = (end - 32) / 32;
        return "its header says its records begin at byte " + std::to_string(headerLength_) +
               ", but the end mark of its " +
               counted(fields, "field description", "field descriptions") + " is at byte " +
               std::to_string(end) + ", so its records begin at byte " + std::to_string(end + 1) +
               "." + damaged;
    };
    if (fieldCount_ == 0) {
        refuse("its header length of " + std::to_string(headerLength_) + " bytes leaves no field.");
    }
    if (fieldCount_ > maxFields) {
        refuse("it has " + std::to_string(fieldCount_) + " fields, more than the " +
               std::to_string(maxFields) + " that can be read.");
    }
    std::size_t terminator = 32 + 32 * fieldCount_;
    // The end mark must lie inside the file and inside the header length. Testing the size first
    // keeps the index in bounds.
    if (terminator >= bytes_.size() || terminator >= headerLength_ || bytes_[terminator] != '\r') {
        // refuse throws, so the generic message below is reached only when no end mark is found or
        // the one found agrees with the header length.
        if (auto end = descriptorEnd(); end && *end + 1 != headerLength_)
            refuse(headerLengthFault(*end));
        refuse("its header announces " + std::to_string(fieldCount_) +
               " fields, but the field descriptions do not end at byte " +
               std::to_string(terminator) + ".");
    }
    // Cleared so that a repeated call does not append a second set of fields.
    widths_.clear();
    offsets_.clear();
    wholeNumbers_.clear();
    memos_.clear();
    std::size_t sum = 0;
    for (std::size_t f = 0; f < fieldCount_; ++f) {
        // In each descriptor, byte 11 is the type, byte 16 the width (0 to 255) and byte 17 the
        // decimal count.
        int width = static_cast<unsigned char>(bytes_[32 + 32 * f + 16]);
        const char type = bytes_[32 + 32 * f + 11];
        wholeNumbers_.push_back((type == 'N' || type == 'F') && bytes_[32 + 32 * f + 17] == 0);
        memos_.push_back(type == 'M');
        widths_.push_back(width);
        // Offsets leave out the deletion flag, which readers add back as 1. Widths 10 and 5 give
        // offsets 0 and 10 and need a record length of 16.
        offsets_.push_back(sum);
        sum += static_cast<std::size_t>(width);
    }
    // Because sum + 1 is at least 1, passing this check also rules out a record length of 0 for
    // the division below.
    if (sum + 1 != recordLength_) {
        refuse("its records are " + std::to_string(recordLength_) +
               " bytes long, but its fields add up to " + std::to_string(sum + 1) +
               " bytes with the deletion flag.");
    }
    std::size_t whole = bytes_.size() >= headerLength_ ? bytes_.size() - headerLength_ : 0;
    // Counts only complete records; a partial record at the end is not counted.
    std::size_t present = whole / recordLength_;
    // Once this passes, every counted record lies wholly inside bytes_, so flagAt and recordBytes
    // stay in bounds.
    if (present < records_) {
        refuse("it ends before its last record. Its header announces " + std::to_string(records_) +
               " records, but the file holds only " + std::to_string(present) + "." + damaged);
    }
    // Every record begins with its deletion flag, a blank or "*": a header
    // length or record length that is off puts other bytes there.
    auto flagAt = [&](std::size_t record) {
        return bytes_[headerLength_ + record * recordLength_];
    };
    for (std::size_t r = 0; r < records_; ++r) {
        if (isDeletionFlag(flagAt(r))) continue;
        // As above, a misplaced descriptor end mark is reported in preference to the bad flag it
        // causes.
        if (auto end = descriptorEnd(); end && *end + 1 != headerLength_)
            refuse(headerLengthFault(*end));
        refuse("its header says its records begin at byte " + std::to_string(headerLength_) +
               " and are " + std::to_string(recordLength_) + " bytes long, but record " +
               std::to_string(r + 1) +
               " there begins with neither a blank nor \"*\", as every "
               "record does." +
               damaged);
    }
    // Whole records after the counted ones, each with its flag, are records the
    // header does not count.
    std::size_t uncounted = 0;
    // Bounded by the records present, so the flag read never passes the file's end.
    while (records_ + uncounted < present && isDeletionFlag(flagAt(records_ + uncounted)))
        ++uncounted;
    if (uncounted > 0) {
        refuse("its header announces " + counted(records_, "record", "records") +
               ", but the file holds " + std::to_string(records_ + uncounted) + " records." +
               damaged);
    }
    // After the counted records a writer leaves only end marks and NUL
    // padding. Anything else is what a byte slipped into a record pushes out
    // at the end: every record after it would be read shifted.
    const std::size_t end = headerLength_ + records_ * recordLength_;
    // end is at most the size, since present >= records_, so the tail may be empty, and an empty
    // tail passes.
    const std::string_view tail = std::string_view(bytes_).substr(end);
    // Built with an explicit length of 2 so that the NUL is part of the set; the literal alone
    // would stop before it.
    if (tail.find_first_not_of(std::string_view("\x1A\0", 2)) != std::string_view::npos) {
        refuse("its header counts " + counted(records_, "record", "records") + " of " +
               counted(recordLength_, "byte", "bytes") + ", but " +
               counted(tail.size(), "byte is", "bytes are") + " left after them." + damaged);
    }
    // Set only after every check has passed; any refusal leaves the source unusable.
    checked_ = true;
}

std::vector<std::string> DbaseRecordSource::descriptorNames() const {
    std::vector<std::string> names;
    // Stops at the first descriptor whose name bytes pass the file's end, so this works before
    // checkLayout.
    for (std::size_t f = 0; f < fieldCount_ && 32 + 32 * f + 10 <= bytes_.size(); ++f)
        names.push_back(bytes_.substr(32 + 32 * f, 10));
    return names;
}

std::string DbaseRecordSource::descriptorName11(std::size_t field) const {
    // Returns "" for a field past the count or a descriptor cut off by the file's end.
    if (field >= fieldCount_ || 32 + 32 * field + 11 > bytes_.size()) return "";
    return bytes_.substr(32 + 32 * field, 11);
}

std::vector<std::string> DbaseRecordSource::fieldNames() const {
    std::vector<std::string> names = descriptorNames();
    for (auto& n : names) {
        while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    }
    return names;
}

std::string_view DbaseRecordSource::recordBytes(std::size_t record) const {
    // A logic_error, not a UserError, since an unchecked layout is a fault of the calling code
    // rather than of the file.
    if (!checked_) throw std::logic_error("dBase layout used before it was checked");
    if (record >= records_) {
        throw UserError(name_ + " has no record " + std::to_string(record + 1) + ".");
    }
    return std::string_view(bytes_).substr(headerLength_ + record * recordLength_, recordLength_);
}

bool DbaseRecordSource::deleted(std::size_t record) const {
    // Any byte but a blank counts as deleted; after checkLayout that can only be "*".
    return recordBytes(record)[0] != ' ';
}

bool DbaseRecordSource::holdsWholeNumbers(std::size_t field) const {
    return field < wholeNumbers_.size() && wholeNumbers_[field];
}

std::string DbaseRecordSource::field(std::size_t record, std::size_t field) const {
    std::string_view r = recordBytes(record);
    // The record is checked first, so a missing record throws even when the field is past the
    // count.
    if (field >= fieldCount_) return std::string();
    return std::string(r.substr(1 + offsets_[field], static_cast<std::size_t>(widths_[field])));
}

void DbaseRecordSource::readFields(std::size_t record, std::size_t count,
                                   std::vector<std::string>& fields) const {
    std::string_view r = recordBytes(record);
    // Reuses the caller's strings through assign and clear, so their storage carries over from
    // record to record.
    fields.resize(count);
    for (std::size_t f = 0; f < count; ++f) {
        if (f < fieldCount_)
            fields[f].assign(r.substr(1 + offsets_[f], static_cast<std::size_t>(widths_[f])));
        else
            fields[f].clear();
    }
}

std::size_t DbaseRecordSource::fieldCapacity(std::size_t field) const {
    return field < widths_.size() ? static_cast<std::size_t>(widths_[field]) : 0;
}

void DbaseRecordSource::setField(std::size_t record, std::size_t field, const std::string& value) {
    // Called only for its checks: it throws when the layout is unchecked or the record is missing.
    recordBytes(record);  // throws for a record that is not there
    if (field >= fieldCount_) {
        throw UserError(name_ + " has no field " + std::to_string(field + 1) + ".",
                        Beep::Exclamation);
    }
    const auto width = static_cast<std::size_t>(widths_[field]);
    // Refused before any byte changes, so a value is never cut to fit.
    if (value.size() > width) {
        throw UserError("The field " + fieldNames().at(field) + " of " + name_ + " holds " +
                            std::to_string(width) + " characters; " + std::to_string(value.size()) +
                            " are needed.",
                        Beep::Exclamation);
    }
    // Header 97, record length 16, record 2 and field offset 10 give 97 + 32 + 1 + 10 = 140.
    std::size_t at = headerLength_ + record * recordLength_ + 1 + offsets_[field];
    bytes_.replace(at, value.size(), value);
    // Replacing as many bytes as the value holds keeps the buffer's size; "AB" in a width of 5 is
    // stored as "AB" and three blanks.
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at + value.size()),
                width - value.size(), ' ');
}

void DbaseRecordSource::save() {
    // An empty path marks a source built from bytes in memory.
    if (path_.empty()) throw std::logic_error("a dBase list read from memory has no file to save");
    // Every byte is read back, so each written field and each one not written.
    platform::text::writeFileAtomicallyReadBack(path_, bytes_, beforeReplace_);
}

}  // namespace platform::tables
