/*
 * Reads facility labels and postal charts. Helpers cut the code or the target word from a label's
 * first print line and build ZIP-range text from chart lines. ChartCache parses each chart's lines
 * to integers the first time that chart is asked for and reuses them afterwards. Its label() joins
 * a chart look-up with the matching line of a list.
 */
#include "zalvort/presort/postal_charts.h"

#include <cstdio>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"

namespace zalvort::presort {

std::string labelCode(std::string_view label) {
    std::string_view t = firstPrintLine(label);
    // A first line ending " 606" gives "606", and one ending "12345" gives "12345". A line of five
    // characters or fewer is returned whole.
    if (t.size() >= 4 && t[t.size() - 4] == ' ') return std::string(t.substr(t.size() - 3));
    return std::string(t.size() > 5 ? t.substr(t.size() - 5) : t);
}

std::string labelTargetWord(std::string_view label) {
    std::string_view t = firstPrintLine(label);
    // Without a blank, the whole first line is the word.
    auto blank = t.find_last_of(' ');
    return std::string(blank == std::string_view::npos ? t : t.substr(blank + 1));
}

std::string comparableLabelCode(std::string_view code) {
    // "123" becomes "12300", and "12345" is kept as it is.
    return code.size() == 3 ? std::string(code) + "00" : std::string(code);
}

namespace {

std::string pad3(int n) {
    char buf[16];
    // Pads to three digits: 7 gives "007", and numbers above 999 print in full.
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

}  // namespace

void appendZipRun(std::string& text, int first, int last) {
    if (!text.empty()) text += ", ";
    text += pad3(first);
    if (last > first) text += "-" + pad3(last);
}

std::string labelZipText(const platform::text::TextList& chart, int label, bool omxDestinations) {
    // Here the label number indexes a line of the chart directly.
    if (omxDestinations) return chart.at(static_cast<std::size_t>(label));
    std::string text;
    int runStart = 0, runEnd = 0;
    auto flush = [&] {
        // runStart 0 means no open run. The scan starts at prefix 1, so 0 never names a real run.
        if (runStart == 0) return;
        appendZipRun(text, runStart, runEnd);
        runStart = 0;
    };
    // A prefix is owned when its chart value is the label or its negative. Consecutive owned
    // prefixes extend a run, and a gap closes it. For example, 117 to 119 holding 4 and 121
    // holding -4 give "117-119, 121" for label 4.
    for (int prefix = 1; prefix <= 999; ++prefix) {
        // A line that is not a number owns nothing.
        auto v = platform::text::parseInt(chart.at(static_cast<std::size_t>(prefix)));
        const bool owned = v && (*v == label || *v == -label);
        if (owned && runStart != 0 && runEnd == prefix - 1) {
            runEnd = prefix;
        } else if (owned) {
            flush();
            runStart = runEnd = prefix;
        }
    }
    flush();
    return text;
}

int ChartCache::value(int chart, int prefix) {
    // Grows the outer vector so any chart index has a slot.
    if (cache_.size() <= static_cast<std::size_t>(chart)) cache_.resize(chart + 1);
    auto& values = cache_[static_cast<std::size_t>(chart)];
    // An empty vector means the chart is not read yet. The trailing 0 keeps a read chart from ever
    // being empty again.
    if (values.empty()) {
        const auto& lines = tables_.list(chart).lines();
        values.reserve(lines.size() + 1);
        for (const auto& line : lines)
            values.push_back(static_cast<int>(platform::text::parseIntOr(line, 0)));
        values.push_back(0);  // marks the cache as read even for an empty chart
    }
    // Valid prefixes run from 0 to lines-1, and the trailing sentinel is no prefix. A 1000-line
    // chart has 1001 values, so 999 is read and 1000 throws.
    if (prefix < 0 || static_cast<std::size_t>(prefix) + 1 >= values.size()) {
        throw platform::UserError("The postal chart " + tables_.list(chart).name() +
                                  " has no line for the ZIP prefix " + std::to_string(prefix) +
                                  ".");
    }
    return values[static_cast<std::size_t>(prefix)];
}

const std::string& ChartCache::label(int chart, int list, int prefix) {
    static const std::string none;
    // The sign is dropped, so a negative chart value selects the same list line as its positive.
    int v = absValue(chart, prefix);
    if (v == 0) return none;
    return tables_.value(list, static_cast<std::size_t>(v));
}

}  // namespace zalvort::presort
