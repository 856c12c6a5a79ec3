/*
 * Sorts the mixed levels and checks in advance that their labels exist. mixedChoice fixes, per
 * code, the preparation and the bundle and container levels, and mixedSource with
 * mixedContainerLabel finds the mixed container label from the entry prefix's chart and list.
 * checkEntryLabels throws a UserError when a label is missing or the OMX destinations cannot be
 * read. sortOriginMixedADC bundles unbundled zip groups whose prefixes are OMX destinations, and
 * sortMixed sweeps all still unbundled rows into mixed bundles. Each moves unplaced bundles into
 * the container numbered result.containerCount, then asks for the entry code and calls
 * addContainer.
 */
#include <array>

#include "platform/text/errors.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

// Preparation text, bundle level and container level of the mixed level.
struct MixedChoice {
    std::string preparation;
    std::string bundleLevel;
    std::string containerLevel;
};

MixedChoice mixedChoice(const PresortRun& run) {
    if (run.codeIs({"SNML", "PNAL"})) return {"Bundles and Trays", "MADC", "MADC"};
    if (run.codeIs({"SML", "SAL"})) return {"Trays", "MAAD", "MAAD"};
    if (run.code() == "PAL") return {"Trays", "MADC", "MAAD"};
    if (run.code() == "FAL") return {"Trays", "MAAD", "MAAD"};
    if (run.codeIs({"SMKP", "SIP", "SMP"})) return {"Sacks", "MNDC", "MNDC"};
    // Any other code gets bundles and sacks at MADC.
    return {"Bundles and Sacks", "MADC", "MADC"};
}

// The entry prefix's chart and list of the mixed container label, or for FAL
// the OMX label chosen through the NDC label of an NDC entry.
struct MixedSource {
    // chart and list are table ids, and label is a line of list, 0 when the prefix has none.
    int chart = 0, list = 0, label = 0;
};

MixedSource mixedSource(PresortRun& run) {
    const int e3 = run.entryPrefix();
    const bool ndcEntry = run.entryKind() == "2";
    MixedSource m;
    const std::string& c = run.code();
    // FAL takes its label from the OMX chart. A non-NDC entry looks it up at the entry prefix; an
    // NDC entry looks it up at the prefix printed in the entry's NDC label.
    if (c == "FAL") {
        m.chart = table::omxechrt;
        m.list = table::omxelist;
        int prefix = e3;
        if (ndcEntry) {
            const int ndca = run.charts.absValue(table::ndcachrt, e3);
            // With no NDC label, the NDC chart and list are returned with label 0, so the error
            // names the NDC list.
            if (ndca == 0) {
                m.chart = table::ndcachrt;
                m.list = table::ndcalist;
                return m;
            }
            const std::string_view text =
                firstPrintLine(run.tables.value(table::ndcalist, static_cast<std::size_t>(ndca)));
            std::string code;
            // When the fifth character from the end is not blank, the code is the last three
            // characters; otherwise it is the three before the last. "NDC 123" and "NDC 123X" both
            // give "123".
            if (text.size() >= 5 && text[text.size() - 5] != ' ')
                code = std::string(text.substr(text.size() - 3));
            else if (text.size() >= 4)
                code = std::string(text.substr(text.size() - 4, 3));
            prefix = firstThreeAsNumber(code);
            // An out-of-range prefix falls back to 0.
            if (prefix < 0 || prefix > 999) prefix = 0;
        }
        m.label = run.charts.absValue(table::omxechrt, prefix);
        return m;
    }
    // Branch order matters: SML, SAL and PAL reach the ndcachrt branch only for an NDC entry.
    // Codes that match no branch use the NDC chart.
    if (c == "SNML" || ((c == "SML" || c == "SAL") && !ndcEntry)) {
        m = {table::nndschrt, table::nndclist, 0};
    } else if (c == "PNAL" || (c == "PAL" && !ndcEntry)) {
        m = {table::nndpchrt, table::nndclist, 0};
    } else if (c == "SML" || c == "SAL" || c == "PAL") {
        m = {table::ndcachrt, table::ndcalist, 0};
    } else if (run.codeIs({"SNAF", "SAF", "SCOF"})) {
        m = {table::madschrt, table::madclist, 0};
    } else if (run.codeIs({"PNAF", "PAF", "PCOF"})) {
        m = {table::madpchrt, table::madclist, 0};
    } else {
        m = {table::ndcchrt, table::ndclist, 0};
    }
    // The label is the chart's absValue at the entry prefix.
    m.label = run.charts.absValue(m.chart, e3);
    return m;
}

}  // namespace

// list is set even when no label is found, so callers can name the list in an error.
std::string mixedContainerLabel(PresortRun& run, int& list) {
    const MixedSource m = mixedSource(run);
    list = m.list;
    if (m.label == 0) return "";
    const std::string& text = run.tables.value(m.list, static_cast<std::size_t>(m.label));
    // For FAL, the first four characters of the OMX label are replaced by "MXD ".
    if (run.code() == "FAL") return "MXD " + (text.size() > 4 ? text.substr(4) : std::string());
    return "MXD " + text;
}

