#include "zalvort/presort/zip_range_editor.h"

#include <cstdlib>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/presort/postal_charts.h"
#include "zalvort/presort/postal_list_editor.h"

namespace zalvort::presort {

using platform::text::TextList;

namespace {

long long absValue(const std::string& line) {
    return std::llabs(platform::text::parseIntOr(line, 0));
}

// The chart goes to memory only once its file holds it, so the next sort
// never reads a chart that differs from the one on disk.
void commitChart(TableLists& tables, int chart, TextList copy) {
    TextList before = std::move(tables.list(chart));
    tables.list(chart) = std::move(copy);
    try {
        tables.save(chart);
    } catch (...) {
        tables.list(chart) = std::move(before);
        throw;
    }
}

}  // namespace

void saveLabelZips(TableLists& tables, int key, int label, const std::string& zipText) {
    const PostalListPair& pair = postalListPair(key);
    TextList copy = tables.list(pair.chart);
    const std::size_t L = static_cast<std::size_t>(label);
    if (key == omxDestinationsKey) {
        // The origin mixed ADC level reads this text at sort time; new text it
        // cannot read must not get that far. Text already stored goes back
        // as it is, so the user can always leave the dialog.
        if (L >= copy.count() || copy.at(L) != zipText) readZipRangeText(zipText);
        // A label added to the OMX list after the file was made has no line yet.
        if (copy.count() <= L) copy.padTo(L + 1);
        copy.set(L, zipText);
        commitChart(tables, pair.chart, std::move(copy));
        return;
    }

    const std::vector<int> prefixes = readZipRangeText(zipText);
    for (std::size_t p = 1; p <= 999; ++p)
        if (absValue(copy.at(p)) == label) copy.set(p, "0");
    for (int p : prefixes) {
        const std::size_t line = static_cast<std::size_t>(p);
        const long long m = absValue(copy.at(line));
        if (m == label) continue;  // listed twice
        copy.set(line, std::to_string(label));
        if (key != schemeBundlesKey) continue;
        // Scheme bundles mark a label that has a single prefix.
        if (prefixes.size() == 1) copy.set(line, std::to_string(-label));
        if (m != 0) {
            std::size_t found = 0, only = 0;
            for (std::size_t q = 1; q <= 999 && found < 2; ++q) {
                if (absValue(copy.at(q)) == m) {
                    ++found;
                    only = q;
                }
            }
            if (found == 1) copy.set(only, std::to_string(-m));
        }
    }

    if (key == zonesKey) {
        // A zone chart changed by hand no longer matches the downloaded origin
        // and stamp.
        const TextList& zones = tables.list(pair.chart);
        bool changed = false;
        for (std::size_t p = 1; p <= 999 && !changed; ++p) changed = copy.at(p) != zones.at(p);
        if (changed) {
            copy.set(0, "");
            if (copy.count() > 1000) copy.set(1000, "");
        }
    }
    commitChart(tables, pair.chart, std::move(copy));
}

void TEditZipsDlog::FormActivate() {
    const PostalListPair& pair = postalListPair(key);
    Label1 = "Zips for: " +
             std::string(firstPrintLine(tables_.value(pair.list, static_cast<std::size_t>(Tag))));
    labelZipText();
}

void TEditZipsDlog::labelZipText() {
    const PostalListPair& pair = postalListPair(key);
    const TextList& chart = tables_.list(pair.chart);
    if (key == omxDestinationsKey && chart.count() <= static_cast<std::size_t>(Tag)) {
        ZipList.clear();
    } else {
        ZipList = presort::labelZipText(chart, Tag, key == omxDestinationsKey);
    }
    zipListSelected = true;
}

void TEditZipsDlog::revertbtnClick() {
    labelZipText();
}

bool TEditZipsDlog::FormClose() {
    const PostalListPair& pair = postalListPair(key);
    const TextList& chart = tables_.list(pair.chart);
    const std::size_t line = static_cast<std::size_t>(Tag);
    // OMX destination text that is already stored goes back unchanged, even
    // text from before it was checked: the user can always leave.
    const bool storedText =
        key == omxDestinationsKey && line < chart.count() && chart.at(line) == ZipList;
    if (!storedText) {
        try {
            readZipRangeText(ZipList);
        } catch (const platform::UserError& e) {
            ui_.message(platform::ui::MessageKind::Error, e.beep(), e.what());
            zipListSelected = true;
            return false;
        }
    }
    saveLabelZips(tables_, key, Tag, ZipList);
    return true;
}

void TEditZipsDlog::showModal() {
    FormActivate();
    for (;;) {
        ui_.run(*this);
        if (FormClose()) return;
        // Without a person the text cannot be corrected.
        if (!ui_.interactive()) return;
    }
}

}  // namespace zalvort::presort
