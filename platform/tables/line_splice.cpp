#include "platform/tables/line_splice.h"

#include <algorithm>

namespace platform::tables {

namespace {

bool inLine(int column, std::size_t fieldCount) {
    return column >= 0 && static_cast<std::size_t>(column) < fieldCount;
}

void appendQuoteDoubled(std::string& out, std::string_view value) {
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
}

}  // namespace

std::string headerWithNames(std::string_view header, std::string_view listType,
                            const std::vector<std::string_view>& names) {
    std::string out(header);
    // Names go after a bar list's names as they stand: each with its "|"
    // after it, or, where the last has none, with one before it.
    const bool barsAfter = header.empty() || header.ends_with('|');
    for (std::string_view name : names) {
        if (listType == "Ascii Bar-Delimited") {
            if (!barsAfter) out += '|';
            out += name;
            if (barsAfter) out += '|';
        } else {
            out += ',';
            out += name;
        }
    }
    return out;
}

SpliceWay spliceWayOf(std::string_view listType, std::size_t fieldCount) {
    SpliceWay w;
    w.way = splitWayOf(listType);
    w.separator = listType == "Ascii Tab-Delimited"   ? '\t'
                  : listType == "Ascii Bar-Delimited" ? '|'
                                                      : ',';
    w.fieldCount = fieldCount;
    return w;
}

bool curlyQuoteReadAsData(std::string_view line, const std::vector<FieldSpan>& spans) {
    return std::any_of(spans.begin(), spans.end(), [&](const FieldSpan& s) {
        // A quoted field's value begins after its opening quote.
        return s.rawBegin < line.size() && s.valueBegin == s.rawBegin &&
               (line[s.rawBegin] == '\xD2' || line[s.rawBegin] == '\xD3');
    });
}

namespace {

// A value read back as written without quotes after a comma: no comma cuts
// it, no quote opens it, and no quote at its end, before the next comma or
// the line's end, closes a curly quote before it.
bool standsBare(std::string_view value) {
    return value.find(',') == std::string_view::npos &&
           (value.empty() || (!isQuoteChar(value.front()) && !isQuoteChar(value.back())));
}

}  // namespace

void appendAddedValue(std::string& out, SplitWay way, bool curlyDataLine, std::string_view value) {
    if (way != SplitWay::Comma || (curlyDataLine && standsBare(value))) {
        out += value;
        return;
    }
    out += '"';
    appendQuoteDoubled(out, value);
    out += '"';
}

void appendSplicedLine(std::string& out, const SpliceWay& w, std::string_view line,
                       const std::vector<ColumnValue>& values, std::vector<FieldSpan>& spans) {
    const std::size_t start = out.size();
    fieldSpans(w.way, w.fieldCount, line, spans);
    auto valueAt = [&](std::size_t field) -> const std::string* {
        for (const ColumnValue& v : values)
            if (v.column >= 0 && static_cast<std::size_t>(v.column) == field) return &v.value;
        return nullptr;
    };
    const bool curlyDataLine = w.way == SplitWay::Comma && curlyQuoteReadAsData(line, spans);
    auto appendNew = [&](const std::string& value) {
        appendAddedValue(out, w.way, curlyDataLine, value);
    };

    std::size_t cursor = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const FieldSpan& s = spans[i];
        out.append(line.substr(cursor, s.rawBegin - cursor));
        if (const std::string* v = valueAt(i)) {
            out.append(line.substr(s.rawBegin, s.valueBegin - s.rawBegin));
            // Inside straight quotes of a comma field a quote is written twice,
            // the way such a field's own quotes are read.
            if (w.way == SplitWay::Comma && s.valueBegin > s.rawBegin && line[s.rawBegin] == '"')
                appendQuoteDoubled(out, *v);
            else
                out += *v;
            out.append(line.substr(s.valueEnd, s.rawEnd - s.valueEnd));
        } else {
            out.append(line.substr(s.rawBegin, s.rawEnd - s.rawBegin));
        }
        cursor = s.rawEnd;
    }
    // A bar line whose final bar was read as the one before an empty last
    // field ("a|b|" of three fields) keeps ending with a bar once fields
    // follow that one, as every field of such a list ends with its bar.
    const bool barBeforeEmptyLast = w.separator == '|' && line.ends_with('|') && !spans.empty() &&
                                    spans.back().rawBegin == line.size();
    const std::size_t afterFields = out.size();
    // Fields the line lacks but the list has: empty, or the value meant for them.
    for (std::size_t i = spans.size(); i < w.fieldCount; ++i) {
        if (i > 0) out += w.separator;
        if (const std::string* v = valueAt(i)) appendNew(*v);
    }
    for (const ColumnValue& v : values) {
        if (inLine(v.column, w.fieldCount)) continue;
        out += w.separator;
        appendNew(v.value);
    }
    out.append(line.substr(cursor));
    if (barBeforeEmptyLast && out.size() > afterFields) out += '|';
    // A bar line that had no bar after its last field, whose last field is
    // now empty, gets that bar: "a|b|" alone reads as the two fields a and b.
    if (w.separator == '|' && !line.ends_with('|') && out.size() > start && out.back() == '|')
        out += '|';
}

