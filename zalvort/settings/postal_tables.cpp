/*
 * Describes and checks the postal tables: the label lists, the charts that give each 3-digit ZIP
 * prefix a label number of their list, the OMX destination ZIP ranges and the scheme files.
 * postalListPairs ties each key to a list and its chart. postalRules picks line rules by file
 * kind, taking a chart's allowed numbers from the current label count of its list, and
 * checkPostalTable runs them through checkLines. labelRuleProblem applies the same label tests for
 * the editor. settlePostalTableLines trims a list's trailing lines and rewrites chart numbers
 * plainly.
 */
#include "zalvort/settings/postal_tables.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/ui/setting_lines.h"

namespace zalvort {

using platform::text::TextList;
using platform::ui::LineRule;

// Eighteen pairs, keyed 1 to 19 without 9. The ADC, AADC, Non NDC/ASF, Mixed ADC and OMX lists
// each serve two charts, so a list repeats across pairs. The table is built once, on first call.
const std::array<PostalListPair, 18>& postalListPairs() {
    static const std::array<PostalListPair, 18> pairs = {{
        {1, table::tdlist, table::tdchrt, "3-Digit Labels", "3-Digit Labels and Unique Cities",
         "Three-Digit Labels"},
        {2, table::tdsclist, table::tdscchrt, "3-Digit Scheme Trays", "3-Digit Scheme Trays",
         "Three-Digit Scheme Trays"},
        {3, table::tdbndllist, table::tdbndlchrt, "3-digit Scheme Bundles",
         "3-Digit Scheme Bundles", "Three-Digit Scheme Bundles"},
        {4, table::scflist, table::scfchrt, "SCF Labels", "SCF Labels",
         "Sectional Center Facilities Labels"},
        {5, table::adclist, table::adcschrt, "ADC Labels - Standard", "ADC Labels - Standard",
         "Area Distribution Center Labels - Standard"},
        {6, table::adclist, table::adcpchrt, "ADC Labels - Periodicals", "ADC Labels - Periodicals",
         "Area Distribution Center Labels - Periodicals"},
        {7, table::aadclist, table::aadschrt, "AADC Labels - Std/Per", "AADC Labels - Standard",
         "Automated Area Distribution Center Labels - Standard/Periodicals"},
        {8, table::aadclist, table::aadfchrt, "AADC Labels - 1st Class",
         "AADC Labels - First Class", "Automated Area Distribution Center Labels - First Class"},
        {10, table::ndcalist, table::ndcachrt, "NDC/ASF Entry", "NDC/ASF Entry Labels",
         "NDC/ASF Entry Labels"},
        {11, table::nndclist, table::nndschrt, "Non NDC/ASF - Standard",
         "Non-NDC/ASF Entry Labels - Standard", "Non-NDC/ASF Entry Labels - Standard"},
        {12, table::nndclist, table::nndpchrt, "Non NDC/ASF - Periodicals",
         "Non-NDC/ASF Entry Labels - Periodicals", "Non-NDC/ASF Entry Labels - Periodicals"},
        {13, table::madclist, table::madschrt, "Mixed ADC Flats - Standard",
         "Mixed ADC Flats Labels - Standard", "Mixed ADC Flats Labels - Standard"},
        {14, table::madclist, table::madpchrt, "Mixed ADC Flats - Periodicals",
         "Mixed ADC Flats Labels - Periodicals", "Mixed ADC Flats Labels - Periodicals"},
        {15, table::zonelist, table::zonechrt, "Periodical Zones", "Periodical Zones",
         "Periodical Zones"},
        {16, table::omxelist, table::omxechrt, "OMX Entry", "OMX Entry Labels", "OMX Entry Labels"},
        {17, table::omxelist, table::omxdchrt, "OMX Destinations", "OMX Destination Zips",
         "OMX Destination Zips"},
        {18, table::ndclist, table::ndcchrt, "NDC Labels", "NDC Labels", "NDC Zips"},
        {19, table::asflist, table::asfchrt, "ASF Labels", "ASF Labels", "ASF Zips"},
    }};
    return pairs;
}

// A linear search; a key not in the table, such as 9, throws std::out_of_range.
const PostalListPair& postalListPair(int key) {
    for (const PostalListPair& pair : postalListPairs())
        if (pair.key == key) return pair;
    throw std::out_of_range("no postal list pair " + std::to_string(key));
}

// The text before the first "*": "ABC 606*DEF" gives "ABC 606", and a label without a star is
// returned whole.
std::string_view firstPrintLine(std::string_view label) {
    auto star = label.find('*');
    return star == std::string_view::npos ? label : label.substr(0, star);
}

// Reads comma- and dash-separated prefixes, filling each dash run with the values strictly between
// its ends, after the end value. "006-010, 995" gives 6, then 10, then 7, 8 and 9 when the comma
// closes the run, then 995. The fill always uses the last two counted values.
std::vector<int> readZipRangeText(std::string_view text) {
    std::vector<int> prefixes;
    int lastCounted = 0, countedBefore = 0, counted = 0;
    bool rangeOpen = false;
    auto closeRange = [&] {
        if (rangeOpen && counted >= 2 && lastCounted - countedBefore > 1) {
            for (int p = countedBefore + 1; p < lastCounted; ++p) prefixes.push_back(p);
        }
        rangeOpen = false;
    };
    std::size_t start = 0;
    // Running up to start equal to the size lets a trailing separator yield an empty last piece,
    // which ends reading quietly; an empty text gives no prefixes.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",-", start);
        const bool atEnd = end == std::string_view::npos;
        std::string_view piece = text.substr(start, atEnd ? std::string_view::npos : end - start);
        if (atEnd && piece.empty()) {
            closeRange();
            break;
        }
        std::size_t digits = piece.find_first_not_of(' ');
        // A piece must be blanks, then at most nine digits, which keeps the value inside an int.
        // An empty middle piece, as in "1,,2", throws with '' as the piece.
        if (digits == std::string_view::npos || !platform::text::isDigits(piece.substr(digits)) ||
            piece.size() - digits > 9) {
            // The blanks after a comma are allowed, so the message shows the
            // piece from its first character that counts.
            const std::string_view shown =
                digits == std::string_view::npos ? std::string_view() : piece.substr(digits);
            throw platform::UserError("'" + std::string(shown) + "' is not a valid integer value");
        }
        const int n = static_cast<int>(*platform::text::parseInt(piece.substr(digits)));
        // Zero and numbers above 999 are read but left out, and leave the run ends unchanged.
        if (n >= 1 && n <= 999) {
            prefixes.push_back(n);
            countedBefore = lastCounted;
            lastCounted = n;
            ++counted;
        }
        if (atEnd) {
            closeRange();
            break;
        }
        // A dash keeps a run open for the next piece; a comma closes the run and fills it.
        if (text[end] == '-') {
            rangeOpen = true;
        } else {
            closeRange();
        }
        start = end + 1;
    }
    return prefixes;
}

