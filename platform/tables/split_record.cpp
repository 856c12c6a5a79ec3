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

namespace {

// `p` is the count of characters consumed so far (the 1-based position of the
// last one); a step runs while p <= the line's length, so a line that ends with
// a separator still yields its final, empty field.
void splitBySeparators(std::size_t fieldCount, std::string_view line,
                       std::vector<std::string>& fields) {
    std::size_t p = 0;
    for (std::size_t i = 0; i < fieldCount && p <= line.size(); ++i) {
        std::size_t end = p;
        while (end < line.size() && line[end] != '\t' && line[end] != '|') ++end;
        std::string& field = fields[i];
        field.assign(line.substr(p, end - p));
        p = end + 1;
        if (!field.empty() && field.front() == '"' && field.back() == '"') {
            field = field.size() == 1 ? std::string() : field.substr(1, field.size() - 2);
        }
    }
}

void splitByCommas(std::size_t fieldCount, std::string_view line,
                   std::vector<std::string>& fields) {
    std::size_t p = 0;  // characters consumed
    for (std::size_t i = 0; i < fieldCount && p <= line.size(); ++i) {
        ++p;
        if (p > line.size() || line[p - 1] == ',') continue;  // an empty field
        std::string& field = fields[i];
        if (!isQuoteChar(line[p - 1])) {
            std::size_t end = p;  // index of the character after the field's first
            while (end < line.size() && line[end] != ',') ++end;
            field.assign(line.substr(p - 1, end - (p - 1)));
            p = end + 1;  // on the comma (or past the end)
            continue;
        }
        std::size_t close = p;
        while (close < line.size() && !isQuoteChar(line[close])) ++close;
        field.assign(line.substr(p, close - p));
        if (close >= line.size()) {
            p = line.size() + 1;  // an open quote runs to the end of the line
        } else {
            // The character after the closing quote is skipped, whatever it is.
            p = close + 2;
        }
    }
}

}  // namespace

void splitRecord(SplitWay way, std::size_t fieldCount, std::string_view line,
                 std::vector<std::string>& fields) {
    if (fields.size() < fieldCount) fields.resize(fieldCount);
    for (auto& f : fields) f.clear();
    switch (way) {
        case SplitWay::Separator:
            splitBySeparators(fieldCount, line, fields);
            break;
        case SplitWay::Comma:
            splitByCommas(fieldCount, line, fields);
            break;
        case SplitWay::None:
            break;
    }
}

}  // namespace platform::tables
