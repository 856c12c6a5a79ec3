#include "platform/tables/xls_structure.h"

#include "platform/tables/xls_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::tables {

namespace {

// What is wrong with the file, thrown from deep in the walk.
struct Broken {
    std::string why;
};

std::uint32_t u16(std::string_view bytes, std::size_t at) {
    if (at > bytes.size() || bytes.size() - at < 2) throw Broken{"a table in it is cut short"};
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint32_t kLastSectorNumber = 0xFFFFFFFA;

// The streams of a compound file, read through its sector tables with every
// number checked against the file.
class CompoundFile {
  public:
    explicit CompoundFile(std::string_view file) : file_(file) {
        const std::uint32_t shift = u16(file, 0x1E);
        const std::uint32_t miniShift = u16(file, 0x20);
        if (shift != 9 && shift != 12) throw Broken{"its header names an unknown sector size"};
        if (miniShift != 6) throw Broken{"its header names an unknown small-sector size"};
        sectorSize_ = std::size_t{1} << shift;
        miniSectorSize_ = std::size_t{1} << miniShift;
        wideSizes_ = u16(file, 0x1A) == 4;
        readSectorTable();
        directory_ = chain(u32(file, 0x30), std::nullopt);
        if (directory_.size() < 128) throw Broken{"it holds no directory of its streams"};
        miniCutoff_ = u32(file, 0x38);
        const std::string miniTable = chain(u32(file, 0x3C), std::nullopt);
        for (std::size_t at = 0; at + 4 <= miniTable.size(); at += 4)
            miniSectorTable_.push_back(u32(miniTable, at));
        miniStream_ = chain(u32(directory_, 116), entrySize(0));
    }

    // The stream of the root storage named `name` (letter case ignored), if
    // there is one.
    std::optional<std::string> stream(std::string_view name) const {
        const std::size_t entries = directory_.size() / 128;
        // The root's children are a tree through their sibling links; a
        // visited mark keeps a damaged tree from going round.
        std::vector<bool> visited(entries, false);
        std::vector<std::uint32_t> pending{u32(directory_, 76)};
        while (!pending.empty()) {
            const std::uint32_t entry = pending.back();
            pending.pop_back();
            if (entry == kNoEntry) continue;
            if (entry >= entries || visited[entry])
                throw Broken{"the directory of its streams is broken"};
            visited[entry] = true;
            const std::size_t at = entry * std::size_t{128};
            pending.push_back(u32(directory_, at + 68));
            pending.push_back(u32(directory_, at + 72));
            if (directory_[at + 66] != 2 || !named(at, name)) continue;
            const std::uint64_t size = entrySize(entry);
            return size < miniCutoff_ ? miniChain(u32(directory_, at + 116), size)
                                      : chain(u32(directory_, at + 116), size);
        }
        return std::nullopt;
    }

  private:
    void readSectorTable() {
        const std::uint32_t tableSectors = u32(file_, 0x2C);
        std::vector<std::uint32_t> where;
        for (std::size_t i = 0; i < 109 && where.size() < tableSectors; ++i)
            where.push_back(u32(file_, 0x4C + 4 * i));
        std::uint32_t next = u32(file_, 0x44);
        for (std::uint32_t k = 0; k < u32(file_, 0x48) && where.size() < tableSectors; ++k) {
            const std::string_view more = sector(next);
            for (std::size_t at = 0; at + 8 <= more.size() && where.size() < tableSectors; at += 4)
                where.push_back(u32(more, at));
            next = u32(more, more.size() - 4);
        }
        if (where.size() < tableSectors) throw Broken{"the table of its sectors is cut short"};
        for (std::uint32_t s : where) {
            const std::string_view part = sector(s);
            for (std::size_t at = 0; at + 4 <= part.size(); at += 4)
                sectorTable_.push_back(u32(part, at));
        }
    }

    std::string_view sector(std::uint32_t number) const {
        const std::uint64_t at = (std::uint64_t{number} + 1) * sectorSize_;
        if (number > kLastSectorNumber || at >= file_.size())
            throw Broken{"a chain of its sectors points past its end (it may be cut short)"};
        return file_.substr(at, sectorSize_);
    }

    // The sectors of a chain, `size` bytes of them (all when not given).
    std::string chain(std::uint32_t start, std::optional<std::uint64_t> size) const {
        std::string bytes;
        std::size_t steps = 0;
        for (std::uint32_t s = start; s != kEndOfChain && (!size || bytes.size() < *size);) {
            if (s >= sectorTable_.size())
                throw Broken{"a chain of its sectors leads outside the file"};
            if (++steps > sectorTable_.size())
                throw Broken{"a chain of its sectors goes round in a circle"};
            bytes.append(sector(s));
            s = sectorTable_[s];
        }
        if (size && bytes.size() < *size)
            throw Broken{"a stream is shorter than its directory says (it may be cut short)"};
        if (size) bytes.resize(static_cast<std::size_t>(*size));
        return bytes;
    }

    std::string miniChain(std::uint32_t start, std::uint64_t size) const {
        std::string bytes;
        std::size_t steps = 0;
        for (std::uint32_t s = start; bytes.size() < size;) {
            if (s >= miniSectorTable_.size() || s * miniSectorSize_ >= miniStream_.size())
                throw Broken{"a chain of its small sectors leads outside the file"};
            if (++steps > miniSectorTable_.size())
                throw Broken{"a chain of its small sectors goes round in a circle"};
            bytes.append(
                std::string_view(miniStream_).substr(s * miniSectorSize_, miniSectorSize_));
            s = miniSectorTable_[s];
        }
        bytes.resize(static_cast<std::size_t>(size));
        return bytes;
    }

    std::uint64_t entrySize(std::uint32_t entry) const {
        const std::size_t at = entry * std::size_t{128} + 120;
        const std::uint64_t low = u32(directory_, at);
        return wideSizes_ ? low | std::uint64_t{u32(directory_, at + 4)} << 32 : low;
    }

    bool named(std::size_t at, std::string_view name) const {
        const std::uint32_t length = u16(directory_, at + 64);
        if (length != 2 * (name.size() + 1)) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint32_t c = u16(directory_, at + 2 * i);
            if (c >= 0x80 || std::tolower(static_cast<int>(c)) !=
                                 std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    }

    std::string_view file_;
    std::size_t sectorSize_ = 512;
    std::size_t miniSectorSize_ = 64;
    std::uint64_t miniCutoff_ = 4096;
    bool wideSizes_ = false;
    std::vector<std::uint32_t> sectorTable_;
    std::vector<std::uint32_t> miniSectorTable_;
    std::string directory_;
    std::string miniStream_;
};

constexpr std::uint32_t kBof = 0x0809;
constexpr std::uint32_t kEof = 0x000A;
constexpr std::uint32_t kBoundSheet = 0x0085;
constexpr std::uint32_t kFilePass = 0x002F;
constexpr std::uint32_t kSharedTexts = 0x00FC;
constexpr std::uint32_t kSharedTextCell = 0x00FD;
// The longest record the format allows (Excel 97 and later; older ones allow
// less, so no sound file of theirs is refused).
constexpr std::uint32_t kMaxRecordLength = 8224;
// Sheets hold charts, which are sheets of their own; no deeper.
constexpr int kMaxNesting = 8;

bool zerosFrom(std::string_view bytes, std::size_t at) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                       [](char c) { return c == '\0'; });
}

// A sheet's name as its entry in the list of sheets holds it (Excel 97 and
// later: a length, a flag for two-byte characters, the characters), in the
// program's bytes; "" when the entry is too short to hold one.
std::string listedName(std::string_view record) {
    if (record.size() < 8) return "";
    const std::size_t length = static_cast<unsigned char>(record[6]);
    const bool wide = (record[7] & 1) != 0;
    std::string name;
    for (std::size_t i = 0; i < length && 8 + (i + 1) * (wide ? 2 : 1) <= record.size(); ++i) {
        const std::uint32_t c =
            wide ? u16(record, 8 + 2 * i) : static_cast<unsigned char>(record[8 + i]);
        name += c < 0x100 ? static_cast<char>(c) : '?';
    }
    return name;
}

// The records of a workbook stream, walked once.
class RecordWalk {
  public:
    explicit RecordWalk(std::string_view stream) {
        std::size_t at = 0;
        while (at < stream.size()) {
            if (depth_ == 0 && zerosFrom(stream, at)) break;  // the stream's padding
            if (stream.size() - at < 4) throw Broken{"its workbook ends inside a record"};
            const std::uint32_t type = u16(stream, at);
            const std::uint32_t length = u16(stream, at + 2);
            if (length > kMaxRecordLength)
                throw Broken{"a record in its workbook is longer than the format allows"};
            if (length > stream.size() - at - 4)
                throw Broken{"a record runs past the end of its workbook (it may be cut short)"};
            if (depth_ == 0 && type != kBof) {
                // Bytes after the last sheet are no part of the workbook; bytes
                // before a sheet the list names mean the records are out of
                // step.
                if (!begins_.empty() && std::all_of(sheets_.begin(), sheets_.end(),
                                                    [&](const Sheet& s) { return s.begin < at; }))
                    break;
                throw Broken{"a record in its workbook stands outside every sheet"};
            }
            record(type, at, stream.substr(at + 4, length));
            at += 4 + length;
        }
        if (depth_ != 0) throw Broken{"its workbook ends inside a sheet (it may be cut short)"};
        for (const Sheet& sheet : sheets_) {
            if (!std::binary_search(begins_.begin(), begins_.end(), sheet.begin))
                throw Broken{"the sheet \"" + sheet.name +
                             "\" does not begin where its workbook's list of sheets says"};
        }
    }

