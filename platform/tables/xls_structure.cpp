#include "platform/tables/xls_structure.h"

#include "platform/tables/cell_dates.h"
#include "platform/tables/xls_sheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>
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
        // The header takes the place of the first sector; a last sector cut
        // short still counts, its chains are refused where they run past it.
        sectorsInFile_ = (file.size() + sectorSize_ - 1) / sectorSize_ - 1;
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
    // The sector table's own sectors are listed in the header and then in a
    // chain of extra sectors; both counts are the file's word, so each is held
    // to the sectors the file has before anything is read or kept for it.
    void readSectorTable() {
        const std::uint32_t tableSectors = u32(file_, 0x2C);
        const std::uint32_t extraSectors = u32(file_, 0x48);
        if (tableSectors > sectorsInFile_ || extraSectors > sectorsInFile_)
            throw Broken{
                "its header counts more sectors in the table of its sectors than the "
                "file holds"};
        std::vector<std::uint32_t> where;
        for (std::size_t i = 0; i < 109 && where.size() < tableSectors; ++i)
            where.push_back(u32(file_, 0x4C + 4 * i));
        std::vector<bool> visited(sectorsInFile_, false);
        std::uint32_t next = u32(file_, 0x44);
        for (std::uint32_t k = 0; k < extraSectors && where.size() < tableSectors; ++k) {
            const std::string_view more = sector(next);
            if (visited[next])
                throw Broken{"the list of its sector table's sectors goes round in a circle"};
            visited[next] = true;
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
        // Made once at its size: a stream as long as the file doubles no
        // string on the way. The size is the directory's word, held to the
        // file's.
        if (size)
            bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*size, file_.size())));
        std::size_t steps = 0;
        for (std::uint32_t s = start; s != kEndOfChain && (!size || bytes.size() < *size);) {
            if (s >= sectorTable_.size())
                throw Broken{"a chain of its sectors leads outside the file"};
            // A chain that passes more sectors than the file has went round.
            if (++steps > sectorsInFile_)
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
            if (++steps > (miniStream_.size() + miniSectorSize_ - 1) / miniSectorSize_)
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
    std::size_t sectorsInFile_ = 0;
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
constexpr std::uint32_t kFormula = 0x0006;
constexpr std::uint32_t kNumbers = 0x00BD;
constexpr std::uint32_t kBlanks = 0x00BE;
constexpr std::uint32_t kBlank = 0x0201;
constexpr std::uint32_t kNumber = 0x0203;
constexpr std::uint32_t kLabel = 0x0204;
constexpr std::uint32_t kBoolErr = 0x0205;
constexpr std::uint32_t kRow = 0x0208;
constexpr std::uint32_t kRk = 0x027E;
constexpr std::uint32_t kContinue = 0x003C;
constexpr std::uint32_t kFormulaText = 0x0207;
// Records that may stand between a formula and the text it gives.
constexpr std::uint32_t kSharedFormula = 0x04BC;
constexpr std::uint32_t kArrayFormula = 0x0221;
constexpr std::uint32_t kDataTable = 0x0236;
constexpr std::uint32_t kRichLabel = 0x00D6;
constexpr std::uint32_t kRowIndex = 0x020B;
constexpr std::uint32_t kCellStyle = 0x00E0;
constexpr std::uint32_t kNumberFormat = 0x041E;
constexpr std::uint32_t kDateSystem = 0x0022;
constexpr std::uint32_t kDimensions = 0x0200;
constexpr std::uint32_t kCellIndex = 0x00D7;
// The columns of a sheet, in every version that writes these records.
constexpr std::uint32_t kColumns = 256;
// The longest record the format allows (Excel 97 and later; older ones allow
// less, so no sound file of theirs is refused).
constexpr std::uint32_t kMaxRecordLength = 8224;
// Sheets hold charts, which are sheets of their own; no deeper.
constexpr int kMaxNesting = 8;
// The versions a sheet's first record names: Excel 97 and later, Excel 5 and 95.
constexpr std::uint32_t kBiff8 = 0x0600;
constexpr std::uint32_t kBiff5 = 0x0500;
// The kinds of sheet whose records are rows of cells.
constexpr std::uint32_t kWorksheet = 0x0010;
constexpr std::uint32_t kMacroSheet = 0x0040;
// Every shared text takes at least its length and its flags.
constexpr std::size_t kSmallestSharedText = 3;

// The cell records whose length their type fixes (Excel 5 and later alike),
// and what the cell holds, for the message.
struct FixedCell {
    std::uint32_t type;
    const char* holds;
    std::size_t length;
};
constexpr FixedCell kFixedCells[] = {
    {kNumber, "a number", 14},
    {kRk, "a number", 10},
    {kSharedTextCell, "a shared text", 10},
    {kBoolErr, "a TRUE, FALSE or error value", 8},
    {kBlank, "an empty cell", 6},
};

// The records that hold a sheet's cells or belong among them.
bool amongCells(std::uint32_t type) {
    switch (type) {
        case kNumber:
        case kRk:
        case kSharedTextCell:
        case kLabel:
        case kRichLabel:
        case kBoolErr:
        case kFormula:
        case kFormulaText:
        case kNumbers:
        case kBlank:
        case kBlanks:
        case kRow:
        case kCellIndex:
            return true;
        default:
            return false;
    }
}

// How many values a cell record of `length` bytes holds.
std::size_t valuesIn(std::uint32_t type, std::size_t length) {
    switch (type) {
        case kNumber:
        case kRk:
        case kSharedTextCell:
        case kLabel:
        case kRichLabel:
        case kBoolErr:
        case kFormula:
            return 1;
        case kNumbers:
            return length >= 6 ? (length - 6) / 6 : 0;
        default:
            return 0;
    }
}

// What the records hold, counted before they are walked, so that the tables
// of cells and texts are made once at their size. Only counts for that: the
// walk checks the records.
struct RecordCounts {
    std::unordered_map<std::size_t, std::size_t> valuesBySheet;  // by where each sheet begins
    std::size_t texts = 0;      // the records that may hold the text of a cell
    std::size_t textBytes = 0;  // their bytes and those that go on after them
};

RecordCounts countRecords(std::string_view stream) {
    RecordCounts counts;
    std::size_t* values = nullptr;
    int depth = 0;
    for (std::size_t at = 0; stream.size() - at >= 4;) {
        const std::uint32_t type = u16(stream, at);
        const std::size_t length = u16(stream, at + 2);
        if (length > stream.size() - at - 4) break;
        if (type == kBof && depth++ == 0) values = &counts.valuesBySheet[at];
        if (type == kEof && depth > 0 && --depth == 0) values = nullptr;
        if (depth == 1 && values) *values += valuesIn(type, length);
        if (type == kLabel || type == kRichLabel || type == kFormulaText) ++counts.texts;
        if (type == kLabel || type == kRichLabel || type == kFormulaText || type == kSharedTexts ||
            type == kContinue)
            counts.textBytes += length;
        at += 4 + length;
    }
    return counts;
}

bool zerosFrom(std::string_view bytes, std::size_t at) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                       [](char c) { return c == '\0'; });
}