namespace {

bool digits(std::string_view s, std::size_t count) {
    return s.size() == count && platform::text::isDigits(s);
}

std::string_view lastChars(std::string_view s, std::size_t n) {
    return s.size() >= n ? s.substr(s.size() - n) : std::string_view();
}

// Labels are numbered by their line: a line without a letter or digit between
// two labels would be read as a label and move every label after it to the
// next number.
bool present(std::string_view label) {
    return !holdsNoLabel(label);
}

// Tags, reports and the statement print every label; a control byte is no
// character a person typed but the mark of a damaged file.
bool printable(std::string_view label) {
    // Bytes from 0x80 up pass, so multi-byte text stays printable; only bytes below 0x20 and DEL
    // fail.
    for (char c : label) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) return false;
    }
    return true;
}

// How the readers of one postal list take its labels apart: in words for a
// damaged file (`mayHold`) and for the editor (`refusal`), and the test.
struct LabelForm {
    std::string_view mayHold;
    std::string_view refusal;
    bool (*usable)(std::string_view label);
};

// The key is the last three characters before the first "*", or of the whole label: "NORTH 606"
// and "NORTH 606*SOUTH" pass, but "NORTH*606" fails.
const LabelForm schemeForm = {
    "a label ending in its 3-digit scheme key, or with the key just before the \"*\" of its "
    "second line",
    "a scheme label must end in its 3-digit scheme key, or have the key just before the \"*\" "
    "that starts its second line.",
    [](std::string_view label) {
        auto star = label.find('*');
        std::string_view key = star == std::string_view::npos ? lastChars(label, 3)
                                                              : lastChars(label.substr(0, star), 3);
        return digits(key, 3);
    }};

