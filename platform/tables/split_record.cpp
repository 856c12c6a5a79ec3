#include "platform/tables/split_record.h"

#include <algorithm>

namespace platform::tables {

SplitWay splitWayOf(std::string_view listType) {
    if (listType == "Ascii Tab-Delimited" || listType == "Ascii Bar-Delimited")
        return SplitWay::Separator;
    if (listType == "Ascii Comma-Delimited" || listType == "Ascii Merge" ||
        listType == "Ascii MergeIndex")
        return SplitWay::Comma;
    return SplitWay::None;
}

std::size_t closingQuote(std::string_view line, std::size_t open) {
    const std::size_t len = line.size();
    if (line[open] == '"') {
        std::size_t k = open + 1;
        for (;;) {
            k = line.find('"', k);
            if (k == std::string_view::npos) return len;
            if (k + 1 < len && line[k + 1] == '"') {
                k += 2;
                continue;
            }
            return k;
        }
    }
    for (std::size_t k = open + 1; k < len; ++k)
        if (isQuoteChar(line[k]) && (k + 1 == len || line[k + 1] == ',')) return k;
    return std::string_view::npos;
}

namespace {

// Every field of the line, however many: the count no list limits.
std::size_t allFields(std::string_view line) {
    return line.size() + 1;
}

// One search for each (a search for any of a set looks the set up for every
// character of the line).
bool holdsCurlyQuote(std::string_view line) {
    return line.find('\xD2') != std::string_view::npos ||
           line.find('\xD3') != std::string_view::npos;
}

// The fields of a line, up to `fieldCount`; `curlyQuotes`: whether 0xD2 and
// 0xD3 open a quoted field, or are read as the letters they are in
// Windows-1252.
void cutFields(SplitWay way, std::size_t fieldCount, std::string_view line,
               std::vector<FieldSpan>& spans, bool curlyQuotes) {
    spans.clear();
    const std::size_t len = line.size();
    std::size_t pos = 0;  // the next character to look at
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (way == SplitWay::Separator) {
            std::size_t end = pos;
            while (end < len && line[end] != '\t' && line[end] != '|') ++end;
            FieldSpan span{pos, end, pos, end};
            // A field enclosed in double quotes loses them; a lone quote is empty.
            if (end > pos && line[pos] == '"' && line[end - 1] == '"') {
                span.valueBegin = pos + 1;
                span.valueEnd = end - pos == 1 ? pos + 1 : end - 1;
            }
            spans.push_back(span);
            if (end >= len) break;
            pos = end + 1;  // a separator at the end still yields a last, empty field
        } else if (way == SplitWay::Comma) {
            if (pos > len) break;
            if (pos == len) {  // the line ends right after a comma: one more, empty field
                spans.push_back({len, len, len, len});
                break;
            }
            if (line[pos] == ',') {
                spans.push_back({pos, pos, pos, pos});
                ++pos;
            } else {
                const bool opens = line[pos] == '"' || (curlyQuotes && isQuoteChar(line[pos]));
                const std::size_t close = opens ? closingQuote(line, pos) : std::string_view::npos;
                if (close == std::string_view::npos) {  // an unquoted field
                    std::size_t end = line.find(',', pos);
                    if (end == std::string_view::npos) end = len;
                    spans.push_back({pos, end, pos, end});
                    if (end >= len) break;
                    pos = end + 1;
                    continue;
                }
                const bool doubled =
                    line[pos] == '"' &&
                    line.substr(pos + 1, close - pos - 1).find("\"\"") != std::string_view::npos;
                if (close >= len) {  // an open quote runs to the end of the line
                    spans.push_back({pos, len, pos + 1, len, doubled});
                    break;
                }
                spans.push_back({pos, close + 1, pos + 1, close, doubled});
                // The character after the closing quote is skipped, whatever it is.
                if (close + 1 >= len) break;
                pos = close + 2;
            }
        } else {
            break;
        }
    }
}

// The fields cutFields cuts a line without quotes into, counted: one more
// than its separators (a separator at the end yields a last, empty field).
std::optional<std::size_t> fieldsWithoutQuotes(SplitWay way, std::string_view line) {
    if (way == SplitWay::Separator)
        return 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t') +
                                            std::count(line.begin(), line.end(), '|'));
    if (line.find('"') != std::string_view::npos || holdsCurlyQuote(line)) return std::nullopt;
    return 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
}

std::size_t fieldsOfLine(std::string_view listType, std::string_view line, bool curlyQuotes) {
    const SplitWay way = splitWayOf(listType);
    if (way == SplitWay::None) return 0;
    std::size_t count = 0;
    if (const std::optional<std::size_t> plain = fieldsWithoutQuotes(way, line)) {
        count = *plain;
    } else {
        thread_local std::vector<FieldSpan> spans;
        cutFields(way, allFields(line), line, spans, curlyQuotes);
        count = spans.size();
    }
    // A bar list's fields each end with their "|": the bar after the last
    // one starts no field. A line whose last field has no bar after it (as
    // many programs write them) has that field all the same.
    if (listType == "Ascii Bar-Delimited" && count > 0 && line.ends_with('|')) --count;
    return count;
}

