#include "platform/tables/text_record_source.h"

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

// A quote left open swallows the rest of its line into one field, and a quoted
// field that held a line break is cut into lines, each read as a record: the
// fields of such a line are not the ones its writer meant, and anything written
// after them would be read into the open quote.
std::string openQuoteFault(std::string_view line, std::size_t lineNumber) {
    const std::optional<OpenQuote> open = openQuoteOf(line);
    if (!open) return "";
    return "Line " + std::to_string(lineNumber) +
           " opens a quote that nothing closes on that line (the \" that begins its field " +
           std::to_string(open->field + 1) + ").";
}

namespace {

void refuseOpenQuotes(const TextLines& lines, SplitWay way) {
    if (way != SplitWay::Comma) return;
    for (std::size_t n = 0; n < lines.count(); ++n)
        if (std::string fault = openQuoteFault(lines.line(n), n + 1); !fault.empty())
            throw UserError(fault);
}

}  // namespace

TextRecordSource::TextRecordSource(TextLines lines, SplitWay way, std::size_t fieldCount,
                                   bool headerLine)
    : lines_(std::move(lines)),
      countType_(way == SplitWay::Separator ? "Ascii Tab-Delimited"
                 : way == SplitWay::Comma   ? "Ascii Comma-Delimited"
                                            : ""),
      way_(way),
      fieldCount_(fieldCount),
      first_(headerLine ? 1 : 0) {
    refuseOpenQuotes(lines_, way_);
}

TextRecordSource::TextRecordSource(TextLines lines, std::string_view listType,
                                   std::size_t fieldCount, bool headerLine)
    : TextRecordSource(std::move(lines), splitWayOf(listType), fieldCount, headerLine) {
    if (way_ != SplitWay::None) countType_ = listType;
}

bool TextRecordSource::fieldCountDiffers(std::size_t record) const {
    return !countType_.empty() &&
           platform::tables::fieldCountDiffers(countType_, fieldCount_, recordLine(record));
}

std::vector<std::string> TextRecordSource::fieldNames() const {
    std::vector<std::string> names;
    if (first_ == 0) return names;
    splitRecord(way_, fieldCount_, lines_.lineOrEmpty(0), names);
    names.resize(fieldCount_);
    return names;
}

std::size_t TextRecordSource::recordCount() const {
    return lines_.count() > first_ ? lines_.count() - first_ : 0;
}

std::string_view TextRecordSource::recordLine(std::size_t record) const {
    if (record >= recordCount()) {
        throw UserError("The list has no record " + std::to_string(record + 1) + ".");
    }
    return lines_.line(first_ + record);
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
