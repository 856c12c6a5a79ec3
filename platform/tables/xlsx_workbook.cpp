#include "platform/tables/xlsx_workbook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

namespace platform::tables {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Element names without their namespace prefix: some writers put every element
// of a part under a prefix ("x:row").
const char* localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

pugi::xml_node child(pugi::xml_node node, const char* name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (is(c, name)) return c;
    return {};
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each rich
// text run; phonetic guides (<rPh>) are no part of the text.
std::string itemText(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (is(c, "t")) {
            text += c.child_value();
        } else if (is(c, "r")) {
            text += child(c, "t").child_value();
        }
    }
    return text;
}

// Real parts nest a few levels (a run of rich text in a cell in a row, an
// extension list); one nested far deeper is damaged or hostile, and the
// tree's own recursive steps (removing a node) would go as deep.
constexpr std::size_t kMaxDepth = 100;

// Whether the elements under `root` nest deeper than kMaxDepth; walked
// without recursion.
bool nestsTooDeep(pugi::xml_node root) {
    pugi::xml_node node = root.first_child();
    if (!node) return false;
    std::size_t depth = 1;
    for (;;) {
        if (pugi::xml_node first = node.first_child()) {
            if (++depth > kMaxDepth) return true;
            node = first;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth == 0) return false;
        }
        node = node.next_sibling();
    }
}

// What the parser found wrong with a part, in our words and with its place.
std::string xmlFault(const pugi::xml_parse_result& result) {
    if (result.status == pugi::status_out_of_memory) return "is too large to be read into memory";
    if (result.status == pugi::status_no_document_element)
        return "is not well-formed XML (it holds no element)";
    static constexpr std::pair<pugi::xml_parse_status, const char*> kFaults[] = {
        {pugi::status_unrecognized_tag, "a tag that is no tag"},
        {pugi::status_bad_pi, "a broken processing instruction"},
        {pugi::status_bad_comment, "a broken comment"},
        {pugi::status_bad_cdata, "a broken CDATA section"},
        {pugi::status_bad_doctype, "a broken document type"},
        {pugi::status_bad_pcdata, "broken text"},
        {pugi::status_bad_start_element, "a broken start tag"},
        {pugi::status_bad_attribute, "a broken attribute"},
        {pugi::status_bad_end_element, "a broken end tag"},
        {pugi::status_end_element_mismatch, "an end tag of another element"},
    };
    const char* what = "a fault";
    for (const auto& [status, words] : kFaults)
        if (status == result.status) what = words;
    return std::string("is not well-formed XML (") + what + " at byte " +
           std::to_string(result.offset + 1) + ")";
}

// Parses a part into `doc`; the text of why it is no sound part, or "".
std::string parse(pugi::xml_document& doc, std::string& buffer, unsigned options = kParseOptions) {
    pugi::xml_parse_result result =
        doc.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8);
    if (!result) return xmlFault(result);
    if (nestsTooDeep(doc))
        return "nests its elements more than " + std::to_string(kMaxDepth) + " levels deep";
    return "";
}

void load(pugi::xml_document& doc, std::string& buffer, const std::string& part) {
    if (std::string fault = parse(doc, buffer); !fault.empty())
        damaged("the part " + part + " " + fault);
}

// A relationship target as a part name: relative to the folder of the part
// that names it, or from the package root when it starts with "/".
std::string resolveTarget(const std::string& baseFolder, const std::string& target) {
    std::vector<std::string> segments;
    std::string path = target.starts_with('/') ? target.substr(1) : baseFolder + target;
    std::stringstream in(path);
    std::string segment;
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else {
            segments.push_back(segment);
        }
    }
    std::string joined;
    for (const auto& s : segments) joined += (joined.empty() ? "" : "/") + s;
    return joined;
}

struct Relationship {
    std::string type;
    std::string target;
};

std::map<std::string, Relationship> readRelationships(const XlsxArchive& archive,
                                                      const std::string& relsPart,
                                                      const std::string& baseFolder) {
    std::map<std::string, Relationship> rels;
    if (!archive.has(relsPart)) return rels;
    std::string buffer = archive.read(relsPart);
    pugi::xml_document doc;
    load(doc, buffer, relsPart);
    for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
        if (!is(r, "Relationship")) continue;
        if (std::string(r.attribute("TargetMode").value()) == "External") continue;
        rels[r.attribute("Id").value()] = {
            r.attribute("Type").value(), resolveTarget(baseFolder, r.attribute("Target").value())};
    }
    return rels;
}

bool typeEndsWith(const std::string& type, std::string_view tail) {
    return type.size() >= tail.size() &&
           type.compare(type.size() - tail.size(), tail.size(), tail) == 0;
}

// "AB12" as a 0-based column and row; false when it is no cell reference
// inside Excel's grid.
bool parseCellReference(const char* ref, std::uint32_t& column, std::uint32_t& row) {
    std::uint64_t col = 0;
    int letters = 0;
    while (*ref >= 'A' && *ref <= 'Z') {
        col = col * 26 + static_cast<std::uint64_t>(*ref - 'A' + 1);
        ++ref;
        if (++letters > 3) return false;
    }
    std::uint64_t r = 0;
    int digits = 0;
    while (*ref >= '0' && *ref <= '9') {
        r = r * 10 + static_cast<std::uint64_t>(*ref - '0');
        ++ref;
        if (++digits > 7) return false;
    }
    if (*ref != '\0' || letters == 0 || digits == 0 || col > XlsxSheet::kMaxColumns || r == 0 ||
        r > XlsxSheet::kMaxRows)
        return false;
    column = static_cast<std::uint32_t>(col - 1);
    row = static_cast<std::uint32_t>(r - 1);
    return true;
}

std::optional<double> parseNumber(const char* text) {
    std::string_view view(text);
    while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size() || view.empty()) return std::nullopt;
    // "NaN" and "inf" are forms of the parser, not numbers a cell can hold.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Whether `text` holds `count` digits at `at`, their value in `value`.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (text.size() < at + count) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Whether `text` is a time of day as ISO 8601 writes it: hh:mm, hh:mm:ss or