// A column's letters as Excel shows them ("AB").
std::string columnName(std::size_t column) {
    const std::string first = cellReference(column, 0);
    return first.substr(0, first.size() - 1);
}

std::string byteCount(std::size_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A sheet's name as its entry in the list of sheets holds it, in UTF-8 as
// every message is; "" when the entry is too short to hold one. Excel 97 and
// later write a length, a flag for two-byte characters and the characters
// (one-byte ones are the first 256 of Unicode); Excel 5 and 95 a length and
// bytes of the workbook's code page, Windows-1252 on every machine that
// wrote lists for the programs.
std::string listedName(std::string_view record, bool biff8) {
    if (record.size() < 7) return "";
    const std::size_t length = static_cast<unsigned char>(record[6]);
    if (!biff8) return windows1252ToUtf8(record.substr(7, length));
    if (record.size() < 8) return "";
    const bool wide = (record[7] & 1) != 0;
    std::string name;
    for (std::size_t i = 0; i < length && 8 + (i + 1) * (wide ? 2 : 1) <= record.size(); ++i) {
        std::uint32_t c = wide ? u16(record, 8 + 2 * i) : static_cast<unsigned char>(record[8 + i]);
        if (wide && c >= 0xD800 && c < 0xDC00 && i + 1 < length &&
            8 + 2 * (i + 2) <= record.size()) {
            const std::uint32_t low = u16(record, 8 + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(name, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return name;
}

// The bytes of a record and of the CONTINUE records after it, read as one
// across their borders. Where the characters of a text go on in the next
// record, that record begins with a fresh flags byte saying whether they are
// one or two bytes each; nothing else is repeated.
class ContinuedRecord {
  public:
    ContinuedRecord(std::vector<std::string_view> parts, std::string what)
        : parts_(std::move(parts)), what_(std::move(what)) {}

    std::uint32_t byte() {
        while (part_ < parts_.size() && at_ == parts_[part_].size()) next();
        if (part_ == parts_.size()) throw Broken{what_ + " runs past the end of its record"};
        return static_cast<unsigned char>(parts_[part_][at_++]);
    }
    std::uint32_t word() {
        const std::uint32_t low = byte();
        return low | byte() << 8;
    }
    std::uint32_t dword() {
        const std::uint32_t low = word();
        return low | word() << 16;
    }
    void skip(std::uint64_t bytes) {
        while (bytes > 0) {
            while (part_ < parts_.size() && at_ == parts_[part_].size()) next();
            if (part_ == parts_.size()) throw Broken{what_ + " runs past the end of its record"};
            const std::size_t step = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes, parts_[part_].size() - at_));
            at_ += step;
            bytes -= step;
        }
    }

    // A text as Excel 97 and later keep it: its count of characters, its
    // flags, the counts of its rich text runs and phonetic guide, the
    // characters, then the runs and the guide, which are passed over. The
    // characters are appended to `out` in Windows-1252; a pair of UTF-16
    // units, a character it lacks, becomes one "?".
    void text(std::string& out, bool oneByteCount = false) {
        const std::uint32_t characters = oneByteCount ? byte() : word();
        std::uint32_t flags = byte();
        const std::uint32_t runs = (flags & 0x08) != 0 ? word() : 0;
        const std::uint32_t guide = (flags & 0x04) != 0 ? dword() : 0;
        bool pairBegun = false;
        for (std::uint32_t i = 0; i < characters; ++i) {
            if (part_ < parts_.size() && at_ == parts_[part_].size() && part_ + 1 < parts_.size()) {
                next();
                flags = byte();
            }
            const std::uint32_t unit = (flags & 0x01) != 0 ? word() : byte();
            const bool pairEnds = pairBegun && unit >= 0xDC00 && unit < 0xE000;
            pairBegun = !pairEnds && unit >= 0xD800 && unit < 0xDC00;
            if (!pairEnds) out += toWindows1252(unit);
        }
        skip(std::uint64_t{4} * runs + guide);
    }
    std::string text() {
        std::string out;
        text(out);
        return out;
    }

  private:
    void next() {
        ++part_;
        at_ = 0;
    }
    std::vector<std::string_view> parts_;
    std::string what_;
    std::size_t part_ = 0;
    std::size_t at_ = 0;
};

// The number an RK value holds: 30 bits of an integer or of the top of a
// double, perhaps to be divided by 100.
double rkNumber(std::uint32_t rk) {
    double value = 0;
    if ((rk & 0x02) != 0) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) != 0 ? value / 100 : value;
}

// The text of an error value as Excel shows it.
std::string errorText(std::uint32_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
        default:
            return "#N/A";
    }
}

// Added to a date cell's XlsCell::date when its workbook counts its days
// from 1904.
constexpr unsigned kDateFrom1904 = 0x80;

// The records of a workbook stream, walked once.
class RecordWalk {
  public:
    explicit RecordWalk(std::string_view stream)
        : streamSize_(stream.size()), counts_(countRecords(stream)) {
        texts_.reserve(counts_.texts, counts_.textBytes);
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
                outsideSheets(stream, at);
                break;
            }
            record(type, at, stream.substr(at + 4, length));
            at += 4 + length;
        }
        if (depth_ != 0) throw Broken{"its workbook ends inside a sheet (it may be cut short)"};
        finishContinued();
        for (const Sheet& sheet : sheets_) {
            if (sheet.begin == begins_.front())
                throw Broken{"the sheet \"" + sheet.name +
                             "\" is listed as beginning at the first record of its workbook, "
                             "where no sheet begins"};
            if (!std::binary_search(begins_.begin(), begins_.end(), sheet.begin))
                throw Broken{"the sheet \"" + sheet.name +
                             "\" does not begin where its workbook's list of sheets says"};
        }
    }

    bool encrypted() const { return encrypted_; }
    bool biff8() const { return biff8_; }
    std::size_t worksheets() const {
        return static_cast<std::size_t>(std::count_if(sheets_.begin(), sheets_.end(),
                                                      [](const Sheet& s) { return s.worksheet; }));
    }
    // The worksheets in the order of the list, with their cells.
    std::vector<XlsSheetCells> takeWorksheets() {
        std::vector<XlsSheetCells> found;
        for (Sheet& sheet : sheets_)
            if (sheet.worksheet) found.push_back({sheet.name, std::move(sheet.cells)});
        return found;
    }
    XlsTexts takeTexts() { return std::move(texts_); }

  private:
    struct Sheet {
        std::uint32_t begin;
        std::string name;
        bool worksheet;  // not a chart, macro or module sheet
        std::vector<XlsCell> cells = {};
    };

    // The rows and columns a worksheet says it uses: its DIMENSIONS record
    // gives them all, each ROW record the columns of its row.
    struct UsedRange {
        bool stated = false;
        bool recorded = false;  // the sheet has its record of them
        std::uint32_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
        struct Row {
            std::uint32_t row, firstColumn, endColumn;
        };
        std::vector<Row> rows;
    };

    void record(std::uint32_t type, std::size_t at, std::string_view data) {
        if (depth_ >= 1) ++recordInSheet_;
        if (type == kContinue && !continued_.empty()) {
            continued_.push_back(data);
            return;
        }
        finishContinued();
        if (type == kBof) {
            if (depth_ == 0) beginSheet(at, data);
            if (++depth_ > kMaxNesting) throw Broken{"the sheets of its workbook nest too deep"};
        } else if (type == kEof) {
            // A cell record given the type of an end would end its sheet
            // early, the rest of its cells read as no part of it.
            if (!data.empty()) misfit(recordNamed(), "the end of a sheet", data.size(), 0);
            if (depth_ == 1) checkFormulaText(type, data);
            if (depth_ == 1) endSheet();
            --depth_;
        } else if (depth_ == 1 && begins_.size() == 1) {
            readGlobalRecord(type, data);
        } else if (depth_ == 1 && cells_ && !encrypted_) {
            checkCellRecord(type, data);
            checkFormulaText(type, data);
            if (type == kSharedTextCell) {
                // The cell's text is a number into the table of shared texts.
                const std::uint32_t index = u32(data, 6);
                if (index >= sharedTexts_) {
                    throw Broken{cellNamed(data) + " points at the shared text " +
                                 std::to_string(static_cast<std::int32_t>(index)) +
                                 ", which the workbook does not hold"};
                }
            }
            noteUsedRange(type, data);
            if (cellsOf_) readCell(type, data);
        }
    }

    // A record of the workbook's own part, before its sheets.
    void readGlobalRecord(std::uint32_t type, std::string_view data) {
        if (type == kBoundSheet) readSheetEntry(data);
        if (type == kFilePass) encrypted_ = true;
        if (!encrypted_) readStyleRecord(type, data);
        // An encrypted workbook's records hold their data encrypted.
        if (type == kSharedTexts && data.size() >= 8 && !encrypted_) {
            sharedTexts_ = u32(data, 4);
            // Readers keep a place for every text the table counts.
            if (sharedTexts_ > streamSize_ / kSmallestSharedText)
                throw Broken{"its table of shared texts counts " + std::to_string(sharedTexts_) +
                             " texts, more than its workbook could hold"};
            continue_(type, data.substr(8));
        }
    }

    // An entry of the workbook's list of sheets: where the sheet begins, its
    // kind and its name. An entry cut short would list its sheet under a
    // name cut short, or under none.
    void readSheetEntry(std::string_view data) {
        // An encrypted workbook keeps only where each sheet begins in the
        // clear.
        if (encrypted_) {
            if (data.size() >= 6) {
                sheetsByBegin_.emplace(u32(data, 0), sheets_.size());
                sheets_.push_back({u32(data, 0), "", data[5] == 0});
            }
            return;
        }
        const std::string entry = "the entry of sheet " + std::to_string(sheets_.size() + 1) +
                                  " in its workbook's list of sheets";
        // Excel 97 and later write a flag for two-byte characters before them.
        const std::size_t head = biff8_ ? 8 : 7;
        if (data.size() < head) misfit(entry, "an entry", data.size(), head, true);
        const std::size_t characters = static_cast<unsigned char>(data[6]);
        if (characters == 0) throw Broken{entry + " gives its sheet no name"};
        const bool wide = biff8_ && (data[7] & 0x01) != 0;
        const std::size_t needed = head + characters * (wide ? 2 : 1);
        if (data.size() < needed)
            misfit(entry, "an entry with a name of " + std::to_string(characters) + " characters",
                   data.size(), needed, true);
        // Two entries of one place would read one sheet's cells under either
        // name, the other sheet's nowhere.
        if (sheetsByBegin_.count(u32(data, 0)) != 0)
            throw Broken{entry + " gives its sheet the place where the sheet \"" +
                         sheets_[sheetsByBegin_.at(u32(data, 0))].name + "\" begins"};
        sheetsByBegin_.emplace(u32(data, 0), sheets_.size());
        sheets_.push_back({u32(data, 0), listedName(data, biff8_), data[5] == 0});
    }

    // Records after the end of a sheet and outside every other: the bytes
    // after the last sheet are no part of the workbook, unless they hold
    // cells, which a sheet ended too early leaves there. Bytes before a
    // sheet the list names mean the records are out of step.
    void outsideSheets(std::string_view stream, std::size_t at) const {
        const bool afterTheLast =
            !begins_.empty() && std::all_of(sheets_.begin(), sheets_.end(),
                                            [&](const Sheet& s) { return s.begin < at; });
        if (endedSheet_ && (amongCells(u16(stream, at)) || (afterTheLast && cellsFrom(stream, at))))
            throw Broken{"the sheet \"" + *endedSheet_ + "\" ends at its record " +
                         std::to_string(endedAtRecord_) + ", before its cells do"};
        if (!afterTheLast) throw Broken{"a record in its workbook stands outside every sheet"};
    }

    // Whether the whole records from `at` on hold cells before another sheet
    // begins; whatever follows the first record that is none ends the look.
    static bool cellsFrom(std::string_view stream, std::size_t at) {
        while (stream.size() - at >= 4 && !zerosFrom(stream, at)) {
            const std::uint32_t type = u16(stream, at);
            const std::size_t length = u16(stream, at + 2);
            if (type == kBof || length > stream.size() - at - 4) return false;
            if (amongCells(type)) return true;
            at += 4 + length;
        }
        return false;
    }

    // A record whose data may go on in CONTINUE records is read once they
    // have all been seen.
    void continue_(std::uint32_t type, std::string_view data) {
        continuedType_ = type;
        continued_ = {data};
    }

    void finishContinued() {
        if (continued_.empty()) return;
        std::vector<std::string_view> parts = std::move(continued_);
        continued_.clear();
        if (continuedType_ == kSharedTexts) {
            // Each character takes at least a byte of the records.
            std::size_t bytes = 0;
            for (std::string_view part : parts) bytes += part.size();
            ContinuedRecord table(std::move(parts), "its table of shared texts");
            sharedTextsFrom_ = static_cast<std::uint32_t>(texts_.size());
            texts_.reserve(sharedTexts_, bytes);
            for (std::uint32_t i = 0; i < sharedTexts_; ++i) {
                table.text(texts_.nextText());
                texts_.close();
            }
        } else if (cellsOf_ && formulaTextCell_ < cellsOf_->size()) {
            ContinuedRecord text(std::move(parts),
                                 "the text of the formula in " + cellNamed(formulaCellRecord_));
            if (cellsVersion8_)
                text.text(texts_.nextText());
            else
                byteText(text, text.word(), texts_.nextText());
            (*cellsOf_)[formulaTextCell_].text = texts_.close();
        }
        formulaTextCell_ = kNoCell;
    }

    // A text of Excel 5 and 95: bytes of the workbook's code page, taken as
    // Windows-1252 (see listedName).
    static void byteText(ContinuedRecord& in, std::uint32_t length, std::string& out) {
        for (std::uint32_t i = 0; i < length; ++i) out += static_cast<char>(in.byte());
    }

    // The number formats and cell styles of the workbook, for the cells
    // whose numbers are dates, and its date system.
    void readStyleRecord(std::uint32_t type, std::string_view data) {
        if (type == kDateSystem && data.size() >= 2) from1904_ = u16(data, 0) == 1;
        if (type == kNumberFormat && data.size() >= 3) {
            ContinuedRecord in({data.substr(2)}, "a number format");
            std::string format;
            if (biff8_)
                in.text(format);
            else
                byteText(in, in.byte(), format);
            formats_[u16(data, 0)] = writtenFormat(format);
        }
        if (type == kCellStyle && data.size() >= 4) styles_.push_back(u16(data, 2));
    }

    // What the number format of that number shows, written out or Excel's own.
    DateShown formatShows(std::uint32_t format) const {
        const auto written = formats_.find(format);
        return written != formats_.end() ? written->second : builtInFormat(format);
    }

    // What a number in a cell of `style` shows as a date: its XlsCell::date,
    // 0 where it shows none.
    std::uint8_t shownDate(std::uint32_t style, double value) const {
        const DateShown shown =
            style < styles_.size() ? formatShows(styles_[style]) : DateShown::None;
        if (shown == DateShown::None || !dateText(value, shown, from1904_)) return 0;
        return static_cast<std::uint8_t>(static_cast<unsigned>(shown) |
                                         (from1904_ ? kDateFrom1904 : 0u));
    }

    // A text that many cells hold alike ("TRUE", an error's code), kept once.
    std::uint32_t fixedText(const std::string& text) {
        const auto [kept, added] = fixedTexts_.try_emplace(text, 0);
        if (added) kept->second = texts_.add(text);
        return kept->second;
    }

    // The value of a cell record, its cells added to the sheet's.
    void readCell(std::uint32_t type, std::string_view data) {
        const auto add = [&](std::uint32_t column, CellKind kind) -> XlsCell& {
            XlsCell& cell = cellsOf_->emplace_back();
            cell.row = static_cast<std::uint16_t>(u16(data, 0));
            cell.column = static_cast<std::uint16_t>(column);
            cell.kind = kind;
            return cell;
        };
        // A number whose style shows a date is the date it shows.
        const auto number = [&](std::uint32_t column, std::uint32_t style, double value) {
            const std::uint8_t date = shownDate(style, value);
            XlsCell& cell = add(column, date != 0 ? CellKind::Date : CellKind::Number);
            cell.numeric = date == 0;
            cell.date = date;
            cell.number = value;
        };
        switch (type) {
            case kNumber: {
                double value = 0;
                std::memcpy(&value, data.data() + 6, sizeof value);
                number(u16(data, 2), u16(data, 4), value);
                break;
            }
            case kRk:
                number(u16(data, 2), u16(data, 4), rkNumber(u32(data, 6)));
                break;
            case kNumbers:
                for (std::size_t at = 4; at + 8 <= data.size(); at += 6)
                    number(u16(data, 2) + static_cast<std::uint32_t>((at - 4) / 6), u16(data, at),
                           rkNumber(u32(data, at + 2)));
                break;
            case kSharedTextCell:
                add(u16(data, 2), CellKind::SharedString).text = sharedTextsFrom_ + u32(data, 6);
                break;
            case kLabel:
            case kRichLabel: {
                if (data.size() < 8) misfit(cellNamed(data), "a text", data.size(), 8, true);
                ContinuedRecord in({data.substr(6)}, "the text of " + cellNamed(data));
                if (cellsVersion8_)
                    in.text(texts_.nextText());
                else
                    byteText(in, in.word(), texts_.nextText());
                add(u16(data, 2), CellKind::Text).text = texts_.close();
                break;
            }
            case kBoolErr: {
                const bool error = data[7] != 0;
                const std::uint32_t value = static_cast<unsigned char>(data[6]);
                add(u16(data, 2), error ? CellKind::Error : CellKind::Boolean).text =
                    fixedText(error        ? errorText(value)
                              : value != 0 ? "TRUE"
                                           : "FALSE");
                break;
            }
            case kFormula:
                readFormula(data);
                break;
            case kFormulaText:
                if (formulaTextCell_ != kNoCell) continue_(type, data);
                break;
            default:
                break;
        }
    }

    // A formula whose result is a text is followed by the record of that
    // text, after any record of the formula's own (its shared, array or
    // table form); that record follows nothing else. Without it the cell
    // reads as empty, and the workbook cannot be written back.
    void checkFormulaText(std::uint32_t type, std::string_view data) {
        if (!textAwaitedBy_.empty()) {
            if (type == kSharedFormula || type == kArrayFormula || type == kDataTable) return;
            if (type != kFormulaText)
                throw Broken{cellNamed(textAwaitedBy_) +
                             " holds a formula whose text no record after it holds"};
            textAwaitedBy_ = {};
            return;
        }
        if (type == kFormulaText)
            throw Broken{recordNamed() +
                         " holds the text of a formula, but no formula stands "
                         "before it"};
        if (type == kFormula && u16(data, 12) == 0xFFFF && data[6] == 0) textAwaitedBy_ = data;
    }

    // A formula's cached result: a number (the date it shows, where its
    // style shows one), or a mark that says a text (in the record that
    // follows), a TRUE or FALSE, an error or an empty text.
    void readFormula(std::string_view data) {
        XlsCell& cell = cellsOf_->emplace_back();
        cell.row = static_cast<std::uint16_t>(u16(data, 0));
        cell.column = static_cast<std::uint16_t>(u16(data, 2));
        cell.kind = CellKind::Formula;
        formulaTextCell_ = kNoCell;
        if (u16(data, 12) != 0xFFFF) {
            std::memcpy(&cell.number, data.data() + 6, sizeof cell.number);
            cell.date = shownDate(u16(data, 4), cell.number);
            cell.numeric = cell.date == 0;
            return;
        }
        const std::uint32_t value = static_cast<unsigned char>(data[8]);
        switch (data[6]) {
            case 1:
                cell.text = fixedText(value != 0 ? "TRUE" : "FALSE");
                break;
            case 2:
                cell.text = fixedText(errorText(value));
                break;
            default:
                // A text, which comes in the record that follows, or an empty one.
                cell.text = fixedText("");
                if (data[6] == 0) {
                    formulaTextCell_ = cellsOf_->size() - 1;
                    formulaCellRecord_ = data;
                }
                break;
        }
    }

    void beginSheet(std::size_t at, std::string_view data) {
        begins_.push_back(at);
        recordInSheet_ = 1;
        used_ = {};
        const std::uint32_t version = data.size() >= 2 ? u16(data, 0) : 0;
        const std::uint32_t kind = data.size() >= 4 ? u16(data, 2) : 0;
        if (begins_.size() == 1) {
            if (data.size() < 4)
                throw Broken{"its workbook begins with a record of " + byteCount(data.size()) +
                             ", where the first record of a workbook takes at least 4"};
            biff8_ = version == kBiff8;
        }
        cellsVersion8_ = version == kBiff8;
        cells_ =
            (version == kBiff8 || version == kBiff5) && (kind == kWorksheet || kind == kMacroSheet);
        cellsOf_ = nullptr;
        formulaTextCell_ = kNoCell;
        textAwaitedBy_ = {};
        const auto listed = sheetsByBegin_.find(at);
        if (listed == sheetsByBegin_.end() || !sheets_[listed->second].worksheet) return;
        // A worksheet of the list whose first record does not say it holds
        // cells would be read as empty: its cells are out of reach.
        Sheet& sheet = sheets_[listed->second];
        if (data.size() < 4)
            throw Broken{"the sheet \"" + sheet.name + "\" begins with a record of " +
                         byteCount(data.size()) +
                         ", where the first record of a sheet takes at least 4"};
        if (!cells_)
            throw Broken{"the sheet \"" + sheet.name +
                         "\" is listed as a worksheet, but its first record does not begin one"};
        if (encrypted_) return;
        cellsOf_ = &sheet.cells;
        const auto values = counts_.valuesBySheet.find(at);
        if (values != counts_.valuesBySheet.end()) cellsOf_->reserve(values->second);
    }

    // The end of a sheet: its cells are held to the rows and columns it
    // says it uses, and are then its own.
    void endSheet() {
        endedSheet_ = nullptr;
        if (begins_.size() == 1) return;
        // Every worksheet of Excel 97 and later says which rows and columns
        // it uses; without that record its cells cannot be told from moved
        // ones, and no cell can be added to it when the list is written.
        // (Workbooks of earlier versions are read, never written.)
        if (cellsOf_ && cellsVersion8_ && !used_.recorded)
            throw Broken{"the sheet \"" + sheetAt(begins_.back()) +
                         "\" lacks the record of the rows and columns it uses"};
        if (cellsOf_) checkUsedRange();
        const auto listed = sheetsByBegin_.find(begins_.back());
        if (listed != sheetsByBegin_.end()) endedSheet_ = &sheets_[listed->second].name;
        endedAtRecord_ = recordInSheet_;
    }

    void noteUsedRange(std::uint32_t type, std::string_view data) {
        if (type == kRow) {
            used_.rows.push_back({u16(data, 0), u16(data, 2), u16(data, 4)});
        } else if (type == kDimensions) {
            used_.recorded = true;
            if (data.size() != 14 && data.size() != 10) return;
            // Excel 97 and later count rows in four bytes, earlier ones in two.
            const bool wide = data.size() == 14;
            used_.firstRow = wide ? u32(data, 0) : u16(data, 0);
            used_.endRow = wide ? u32(data, 4) : u16(data, 2);
            used_.firstColumn = u16(data, wide ? 8 : 4);
            used_.endColumn = u16(data, wide ? 10 : 6);
            // Excel says an empty sheet uses no row; a writer that leaves
            // the range to its readers does the same.
            used_.stated = used_.endRow > used_.firstRow && used_.endColumn > used_.firstColumn;
        }
    }

    // A cell where the sheet says it uses no cell was moved there: its row
    // or column was changed. A writer that gives too small a range still
    // writes each row's columns, so a cell is held only to both.
    void checkUsedRange() {
        if (!used_.stated) return;
        auto& rows = used_.rows;
        bool sorted = false;
        for (const XlsCell& cell : *cellsOf_) {
            if (cell.row >= used_.firstRow && cell.row < used_.endRow &&
                cell.column >= used_.firstColumn && cell.column < used_.endColumn)
                continue;
            if (!sorted) {
                std::sort(rows.begin(), rows.end(),
                          [](const auto& a, const auto& b) { return a.row < b.row; });
                sorted = true;
            }
            auto row = std::lower_bound(rows.begin(), rows.end(), cell.row,
                                        [](const auto& r, std::uint32_t n) { return r.row < n; });
            for (; row != rows.end() && row->row == cell.row; ++row)
                if (cell.column >= row->firstColumn && cell.column < row->endColumn) break;
            if (row != rows.end() && row->row == cell.row) continue;
            throw Broken{"the cell " + cellReference(cell.column, cell.row) + sheetNamed() +
                         " lies outside the rows and columns its sheet says it uses (" +
                         cellReference(used_.firstColumn, used_.firstRow) + " to " +
                         cellReference(used_.endColumn - 1, used_.endRow - 1) + ")"};
        }
    }

    // A record that holds cells has the length its type gives for what it
    // says it holds. A record whose type or length was changed would be read
    // as another kind of cell, with bytes of its neighbours for its value.
    void checkCellRecord(std::uint32_t type, std::string_view data) const {
        const std::size_t length = data.size();
        for (const FixedCell& cell : kFixedCells) {
            if (cell.type == type && length != cell.length)
                misfit(cellNamed(data), cell.holds, length, cell.length);
        }
        if (type == kRow && length != 16) {
            misfit(length >= 2 ? "the row " + std::to_string(u16(data, 0) + 1) + sheetNamed()
                               : recordNamed(),
                   "a row", length, 16);
        }
        if (type == kNumbers || type == kBlanks) checkCellRun(type, data);
        if (type == kRowIndex) {
            // Where the blocks of rows begin: four bytes for each after its head.
            const std::size_t head = cellsVersion8_ ? 16 : 12;
            if (length < head || (length - head) % 4 != 0)
                misfit(recordNamed(), "the index of the sheet's rows", length, head, true);
        }
        if (type == kLabel) {
            const std::size_t head = cellsVersion8_ ? 9 : 8;
            if (length < head) misfit(cellNamed(data), "a text", length, head, true);
            const std::size_t characters = u16(data, 6);
            const bool wide = cellsVersion8_ && (data[8] & 0x01) != 0;
            // Rich text runs or phonetic guides follow the characters.
            const bool more = cellsVersion8_ && (data[8] & 0x0C) != 0;
            const std::size_t needed = head + characters * (wide ? 2 : 1);
            if (more ? length < needed : length != needed)
                misfit(cellNamed(data),
                       "a text of " + std::to_string(characters) +
                           (characters == 1 ? " character" : " characters"),
                       length, needed, more);
        }
        if (type == kFormula) {
            if (length < 22) misfit(cellNamed(data), "a formula", length, 22, true);
            const std::size_t formula = u16(data, 20);
            if (length < 22 + formula)
                misfit(cellNamed(data), "a formula of " + byteCount(formula), length, 22 + formula,
                       true);
        }
        const bool oneCell = type == kBlank || (type != kNumbers && valuesIn(type, length) > 0);
        if (oneCell && length >= 4) checkColumn(u16(data, 2), u16(data, 0));
    }

    // A sheet has 256 columns: a cell beyond them had its column changed.
    void checkColumn(std::uint32_t column, std::uint32_t row) const {
        if (column >= kColumns)
            throw Broken{"the cell in column " + std::to_string(column + 1) + " of row " +
                         std::to_string(row + 1) + sheetNamed() + " lies past the " +
                         std::to_string(kColumns) + " columns a sheet has"};
    }

    // A record of numbers or empty cells side by side in a row: the row, the
    // first column, an entry per cell, the last column.
    void checkCellRun(std::uint32_t type, std::string_view data) const {
        const bool numbers = type == kNumbers;
        const std::size_t entry = numbers ? 6 : 2;
        const char* holds = numbers ? "numbers" : "empty cells";
        const char* eachHolds = numbers ? "number" : "empty cell";
        const std::size_t length = data.size();
        if (length < 6 + entry) misfit(recordNamed(), holds, length, 6 + entry, true);
        const std::uint32_t row = u16(data, 0);
        const std::uint32_t first = u16(data, 2);
        const std::uint32_t last = u16(data, length - 2);
        if (last < first) {
            throw Broken{"the cells from " + cellReference(first, row) + sheetNamed() +
                         " end at column " + columnName(last) + ", before they begin"};
        }
        const std::size_t cells = last - first + 1;
        if (length != 6 + entry * cells) {
            throw Broken{"the cells " + cellReference(first, row) + " to " +
                         cellReference(last, row) + sheetNamed() + " take " + byteCount(length) +
                         " in their record, where " + std::to_string(cells) + " " +
                         (cells == 1 ? eachHolds : holds) + (cells == 1 ? " takes " : " take ") +
                         std::to_string(6 + entry * cells)};
        }
        checkColumn(last, row);
    }

    [[noreturn]] static void misfit(const std::string& subject, const std::string& holds,
                                    std::size_t length, std::size_t needed, bool atLeast = false) {
        throw Broken{subject + " takes " + byteCount(length) + " in its record, where " + holds +
                     " takes " + (atLeast ? "at least " : "") + std::to_string(needed)};
    }

    // ` of the sheet "Addresses"`, for the sheet whose records are walked.
    std::string sheetNamed() const { return " of the sheet \"" + sheetAt(begins_.back()) + "\""; }
    // The record being walked, by its place in its sheet, first record 1.
    std::string recordNamed() const {
        const std::string record = "record " + std::to_string(recordInSheet_);
        return begins_.size() == 1 ? record + " of its workbook, before its sheets"
                                   : record + sheetNamed();
    }
    // The cell a record holds, or the record where it is too short to say.
    std::string cellNamed(std::string_view data) const {
        if (data.size() < 4) return recordNamed();
        return "the cell " + cellReference(u16(data, 2), u16(data, 0)) + sheetNamed();
    }

    std::string sheetAt(std::size_t begin) const {
        for (const Sheet& sheet : sheets_)
            if (sheet.begin == begin) return sheet.name;
        return "?";
    }

    static constexpr std::size_t kNoCell = ~std::size_t{0};

    std::size_t streamSize_;
    RecordCounts counts_;
    int depth_ = 0;
    std::vector<std::size_t> begins_;  // where each sheet (the global one first) begins
    std::vector<Sheet> sheets_;        // the list of sheets: where each begins, its name
    std::uint32_t sharedTexts_ = 0;
    bool encrypted_ = false;
    bool biff8_ = true;           // the workbook's own records are those of Excel 97 and later
    bool cells_ = false;          // the sheet being walked holds rows of cells
    bool cellsVersion8_ = false;  // ... in the records of Excel 97 and later
    std::size_t recordInSheet_ = 0;
    UsedRange used_;                                              // of the sheet being walked
    const std::string* endedSheet_ = nullptr;                     // the listed sheet just ended
    std::size_t endedAtRecord_ = 0;                               // ... by its record
    std::unordered_map<std::size_t, std::size_t> sheetsByBegin_;  // the list's entries by place
    XlsTexts texts_;
    std::uint32_t sharedTextsFrom_ = 0;  // the number of the first shared text in `texts_`
    std::unordered_map<std::string, std::uint32_t> fixedTexts_;
    // The formula record whose text is to come next, in any worksheet.
    std::string_view textAwaitedBy_;
    std::uint32_t continuedType_ = 0;
    std::vector<std::string_view> continued_;  // a record and its CONTINUE records so far
    std::vector<XlsCell>* cellsOf_ = nullptr;  // of the worksheet being walked
    std::size_t formulaTextCell_ = kNoCell;    // the formula whose text comes next
    std::string_view formulaCellRecord_;
    std::unordered_map<std::uint32_t, DateShown> formats_;  // written-out formats by number
    std::vector<std::uint32_t> styles_;                     // the number format of each cell style
    bool from1904_ = false;
};

}  // namespace

