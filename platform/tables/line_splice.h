#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/split_record.h"

namespace platform::tables {

// A value a program writes into a line of a text list: into the field at
// `column`, or, when the column is -1 or past the list's field count, as a new
// field after the last counted one.
struct ColumnValue {
    int column = -1;
    std::string value;
};

// How new fields are written into the lines of one list.
struct SpliceWay {
    SplitWay way = SplitWay::None;
    char separator = ',';  // put before every added field: TAB, "|" or ","
    std::size_t fieldCount = 0;
};
SpliceWay spliceWayOf(std::string_view listType, std::size_t fieldCount);

// A field of the line (cut into `spans`) begins with a curly quote (0xD2 or
// 0xD3) that nothing closes, so the list reads it as a letter.
bool curlyQuoteReadAsData(std::string_view line, const std::vector<FieldSpan>& spans);

// Appends `value` as a field added to a line of a list split the `way` given,
// after its separator, so that it reads back as written. In a comma list it is
// enclosed in straight quotes, its own quotes doubled, except on a line that
// holds a curly quote read as data (`curlyDataLine`): any quote followed by
// a comma or the line's end would close that quote, so a value that needs no
// quotes is written bare. A value with a comma, or a quote at either end,
// cannot be written on such a line at all: it goes in quotes, and the
// read-back of the line names it.
void appendAddedValue(std::string& out, SplitWay way, bool curlyDataLine, std::string_view value);

// Appends `line` with the values put in: a value at a column replaces that
// field's value inside the field's own quoting (a straight-quoted field gets its
// value's quotes doubled), added values follow the last counted field (in
// double quotes in comma lists), fields the line lacks are added empty, and
// whatever the line holds beyond its counted fields follows unchanged. Every
// other byte stays as it was. `spans` is scratch space for one list's lines.
void appendSplicedLine(std::string& out, const SpliceWay& way, std::string_view line,
                       const std::vector<ColumnValue>& values, std::vector<FieldSpan>& spans);
std::string spliceLine(const SpliceWay& way, std::string_view line,
                       const std::vector<ColumnValue>& values);

// The header line of a merge or bar list with the names of added columns: after
// a comma each in a merge list, each followed by "|" in a bar list.
std::string headerWithNames(std::string_view header, std::string_view listType,
                            const std::vector<std::string_view>& names);

// The line ends of a rewritten text list: every line keeps the end it had in
// the list read, kept per record as one of these codes.
enum class LineEnd : unsigned char { None, Lf, CrLf, Cr };
LineEnd lineEndCode(std::string_view end);
std::string_view lineEndText(LineEnd end);
// The end a rewritten line gets: its own; the list's own end (`listEnd`) when
// it had none but another line follows it now; none for the line written last
// when the list read ended without one.
std::string_view rewrittenLineEnd(std::string_view own, std::string_view listEnd, bool writtenLast,
                                  bool listEndedBare);

// The check made before a rewritten list replaces the old one: every field of
// `original` that no value was meant for reads in `rewritten` as it did, and
// every value reads back in its place. Nothing when it holds; otherwise a
// sentence naming the first field that does not.
std::optional<std::string> spliceFault(const SpliceWay& way, std::string_view original,
                                       std::string_view rewritten,
                                       const std::vector<ColumnValue>& values);

}  // namespace platform::tables