// hh:mm:ss.fff, then Z or an offset from UTC (+hh:mm) if any.
bool isIsoTime(std::string_view text) {
    int hour = 0, minute = 0, second = 0;
    if (!digitsAt(text, 0, 2, hour) || text.size() < 5 || text[2] != ':' ||
        !digitsAt(text, 3, 2, minute) || hour > 24 || minute > 59)
        return false;
    std::size_t at = 5;
    if (at < text.size() && text[at] == ':') {
        if (!digitsAt(text, at + 1, 2, second) || second > 60) return false;
        at += 3;
        if (at < text.size() && text[at] == '.') {
            const std::size_t fraction = ++at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
            if (at == fraction) return false;
        }
    }
    if (hour == 24 && (minute != 0 || second != 0)) return false;
    const std::string_view zone = text.substr(at);
    int zoneHour = 0, zoneMinute = 0;
    return zone.empty() || zone == "Z" ||
           (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':' &&
            digitsAt(zone, 1, 2, zoneHour) && digitsAt(zone, 4, 2, zoneMinute) && zoneHour <= 14 &&
            zoneMinute <= 59);
}

// Whether `text` is a date as ISO 8601 writes it in a date cell: a calendar
// date (yyyy-mm-dd), one with a time of day after a "T", or a time alone.
bool isIsoDate(std::string_view text) {
    if (text.starts_with('T')) return isIsoTime(text.substr(1));
    int year = 0, month = 0, day = 0;
    if (!digitsAt(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day))
        return text.size() >= 3 && text[2] == ':' && isIsoTime(text);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return false;
    return text.size() == 10 || (text[10] == 'T' && isIsoTime(text.substr(11)));
}

// Whether `text` is a value a boolean cell can hold, and which.
std::optional<bool> booleanValue(std::string_view text) {
    // Excel writes 0 and 1; the schema's boolean also has true and false,
    // which some writers use.
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

// The kind of a cell; `value` is set to its value element (<v> or <is>).
CellKind kindOf(pugi::xml_node c, pugi::xml_node& value) {
    bool formula = false;
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        if (is(k, "f"))
            formula = true;
        else if (is(k, "v") || is(k, "is"))
            value = k;
    }
    if (formula) return CellKind::Formula;
    if (!value) return CellKind::Empty;
    std::string_view t = c.attribute("t").value();
    if (t == "s") return CellKind::SharedString;
    if (t == "inlineStr") return CellKind::InlineString;
    if (t == "str" || t == "d") return CellKind::Text;
    if (t == "b") return CellKind::Boolean;
    if (t == "e") return CellKind::Error;
    return CellKind::Number;
}

// A value for a message: short, in the program's bytes.
std::string shown(const char* value) {
    std::string text = utf8ToWindows1252(value);
    if (text.size() > 20) text = text.substr(0, 20) + "...";
    return "\"" + text + "\"";
}

// What a cell holds that its type cannot hold, said of the cell ("points at
// the shared text 7, which the workbook does not hold"); "" when nothing.
// `value` is the cell's <v> or <is>.
std::string cellFault(pugi::xml_node c, pugi::xml_node value, std::size_t sharedStrings) {
    const std::string_view t = c.attribute("t").value();
    if (t == "inlineStr" || t == "str" || !is(value, "v")) return "";
    const char* text = value.child_value();
    if (t == "d") return isIsoDate(text) ? "" : "holds " + shown(text) + " as a date";
    if (t == "s") {
        auto index = parseNumber(text);
        if (index && *index >= 0 && *index < static_cast<double>(sharedStrings) &&
            *index == static_cast<double>(static_cast<std::size_t>(*index)))
            return "";
        return "points at the shared text " + (index ? excelGeneralText(*index) : shown(text)) +
               ", which the workbook does not hold";
    }
    if (t.empty() || t == "n")
        return *text == '\0' || parseNumber(text) ? "" : "holds " + shown(text) + " as a number";
    if (t == "b") return booleanValue(text) ? "" : "holds " + shown(text) + " as TRUE or FALSE";
    if (t == "e") return *text == '#' ? "" : "holds " + shown(text) + " as an error value";
    return "has the unknown type " + shown(c.attribute("t").value());
}

// What each cell style of the styles part shows of a number: the style's
// format is one the part writes out under its number, else one of Excel's
// own. A number no format has is shown as a number.
std::vector<DateShown> styleDates(const XlsxArchive& archive, const std::string& part) {
    std::string buffer = archive.read(part);
    pugi::xml_document doc;
    load(doc, buffer, part);
    const pugi::xml_node root = doc.document_element();
    auto formatNumber = [](pugi::xml_node node) -> std::optional<std::uint32_t> {
        const std::optional<double> id = parseNumber(node.attribute("numFmtId").value());
        if (!id || *id < 0 || *id > 0xFFFFFFFF || *id != static_cast<std::uint32_t>(*id))
            return std::nullopt;
        return static_cast<std::uint32_t>(*id);
    };
    std::map<std::uint32_t, DateShown> written;
    for (pugi::xml_node f = child(root, "numFmts").first_child(); f; f = f.next_sibling())
        if (is(f, "numFmt"))
            if (const auto id = formatNumber(f))
                written[*id] = writtenFormat(f.attribute("formatCode").value());
    std::vector<DateShown> styles;
    for (pugi::xml_node xf = child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
        if (!is(xf, "xf")) continue;
        const auto id = formatNumber(xf);
        const auto own = id ? written.find(*id) : written.end();
        styles.push_back(!id                    ? DateShown::None
                         : own != written.end() ? own->second
                                                : builtInFormat(*id));
    }
    return styles;
}

// Whether a part's root element is one of the kinds of sheet a workbook
// lists: a worksheet, or a chart, dialog or macro sheet, which hold no cells.
bool isSheetPart(pugi::xml_node root) {
    for (const char* kind : {"worksheet", "chartsheet", "dialogsheet", "macrosheet"})
        if (is(root, kind)) return true;
    return false;
}

// The cells, 0-based, that one reference of a range list covers.
struct Area {
    std::uint32_t column1 = 0, column2 = 0, row1 = 0, row2 = 0;
};