std::string xlsDateText(const XlsCell& cell) {
    const auto shown = static_cast<DateShown>(cell.date & ~kDateFrom1904);
    return dateText(cell.number, shown, (cell.date & kDateFrom1904) != 0)
        .value_or(excelGeneralText(cell.number));
}

void XlsTexts::reserve(std::size_t texts, std::size_t bytes) {
    ends_.reserve(ends_.size() + texts);
    bytes_.reserve(bytes_.size() + bytes);
}

std::uint32_t XlsTexts::close() {
    // Their ends are kept in four bytes each; a reader holds no more.
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max() ||
        ends_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

std::uint32_t XlsTexts::add(std::string_view text) {
    bytes_.append(text);
    return close();
}

bool XlsTexts::assign(std::string bytes, std::vector<std::uint32_t> ends) {
    std::uint32_t last = 0;
    for (std::uint32_t end : ends) {
        if (end < last || end > bytes.size()) return false;
        last = end;
    }
    if (last != bytes.size()) return false;
    bytes_ = std::move(bytes);
    ends_ = std::move(ends);
    return true;
}

bool compoundFileHolds(std::string_view file, std::string_view stream) {
    if (!file.starts_with(kCompoundFileSignature) || file.size() < 512) return false;
    try {
        return CompoundFile(file).stream(stream).has_value();
    } catch (const Broken&) {
        return false;
    }
}

XlsStructure xlsStructure(std::string file) {
    XlsStructure found;
    if (!file.starts_with(kCompoundFileSignature)) return found;
    if (file.size() < 512) {
        found.fault = "it ends inside its header (it may be cut short)";
        return found;
    }
    try {
        std::optional<std::string> stream;
        {
            const CompoundFile compound(file);
            stream = compound.stream("Workbook");
            if (!stream) stream = compound.stream("Book");
        }
        // The walk needs the stream alone: the file's memory goes to its cells.
        std::string().swap(file);
        if (stream) {
            RecordWalk walk(*stream);
            found.workbook = true;
            found.encrypted = walk.encrypted();
            found.worksheets = walk.worksheets();
            found.biffVersion = walk.biff8() ? 8 : 5;
            if (!found.encrypted) {
                found.sheets = walk.takeWorksheets();
                found.texts = walk.takeTexts();
            }
        }
    } catch (const Broken& broken) {
        found.fault = broken.why;
    }
    return found;
}

}  // namespace platform::tables
