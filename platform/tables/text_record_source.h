#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/tables/split_record.h"

namespace platform::tables {

// The lines of a text file, read once: the bytes stay in one buffer and each
// line is a range of it, so a list of 100,000 lines costs its size plus an index.
// A line ends at CR LF, LF or CR; a final line break adds no line. A UTF-8 byte
// order mark in front of the first line is no part of it.
class TextLines {
  public:
    TextLines() = default;
    explicit TextLines(std::string bytes);
    // Throws UserError naming the file when it cannot be read.
    static TextLines load(const std::filesystem::path& path);

    std::size_t count() const { return lines_.size(); }
    // The file began with a UTF-8 byte order mark.
    bool utf8Mark() const { return utf8Mark_; }
    std::string_view line(std::size_t n) const {
        return std::string_view(bytes_).substr(lines_[n].first, lines_[n].second);
    }
    // The bytes that end line n: "\r\n", "\n", "\r", or "" for a last line
    // without an end.
    std::string_view lineEnd(std::size_t n) const {
        const std::size_t at = lines_[n].first + lines_[n].second;
        if (at >= bytes_.size()) return {};
        return std::string_view(bytes_).substr(
            at, bytes_[at] == '\r' && at + 1 < bytes_.size() && bytes_[at + 1] == '\n' ? 2 : 1);
    }
    // Lines n to n + count - 1 with the line ends between them, as the file
    // holds them (count at least 1).
    std::string_view lines(std::size_t n, std::size_t count) const {
        const std::size_t last = n + count - 1;
        return std::string_view(bytes_).substr(
            lines_[n].first, lines_[last].first + lines_[last].second - lines_[n].first);
    }
    // Line n, or "" when the file has fewer lines (the way a reader sees the
    // lines after the end of a file).
    std::string_view lineOrEmpty(std::size_t n) const {
        return n < lines_.size() ? line(n) : std::string_view();
    }

  private:
    std::string bytes_;
    std::vector<std::pair<std::size_t, std::size_t>> lines_;  // start, length
    bool utf8Mark_ = false;
};

// Reads no more of a file than its first `count` lines (fewer when it is
// shorter), without a UTF-8 byte order mark in front. Throws UserError naming the file when it
// cannot be read.
std::vector<std::string> readFirstLines(const std::filesystem::path& path, std::size_t count);

// The bytes a UTF-8 byte order mark takes at the start of `bytes`: 3 or 0.
std::size_t utf8MarkLength(std::string_view bytes);

// The lines a message names: "line 7", "lines 7 and 9", "lines 7, 9 and 12";
// of more than ten, the first ten and how many more ("lines 7, 9, [...] 40
// and 212 more"), so that a message about a long list stays readable.
std::string lineNumbersText(const std::vector<std::size_t>& lineNumbers);

// What both programs call the records whose line holds another number of
// fields than the list's `fieldCount`, after their count ("whose line does not
// hold the list's 6 fields").
std::string fieldCountDiffersText(std::size_t records, std::size_t fieldCount);
// "the list's 6 fields", "the list's single field".
std::string listFieldsText(std::size_t fieldCount);

// Why the comma line numbered `lineNumber` (from 1) cannot be read as its
// writer meant: a quote it opens that nothing closes on the line, said in a
// sentence; "" when it closes every quote it opens.
std::string openQuoteFault(std::string_view line, std::size_t lineNumber);

// The most lines one record of a comma list takes: a quoted field that holds
// line breaks (a spreadsheet cell of several lines) carries its record over
// them, and a quote that no later line closes within them is left open.
inline constexpr std::size_t maxLinesOfRecord = 10;
// The most lines a cell is followed over past maxLinesOfRecord (a contact's
// notes of many lines), while none of them holds the list's fields alone.
inline constexpr std::size_t maxLinesOfCell = 1000;

// A delimited text list: tab, bar, comma or mail-merge. The field count is the
// one the opener found in the first lines; every record is cut into that many.
// A record is one line, but in a comma or tab list a quoted field that holds
// line breaks makes one record of the lines up to its closing quote, when
// they hold the list's fields, or fewer (its last fields empty) where none of
// the lines after the first holds them alone. Where not, each of those lines is a
// record of its own that fieldCountDiffers tells, left out and kept as it is;
// so is the line of a comma list whose quote no line within maxLinesOfRecord
// closes (nor, past it, one before a line that holds the list's fields
// alone), while a tab list reads such a quote as data, as it always has.
class TextRecordSource : public RecordSource {
  public:
    // `headerLine`: the first line names the fields and is no record.
    // Its records are counted as a tab or a comma list counts them.
    TextRecordSource(TextLines lines, SplitWay way, std::size_t fieldCount, bool headerLine);
    // The list of the type text `listType`, whose fields the records are
    // counted against as that type counts them (a bar list's final "|").
    TextRecordSource(TextLines lines, std::string_view listType, std::size_t fieldCount,
                     bool headerLine);

