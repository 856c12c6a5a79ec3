#include "platform/tables/text_record_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/text/c_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"

namespace platform::tables {

std::size_t utf8MarkLength(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

TextLines::TextLines(std::string bytes) : bytes_(std::move(bytes)) {
    std::size_t start = utf8MarkLength(bytes_);
    utf8Mark_ = start > 0;
    std::size_t i = start;
    while (i < bytes_.size()) {
        char c = bytes_[i];
        if (c == '\r' || c == '\n') {
            lines_.emplace_back(start, i - start);
            if (c == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < bytes_.size()) lines_.emplace_back(start, bytes_.size() - start);
}

TextLines TextLines::load(const std::filesystem::path& path) {
    return TextLines(platform::text::readFileBytes(path));
}

std::vector<std::string> readFirstLines(const std::filesystem::path& path, std::size_t count) {
    const platform::text::CFile file(std::fopen(path.c_str(), "rbe"));
    std::FILE* f = file.get();
    if (!f) {
        throw UserError("Cannot open the file " + path.string() + ": " + std::strerror(errno) +
                        ".");
    }
    std::vector<std::string> lines;
    std::string current;
    bool inLine = false;  // bytes of an unfinished line were read
    bool afterCr = false;
    char buffer[1 << 14];
    std::size_t n;
    while (lines.size() < count && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n && lines.size() < count; ++i) {
            char c = buffer[i];
            if (afterCr && c == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = false;
            if (c == '\r' || c == '\n') {
                lines.push_back(std::move(current));
                current.clear();
                inLine = false;
                afterCr = c == '\r';
            } else {
                current.push_back(c);
                inLine = true;
            }
        }
    }
    if (std::ferror(f) != 0) throw UserError("Cannot read the file " + path.string() + ".");
    const bool unfinished = inLine && lines.size() < count;
    if (unfinished) lines.push_back(std::move(current));
    if (!lines.empty()) lines[0].erase(0, utf8MarkLength(lines[0]));
    // A byte order mark with nothing after it is an empty file, as TextLines
    // reads it, not a blank first line.
    if (unfinished && lines.size() == 1 && lines[0].empty()) lines.clear();
    return lines;
}

std::string lineNumbersText(const std::vector<std::size_t>& lineNumbers) {
    constexpr std::size_t named = 10;
    const std::size_t count = lineNumbers.size();
    if (count == 0) return "";
    std::string text = count == 1 ? "line " : "lines ";
    const std::size_t shown = count > named ? named : count;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += count <= named && i + 1 == count ? " and " : ", ";
        text += std::to_string(lineNumbers[i]);
    }
    if (count > named) text += " and " + std::to_string(count - named) + " more";
    return text;
}

std::string listFieldsText(std::size_t fieldCount) {
    return "the list's " +
           (fieldCount == 1 ? std::string("single field") : std::to_string(fieldCount) + " fields");
}

std::string fieldCountDiffersText(std::size_t records, std::size_t fieldCount) {
    return std::string(records == 1 ? "whose line does not hold " : "whose lines do not hold ") +
           listFieldsText(fieldCount);
}

// The first two lines tell the fields of a list: a quote left open there
// swallows the rest of the line into one field, so the fields counted are not
// the ones its writer meant.
std::string openQuoteFault(std::string_view line, std::size_t lineNumber) {
    const std::optional<OpenQuote> open = openQuoteOf(line);
    if (!open) return "";
    return "Line " + std::to_string(lineNumber) +
           " opens a quote that nothing closes on that line (the \" that begins its field " +
           std::to_string(open->field + 1) + ").";
}

TextRecordSource::TextRecordSource(TextLines lines, SplitWay way, std::size_t fieldCount,
                                   bool headerLine)
    // A merge list counts its fields as a comma list does.
    : TextRecordSource(std::move(lines), way,
                       way == SplitWay::Separator ? "Ascii Tab-Delimited"
                       : way == SplitWay::Comma   ? "Ascii Comma-Delimited"
                                                  : "",
                       fieldCount, headerLine) {}

TextRecordSource::TextRecordSource(TextLines lines, std::string_view listType,
                                   std::size_t fieldCount, bool headerLine)
    : TextRecordSource(std::move(lines), splitWayOf(listType),
                       splitWayOf(listType) == SplitWay::None ? "" : std::string(listType),
                       fieldCount, headerLine) {}

TextRecordSource::TextRecordSource(TextLines lines, SplitWay way, std::string countType,
                                   std::size_t fieldCount, bool headerLine)
    : lines_(std::move(lines)),
      countType_(std::move(countType)),
      way_(way),
      fieldCount_(fieldCount),
      first_(headerLine ? 1 : 0) {
    joinQuotedLineBreaks();
}

void TextRecordSource::joinQuotedLineBreaks() {
    // A spreadsheet writes a cell holding line breaks in quotes into its comma
    // and tab lists; a bar list's fields are never quoted so.
    const bool tab = way_ == SplitWay::Separator && countType_ == "Ascii Tab-Delimited";
    if (way_ != SplitWay::Comma && !tab) return;
    auto leftOpen = [tab](std::string_view text) {
        return tab ? tabOpenQuoteOf(text).has_value() : openQuoteOf(text).has_value();
    };
    const std::size_t count = lines_.count();
    std::vector<std::size_t> starts;
    bool oneLineEach = true;
    for (std::size_t n = first_; n < count;) {
        if (!leftOpen(lines_.line(n))) {
            starts.push_back(n++);
            continue;
        }
        oneLineEach = false;
        // The lines up to the one that closes every quote they open.
        std::size_t taken = 0;
        for (std::size_t k = 2; k <= maxLinesOfRecord && n + k <= count && taken == 0; ++k)
            if (!leftOpen(lines_.lines(n, k))) taken = k;
        // A cell of more lines (a contact's notes) is followed further, as
        // long as none of its lines could be a record by itself; taken in
        // whole, it is read as one record, never appended to inside.
        if (taken == 0) {
            const std::size_t longer = longCellLines(n, leftOpen);
            if (longer > 0 && joinedLinesHoldARecord(n, longer)) {
                starts.push_back(n);
                n += longer;
                continue;
            }
        }
        // A tab list has always read a quote that nothing closes as data.
        if (tab && taken == 0) {
            starts.push_back(n++);
            continue;
        }
        if (taken > 0 && joinedLinesHoldARecord(n, taken)) {
            starts.push_back(n);
            n += taken;
            continue;
        }
        // Where the quote is closed, the lines it joins are not one record of
        // the list's fields, and none of them can be read alone; one that no
        // line closes leaves its own line unreadable, and the lines after it
        // are read as they come.
        for (std::size_t k = 0; k < std::max<std::size_t>(taken, 1); ++k) {
            unreadable_.push_back(starts.size());
            starts.push_back(n++);
        }
    }
    if (oneLineEach) return;
    starts.push_back(count);
    starts_ = std::move(starts);
}

template <class LeftOpen>
std::size_t TextRecordSource::longCellLines(std::size_t first, const LeftOpen& leftOpen) const {
    const std::size_t count = lines_.count();
    // A line that holds the list's fields by itself is a record of its own,
    // and the quote before it a stray one.
    auto aRecord = [&](std::string_view line) {
        return platform::tables::fieldsOfLine(countType_, line) >= fieldCount_;
    };
    for (std::size_t k = 1; k < maxLinesOfRecord && first + k < count; ++k)
        if (aRecord(lines_.line(first + k))) return 0;
    for (std::size_t k = maxLinesOfRecord + 1; k <= maxLinesOfCell && first + k <= count; ++k) {
        const std::string_view line = lines_.line(first + k - 1);
        if (line.find('"') != std::string_view::npos && !leftOpen(lines_.lines(first, k))) return k;
        if (aRecord(line)) return 0;
    }
    return 0;
}

bool TextRecordSource::joinedLinesHoldARecord(std::size_t first, std::size_t count) const {
    const std::string_view joined = lines_.lines(first, count);
    if (!platform::tables::fieldCountDiffers(countType_, fieldCount_, joined)) return true;
    // Short of its last fields, as a spreadsheet writes a row whose last
    // cells are empty, it is a record as a short line is; unless a line it
    // would take in holds the list's fields by itself: that is a record of
    // its own, and the quote before it a stray one.
    if (platform::tables::fieldCountMisfits(countType_, fieldCount_, joined) ||
        platform::tables::fieldsOfLine(countType_, joined) >= fieldCount_)
        return false;
    for (std::size_t k = 1; k < count; ++k)
        if (platform::tables::fieldsOfLine(countType_, lines_.line(first + k)) >= fieldCount_)
            return false;
    return true;
}

bool TextRecordSource::fieldCountDiffers(std::size_t record) const {
    if (countType_.empty()) return false;
    if (std::binary_search(unreadable_.begin(), unreadable_.end(), record)) return true;
    return platform::tables::fieldCountMisfits(countType_, fieldCount_, recordLine(record));
}

std::vector<std::string> TextRecordSource::fieldNames() const {
    std::vector<std::string> names;
    if (first_ == 0) return names;
    splitRecord(way_, fieldCount_, lines_.lineOrEmpty(0), names);
    names.resize(fieldCount_);
    return names;
}

std::size_t TextRecordSource::recordCount() const {
    if (!starts_.empty()) return starts_.size() - 1;
    return lines_.count() > first_ ? lines_.count() - first_ : 0;
}

std::string_view TextRecordSource::recordLine(std::size_t record) const {
    if (record >= recordCount()) {
        throw UserError("The list has no record " + std::to_string(record + 1) + ".");
    }
    const std::size_t line = firstLineOf(record);
    return lines_.lines(line, firstLineOf(record + 1) - line);
}

std::string_view TextRecordSource::listLineEnd() const {
    const std::string_view end = lines_.count() > 0 ? lines_.lineEnd(0) : std::string_view();
    return end.empty() ? std::string_view("\r\n") : end;
}

std::string_view TextRecordSource::headerLine() const {
    return first_ == 0 ? std::string_view() : lines_.lineOrEmpty(0);
}

std::string TextRecordSource::field(std::size_t record, std::size_t field) const {
    std::vector<std::string> fields;
    splitRecord(way_, fieldCount_, recordLine(record), fields);
    return field < fields.size() ? fields[field] : std::string();
}

void TextRecordSource::readFields(std::size_t record, std::size_t count,
                                  std::vector<std::string>& fields) const {
    splitRecord(way_, fieldCount_, recordLine(record), fields);
    fields.resize(count);
}

}  // namespace platform::tables