    bool encrypted() const { return encrypted_; }
    std::size_t worksheets() const {
        return static_cast<std::size_t>(std::count_if(sheets_.begin(), sheets_.end(),
                                                      [](const Sheet& s) { return s.worksheet; }));
    }

  private:
    struct Sheet {
        std::uint32_t begin;
        std::string name;
        bool worksheet;  // not a chart, macro or module sheet
    };

    void record(std::uint32_t type, std::size_t at, std::string_view data) {
        if (type == kBof) {
            if (depth_ == 0) begins_.push_back(at);
            if (++depth_ > kMaxNesting) throw Broken{"the sheets of its workbook nest too deep"};
        } else if (type == kEof) {
            --depth_;
        } else if (depth_ == 1 && begins_.size() == 1) {
            if (type == kBoundSheet && data.size() >= 4)
                sheets_.push_back(
                    {u32(data, 0), listedName(data), data.size() > 5 && data[5] == 0});
            if (type == kFilePass) encrypted_ = true;
            if (type == kSharedTexts && data.size() >= 8) sharedTexts_ = u32(data, 4);
        } else if (type == kSharedTextCell && depth_ == 1 && !encrypted_ && data.size() >= 10) {
            // The cell's text is a number into the table of shared texts.
            const std::uint32_t index = u32(data, 6);
            if (index >= sharedTexts_) {
                throw Broken{"the cell " + cellReference(u16(data, 2), u16(data, 0)) +
                             " of the sheet \"" + sheetAt(begins_.back()) +
                             "\" points at the shared text " +
                             std::to_string(static_cast<std::int32_t>(index)) +
                             ", which the workbook does not hold"};
            }
        }
    }