// The area of a cell ("B2"), a range of cells ("B2:D9"), of whole columns
// ("B:D") or of whole rows ("3:7"), with or without "$"; false when the
// reference is none of these.
bool rangeArea(std::string_view ref, Area& area) {
    // One end of the range: whether it names a column and a row, and which.
    auto end = [](std::string_view text, bool& hasColumn, bool& hasRow, std::uint32_t& column,
                  std::uint32_t& row) {
        std::string plain;
        for (char c : text)
            if (c != '$') plain += c;
        std::size_t letters = 0;
        while (letters < plain.size() && plain[letters] >= 'A' && plain[letters] <= 'Z') ++letters;
        hasColumn = letters > 0;
        hasRow = letters < plain.size();
        if (!hasRow) return hasColumn && parseCellReference((plain + "1").c_str(), column, row);
        return parseCellReference((hasColumn ? plain : "A" + plain).c_str(), column, row);
    };
    const std::size_t colon = ref.find(':');
    bool column1 = false, row1 = false, column2 = false, row2 = false;
    std::uint32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (colon == std::string_view::npos) {
        if (!end(ref, column1, row1, c1, r1) || !column1 || !row1) return false;
        area = {c1, c1, r1, r1};
        return true;
    }
    if (!end(ref.substr(0, colon), column1, row1, c1, r1) ||
        !end(ref.substr(colon + 1), column2, row2, c2, r2) || column1 != column2 || row1 != row2)
        return false;
    area = {std::min(c1, c2), std::max(c1, c2), std::min(r1, r2), std::max(r1, r2)};
    if (!row1) area.row1 = 0, area.row2 = XlsxSheet::kMaxRows - 1;
    if (!column1) area.column1 = 0, area.column2 = XlsxSheet::kMaxColumns - 1;
    return true;
}

// Of a list of ranges (separated by blanks) that together give one thing
// its cells, the first one with which it holds some of the rows first to
// last in a column and not all, or that is no reference; "" when there is
// none. What holds none of the rows in a column, or all of them (in one range
// or in several), holds the same records there after the rows move.
std::string splittingRange(std::string_view list, std::size_t first, std::size_t last) {
    std::vector<std::pair<std::string_view, Area>> held;
    std::size_t at = 0;
    while (at < list.size()) {
        if (std::isspace(static_cast<unsigned char>(list[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end]))) ++end;
        const std::string_view ref = list.substr(at, end - at);
        Area area;
        if (!rangeArea(ref, area)) return std::string(ref);
        if (area.row2 >= first && area.row1 <= last) held.push_back({ref, area});
        at = end;
    }
    // Column by column, between the columns where a range begins or ends.
    std::vector<std::uint32_t> edges;
    for (const auto& [ref, area] : held) {
        edges.push_back(area.column1);
        edges.push_back(area.column2 + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (const std::uint32_t column : edges) {
        std::vector<std::pair<std::size_t, std::size_t>> rows;
        std::string_view named;
        for (const auto& [ref, area] : held) {
            if (area.column1 > column || area.column2 < column) continue;
            rows.push_back(
                {std::max<std::size_t>(area.row1, first), std::min<std::size_t>(area.row2, last)});
            if (named.empty()) named = ref;
        }
        if (rows.empty()) continue;
        std::sort(rows.begin(), rows.end());
        std::size_t reached = first;  // every row before it is held
        for (const auto& [from, to] : rows) {
            if (from > reached) break;
            reached = std::max(reached, to + 1);
        }
        if (reached <= last) return std::string(named);
    }
    return "";
}

// What a range of the sheet belongs to, as a reason names it.
std::string rangeOwner(std::string_view element) {
    if (element == "conditionalFormatting") return "a conditional format on ";
    if (element == "dataValidation") return "a data validation on ";
    if (element == "protectedRange") return "a protected range ";
    if (element == "autoFilter") return "a filter on ";
    return "a range of the sheet's " + std::string(element) + " on ";
}

// What a drawing's anchor holds, as a reason names it.
std::string drawingKind(pugi::xml_node anchor) {
    for (pugi::xml_node c = anchor.first_child(); c; c = c.next_sibling()) {
        if (is(c, "pic")) return "a picture";
        if (is(c, "graphicFrame")) return "a chart";
        if (is(c, "sp") || is(c, "cxnSp") || is(c, "grpSp")) return "a shape";
    }
    return "a drawing";
}

// Calls `visit` for every element under `root`, without recursion.
template <typename Visit>
void eachElement(pugi::xml_node root, Visit&& visit) {
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(Visit& v) : visit(v) {}
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) visit(node);
            return true;
        }
        Visit& visit;
    } walker(visit);
    root.traverse(walker);
}

// The eight numbers of a note box's anchor in a legacy drawing: its left
// column and offset, top row and offset, right column and offset, bottom row
// and offset; false when the text holds no such.
bool noteAnchor(std::string_view text, std::array<std::int64_t, 8>& numbers) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), numbers[k]);
        if (ec != std::errc() || numbers[k] < 0) return false;
        at = static_cast<std::size_t>(end - text.data());
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (k + 1 < numbers.size()) {
            if (at >= text.size() || text[at] != ',') return false;
            ++at;
        }
    }
    return at == text.size();
}

// Parts rewritten where they were only to be read keep all they held:
// their declaration, comments, processing instructions and blanks.
constexpr unsigned kKeepAllOptions = pugi::parse_full | pugi::parse_ws_pcdata;