// One "!" after the key is dropped before the test, so "SCF NORTH 606!" passes and "SCF NORTH
// 606!!" fails.
const LabelForm scfForm = {
    "a label ending in the 3-digit ZIP code of the SCF (a \"!\" may follow it) before any \"*\" "
    "that starts a second print line",
    "an SCF label must end in the 3-digit ZIP code of the SCF (a \"!\" may follow it) before any "
    "\"*\" that starts its second print line.",
    [](std::string_view label) {
        std::string_view first = firstPrintLine(label);
        if (!first.empty() && first.back() == '!') first.remove_suffix(1);
        return digits(lastChars(first, 3), 3);
    }};

// A blank fourth from the end asks for three digits, anything else for five: "ADC NORTH 606" and
// "NDC 60808" pass, but "ADC NORTH 60X" fails.
const LabelForm facilityForm = {
    "a label ending in the facility's code: a blank and a 3-digit ZIP code, or a 5-digit code",
    "the label must end in the facility's code: a blank and a 3-digit ZIP code, or a 5-digit "
    "code.",
    [](std::string_view label) {
        const std::string_view first = firstPrintLine(label);
        const bool threeDigits = first.size() >= 4 && first[first.size() - 4] == ' ';
        return threeDigits ? digits(lastChars(first, 3), 3) : digits(lastChars(first, 5), 5);
    }};

// The first print line needs a blank with at least one character after it: "TO NORTH" passes, but
// "NORTH" and "NORTH " fail.
const LabelForm targetWordForm = {
    "a label ending in a word after a blank",
    "the label must end in a word after a blank, which names where the trays and sacks go.",
    [](std::string_view label) {
        const std::string_view first = firstPrintLine(label);
        auto blank = first.rfind(' ');
        return blank != std::string_view::npos && blank + 1 < first.size();
    }};

// Its refusal stays empty because its test passes every label, so labelRuleProblem never reaches
// it.
const LabelForm anyLabelForm = {"a label of printable characters with a letter or digit", "",
                                [](std::string_view) { return true; }};

// Lists named in no case, such as tdlist and zonelist, need only presence and printable
// characters.
const LabelForm& labelFormOf(int list) {
    switch (list) {
        case table::tdsclist:
        case table::tdbndllist:
            return schemeForm;
        case table::scflist:
            return scfForm;
        case table::adclist:
        case table::aadclist:
        case table::ndclist:
        case table::asflist:
            return facilityForm;
        case table::ndcalist:
        case table::nndclist:
        case table::madclist:
        case table::omxelist:
            return targetWordForm;
        default:
            return anyLabelForm;
    }
}

bool isPostalList(int n) {
    for (const PostalListPair& pair : postalListPairs())
        if (pair.list == n) return true;
    return false;
}

bool isSchemeFile(int n) {
    return n == table::schemeCS || n == table::schemeL606 || n == table::schemeL007;
}

std::string fileName(int n) {
    return std::string(tableFileName(n));
}

// A chart line: "0", or the number of a label of a list of `labels` labels;
// `marks`: a negative number names the same label (the scheme bundles mark a
// label's single prefix so). A mark on "0" names nothing.
bool namesLabel(std::string_view text, long long labels, bool marks) {
    const std::optional<long long> value = chartLineValue(text);
    if (!value) return false;
    if (platform::text::trimmed(text).front() == '-')
        return marks && *value < 0 && -*value <= labels;
    return *value <= labels;
}