    std::size_t fieldCount() const override { return fieldCount_; }
    std::vector<std::string> fieldNames() const override;
    std::size_t recordCount() const override;
    std::string field(std::size_t record, std::size_t field) const override;
    void readFields(std::size_t record, std::size_t count,
                    std::vector<std::string>& fields) const override;

    bool fieldCountDiffers(std::size_t record) const override;

    // The record's line as the file holds it: its lines with the line ends
    // between them, where a quoted field carries it over line breaks.
    std::string_view recordLine(std::size_t record) const;
    // The number of the record's first line in the file, from 1 as an
    // editor counts.
    std::size_t lineNumber(std::size_t record) const { return firstLineOf(record) + 1; }
    // The bytes that end the record's last line (see TextLines::lineEnd).
    std::string_view recordLineEnd(std::size_t record) const {
        return lines_.lineEnd(firstLineOf(record + 1) - 1);
    }
    // The header line, or "" when the list has none.
    std::string_view headerLine() const;
    // The list's own line end: the first line's, CR LF when it has none.
    std::string_view listLineEnd() const;
    // The file's last line has no line end.
    bool endsWithoutLineEnd() const {
        return lines_.count() > 0 && lines_.lineEnd(lines_.count() - 1).empty();
    }
    // The file began with a UTF-8 byte order mark.
    bool utf8Mark() const { return lines_.utf8Mark(); }

  private:
    // `countType`: the type whose rule counts the fields of a line ("" for
    // none).
    TextRecordSource(TextLines lines, SplitWay way, std::string countType, std::size_t fieldCount,
                     bool headerLine);
    // Finds the records that quoted fields carry over line breaks.
    void joinQuotedLineBreaks();
    // Whether `count` lines from `first`, joined by a quoted field, are one
    // record: of the list's fields, or short of its last ones.
    // The lines of a cell that maxLinesOfRecord does not reach, or 0.
    template <class LeftOpen>
    std::size_t longCellLines(std::size_t first, const LeftOpen& leftOpen) const;
    bool joinedLinesHoldARecord(std::size_t first, std::size_t count) const;
    // The line a record begins on; the count of records gives the line after
    // the last record.
    std::size_t firstLineOf(std::size_t record) const {
        return starts_.empty() ? first_ + record : starts_[record];
    }

    TextLines lines_;
    // The type its records are counted by: the bar type's, or the one its way
    // of splitting gives (tab or comma).
    std::string countType_;
    SplitWay way_;
    std::size_t fieldCount_;
    std::size_t first_;  // line of record 0
    // Where a record takes more than one line, or a quote left open makes a
    // line unreadable: the first line of each record and, last, the line
    // after the last record; empty while every record is one line.
    std::vector<std::size_t> starts_;
    // The records whose lines a quote left open or carried over line breaks
    // into another number of fields than the list's, in order.
    std::vector<std::size_t> unreadable_;
};

}  // namespace platform::tables