std::string serialized(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace

XlsxSheet::XlsxSheet(std::string sheetName, std::string partName, std::string xml,
                     const std::vector<std::string>& sharedStrings, const CellFormats& formats)
    : sheetName_(std::move(sheetName)),
      partName_(std::move(partName)),
      buffer_(std::move(xml)),
      sharedStrings_(sharedStrings),
      formats_(formats) {
    if (std::string fault = parse(doc_, buffer_); !fault.empty()) damaged(fault);
    pugi::xml_node root = doc_.document_element();
    // A relationship that leads to another part (the styles, the workbook
    // itself) would read as a sheet without cells: the sheet's records are
    // there, but not where the workbook says.
    if (!isSheetPart(root))
        platform::tables::damaged("the sheet \"" + sheetName_ + "\" leads to the part " +
                                  partName_ + ", which holds no sheet");
    const char* rootName = root.name();
    prefix_.assign(rootName, localName(rootName) - rootName);
    sheetData_ = child(root, "sheetData");
    if (!sheetData_) return;  // a chart sheet, or a sheet without cells

    std::int64_t previousRow = -1;
    for (pugi::xml_node r = sheetData_.first_child(); r; r = r.next_sibling()) {
        if (!is(r, "row")) continue;
        std::int64_t rowIndex = previousRow + 1;
        if (pugi::xml_attribute attr = r.attribute("r")) {
            auto number = parseNumber(attr.value());
            if (!number || *number < 1 || *number > kMaxRows ||
                *number != static_cast<std::int64_t>(*number))
                damaged(std::string("has the row number \"") + attr.value() +
                        "\", outside the sheet");
            rowIndex = static_cast<std::int64_t>(*number) - 1;
        }
        if (rowIndex >= kMaxRows) damaged("has more rows than a sheet can hold");
        previousRow = rowIndex;
        auto row = static_cast<std::uint32_t>(rowIndex);
        if (rows_.size() <= row) {
            rows_.resize(row + 1);
            rowNodes_.resize(row + 1);
        }
        rowNodes_[row] = r;
        std::vector<Cell>& cells = rows_[row];
        std::int64_t previousColumn = -1;
        bool sorted = cells.empty();
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "c")) continue;
            std::uint32_t column = static_cast<std::uint32_t>(previousColumn + 1);
            if (pugi::xml_attribute ref = c.attribute("r")) {
                std::uint32_t refRow = 0;
                if (!parseCellReference(ref.value(), column, refRow))
                    damaged(std::string("has the cell reference \"") + ref.value() +
                            "\", outside the sheet");
                if (refRow != row)
                    damaged(std::string("has the cell ") + ref.value() + " in another row");
            } else if (column >= kMaxColumns) {
                damaged("has more columns than a sheet can hold");
            }
            if (static_cast<std::int64_t>(column) <= previousColumn) sorted = false;
            previousColumn = column;
            pugi::xml_node value;
            CellKind kind = kindOf(c, value);
            if (std::string fault = cellFault(c, value, sharedStrings_.size()); !fault.empty()) {
                platform::tables::damaged("the cell " + cellReference(column, row) +
                                          " of the sheet \"" + sheetName_ + "\" " + fault);
            }
            if (kind == CellKind::Number && dateOf(c)) kind = CellKind::Date;
            cells.push_back({column, kind, c});
            if (kind != CellKind::Empty) {
                lastRow_ = std::max<std::int64_t>(lastRow_, row);
                lastColumn_ = std::max<std::int64_t>(lastColumn_, column);
            }
        }
        if (!sorted) {
            // Out of order or repeated cells (not written by Excel): the last
            // one of a column wins, as a reader walking the XML would see it.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell& a, const Cell& b) { return a.column < b.column; });
            std::vector<Cell> unique;
            for (const Cell& cell : cells) {
                if (!unique.empty() && unique.back().column == cell.column)
                    unique.back() = cell;
                else
                    unique.push_back(cell);
            }
            cells = std::move(unique);
        }
    }
}

void XlsxSheet::damaged(const std::string& why) const {
    platform::tables::damaged("the sheet \"" + sheetName_ + "\" (" + partName_ + ") " + why);
}

std::optional<std::string> XlsxSheet::dateOf(pugi::xml_node c) const {
    const std::string_view t = c.attribute("t").value();
    if (!t.empty() && t != "n") return std::nullopt;
    const std::optional<double> style = parseNumber(c.attribute("s").value());
    if (!style || *style < 0 || *style >= static_cast<double>(formats_.styles.size()))
        return std::nullopt;
    const DateShown shown = formats_.styles[static_cast<std::size_t>(*style)];
    if (shown == DateShown::None) return std::nullopt;
    const std::optional<double> number = parseNumber(child(c, "v").child_value());
    if (!number) return std::nullopt;
    return dateText(*number, shown, formats_.from1904);
}

const XlsxSheet::Cell* XlsxSheet::find(std::size_t row, std::size_t column) const {
    if (row >= rows_.size()) return nullptr;
    const std::vector<Cell>& cells = rows_[row];
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Cell& c, std::size_t col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

std::string XlsxSheet::valueText(const Cell& cell) const {
    pugi::xml_node c = cell.node;
    std::string_view t = c.attribute("t").value();
    if (t == "inlineStr") return utf8ToWindows1252(itemText(child(c, "is")));
    const char* v = child(c, "v").child_value();
    if (t == "s") {
        auto index = parseNumber(v);
        if (!index || *index < 0 || *index >= static_cast<double>(sharedStrings_.size())) return "";
        return sharedStrings_[static_cast<std::size_t>(*index)];
    }
    if (t == "b") return booleanValue(v).value_or(false) ? "TRUE" : "FALSE";
    if (t == "str" || t == "d" || t == "e") return utf8ToWindows1252(v);
    if (cell.kind == CellKind::Date) return dateOf(c).value_or("");
    // A formula shows its result as a cell of that value would: a date under
    // a date format.
    if (cell.kind == CellKind::Formula)
        if (std::optional<std::string> date = dateOf(c)) return *date;
    if (*v == '\0') return "";
    auto number = parseNumber(v);
    return number ? excelGeneralText(*number) : utf8ToWindows1252(v);
}

std::string XlsxSheet::field(std::size_t record, std::size_t field) const {
    if (static_cast<std::int64_t>(record) > lastRow_)
        throw UserError(partName_ + ": row " + std::to_string(record + 1) + " is not in the sheet");
    const Cell* cell = find(record, field);
    return cell && cell->kind != CellKind::Empty ? valueText(*cell) : std::string();
}

CellKind XlsxSheet::cellKind(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    return cell ? cell->kind : CellKind::Empty;
}

std::optional<double> XlsxSheet::cellNumber(std::size_t row, std::size_t column) const {
    const Cell* cell = find(row, column);
    if (!cell || (cell->kind != CellKind::Number && cell->kind != CellKind::Formula))
        return std::nullopt;
    std::string_view t = cell->node.attribute("t").value();
    if (!t.empty() && t != "n") return std::nullopt;
    // A formula whose result shows as a date is no number, as a date cell
    // is none.
    if (cell->kind == CellKind::Formula && dateOf(cell->node)) return std::nullopt;
    pugi::xml_node v = child(cell->node, "v");
    if (!v) return std::nullopt;
    return parseNumber(v.child_value());
}

pugi::xml_node XlsxSheet::rowNode(std::uint32_t row) {
    if (row < rowNodes_.size() && rowNodes_[row]) return rowNodes_[row];
    if (rows_.size() <= row) {
        rows_.resize(row + 1);
        rowNodes_.resize(row + 1);
    }
    if (!sheetData_) {
        // A sheet without a cell table gets one where the schema puts it: after
        // the columns' widths and before everything that follows the cells.
        pugi::xml_node root = doc_.document_element();
        pugi::xml_node before;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (is(c, "sheetPr") || is(c, "dimension") || is(c, "sheetViews") ||
                is(c, "sheetFormatPr") || is(c, "cols"))
                before = c;
        }
        std::string name = prefix_ + "sheetData";
        sheetData_ = before ? root.insert_child_after(name.c_str(), before)
                            : root.prepend_child(name.c_str());
    }
    pugi::xml_node next;
    for (std::size_t r = row + 1; r < rowNodes_.size() && !next; ++r) next = rowNodes_[r];
    std::string name = prefix_ + "row";
    pugi::xml_node node = next ? sheetData_.insert_child_before(name.c_str(), next)
                               : sheetData_.append_child(name.c_str());
    node.append_attribute("r") = std::to_string(row + 1).c_str();
    rowNodes_[row] = node;
    return node;
}