std::string labelNumbersWords(int list, long long labels) {
    if (labels == 0) return "\"0\" (" + fileName(list) + " has no labels)";
    return "\"0\" or the number of a label of " + fileName(list) + ", 1 to " +
           std::to_string(labels);
}

LineRule chartRule(int chart, int list, long long labels) {
    constexpr std::size_t lastPrefix = 999;
    if (chart == table::zonechrt) {
        // The zone is also read as one digit: 3 to 8 name zones, 1 and 2 the
        // zone "1-2", anything else a missing zone.
        const long long zones = std::min(labels, 9LL);
        return platform::ui::customLine(
                   1,
                   zones == 0 ? "a zone: \"0\" (" + fileName(list) + " names no zones)"
                              : "a zone: one digit, \"0\" for none or the number of a zone of " +
                                    fileName(list) + ", 1 to " + std::to_string(zones),
                   [zones](std::string_view text) { return namesLabel(text, zones, false); })
            .through(lastPrefix);
    }
    // Only the chart paired with schemeBundlesKey accepts "-" marks.
    const bool marks = chart == postalListPair(schemeBundlesKey).chart;
    std::string words = labelNumbersWords(list, labels);
    if (marks && labels > 0) words += ", or such a number marked with a \"-\"";
    return platform::ui::customLine(
               1, std::move(words),
               [labels, marks](std::string_view text) { return namesLabel(text, labels, marks); })
        .through(lastPrefix);
}

bool readableZipRanges(std::string_view text) {
    try {
        readZipRangeText(text);
        return true;
    } catch (const platform::UserError&) {
        return false;
    }
}

// A 5-digit scheme line: the ZIP code, one separator and the scheme label,
// whose last five characters are the scheme key, itself a ZIP code.
bool schemeLine(std::string_view text) {
    // Eleven characters is the least room for five digits, one separator and a five-digit key; the
    // whole line must also be printable.
    return text.size() >= 11 && digits(text.substr(0, 5), 5) && digits(lastChars(text, 5), 5) &&
           printable(text);
}

std::vector<LineRule> postalRules(const TableLists& tables, int n) {
    using platform::ui::customLine;
    const std::size_t count = tables.list(n).count();
    if (isPostalList(n)) {
        const std::size_t labels = labelCount(tables.list(n));
        if (labels == 0) return {};
        const LabelForm& form = labelFormOf(n);
        return {customLine(1, std::string(form.mayHold), [&form](std::string_view label) {
                    return present(label) && printable(label) && form.usable(label);
                }).through(labels)};
    }
    // This test comes before the chart case, though listOfChart already gives 0 for this file.
    if (n == table::omxdchrt) {
        // A label added to the OMX list later has no line yet: no destinations.
        if (count < 2) return {};
        return {customLine(1,
                           "ZIP-range text: 3-digit ZIP codes, runs joined by \"-\", pieces by "
                           "\",\" (006-010, 995)",
                           readableZipRanges)
                    .through(count - 1)};
    }
    if (isSchemeFile(n)) {
        if (count == 0) return {};
        return {customLine(0,
                           "a 5-digit ZIP code, a separator and the scheme label, which ends in "
                           "its 5-digit scheme key, or nothing",
                           [](std::string_view text) { return text.empty() || schemeLine(text); })
                    .through(count - 1)};
    }
    // The allowed numbers come from the label count of the list as the tables hold it now, so a
    // chart is judged against its list as it stands.
    if (const int list = listOfChart(n)) {
        // Line 0 is no prefix, but it is part of the chart (the data version
        // of tdchrt.dat, the origin of the zone chart): an empty file lacks it.
        return {platform::ui::anyText(0),
                chartRule(n, list, static_cast<long long>(labelCount(tables.list(list))))};
    }
    return {};
}

// Used for naming the file; every file with rules that is neither a list nor a scheme file is a
// chart, omxdchrt included.
std::string_view fileKindOf(int n) {
    if (isPostalList(n)) return "postal list";
    if (isSchemeFile(n)) return "scheme file";
    return "postal chart";
}

}  // namespace