namespace {

// The destinations of OMX label `omx`; a label added to the OMX list after
// the destinations file was made has no line there yet, and so none.
const std::string& omxDestinations(const PresortRun& run, int omx) {
    // A static empty string keeps the returned reference valid after the call.
    static const std::string none;
    const auto& file = run.tables.list(table::omxdchrt);
    const auto line = static_cast<std::size_t>(omx);
    return line < file.count() ? file.at(line) : none;
}

}  // namespace

void checkEntryLabels(PresortRun& run) {
    int list = 0;
    // Checked before sorting, so a missing label stops the run before anything is presorted.
    if (mixedContainerLabel(run, list).empty()) {
        throw platform::UserError(
            "The postal list " + std::string(tableFileName(list)) +
            " has no label for the mixed containers of the entry ZIP code " +
            run.settings.entryZip +
            ". Give its prefix a label in the postal list editor. The mailing was not presorted.");
    }
    // Flat P codes with an OMX label must have readable destinations. A UserError from reading
    // them is rethrown naming the label.
    if (run.codeIs({"PNAF", "PAF", "PCOF"})) {
        const int omx = run.charts.absValue(table::omxechrt, run.entryPrefix());
        if (omx == 0) return;
        try {
            readZipRangeText(omxDestinations(run, omx));
        } catch (const platform::UserError& e) {
            throw platform::UserError("The origin mixed ADC destinations of label " +
                                      std::to_string(omx) + " in omxdchrt.dat cannot be read: " +
                                      e.what() + ". The mailing was not presorted.");
        }
    }
}

void sortOriginMixedADC(PresortRun& run) {
    SortResult& r = run.result;
    const int omx = run.charts.absValue(table::omxechrt, run.entryPrefix());
    // Without an OMX label of the origin there are no destinations to gather.
    if (omx == 0) return;
    const std::string& text = run.tables.value(table::omxelist, static_cast<std::size_t>(omx));
    // key is the label's target word, used as the target of both the bundles and the container.
    const std::string key = labelTargetWord(text);
    std::array<bool, 1000> destination{};
    // Each prefix listed in the destinations is flagged.
    for (int p : readZipRangeText(omxDestinations(run, omx)))
        destination[static_cast<std::size_t>(p)] = true;
    auto isDestination = [&](int prefix) {
        // Prefixes outside 0 to 999 are never destinations.
        return prefix >= 0 && prefix <= 999 && destination[static_cast<std::size_t>(prefix)];
    };
    // PCOF keeps nonbarcoded rows (negative ZIPs) in a bundle of their own; other codes put every
    // row in one bundle.
    const bool pcof = run.code() == "PCOF";
    long long barcoded = 0, nonbarcoded = 0;
    for (int z = 1; z <= r.zipGroupCount; ++z) {
        // Only unbundled rows in destination prefixes count.
        if (r.zipGroupBundle[z] >= 1 || !isDestination(zipGroupPrefix(r, z))) continue;
        (pcof && r.zipGroupZip[z] < 0 ? nonbarcoded : barcoded) += r.zipGroupPieces[z];
    }
    const std::string labelLine = "ORIGIN MIXED ADC " + key;
    if (barcoded > 0) {
        // The rate cell is MB for PAF and PCOF, else MD.
        const int b = r.addBundle(false, static_cast<std::int32_t>(barcoded), 0, "OMX", key,
                                  labelLine, run.codeIs({"PAF", "PCOF"}) ? "MB" : "MD");
        // The same rows that were counted are assigned, so the bundle's pieces equal their sum.
        for (int z = 1; z <= r.zipGroupCount; ++z)
            if (r.zipGroupBundle[z] < 1 && isDestination(zipGroupPrefix(r, z)) &&
                !(pcof && r.zipGroupZip[z] < 0))
                r.zipGroupBundle[z] = b;
        r.accountedPieces += static_cast<int>(barcoded);
    }
    if (nonbarcoded > 0) {
        const int b = r.addBundle(true, static_cast<std::int32_t>(nonbarcoded), 0, "OMX", key,
                                  labelLine, "MD");
        for (int z = 1; z <= r.zipGroupCount; ++z)
            if (r.zipGroupBundle[z] < 1 && isDestination(zipGroupPrefix(r, z)) &&
                r.zipGroupZip[z] < 0)
                r.zipGroupBundle[z] = b;
        r.accountedPieces += static_cast<int>(nonbarcoded);
    }
    const int container = r.containerCount;
    long long pieces = 0;
    bool made = false;
    // The OMX container takes every unplaced OMX bundle and every unplaced bundle whose prefix is
    // a destination. That includes five-digit bundles left without a container of their own.
    for (int b = r.bundleCount - 1; b >= 1; --b) {
        if (r.bundleContainer[b] != 0) continue;
        if (r.bundleLevel[b] != "OMX" && !isDestination(bundlePrefix(r, b))) continue;
        r.bundleContainer[b] = container;
        pieces += r.bundlePieces[b];
        made = true;
    }
    // No container is added when nothing was placed.
    if (!made) return;
    r.addContainer(static_cast<std::int32_t>(pieces), "OMX", key, "S", text,
                   run.entryDiscountCode("OMX", ""));
    r.placedPieces += static_cast<int>(pieces);
}