void XlsxSheet::setCellText(std::size_t row, std::size_t column, std::string_view text) {
    if (row >= kMaxRows || column >= kMaxColumns)
        throw UserError(partName_ + ": cell " + std::to_string(row + 1) + "," +
                        std::to_string(column + 1) + " is outside the sheet");
    auto r = static_cast<std::uint32_t>(row);
    auto col = static_cast<std::uint32_t>(column);
    pugi::xml_node rowXml = rowNode(r);
    std::vector<Cell>& cells = rows_[r];
    auto it = std::lower_bound(cells.begin(), cells.end(), col,
                               [](const Cell& c, std::uint32_t k) { return c.column < k; });
    pugi::xml_node c;
    if (it != cells.end() && it->column == col) {
        c = it->node;
        pugi::xml_node f = child(c, "f");
        if (f && std::string_view(f.attribute("t").value()) == "shared" && f.attribute("ref"))
            throw UserError(partName_ + ": the cell " + cellReference(column, row) +
                                " holds a formula other cells share",
                            Beep::Exclamation);
        if (f) formulaReplaced_ = true;
        while (pugi::xml_node k = c.first_child()) c.remove_child(k);
    } else {
        std::string name = prefix_ + "c";
        c = it != cells.end() ? rowXml.insert_child_before(name.c_str(), it->node)
                              : rowXml.append_child(name.c_str());
        // A row written twice in the file can hold cells of another row element;
        // such a sheet is not changed rather than changed in the wrong place.
        if (!c)
            throw UserError(partName_ + ": row " + std::to_string(row + 1) + " is written twice");
        c.append_attribute("r") = cellReference(column, row).c_str();
        it = cells.insert(it, {col, CellKind::Empty, c});
        // The row's column span is only a hint for readers; a stale one is worse
        // than none.
        rowXml.remove_attribute("spans");
    }
    c.remove_attribute("t");
    if (text.empty()) {
        it->kind = CellKind::Empty;
    } else {
        c.append_attribute("t") = "inlineStr";
        std::string isName = prefix_ + "is", tName = prefix_ + "t";
        pugi::xml_node t = c.append_child(isName.c_str()).append_child(tName.c_str());
        std::string utf8 = windows1252ToUtf8(text);
        if (utf8.front() == ' ' || utf8.back() == ' ') t.append_attribute("xml:space") = "preserve";
        t.text().set(utf8.c_str());
        it->kind = CellKind::InlineString;
        lastRow_ = std::max<std::int64_t>(lastRow_, r);
        lastColumn_ = std::max<std::int64_t>(lastColumn_, col);
    }
    changed_ = true;
}

void XlsxSheet::reorderRows(std::size_t first, const std::vector<std::size_t>& order) {
    const std::size_t count = order.size();
    auto refuse = [&](const std::string& why) {
        throw UserError("the rows cannot move whole (" + why + ")", Beep::Exclamation);
    };
    if (count == 0) return;
    if (first + count > kMaxRows) refuse("rows outside the sheet");
    std::vector<bool> seen(count, false);
    for (std::size_t source : order) {
        if (source < first || source >= first + count || seen[source - first])
            refuse("the new order is no arrangement of the rows");
        seen[source - first] = true;
    }
    if (rows_.size() < first + count) {
        rows_.resize(first + count);
        rowNodes_.resize(first + count);
    }
    // Formulas would keep pointing at the rows they pointed at, and merges and
    // hyperlinks stay where they are: the moved data would not match them.
    for (std::size_t r = first; r < first + count; ++r)
        for (const Cell& cell : rows_[r])
            if (cell.kind == CellKind::Formula)
                refuse("a formula in " + cellReference(cell.column, r));
    pugi::xml_node root = doc_.document_element();
    for (const char* list : {"mergeCells", "hyperlinks"}) {
        for (pugi::xml_node item = child(root, list).first_child(); item;
             item = item.next_sibling()) {
            std::string ref = item.attribute("ref").value();
            std::size_t colon = ref.find(':');
            std::uint32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            bool ok = parseCellReference(ref.substr(0, colon).c_str(), c1, r1);
            if (colon == std::string::npos) {
                r2 = r1;
            } else {
                ok = ok && parseCellReference(ref.substr(colon + 1).c_str(), c2, r2);
            }
            if (!ok || (r2 >= first && r1 < first + count))
                refuse(std::string(list == std::string("mergeCells") ? "merged cells "
                                                                     : "a hyperlink ") +
                       ref);
        }
    }

    // What else is anchored to the rows: checked, and their notes moved, in
    // copies of the parts that take effect only with the rows.
    std::vector<std::size_t> newRow(count);
    for (std::size_t k = 0; k < count; ++k) newRow[order[k] - first] = first + k;
    std::map<std::string, std::string> parts = movedParts(first, first + count - 1, newRow);

    std::vector<pugi::xml_node> nodes(count);
    std::vector<std::vector<Cell>> cells(count);
    for (std::size_t k = 0; k < count; ++k) {
        nodes[k] = rowNodes_[order[k]];
        cells[k] = std::move(rows_[order[k]]);
    }
    pugi::xml_node next;
    for (std::size_t r = first + count; r < rowNodes_.size() && !next; ++r) next = rowNodes_[r];
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t row = first + k;
        rowNodes_[row] = nodes[k];
        rows_[row] = std::move(cells[k]);
        if (!nodes[k]) continue;
        if (next)
            sheetData_.insert_move_before(nodes[k], next);
        else
            sheetData_.append_move(nodes[k]);
        std::string number = std::to_string(row + 1);
        if (pugi::xml_attribute r = nodes[k].attribute("r"))
            r.set_value(number.c_str());
        else
            nodes[k].append_attribute("r") = number.c_str();
        for (Cell& cell : rows_[row]) {
            std::string ref = cellReference(cell.column, row);
            if (pugi::xml_attribute r = cell.node.attribute("r"))
                r.set_value(ref.c_str());
            else
                cell.node.append_attribute("r") = ref.c_str();
        }
    }
    lastRow_ = -1;
    for (std::size_t r = rows_.size(); r-- > 0 && lastRow_ < 0;)
        for (const Cell& cell : rows_[r])
            if (cell.kind != CellKind::Empty) lastRow_ = static_cast<std::int64_t>(r);
    for (auto& [name, xml] : parts) changedParts_[name] = std::move(xml);
    changed_ = true;
}