    std::string sheetAt(std::size_t begin) const {
        for (const Sheet& sheet : sheets_)
            if (sheet.begin == begin) return sheet.name;
        return "?";
    }

    int depth_ = 0;
    std::vector<std::size_t> begins_;  // where each sheet (the global one first) begins
    std::vector<Sheet> sheets_;        // the list of sheets: where each begins, its name
    std::uint32_t sharedTexts_ = 0;
    bool encrypted_ = false;
};

}  // namespace

bool compoundFileHolds(std::string_view file, std::string_view stream) {
    if (!file.starts_with(kCompoundFileSignature) || file.size() < 512) return false;
    try {
        return CompoundFile(file).stream(stream).has_value();
    } catch (const Broken&) {
        return false;
    }
}

XlsStructure xlsStructure(std::string_view file) {
    XlsStructure found;
    if (!file.starts_with(kCompoundFileSignature) || file.size() < 512) return found;
    try {
        const CompoundFile compound(file);
        std::optional<std::string> stream = compound.stream("Workbook");
        if (!stream) stream = compound.stream("Book");
        if (stream) {
            const RecordWalk walk(*stream);
            found.encrypted = walk.encrypted();
            found.worksheets = walk.worksheets();
        }
    } catch (const Broken& broken) {
        found.fault = broken.why;
    }
    return found;
}

}  // namespace platform::tables