// Whether a comma line of a list of `fieldCount` fields is read with its
// curly quotes as letters: 0xD2 and 0xD3 are the letters Ò and Ó of
// Windows-1252 ("Óscar Núñez"), and where reading them as quotes would give
// the line another number of fields than the list's while reading them as
// letters gives it the list's own, the line is a Windows-1252 one. So is a
// line short of its last fields either way (a spreadsheet's export leaves
// out the separators of empty last cells) where the quotes would take fields
// together that the letters keep apart: read as quotes, its values would
// land under the fields before their own.
bool curlyQuotesAreLetters(std::size_t fieldCount, std::string_view line) {
    if (!holdsCurlyQuote(line)) return false;
    thread_local std::vector<FieldSpan> spans;
    cutFields(SplitWay::Comma, allFields(line), line, spans, true);
    const std::size_t asQuotes = spans.size();
    if (asQuotes == fieldCount) return false;
    cutFields(SplitWay::Comma, allFields(line), line, spans, false);
    const std::size_t asLetters = spans.size();
    return asLetters == fieldCount || (asQuotes < asLetters && asLetters < fieldCount);
}

}  // namespace

void fieldSpans(SplitWay way, std::size_t fieldCount, std::string_view line,
                std::vector<FieldSpan>& spans) {
    const bool letters = way == SplitWay::Comma && curlyQuotesAreLetters(fieldCount, line);
    cutFields(way, fieldCount, line, spans, !letters);
}

void splitRecord(SplitWay way, std::size_t fieldCount, std::string_view line,
                 std::vector<std::string>& fields) {
    if (fields.size() < fieldCount) fields.resize(fieldCount);
    for (auto& f : fields) f.clear();
    thread_local std::vector<FieldSpan> spans;
    fieldSpans(way, fieldCount, line, spans);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const FieldSpan& s = spans[i];
        if (s.doubledQuotes)
            fields[i] = fieldValue(line, s);
        else
            fields[i].assign(line.substr(s.valueBegin, s.valueEnd - s.valueBegin));
    }
}

std::string fieldValue(std::string_view line, const FieldSpan& span) {
    std::string_view value = line.substr(span.valueBegin, span.valueEnd - span.valueBegin);
    if (!span.doubledQuotes) return std::string(value);
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        out += value[i];
        if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') ++i;
    }
    return out;
}

std::optional<OpenQuote> openQuoteOf(std::string_view line) {
    thread_local std::vector<FieldSpan> spans;
    cutFields(SplitWay::Comma, allFields(line), line, spans, true);
    // Only the last field can run to the line's end.
    if (spans.empty()) return std::nullopt;
    const FieldSpan& last = spans.back();
    if (last.valueBegin == last.rawBegin || last.valueEnd != last.rawEnd) return std::nullopt;
    return OpenQuote{spans.size() - 1};
}

std::optional<OpenQuote> tabOpenQuoteOf(std::string_view text) {
    const std::size_t len = text.size();
    auto separator = [](char c) { return c == '\t' || c == '|'; };
    std::size_t field = 0;
    std::size_t pos = 0;  // where the field begins
    for (;; ++field) {
        std::size_t end = pos;  // where its separator is, or the text's end
        if (pos < len && text[pos] == '"') {
            bool pastLineEnd = false;
            std::size_t k = pos + 1;
            for (; k < len; ++k) {
                const char c = text[k];
                if (c == '"') {
                    if (k + 1 < len && text[k + 1] == '"') {
                        ++k;
                        continue;
                    }
                    // A spreadsheet's closing quote ends its field; one
                    // with more after it (12" pipe) is the person's.
                    if (k + 1 == len || separator(text[k + 1]) || text[k + 1] == '\r' ||
                        text[k + 1] == '\n')
                        break;
                    continue;
                }
                if (c == '\r' || c == '\n') pastLineEnd = true;
                if (!pastLineEnd && separator(c)) break;
            }
            if (k >= len) return OpenQuote{field};
            end = k;
        }
        while (end < len && !separator(text[end])) ++end;
        if (end >= len) return std::nullopt;
        pos = end + 1;
    }
}

std::size_t commaFieldCount(std::string_view line) {
    thread_local std::vector<FieldSpan> spans;
    cutFields(SplitWay::Comma, allFields(line), line, spans, true);
    return spans.size();
}

std::size_t fieldsOfLine(std::string_view listType, std::string_view line) {
    return fieldsOfLine(listType, line, true);
}

std::vector<std::size_t> fieldCountsOfLine(std::string_view listType, std::string_view line) {
    const std::size_t asQuotes = fieldsOfLine(listType, line, true);
    if (splitWayOf(listType) != SplitWay::Comma || !holdsCurlyQuote(line)) return {asQuotes};
    const std::size_t asLetters = fieldsOfLine(listType, line, false);
    if (asLetters == asQuotes) return {asQuotes};
    return {asQuotes, asLetters};
}

bool fieldCountDiffers(std::string_view listType, std::size_t fieldCount, std::string_view line) {
    if (line.empty()) return false;
    // The counts of fieldCountsOfLine, the second only where the first differs.
    const std::size_t asQuotes = fieldsOfLine(listType, line, true);
    if (asQuotes == fieldCount) return false;
    if (splitWayOf(listType) == SplitWay::Comma && holdsCurlyQuote(line) &&
        fieldsOfLine(listType, line, false) == fieldCount)
        return false;
    // The bar that ends the line read as the one before an empty last field.
    return !(listType == "Ascii Bar-Delimited" && line.ends_with('|') &&
             asQuotes + 1 == fieldCount);
}

bool fieldCountMisfits(std::string_view listType, std::size_t fieldCount, std::string_view line) {
    if (!fieldCountDiffers(listType, fieldCount, line)) return false;
    if (listType == "Ascii Bar-Delimited") return true;
    // Read as fieldSpans cuts it: a line no reading gives the list's count
    // is cut with its curly quotes as quotes.
    return fieldsOfLine(listType, line) > fieldCount;
}

}  // namespace platform::tables