std::map<std::string, std::string> XlsxSheet::movedParts(
    std::size_t first, std::size_t last, const std::vector<std::size_t>& newRow) const {
    auto refuse = [](const std::string& why) {
        throw UserError("the rows cannot move whole (" + why + ")", Beep::Exclamation);
    };
    auto moves = [&](std::uint32_t row) { return row >= first && row <= last; };

    // Ranges of the sheet itself: conditional formats, data validations (also
    // those of the extension lists, whose ranges are elements), protected
    // ranges and the filter. A mark of an ignored error is no part of the
    // list, and a selection belongs to the window.
    pugi::xml_node root = doc_.document_element();
    auto checkRanges = [&](pugi::xml_node e) {
        const char* name = localName(e.name());
        if (is(e, "sortState") || is(e, "ignoredError") || is(e, "selection")) return;
        if (pugi::xml_attribute sqref = e.attribute("sqref"))
            if (std::string bad = splittingRange(sqref.value(), first, last); !bad.empty())
                refuse(rangeOwner(name) + bad);
        if (is(e, "sqref"))
            if (std::string bad = splittingRange(e.child_value(), first, last); !bad.empty())
                refuse(rangeOwner(localName(e.parent().name())) + bad);
        if (is(e, "autoFilter") && e.parent() == root)
            if (std::string bad = splittingRange(e.attribute("ref").value(), first, last);
                !bad.empty())
                refuse(rangeOwner(name) + bad);
    };
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c == sheetData_ || is(c, "sheetViews")) continue;
        if (c.type() != pugi::node_element) continue;
        checkRanges(c);
        eachElement(c, checkRanges);
    }

    std::map<std::string, std::string> moved;
    if (!archive_) return moved;
    // The parts the sheet's relationships lead to, as this sheet last left
    // them; one that cannot be read leaves unknown what it anchors.
    struct Part {
        std::string name;
        std::string buffer;
        pugi::xml_document doc;
    };
    auto read = [&](const std::string& name, unsigned options) {
        auto part = std::make_unique<Part>();
        part->name = name;
        const auto changed = changedParts_.find(name);
        try {
            part->buffer = changed != changedParts_.end() ? changed->second : archive_->read(name);
        } catch (const UserError& e) {
            refuse("its part " + name + " cannot be read: " + e.what());
        }
        if (name.ends_with(".vml")) {
            // Excel writes a line break in a legacy drawing's text as HTML
            // does, an element it never closes.
            // One pass: a note on every row of a long list holds many.
            if (part->buffer.find("<br>") != std::string::npos) {
                std::string closed;
                closed.reserve(part->buffer.size() + part->buffer.size() / 16);
                std::size_t from = 0;
                for (std::size_t at; (at = part->buffer.find("<br>", from)) != std::string::npos;
                     from = at + 4)
                    closed.append(part->buffer, from, at - from).append("<br/>");
                closed.append(part->buffer, from);
                part->buffer = std::move(closed);
            }
        }
        if (std::string fault = parse(part->doc, part->buffer, options); !fault.empty())
            refuse("its part " + name + " " + fault);
        return part;
    };
    const std::string folder = partName_.substr(0, partName_.rfind('/') + 1);
    const std::string relsPart = folder + "_rels/" + partName_.substr(folder.size()) + ".rels";
    std::map<std::string, Relationship> rels;
    try {
        rels = readRelationships(*archive_, relsPart, folder);
    } catch (const UserError& e) {
        refuse(std::string("its relationships cannot be read: ") + e.what());
    }
    std::vector<std::unique_ptr<Part>> notes, boxes, threads;
    for (const auto& [id, rel] : rels) {
        const bool comments = typeEndsWith(rel.type, "/comments");
        const bool vml = typeEndsWith(rel.type, "/vmlDrawing");
        const bool threaded = typeEndsWith(rel.type, "/threadedComment");
        const bool drawing = typeEndsWith(rel.type, "/drawing");
        const bool table = typeEndsWith(rel.type, "/table");
        const bool pivot = typeEndsWith(rel.type, "/pivotTable");
        if (!comments && !vml && !threaded && !drawing && !table && !pivot) continue;
        if (!archive_->has(rel.target)) refuse("its part " + rel.target + " is missing");
        if (comments) notes.push_back(read(rel.target, kKeepAllOptions));
        if (vml) boxes.push_back(read(rel.target, kKeepAllOptions));
        if (threaded) threads.push_back(read(rel.target, kKeepAllOptions));
        if (table) {
            // A table over all of the list's rows stays over them.
            const auto part = read(rel.target, kParseOptions);
            pugi::xml_node t = part->doc.document_element();
            if (std::string bad = splittingRange(t.attribute("ref").value(), first, last);
                !bad.empty())
                refuse("a table on " + bad);
        }
        if (pivot) {
            // A pivot table's cells are drawn from its own data: moved under
            // it, they no longer match it.
            const auto part = read(rel.target, kParseOptions);
            pugi::xml_node location = child(part->doc.document_element(), "location");
            if (std::string bad = splittingRange(location.attribute("ref").value(), first, last);
                !bad.empty())
                refuse("a pivot table on " + bad);
        }
        if (drawing) {
            // A picture or chart stays where it is drawn over the cells: one
            // over a moved row would be over another record.
            const auto part = read(rel.target, kParseOptions);
            eachElement(part->doc, [&](pugi::xml_node anchor) {
                if (is(anchor, "absoluteAnchor"))
                    refuse(drawingKind(anchor) + " placed by its distance from the sheet's corner");
                if (!is(anchor, "twoCellAnchor") && !is(anchor, "oneCellAnchor")) return;
                std::uint32_t rows[2] = {0, 0};
                for (int k = 0; k < 2; ++k) {
                    pugi::xml_node at = child(anchor, k == 0 ? "from" : "to");
                    if (!at && k == 1) {
                        // Anchored by its top only: it reaches down by its
                        // height, over rows of the sheet's usual height (a
                        // taller row only makes it reach fewer).
                        constexpr double rowHeight = 190500;  // 15 points in EMU
                        const auto height =
                            parseNumber(child(anchor, "ext").attribute("cy").value());
                        const double offset =
                            parseNumber(child(child(anchor, "from"), "rowOff").child_value())
                                .value_or(0.0);
                        if (!height || *height < 0 || offset < 0)
                            refuse(drawingKind(anchor) + " whose place cannot be read");
                        const double below = std::ceil((offset + *height) / rowHeight);
                        rows[1] = static_cast<std::uint32_t>(
                            std::min<double>(rows[0] + std::max(below - 1.0, 0.0), kMaxRows - 1.0));
                        continue;
                    }
                    const auto row = parseNumber(child(at, "row").child_value());
                    if (!row || *row < 0 || *row >= kMaxRows || *row != std::floor(*row))
                        refuse(drawingKind(anchor) + " whose place cannot be read");
                    rows[k] = static_cast<std::uint32_t>(*row);
                    // One that ends at the top of a row is not over that row.
                    if (k == 1 && rows[1] > rows[0] &&
                        parseNumber(child(at, "rowOff").child_value()) == 0.0)
                        --rows[1];
                }
                const std::uint32_t r1 = std::min(rows[0], rows[1]);
                const std::uint32_t r2 = std::max(rows[0], rows[1]);
                if (r2 >= first && r1 <= last)
                    refuse(drawingKind(anchor) + " anchored in row " +
                           std::to_string(std::max<std::size_t>(r1, first) + 1));
            });
        }
    }

    // Notes move with their cells: the comment, its thread, and the box that
    // shows it, which keeps its place beside the cell.
    // The `element`s of `parts` (a note or a thread's comment each) moved by
    // the cell they name.
    const auto moveNotes = [&](const std::vector<std::unique_ptr<Part>>& parts,
                               const char* element) {
        for (const auto& part : parts) {
            bool changed = false;
            eachElement(part->doc, [&](pugi::xml_node comment) {
                if (!is(comment, element)) return;
                std::uint32_t column = 0, row = 0;
                if (!parseCellReference(comment.attribute("ref").value(), column, row))
                    refuse(std::string("a note on the cell \"") + comment.attribute("ref").value() +
                           "\", which is none");
                if (!moves(row)) return;
                comment.attribute("ref").set_value(
                    cellReference(column, newRow[row - first]).c_str());
                changed = true;
            });
            if (changed) moved[part->name] = serialized(part->doc);
        }
    };
    moveNotes(notes, "comment");
    moveNotes(threads, "threadedComment");
    for (const auto& part : boxes) {
        bool changed = false;
        eachElement(part->doc, [&](pugi::xml_node data) {
            if (!is(data, "ClientData")) return;
            const bool note = std::string_view(data.attribute("ObjectType").value()) == "Note";
            pugi::xml_node rowText = child(data, "Row");
            pugi::xml_node anchorText = child(data, "Anchor");
            std::array<std::int64_t, 8> anchor{};
            const bool anchored = anchorText && noteAnchor(anchorText.child_value(), anchor);
            if (!note) {
                // A control (a check box, a button) drawn over a moved row.
                if (!anchorText) return;
                if (!anchored) refuse("a control whose place cannot be read");
                const auto r1 = static_cast<std::uint64_t>(std::min(anchor[2], anchor[6]));
                const auto r2 = static_cast<std::uint64_t>(std::max(anchor[2], anchor[6]));
                if (r2 >= first && r1 <= last)
                    refuse("a control anchored in row " +
                           std::to_string(std::max<std::uint64_t>(r1, first) + 1));
                return;
            }
            const auto row = parseNumber(rowText.child_value());
            if (!rowText || !row || *row < 0 || *row >= kMaxRows ||
                *row != static_cast<std::uint32_t>(*row))
                refuse("a note whose cell cannot be read");
            const auto r = static_cast<std::uint32_t>(*row);
            if (!moves(r)) return;
            const std::size_t to = newRow[r - first];
            rowText.text().set(std::to_string(to).c_str());
            if (anchorText) {
                if (!anchored)
                    refuse("a note in row " + std::to_string(r + 1) + " whose box cannot be read");
                // The box keeps its place beside the cell; above the first row
                // it would be outside the sheet, so it starts there.
                std::int64_t shift = static_cast<std::int64_t>(to) - static_cast<std::int64_t>(r);
                shift = std::max(shift, -std::min(anchor[2], anchor[6]));
                anchor[2] += shift;
                anchor[6] += shift;
                std::string text;
                for (std::size_t k = 0; k < anchor.size(); ++k)
                    text += (k ? ", " : "") + std::to_string(anchor[k]);
                anchorText.text().set(text.c_str());
            }
            changed = true;
        });
        if (changed) moved[part->name] = serialized(part->doc);
    }
    return moved;
}

