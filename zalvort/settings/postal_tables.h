#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zalvort/settings/table_registry.h"

// What the postal charts, postal lists and scheme files may hold: the rules the
// editors keep when they write them, and the same rules checked where the files
// are read, so a damaged file is named at start-up instead of sorting mail into
// the wrong trays.
namespace zalvort {

// One chart and list pair of the Postal Lists menu. The key names the pair in
// both editors and in the printout.
struct PostalListPair {
    int key;
    int list;   // table number of the postal list
    int chart;  // table number of the postal chart
    std::string_view menuItem;
    std::string_view editCaption;
    std::string_view printTitle;
};

// The pairs in the order of the menu items (keys 1-8, 10-19).
const std::array<PostalListPair, 18>& postalListPairs();
// The pair of a key; std::out_of_range for 9 or a key outside 1-19.
const PostalListPair& postalListPair(int key);

inline constexpr int schemeBundlesKey = 3;
inline constexpr int zonesKey = 15;
inline constexpr int omxDestinationsKey = 17;

// The first print line of a label (labels of two lines are joined by "*").
std::string_view firstPrintLine(std::string_view label);

// The prefixes of a ZIP-range text in the order the text gives them, a range's
// inner prefixes after its closing one. A piece that is not a whole number is a
// UserError "'piece' is not a valid integer value"; nothing is returned then.
std::vector<int> readZipRangeText(std::string_view text);

// Why the readers of postal list `list` cannot use `label`, or "" when they
// can: each list's readers take a label apart in their own way (a trailing
// code, a scheme key, a target word), and every label is printed, so none is
// empty.
std::string labelRuleProblem(int list, std::string_view label);

// The value of a postal chart line: a whole number, blanks around it allowed,
// "-" before a marked one; nothing when the line holds no such number. The
// check and the loading both read chart lines by it.
std::optional<long long> chartLineValue(std::string_view line);

// Whether a line of a postal list holds no label: it has no ASCII letter or
// digit (empty, blanks, a no-break space, a form feed). The one test of every
// label list, for the lines between labels and those after the last.
bool holdsNoLabel(std::string_view line);
// The labels of a postal list: its lines after line 0 up to the last one that
// holds a label. The lines after it that hold none (an extra line end a text
// editor leaves, blanks it keeps) are no labels; such a line before it is a
// damaged label, which checkPostalTable names.
std::size_t labelCount(const platform::text::TextList& list);

// What loading makes of the lines of table n, so that every reader sees what
// the check passed: a postal list loses the lines after its last label,
// and a chart line 1 to 999 that holds a value holds it as the editors write it
// (" 5 " and "05" read "5"). Other tables are left as they are.
void settlePostalTableLines(int n, platform::text::TextList& lines);

// The postal charts, lists and scheme files in the order they are checked:
// every list before the charts that name its labels.
const std::vector<int>& postalTables();
// The lines of postal table n that break its rules, named by their file: a
// list line is a label its editor would take; a chart line 1 to 999 is "0" or
// the number of a label of its list (a zone of zonelist.dat for the zone
// chart, ZIP-range text for the OMX destinations); a scheme line a ZIP code
// and a scheme label. Empty for every other table.
std::vector<platform::ui::LineFault> checkPostalTable(const TableLists& tables, int n);
// The postal list whose labels chart n names, or 0 (lists, scheme files and
// the OMX destinations, whose lines are texts).
int listOfChart(int n);

}  // namespace zalvort
