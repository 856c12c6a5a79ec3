/*
 * Builds the SCF level of the presort. For periodical and flat categories it makes containers of
 * bundles bound for one SCF; for SMKP and SIP it makes combined bundles and containers of zip
 * groups. Both paths find a destination's SCF as the absolute scfchrt value of its three-digit
 * prefix, and read that row of scflist for the label text.
 */
#include <algorithm>
#include <unordered_map>

#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

// The codes are read from the first print line of a label, as every level
// reads its labels: a second line after a "*" is only printed.

// The SCF code of an scflist.dat text: its last three characters, or the three
// before a closing "!".
std::string scfCode(const std::string& label) {
    // With a closing "!" the code is the three characters before it, so text ending "123!" gives
    // "123"; a shorter text gives all but the "!".
    const std::string text(firstPrintLine(label));
    if (!text.empty() && text.back() == '!')
        return text.size() >= 4 ? text.substr(text.size() - 4, 3) : text.substr(0, text.size() - 1);
    return text.size() > 3 ? text.substr(text.size() - 3) : text;
}

// The code of an SCF container already made, read from its label.
std::string containerScfCode(const std::string& containerLabel) {
    const std::string label(firstPrintLine(containerLabel));
    // Here the "!" sits fourth from the end, so a label ending "123!ABC" gives "123"; without that
    // mark the last three characters are the code.
    if (label.size() >= 4 && label[label.size() - 4] == '!')
        return label.size() >= 7 ? label.substr(label.size() - 7, 3)
                                 : label.substr(0, label.size() - 4);
    return label.size() > 3 ? label.substr(label.size() - 3) : label;
}

std::string lastThree(const std::string& label) {
    const std::string_view text = firstPrintLine(label);
    return std::string(text.size() > 3 ? text.substr(text.size() - 3) : text);
}

void sortScfPeriodicalFlats(PresortRun& run) {
    SortResult& r = run.result;
    // The entry prefix's own SCF takes a container at any size, not only from 24 pieces.
    const int entryLabel = run.charts.absValue(table::scfchrt, run.entryPrefix());
    // Only bundles not yet in a container are grouped and summed per SCF row. They are pushed in
    // ascending order, which the lower_bound below relies on.
    std::unordered_map<int, std::vector<int>> bundlesOfLabel;
    std::unordered_map<int, long long> remaining;
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] >= 1) continue;
        const int label = run.charts.absValue(table::scfchrt, bundlePrefix(r, b));
        bundlesOfLabel[label].push_back(b);
        remaining[label] += r.bundlePieces[b];
    }
    LevelContainerOrder order(r.containerCount);
    for (int b = 1; b < r.bundleCount; ++b) {
        if (r.bundleContainer[b] >= 1) continue;
        const int label = run.charts.absValue(table::scfchrt, bundlePrefix(r, b));
        if (label == 0) continue;
        const long long total = remaining[label];
        // A skipped bundle's pieces leave the remainder, so an SCF under 24 stays under for its
        // later bundles too. Bundles of 10 and 8 make no container, unless it is the entry's SCF;
        // 10, 8 and 9 make one of 27 at the first bundle.
        if (total < 24 && !(total >= 1 && label == entryLabel)) {
            remaining[label] -= r.bundlePieces[b];
            continue;
        }
        const int container = r.containerCount;
        const auto& list = bundlesOfLabel[label];
        // Every unplaced bundle of this SCF from this one on joins the new container, whose index
        // is the current containerCount.
        for (auto it = std::lower_bound(list.begin(), list.end(), b); it != list.end(); ++it)
            if (r.bundleContainer[*it] < 1) r.bundleContainer[*it] = container;
        remaining[label] = 0;
        const std::string& text = run.tables.value(table::scflist, static_cast<std::size_t>(label));
        const std::string containerLabel = "SCF " + text;
        const std::string target = lastThree(text);
        r.addContainer(static_cast<std::int32_t>(total), "SCF", target, "S", containerLabel,
                       run.entryDiscountCode("SCF", target));
        r.placedPieces += static_cast<int>(total);
        // Placed by the scflist code; apply renumbers the bundle links once, after all containers
        // are made.
        order.add(container, containerScfCode(containerLabel), scfCode(text));
    }
    order.apply(r);
}

void sortScfParcels(PresortRun& run) {
    SortResult& r = run.result;
    const int e3 = run.entryPrefix();
    const std::string entry = run.entryKind();
    std::vector<int> labels;
    // For any entry kind but 2, only the entry prefix's SCF is tried. Kind 2 tries every scflist
    // row whose code shares the entry's asfchrt value, or, when the entry has none, has no asfchrt
    // value and the same ndcchrt value.
    if (entry != "2") {
        labels.push_back(run.charts.absValue(table::scfchrt, e3));
    } else {
        const int asf = run.charts.value(table::asfchrt, e3);
        const int ndc = run.charts.value(table::ndcchrt, e3);
        const auto& scflist = run.tables.list(table::scflist);
        for (std::size_t n = 1; n < scflist.count(); ++n) {
            const int code = firstThreeAsNumber(lastThree(scflist.at(n)));
            if (code < 0 || code > 999) continue;
            const bool belongs = asf > 0 ? run.charts.value(table::asfchrt, code) == asf
                                         : run.charts.value(table::asfchrt, code) == 0 &&
                                               run.charts.value(table::ndcchrt, code) == ndc;
            if (belongs) labels.push_back(static_cast<int>(n));
        }
    }
    // At least 160 ounces of pieces: 20-ounce pieces need 8, 30-ounce pieces need Trunc(5.33 +
    // 0.9999) = 6.
    const long long minimum = truncUp(160 / run.settings.weight);
    std::unordered_map<int, std::vector<int>> rowsOfLabel;
    for (int z = 1; z <= r.zipGroupCount; ++z)
        if (r.zipGroupBundle[z] < 1)
            rowsOfLabel[run.charts.absValue(table::scfchrt, zipGroupPrefix(r, z))].push_back(z);
    for (int label : labels) {
        if (label == 0) continue;
        auto found = rowsOfLabel.find(label);
        if (found == rowsOfLabel.end()) continue;
        long long total = 0;
        // Only zip groups still without a bundle count, so an SCF listed twice adds nothing the
        // second time.
        for (int z : found->second)
            if (r.zipGroupBundle[z] < 1) total += r.zipGroupPieces[z];
        if (total < minimum) continue;
        const std::string& text = run.tables.value(table::scflist, static_cast<std::size_t>(label));
        const std::string target = lastThree(text);
        // The bundle links to containerCount, the index the container added below receives.
        const int bundle = r.addBundle(false, static_cast<std::int32_t>(total), r.containerCount,
                                       "SCF", target, "", "SCF");
        for (int z : found->second)
            if (r.zipGroupBundle[z] < 1) r.zipGroupBundle[z] = bundle;
        r.accountedPieces += static_cast<int>(total);
        // Parcel containers take the scflist text as label, without the "SCF " prefix the flats
        // path adds. The entry is DSCF for entry kind 1, else DNDC.
        r.addContainer(static_cast<std::int32_t>(total), "SCF", target, "S", text,
                       run.entryKind() == "1" ? "DSCF" : "DNDC");
        r.placedPieces += static_cast<int>(total);
    }
}

}  // namespace

void sortSCF(PresortRun& run) {
    if (run.codeIs({"SMKP", "SIP"}))
        sortScfParcels(run);
    else
        sortScfPeriodicalFlats(run);
}

}  // namespace zalvort::presort
