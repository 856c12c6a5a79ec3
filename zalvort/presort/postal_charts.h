#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "zalvort/settings/postal_tables.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::presort {

using zalvort::firstPrintLine;
using zalvort::readZipRangeText;

// The facility code a label ends in: the last three characters when the fourth
// from the end is a blank, else the last five.
std::string labelCode(std::string_view label);
// The last blank-separated word of a label, the target of the later levels.
std::string labelTargetWord(std::string_view label);
// A three-character code extended by "00", so codes of both kinds order as
// five-digit numbers.
std::string comparableLabelCode(std::string_view code);

// The ZIP-range text of label `label` of a chart: its prefixes, runs joined by
// "-", pieces by ", ". For the OMX destinations file the text is the line itself.
// Adds one run of prefixes to a ZIP-range text: ", " between runs, "117" for a
// run of one, "117-119" for a longer one.
void appendZipRun(std::string& text, int first, int last);
std::string labelZipText(const platform::text::TextList& chart, int label, bool omxDestinations);

// Signed values of the postal charts by prefix, read once: the levels look
// charts up for every zip group and bundle, and the text lists would be parsed
// again on every look-up. Line 0 reads 0, and so would a line that is not a
// whole number, which loading does not let through.
class ChartCache {
  public:
    explicit ChartCache(const TableLists& tables) : tables_(tables) {}
    // The signed value of chart `chart` at `prefix`; a missing line is the
    // registry's error naming the file.
    int value(int chart, int prefix);
    int absValue(int chart, int prefix) {
        int v = value(chart, prefix);
        return v < 0 ? -v : v;
    }
    // The label of the chart's line in `list`, "" when the line holds 0.
    const std::string& label(int chart, int list, int prefix);
    // Forgets what was read (after the charts changed in memory).
    void clear() { cache_.clear(); }

  private:
    const TableLists& tables_;
    std::vector<std::vector<int>> cache_;
};

}  // namespace zalvort::presort
