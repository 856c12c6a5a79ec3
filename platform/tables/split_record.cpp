#include "platform/tables/split_record.h"

namespace platform::tables {

SplitWay splitWayOf(std::string_view listType) {
    if (listType == "Ascii Tab-Delimited" || listType == "Ascii Bar-Delimited")
        return SplitWay::Separator;
    if (listType == "Ascii Comma-Delimited" || listType == "Ascii Merge" ||
        listType == "Ascii MergeIndex")
        return SplitWay::Comma;
    return SplitWay::None;
}

void fieldSpans(SplitWay way, std::size_t fieldCount, std::string_view line,
                std::vector<FieldSpan>& spans) {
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
            } else if (!isQuoteChar(line[pos])) {
                std::size_t end = pos;
                while (end < len && line[end] != ',') ++end;
                spans.push_back({pos, end, pos, end});
                if (end >= len) break;
                pos = end + 1;
            } else {
                std::size_t close = pos + 1;
                while (close < len && !isQuoteChar(line[close])) ++close;
                if (close >= len) {  // an open quote runs to the end of the line
                    spans.push_back({pos, len, pos + 1, len});
                    break;
                }
                spans.push_back({pos, close + 1, pos + 1, close});
                // The character after the closing quote is skipped, whatever it is.
                if (close + 1 >= len) break;
                pos = close + 2;
            }
        } else {
            break;
        }
    }
}

void splitRecord(SplitWay way, std::size_t fieldCount, std::string_view line,
                 std::vector<std::string>& fields) {
    if (fields.size() < fieldCount) fields.resize(fieldCount);
    for (auto& f : fields) f.clear();
    thread_local std::vector<FieldSpan> spans;
    fieldSpans(way, fieldCount, line, spans);
    for (std::size_t i = 0; i < spans.size(); ++i)
        fields[i].assign(line.substr(spans[i].valueBegin, spans[i].valueEnd - spans[i].valueBegin));
}

}  // namespace platform::tables