// Trims, then allows one leading "-" and up to nine digits: " 12 " gives 12 and "-7" gives -7.
// "-0" gives 0 and loses its sign, so callers look at the text's first character again.
std::optional<long long> chartLineValue(std::string_view line) {
    std::string_view text = platform::text::trimmed(line);
    const bool marked = !text.empty() && text.front() == '-';
    if (marked) text.remove_prefix(1);
    // Nine digits pass every label number and stay far inside an int.
    if (!platform::text::isDigits(text) || text.size() > 9) return std::nullopt;
    const long long value = *platform::text::parseInt(text);
    return marked ? -value : value;
}

bool holdsNoLabel(std::string_view line) {
    // Every USPS label names its place in ASCII letters and digits; what a line
    // holds without one (blanks, a no-break space in either encoding, a form
    // feed) is the trace of an editor, never a label.
    return std::none_of(line.begin(), line.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::size_t labelCount(const TextList& list) {
    std::size_t last = list.count();
    while (last > 1 && holdsNoLabel(list.at(last - 1))) --last;
    return last > 0 ? last - 1 : 0;
}

void settlePostalTableLines(int n, TextList& lines) {
    if (isPostalList(n)) {
        lines.lines().resize(labelCount(lines) + (lines.empty() ? 0 : 1));
        return;
    }
    // Files that are not charts, omxdchrt included, are left as they are.
    if (listOfChart(n) == 0) return;
    constexpr std::size_t lastPrefix = 999;
    for (std::size_t line = 1; line <= lastPrefix && line < lines.count(); ++line) {
        const std::string& text = lines.at(line);
        const std::optional<long long> value = chartLineValue(text);
        if (!value) continue;
        // "-0" stays as it is: the check names it, as no label is marked so.
        std::string written = (platform::text::trimmed(text).front() == '-' ? "-" : "") +
                              std::to_string(*value < 0 ? -*value : *value);
        if (written != text) lines.set(line, std::move(written));
    }
}

// Returns empty when the label is usable. The tests run in the order postalRules combines them
// (presence, printable, then the list's form), and the first one that fails is named.
std::string labelRuleProblem(int list, std::string_view label) {
    const std::string quoted = "The label \"" + std::string(label) + "\" cannot be used: ";
    if (!present(label))
        return quoted + "a label is printed on tags and reports and must hold a letter or digit.";
    if (!printable(label))
        return quoted +
               "a label is printed on tags and reports and cannot hold control characters.";
    const LabelForm& form = labelFormOf(list);
    if (form.usable(label)) return {};
    return quoted + std::string(form.refusal);
}

const std::vector<int>& postalTables() {
    // Lists come in pair order, then charts, then the three scheme files, each once: adclist,
    // shared by two pairs, appears a single time.
    static const std::vector<int> tables = [] {
        std::vector<int> order;
        auto add = [&order](int n) {
            for (int m : order)
                if (m == n) return;
            order.push_back(n);
        };
        for (const PostalListPair& pair : postalListPairs()) add(pair.list);
        for (const PostalListPair& pair : postalListPairs()) add(pair.chart);
        for (int n : {table::schemeCS, table::schemeL606, table::schemeL007}) add(n);
        return order;
    }();
    return tables;
}

int listOfChart(int n) {
    // omxdchrt is paired with omxelist but gives 0, so it is checked as ZIP-range text and never
    // settled as a chart of label numbers.
    if (n == table::omxdchrt) return 0;
    for (const PostalListPair& pair : postalListPairs())
        if (pair.chart == n) return pair.list;
    return 0;
}

std::vector<platform::ui::LineFault> checkPostalTable(const TableLists& tables, int n) {
    const std::vector<LineRule> rules = postalRules(tables, n);
    // A file with no rules, such as a list without labels, yields no faults. Otherwise its path
    // under the data tables folder and its file kind go to checkLines with the rules.
    if (rules.empty()) return {};
    return platform::ui::checkLines(
        tables.list(n), (tables.dataTablesDir() / tableFileName(n)).string(), rules, fileKindOf(n));
}

}  // namespace zalvort
