/*
 * Builds the AADC level of a presort on a shared SortResult. groupAADC turns zip groups that are
 * still without a bundle into AADC bundles, one per label. sortAADC puts bundles that are still
 * without a container into AADC trays, one per label, then sets rate cells and targets. Both
 * functions look the label up in the chart the mail category code picks, read its text from the
 * AADC list, and order what they add by the label's comparable code.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/text/numbers.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

int aadcChart(const PresortRun& run) {
    // FAL reads its own chart; every other code shares aadschrt.
    return run.code() == "FAL" ? table::aadfchrt : table::aadschrt;
}

const std::string& aadcLabel(PresortRun& run, int label) {
    return run.tables.value(table::aadclist, static_cast<std::size_t>(label));
}

// The AADC label of a bundle: the chart value of its target's first three
// characters, for AADC bundles (whose target is the AADC's code) and for the
// 5-digit and 3-digit bundles alike.
int bundleAadcLabel(PresortRun& run, int b) {
    return run.charts.absValue(aadcChart(run), bundlePrefix(run.result, b));
}

}  // namespace

void groupAADC(PresortRun& run) {
    SortResult& r = run.result;
    const int chart = aadcChart(run);
    // PAL bundles a label that has even one piece. Every other code needs 150 pieces summed over
    // the label's zip groups.
    const long long minimum = run.code() == "PAL" ? 1 : 150;

    std::vector<int> labels;
    std::unordered_map<int, long long> totals;
    std::vector<int> labelOfRow(static_cast<std::size_t>(r.zipGroupCount) + 1, 0);
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        // Zip groups bundled by an earlier level are left alone. A label of 0 or less means the
        // prefix has no AADC, so the group stays unbundled.
        if (r.zipGroupBundle[z] >= 1) continue;
        const int label = run.charts.absValue(chart, zipGroupPrefix(r, z));
        if (label <= 0) continue;
        labelOfRow[static_cast<std::size_t>(z)] = label;
        // labels keeps first-seen order, so the stable sort below leaves labels with equal codes
        // in file order.
        if (totals.find(label) == totals.end()) labels.push_back(label);
        totals[label] += r.zipGroupPieces[z];
    }
    struct NewBundle {
        int label;
        std::string code;
    };
    std::vector<NewBundle> made;
    for (int label : labels)
        if (totals[label] >= minimum)
            made.push_back({label, comparableLabelCode(labelCode(aadcLabel(run, label)))});
    std::stable_sort(made.begin(), made.end(),
                     [](const NewBundle& a, const NewBundle& b) { return a.code < b.code; });
    std::unordered_map<int, int> bundleOfLabel;
    for (const auto& m : made) {
        bundleOfLabel[m.label] = r.addBundle(false, static_cast<std::int32_t>(totals[m.label]), 0,
                                             "AADC", std::to_string(m.label), "", "");
        r.accountedPieces += static_cast<int>(totals[m.label]);
    }
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] >= 1) continue;
        auto it = bundleOfLabel.find(labelOfRow[static_cast<std::size_t>(z)]);
        // Groups whose label fell short of the minimum get 0, no bundle, the same as groups with
        // no label.
        r.zipGroupBundle[z] = it == bundleOfLabel.end() ? 0 : it->second;
    }
    // addBundle was given the label number as target; here it becomes the word taken from the
    // label text.
    for (const auto& [label, bundle] : bundleOfLabel)
        r.bundleTarget[bundle] = labelTargetWord(aadcLabel(run, label));
}

void sortAADC(PresortRun& run) {
    SortResult& r = run.result;
    const auto& s = run.settings;
    run.clearProgress("Building");
    showProgressSticker(run.ui, run.state, "A", 0x008000FF);
    run.state.preparationText = "Trays";
    run.showStep(5);
    const std::string kind = s.trayType == "1" ? "E" : "2";

    std::unordered_map<int, std::vector<int>> bundlesOfLabel;
    std::unordered_map<int, long long> remaining;
    std::vector<int> labelOfBundle(static_cast<std::size_t>(r.bundleCount), 0);
    // Bundles are visited in ascending order, so each label's list is sorted and lower_bound below
    // can find the current bundle in it.
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] >= 1) continue;
        const int label = bundleAadcLabel(run, b);
        labelOfBundle[static_cast<std::size_t>(b)] = label;
        bundlesOfLabel[label].push_back(b);
        remaining[label] += r.bundlePieces[b];
    }
    LevelContainerOrder order(r.containerCount);
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] >= 1) continue;
        const int label = labelOfBundle[static_cast<std::size_t>(b)];
        // Without an AADC label the tray would have no label: the bundle waits
        // for the mixed level.
        if (label == 0) continue;
        const long long total = remaining[label];
        // remaining only shrinks as bundles are skipped, so a label under 150 pieces at its first
        // bundle never gets a tray. A label that reaches 150 there puts all its bundles into one
        // tray, with no capacity limit.
        if (total < 150) {
            remaining[label] -= r.bundlePieces[b];
            continue;
        }
        // The bundles are marked with r.containerCount, the number the tray is added under just
        // below.
        const int container = r.containerCount;
        const auto& list = bundlesOfLabel[label];
        for (auto it = std::lower_bound(list.begin(), list.end(), b); it != list.end(); ++it)
            if (r.bundleContainer[*it] < 1) r.bundleContainer[*it] = container;
        remaining[label] = 0;
        const std::string& text = aadcLabel(run, label);
        const std::string target = labelTargetWord(text);
        std::string type = kind;
        // A "2" tray becomes "1" when its pieces are within s.oneFootLimit(); "E" trays stay as
        // they are.
        if (type == "2" && total <= s.oneFootLimit()) type = "1";
        r.addContainer(static_cast<std::int32_t>(total), "AADC", target, type, text,
                       run.entryDiscountCode("AADC", target.substr(0, 3)));
        r.placedPieces += static_cast<int>(total);
        const std::string code = comparableLabelCode(labelCode(text));
        order.add(container, code, code);
    }
    order.apply(r);

    for (int b = 1; b < r.bundleCount; ++b) {
        const int c = r.bundleContainer[b];
        // Rate cells set by an earlier level are kept. Only bundles in an AADC tray get "AB".
        if (r.bundleRateCell[b].empty() && c >= 1 && r.containerLevel[c] == "AADC")
            r.bundleRateCell[b] = "AB";
        if (r.bundleLevel[b] == "AADC") {
            // The label is found again from the bundle's prefix, because groupAADC has already
            // turned the target into a word.
            const int label = bundleAadcLabel(run, b);
            if (label > 0) r.bundleTarget[b] = labelTargetWord(aadcLabel(run, label));
        }
    }
    for (int step = 4; step >= 0; --step) run.showStep(step);
}

}  // namespace zalvort::presort
