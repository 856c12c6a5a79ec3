#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::tables {

// How the lines of a text list are cut into fields, chosen by the list's type
// text once rather than on every line.
enum class SplitWay {
    None,       // a type that is not a text list: the fields are only emptied
    Separator,  // TAB or "|" ends a field, in both the tab and the bar types
    Comma,      // commas, with fields enclosed in one of the three quote characters
};

// "Ascii Tab-Delimited" and "Ascii Bar-Delimited" split at separators;
// "Ascii Comma-Delimited", "Ascii Merge" and "Ascii MergeIndex" at commas;
// anything else not at all.
SplitWay splitWayOf(std::string_view listType);

// The straight double quote and the Macintosh curly quotes 0xD2 and 0xD3.
inline bool isQuoteChar(char c) {
    return c == '"' || c == '\xD2' || c == '\xD3';
}

// Where the quoted field whose opening quote is at `open` ends: the position of
// its closing quote, the line's length when it runs to the end, or npos when
// the field is no quoted field after all. A straight quote is closed only by a
// straight quote, and inside it two straight quotes are one literal quote. A
// curly quote (0xD2 or 0xD3, which are also letters of Windows-1252) is closed
// by any of the three followed by a comma or the line's end; without such a
// close its field is unquoted and the curly quote is data.
std::size_t closingQuote(std::string_view line, std::size_t open);

// Where one field lies in its line: the whole field with its quotes, and its
// value inside them (byte offsets, end exclusive). `doubledQuotes`: the value
// holds pairs of straight quotes, each read as one.
struct FieldSpan {
    std::size_t rawBegin, rawEnd, valueBegin, valueEnd;
    bool doubledQuotes = false;
};

// The fields the line really has, up to `fieldCount`, cut as splitRecord cuts
// them: a field after the first is there only when a separator (or the
// character skipped after a closing quote) comes before it. A comma line
// whose 0xD2 or 0xD3 would give it another number of fields than
// `fieldCount` as quotes, and `fieldCount` as letters, is cut with them as
// letters; so is one short of `fieldCount` either way that as letters holds
// more fields than as quotes. `spans` is overwritten.
void fieldSpans(SplitWay way, std::size_t fieldCount, std::string_view line,
                std::vector<FieldSpan>& spans);

// Cuts one line into `fieldCount` fields. Afterwards `fields` holds at least
// `fieldCount` entries and every entry is empty except the fields of the line;
// fields past `fieldCount` are dropped. Nothing is trimmed, because the
// write-back rebuilds each line from exactly these pieces.
void splitRecord(SplitWay way, std::size_t fieldCount, std::string_view line,
                 std::vector<std::string>& fields);
// The value of a field as splitRecord gives it.
std::string fieldValue(std::string_view line, const FieldSpan& span);

// The field of a comma line whose opening quote nothing closes on the line, so
// that it runs to the line's end (a quoted field that held a line break leaves
// one on its first line): its number, from 0. Only a straight quote needs
// closing; a curly one left open is a letter.
struct OpenQuote {
    std::size_t field;
};
std::optional<OpenQuote> openQuoteOf(std::string_view line);
// The same for the text of a tab list (one line, or lines joined with their
// breaks): a field that begins with a double quote and reaches the end of its
// line before any separator, and that no single double quote after it closes
// (two are one literal quote; a closing one ends its field, before a
// separator or a line's end), as a spreadsheet writes a cell holding line
// breaks. A quote with a separator after it on its own line opens nothing: a
// tab list's fields are cut at every separator.
std::optional<OpenQuote> tabOpenQuoteOf(std::string_view text);

// The number of fields of a comma line as fieldSpans cuts it: one more than
// its commas outside quoted fields, and one more for a character other than a
// comma right after a closing quote, which the splitter skips as it would the
// comma.
std::size_t commaFieldCount(std::string_view line);

// The fields a line of a text list of the type `listType` holds, cut as
// fieldSpans cuts it; every field of a bar list ends with its "|", so the bar
// after the last one starts no field (a line without it has its last field
// all the same).
std::size_t fieldsOfLine(std::string_view listType, std::string_view line);

// The numbers of fields a line can be read to hold: as fieldsOfLine counts
// it, and for a comma line holding 0xD2 or 0xD3 also with those read as the
// letters Ò and Ó, where that gives another number. A list whose own count
// is the second reads the line that way (fieldSpans).
std::vector<std::size_t> fieldCountsOfLine(std::string_view listType, std::string_view line);

// Whether a line of a text list of `fieldCount` fields holds another number
// of fields (the second line of a list is held to the first's this way). A
// bar line that ends with "|" holds `fieldCount` fields whether that bar ends
// its last field or comes before an empty last one: programs write bar lists
// both ways. An empty line holds no record, so it differs from no count.
bool fieldCountDiffers(std::string_view listType, std::size_t fieldCount, std::string_view line);

// Whether a record line of a text list of `fieldCount` fields cannot be read
// under the list's fields: it holds more (its values would be taken for the
// fields beside them, and a value spliced into it would land among the
// person's), or, in a bar list, fewer. A comma, tab or merge line with fewer
// fields is the line of a record whose last fields are empty (spreadsheets
// leave out the separators of empty last cells): it reads with them empty.
bool fieldCountMisfits(std::string_view listType, std::size_t fieldCount, std::string_view line);
inline void splitRecord(std::string_view listType, std::size_t fieldCount, std::string_view line,
                        std::vector<std::string>& fields) {
    splitRecord(splitWayOf(listType), fieldCount, line, fields);
}

}  // namespace platform::tables
