/*
 * Builds the NDC sack levels for parcel runs. sortNDC gathers the unbundled zip groups whose
 * prefix shares the entry's ASF or NDC label into one bundle and one container, but only above a
 * weight-based piece minimum. sortMixedNDC does the same for the entry's NDC label alone, with no
 * minimum. Both mark each zip group they take with the new bundle number, so later levels skip it,
 * and both add the pieces to accountedPieces and placedPieces.
 */
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

void sortNDC(PresortRun& run) {
    SortResult& r = run.result;
    const int e3 = run.entryPrefix();
    const int asf = run.charts.value(table::asfchrt, e3);
    // The ASF chart takes precedence. Only when its value for the entry prefix is not above 0 does
    // the NDC chart give the label.
    const bool isAsf = asf > 0;
    const int label = isAsf ? asf : run.charts.value(table::ndcchrt, e3);
    // An entry prefix without a facility label has no area to sack for.
    if (label <= 0) return;
    // For an ASF entry, a zip group belongs when its prefix has the same ASF label. For an NDC
    // entry, the prefix must have ASF value 0 and the same NDC label, so prefixes served by an ASF
    // stay out.
    auto inArea = [&](int z) {
        const int p = zipGroupPrefix(r, z);
        if (isAsf) return run.charts.value(table::asfchrt, p) == label;
        return run.charts.value(table::asfchrt, p) == 0 &&
               run.charts.value(table::ndcchrt, p) == label;
    };
    long long total = 0;
    for (int z = 1; z <= r.zipGroupCount; ++z)
        if (r.zipGroupBundle[z] < 1 && inArea(z)) total += r.zipGroupPieces[z];
    // The minimum is 160 divided by the piece weight, rounded up. A 6-ounce piece gives 26.67, so
    // truncUp makes it 27 pieces, and fewer than 27 leaves the groups for the later levels.
    if (total < truncUp(160 / run.settings.weight)) return;
    const std::string& text =
        run.tables.value(isAsf ? table::asflist : table::ndclist, static_cast<std::size_t>(label));
    const std::string target = labelCode(text);
    // The bundle takes r.containerCount as it stands before addContainer below runs.
    const int bundle = r.addBundle(false, static_cast<std::int32_t>(total), r.containerCount, "NDC",
                                   target, "", "NDC");
    for (int z = 1; z <= r.zipGroupCount; ++z)
        if (r.zipGroupBundle[z] < 1 && inArea(z)) r.zipGroupBundle[z] = bundle;
    r.accountedPieces += static_cast<int>(total);
    r.addContainer(static_cast<std::int32_t>(total), isAsf ? "ASF" : "NDC", target, "S", text,
                   "DNDC");
    r.placedPieces += static_cast<int>(total);
}

void sortMixedNDC(PresortRun& run) {
    SortResult& r = run.result;
    const int label = run.charts.value(table::ndcchrt, run.entryPrefix());
    if (label <= 0) return;
    long long total = 0;
    // Zip groups are marked with r.bundleCount as read before addBundle runs below, not with a
    // value that addBundle returns.
    const int bundle = r.bundleCount;
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        if (r.zipGroupBundle[z] < 1 &&
            run.charts.value(table::ndcchrt, zipGroupPrefix(r, z)) == label) {
            r.zipGroupBundle[z] = bundle;
            total += r.zipGroupPieces[z];
        }
    }
    // Any positive total makes a container here, unlike sortNDC's weight floor.
    if (total <= 0) return;
    const std::string& text = run.tables.value(table::ndclist, static_cast<std::size_t>(label));
    const std::string target = labelCode(text);
    r.addBundle(false, static_cast<std::int32_t>(total), r.containerCount, "NDC", target, "",
                "MNDC");
    r.accountedPieces += static_cast<int>(total);
    r.addContainer(static_cast<std::int32_t>(total), "NDC", target, "S", text, "None");
    r.placedPieces += static_cast<int>(total);
}

}  // namespace zalvort::presort