std::string XlsxSheet::xml() const {
    if (changed_ && lastRow_ >= 0) {
        pugi::xml_node dimension = child(doc_.document_element(), "dimension");
        if (dimension)
            dimension.attribute("ref").set_value(
                ("A1:" + cellReference(static_cast<std::size_t>(lastColumn_),
                                       static_cast<std::size_t>(lastRow_)))
                    .c_str());
    }
    std::ostringstream out;
    doc_.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& path)
    : path_(path), archive_(std::make_unique<XlsxArchive>(path)) {
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : readRelationships(*archive_, "_rels/.rels", "")) {
        if (typeEndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
    }
    std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
    auto rels = readRelationships(*archive_, relsPart, folder);
    workbookRelsPart_ = relsPart;
    for (const auto& [id, rel] : rels)
        if (typeEndsWith(rel.type, "/calcChain")) calcChainPart_ = rel.target;

    for (const auto& [id, rel] : rels) {
        if (!typeEndsWith(rel.type, "/sharedStrings")) continue;
        std::string buffer = archive_->read(rel.target);
        pugi::xml_document doc;
        load(doc, buffer, rel.target);
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling())
            if (is(si, "si")) sharedStrings_.push_back(utf8ToWindows1252(itemText(si)));
    }

    for (const auto& [id, rel] : rels)
        if (typeEndsWith(rel.type, "/styles")) formats_.styles = styleDates(*archive_, rel.target);

    std::string buffer = archive_->read(workbookPart);
    pugi::xml_document doc;
    load(doc, buffer, workbookPart);
    const std::string_view from1904 =
        child(doc.document_element(), "workbookPr").attribute("date1904").value();
    formats_.from1904 = from1904 == "1" || from1904 == "true";
    pugi::xml_node sheets = child(doc.document_element(), "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (!is(s, "sheet")) continue;
        std::string id;
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (std::string_view(a.name()).ends_with(":id")) id = a.value();
        std::string name = s.attribute("name").value();
        // Every sheet is chosen by its name, and an empty one is what a picker
        // closed without a choice gives: Excel names every sheet.
        if (name.empty())
            damaged("its sheet " + std::to_string(sheets_.size() + 1) + " has no name in " +
                    workbookPart);
        auto rel = rels.find(id);
        sheets_.push_back(
            {std::move(name), id, rel == rels.end() ? std::string() : rel->second.target, nullptr});
    }
    if (sheets_.empty()) damaged("its part " + workbookPart + " lists no sheets");
}