std::string spliceLine(const SpliceWay& way, std::string_view line,
                       const std::vector<ColumnValue>& values) {
    std::string out;
    std::vector<FieldSpan> spans;
    appendSplicedLine(out, way, line, values, spans);
    return out;
}

namespace {

// Field `i` of a line as splitRecord reads it, without copying where the field
// holds no doubled quotes; `scratch` keeps an unescaped value alive.
std::string_view valueOf(std::string_view line, const std::vector<FieldSpan>& spans, std::size_t i,
                         std::string& scratch) {
    if (i >= spans.size()) return {};
    const FieldSpan& s = spans[i];
    if (s.doubledQuotes) return scratch = fieldValue(line, s);
    return line.substr(s.valueBegin, s.valueEnd - s.valueBegin);
}

}  // namespace

LineEnd lineEndCode(std::string_view end) {
    if (end == "\r\n") return LineEnd::CrLf;
    if (end == "\n") return LineEnd::Lf;
    if (end == "\r") return LineEnd::Cr;
    return LineEnd::None;
}

std::string_view lineEndText(LineEnd end) {
    switch (end) {
        case LineEnd::Lf:
            return "\n";
        case LineEnd::CrLf:
            return "\r\n";
        case LineEnd::Cr:
            return "\r";
        case LineEnd::None:
            break;
    }
    return {};
}

std::string_view rewrittenLineEnd(std::string_view own, std::string_view listEnd, bool writtenLast,
                                  bool listEndedBare) {
    if (writtenLast && listEndedBare) return {};
    return own.empty() ? listEnd : own;
}

std::optional<std::string> spliceFault(const SpliceWay& w, std::string_view original,
                                       std::string_view rewritten,
                                       const std::vector<ColumnValue>& values) {
    std::size_t added = 0;
    for (const ColumnValue& v : values)
        if (!inLine(v.column, w.fieldCount)) ++added;
    thread_local std::vector<FieldSpan> before, after;
    fieldSpans(w.way, w.fieldCount, original, before);
    fieldSpans(w.way, w.fieldCount + added, rewritten, after);
    std::string scratchBefore, scratchAfter;

    auto field = [](std::size_t i) { return "field " + std::to_string(i + 1); };
    std::size_t next = w.fieldCount;
    for (const ColumnValue& v : values) {
        std::size_t at =
            inLine(v.column, w.fieldCount) ? static_cast<std::size_t>(v.column) : next++;
        std::string_view read = valueOf(rewritten, after, at, scratchAfter);
        if (read != v.value) {
            return field(at) + " would read \"" + std::string(read) + "\" instead of the \"" +
                   v.value + "\" written into it";
        }
    }
    for (std::size_t i = 0; i < w.fieldCount; ++i) {
        bool written = false;
        for (const ColumnValue& v : values)
            if (v.column >= 0 && static_cast<std::size_t>(v.column) == i) written = true;
        if (written) continue;
        std::string_view was = valueOf(original, before, i, scratchBefore);
        std::string_view now = valueOf(rewritten, after, i, scratchAfter);
        if (was == now) continue;
        return field(i) + " would read \"" + std::string(now) + "\" instead of \"" +
               std::string(was) + "\"";
    }
    return std::nullopt;
}

}  // namespace platform::tables