void sortMixed(PresortRun& run) {
    SortResult& r = run.result;
    const auto& s = run.settings;
    const MixedChoice choice = mixedChoice(run);
    const bool coSacked = run.codeIs({"SCOF", "PCOF"});

    // Adds at most one bundle per call, created only when an unbundled row remains. The pieces
    // accounted are that bundle's total.
    auto gather = [&](bool negativeOnly, const std::string& level, bool nonbarcoded) {
        int bundle = 0;
        for (int z = 1; z <= r.zipGroupCount; ++z) {
            if (r.zipGroupBundle[z] >= 1) continue;
            if (negativeOnly && r.zipGroupZip[z] >= 0) continue;
            if (bundle == 0) bundle = r.addBundle(nonbarcoded, 0, 0, level, "", "", "");
            r.zipGroupBundle[z] = bundle;
            r.bundlePieces[bundle] += r.zipGroupPieces[z];
        }
        if (bundle != 0) r.accountedPieces += r.bundlePieces[bundle];
    };
    // Co-sacked codes first gather nonbarcoded rows into a nonbarcoded MADC bundle, so the
    // following gather takes only barcoded rows.
    if (coSacked) gather(true, "MADC", true);
    gather(false, choice.bundleLevel, false);

    const int container = r.containerCount;
    long long pieces = 0;
    bool made = false;
    // Every bundle still without a container, of any level, goes into this one container.
    for (int b = r.bundleCount - 1; b >= 1; --b) {
        if (r.bundleContainer[b] != 0) continue;
        r.bundleContainer[b] = container;
        pieces += r.bundlePieces[b];
        made = true;
    }
    if (made) {
        int list = 0;
        const std::string label = mixedContainerLabel(run, list);
        // The label's target word becomes the container target and the target of the bundles
        // gathered here.
        const std::string word = labelTargetWord(label);
        std::string type;
        if (choice.preparation == "Bundles and Sacks" || choice.preparation == "Sacks")
            type = "S";
        else
            type = s.trayType == "1" ? "E" : "2";
        // A tray type "2" container at or under the one-foot limit becomes type "1".
        if (type == "2" && pieces <= s.oneFootLimit()) type = "1";
        // The entry code is asked for after the bundles are assigned and before addContainer, so a
        // DNDC check sees every zip group of this container.
        const std::string entry = run.entryDiscountCode(choice.containerLevel, "");
        r.addContainer(static_cast<std::int32_t>(pieces), choice.containerLevel, word, type, label,
                       entry);
        r.placedPieces += static_cast<int>(pieces);
        // Label lines are written only when the preparation starts with "Bundles".
        const bool labelled = choice.preparation.rfind("Bundles", 0) == 0;
        for (int b = 1; b < r.bundleCount; ++b) {
            // Bundles of this container with an empty target, such as those made by gather, get
            // the word; bundles that already have a target keep it.
            if (r.bundleContainer[b] != container || !r.bundleTarget[b].empty()) continue;
            r.bundleTarget[b] = word;
            if (labelled) r.bundleLabelLine[b] = "MIXED ADC " + word;
        }
    }

    const std::string& c = run.code();
    for (int b = 1; b < r.bundleCount; ++b) {
        if (!r.bundleRateCell[b].empty()) continue;
        const bool nonbarcoded = r.bundleNonbarcoded[b];
        // By-bundle codes rate only MADC bundles, and SCOF counts as by-bundle only for barcoded
        // bundles.
        const bool byBundle =
            run.codeIs({"SAF", "PNAL", "PNAF", "PAF", "PCOF"}) || (c == "SCOF" && !nonbarcoded);
        if (byBundle) {
            if (r.bundleLevel[b] != "MADC") continue;
            if (run.codeIs({"PNAL", "PNAF"}))
                r.bundleRateCell[b] = "MD";
            else if (c == "PCOF")
                r.bundleRateCell[b] = nonbarcoded ? "MD" : "MB";
            else
                r.bundleRateCell[b] = "MB";
            continue;
        }
        const int container = r.bundleContainer[b];
        if (container < 1) continue;
        const std::string& level = r.containerLevel[container];
        // Other codes rate bundles by their container's mixed level, and rate cells already set
        // are kept.
        if (level != "MADC" && level != "MAAD" && level != "MNDC") continue;
        if (run.codeIs({"SNML", "SNAF", "SCOF"}))
            r.bundleRateCell[b] = "MD";
        else if (run.codeIs({"SMKP", "SIP", "SMP"}))
            r.bundleRateCell[b] = "MNDC";
        else
            r.bundleRateCell[b] = "MB";
    }
}

}  // namespace zalvort::presort