XlsxWorkbook::~XlsxWorkbook() = default;

std::vector<std::string> XlsxWorkbook::sheetNames() const {
    std::vector<std::string> names;
    for (const auto& s : sheets_) names.push_back(s.name);
    return names;
}

XlsxSheet& XlsxWorkbook::xlsxSheet(std::size_t index) {
    if (index >= sheets_.size())
        throw UserError(path_.filename().string() + ": the workbook has no sheet " +
                        std::to_string(index + 1));
    SheetEntry& entry = sheets_[index];
    if (!entry.loaded) {
        if (entry.relationship.empty())
            damaged("the sheet \"" + entry.name + "\" names no part that holds it");
        if (entry.part.empty())
            damaged("the sheet \"" + entry.name + "\" leads to the relationship \"" +
                    entry.relationship + "\", which " + workbookRelsPart_ + " does not hold");
        if (!archive_->has(entry.part))
            damaged("the part " + entry.part + " of the sheet \"" + entry.name + "\" is missing");
        entry.loaded = std::make_unique<XlsxSheet>(
            entry.name, entry.part, archive_->read(entry.part), sharedStrings_, formats_);
        entry.loaded->readsPartsFrom(*archive_);
    }
    return *entry.loaded;
}

void XlsxWorkbook::save(const platform::text::CopyStep& check,
                        const platform::text::ReplaceGuard& beforeReplace) {
    std::map<std::string, std::string> parts;
    bool formulaReplaced = false;
    for (const auto& s : sheets_) {
        if (!s.loaded || !s.loaded->changed()) continue;
        parts[s.part] = s.loaded->xml();
        for (const auto& [name, xml] : s.loaded->changedParts()) parts[name] = xml;
        formulaReplaced = formulaReplaced || s.loaded->formulaReplaced();
    }
    if (parts.empty()) return;
    std::vector<std::string> removed;
    if (formulaReplaced && !calcChainPart_.empty() && archive_->has(calcChainPart_)) {
        // The calculation chain would name a cell that holds no formula any
        // more, which Excel reports as damage; without a chain Excel builds a
        // new one. It is dropped with its relationship and content type.
        removed.push_back(calcChainPart_);
        std::string rels = archive_->read(workbookRelsPart_);
        pugi::xml_document relsDoc;
        load(relsDoc, rels, workbookRelsPart_);
        pugi::xml_node root = relsDoc.document_element();
        for (pugi::xml_node r = root.first_child(); r;) {
            pugi::xml_node next = r.next_sibling();
            if (typeEndsWith(r.attribute("Type").value(), "/calcChain")) root.remove_child(r);
            r = next;
        }
        std::ostringstream relsOut;
        relsDoc.save(relsOut, "", pugi::format_raw, pugi::encoding_utf8);
        parts[workbookRelsPart_] = relsOut.str();
        std::string types = archive_->read("[Content_Types].xml");
        pugi::xml_document typesDoc;
        load(typesDoc, types, "[Content_Types].xml");
        pugi::xml_node typesRoot = typesDoc.document_element();
        for (pugi::xml_node o = typesRoot.first_child(); o;) {
            pugi::xml_node next = o.next_sibling();
            if (resolveTarget("", o.attribute("PartName").value()) == calcChainPart_)
                typesRoot.remove_child(o);
            o = next;
        }
        std::ostringstream typesOut;
        typesDoc.save(typesOut, "", pugi::format_raw, pugi::encoding_utf8);
        parts["[Content_Types].xml"] = typesOut.str();
    }
    // The archive stays open on the original: sheets not yet loaded are the
    // same in the new file, and a failed save leaves it usable.
    XlsxArchive::saveReplacing(path_, parts, removed, check, beforeReplace);
}

}  // namespace platform::tables
