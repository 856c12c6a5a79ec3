/*
 * Chooses the destination-entry discount code ("DSCF", "DNDC", "DADC" or "None") of a container by
 * comparing the chart labels of the entry ZIP's three-digit prefix with those of the destination
 * prefix, and edits the ASF and NDC charts for three entry kinds. entryDiscountCode reads
 * result.containerCount as the number of the container being built. On mixed levels the callers
 * therefore assign its bundles to that number and ask for the code before addContainer.
 * adjustEntryCharts rewrites table lines and then clears run.charts, which the rest of the file
 * reads chart values through.
 */
#include <unordered_set>

#include "platform/text/numbers.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

namespace {

// True when s equals any of the values; std::string == const char* compares contents, not
// pointers.
bool oneOf(const std::string& s, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (s == v) return true;
    return false;
}

// The 3-digit code of an entry facility's label (its first print line): the
// last three characters when the fourth from the end is a blank, else the
// prefix of a 5-digit code.
std::string facilityCode(const std::string& text) {
    // Worked: "ABC 123" gives "123" and "AB12345" gives "123". A label shorter than four
    // characters gives "", which matches none of the colocated codes.
    const std::string_view label = firstPrintLine(text);
    if (label.size() >= 4 && label[label.size() - 4] == ' ')
        return std::string(label.substr(label.size() - 3));
    if (label.size() >= 5) return std::string(label.substr(label.size() - 5, 3));
    return "";
}

}  // namespace

std::string PresortRun::entryDiscountCode(const std::string& level, const std::string& dest3) {
    // A destination that does not parse counts as prefix 0. The entry prefix is the entry ZIP
    // divided by 100, so "12345" gives 123.
    const int d3 = static_cast<int>(platform::text::parseIntOr(dest3, 0));
    const int e3 = static_cast<int>(platform::text::parseIntOr(settings.entryZip, 0) / 100);
    const std::string entry = entryKind();
    const std::string& c = code();
    std::string result = "None";

    // For codes starting with P, an NDC entry ("2") earns DADC when both prefixes share a nonzero
    // ADC label. An SCF entry ("1") earns DSCF when they share a nonzero SCF label. A zero chart
    // value means no label and never matches.
    if (!c.empty() && c[0] == 'P') {
        if (entry == "2" && !oneOf(level, {"MAAD", "MADC", "OMX"}) && c != "PAL") {
            const int a = charts.value(table::adcpchrt, e3);
            if (a != 0 && charts.value(table::adcpchrt, d3) == a) result = "DADC";
        }
        if (entry == "1" && !oneOf(level, {"MAAD", "MADC", "OMX", "ADC", "AADC"})) {
            const int s = charts.value(table::scfchrt, e3);
            if (s != 0 && charts.value(table::scfchrt, d3) == s) result = "DSCF";
        }
        return result;
    }
    // Codes other than P and S, and entry kind "0", keep "None".
    if (c.empty() || c[0] != 'S' || entry == "0") return result;

    // The entry prefix's ASF label wins over its NDC label. asf tells which chart v came from, and
    // v is 0 or less when the prefix has neither.
    const int asfEntry = charts.value(table::asfchrt, e3);
    const bool asf = asfEntry > 0;
    const int v = asf ? asfEntry : charts.value(table::ndcchrt, e3);
    std::string facility;
    if (v > 0) facility = facilityCode(tables.value(asf ? table::asflist : table::ndclist, v));
    const int s = charts.value(table::scfchrt, e3);
    bool colocated = false;
    // Only these facility codes can be colocated, and then the facility's own prefix must carry
    // the same SCF label as the entry prefix.
    if (oneOf(facility, {"140", "570", "580", "590", "730", "840", "852", "870", "055"})) {
        colocated = charts.value(table::scfchrt, firstThreeAsNumber(facility)) == s;
    }

    // DSCF needs an SCF entry, or an NDC entry at a colocated facility. It also needs a level that
    // is neither mixed nor ADC, and a destination with the entry's nonzero SCF label.
    if ((entry == "1" || (entry == "2" && colocated)) &&
        !oneOf(level, {"MNDC", "MADC", "MAAD", "OMX", "ADC", "AADC"}) && s != 0 &&
        charts.value(table::scfchrt, d3) == s) {
        result = "DSCF";
    }
    if (result != "DSCF" && (entry == "2" || (entry == "1" && colocated))) {
        // With a single destination under an ASF entry, the destination must have the same ASF
        // label. Otherwise it needs the same NDC label and no ASF label.
        if (!oneOf(level, {"MNDC", "MADC", "MAAD", "OMX"})) {
            if (asf) {
                if (charts.value(table::asfchrt, d3) == v) result = "DNDC";
            } else if (charts.value(table::ndcchrt, d3) == v &&
                       charts.value(table::asfchrt, d3) == 0) {
                result = "DNDC";
            }
        } else if (v > 0 && (!asf || !oneOf(c, {"SAF", "SNAF", "SCOF"}))) {
            result = "DNDC";
            // Every zip group of the container being created must lie in the
            // facility's area.
            const int container = this->result.containerCount;
            for (int z = 1; z <= this->result.zipGroupCount; ++z) {
                const int b = this->result.zipGroupBundle[z];
                // Zip groups without a bundle, or with a bundle number outside 1 to bundleCount -
                // 1, are skipped.
                if (b < 1 || b >= this->result.bundleCount) continue;
                if (this->result.bundleContainer[b] != container) continue;
                const int zip = this->result.zipGroupZip[z];
                // A negative ZIP is checked by its absolute value, so -12345 gives prefix 123.
                const int p = (zip < 0 ? -zip : zip) / 100;
                const bool outside = asf ? charts.value(table::asfchrt, p) != v
                                         : (charts.value(table::ndcchrt, p) != v ||
                                            charts.value(table::asfchrt, p) > 0);
                // One zip group outside the area takes the whole container back to "None".
                if (outside) {
                    result = "None";
                    break;
                }
            }
        }
    }
    return result;
}

// Edits chart tables for the entry kind; any other kind only clears the charts.
void adjustEntryCharts(PresortRun& run, const std::string& kind) {
    TableLists& t = run.tables;
    if (kind == "OFFSHORE") {
        // These prefixes lose both their ASF and NDC labels.
        for (int line : {6, 7, 8, 9, 967, 968, 969, 995, 996, 997, 998, 999}) {
            t.setValue(table::asfchrt, static_cast<std::size_t>(line), "0");
            t.setValue(table::ndcchrt, static_cast<std::size_t>(line), "0");
        }
    } else if (kind == "PR") {
        const int e3 = run.entryPrefix();
        // Only entry prefixes 6 to 9 with an entry kind other than NDC change anything.
        if (e3 >= 6 && e3 <= 9 && run.entryKind() != "2") {
            const std::string label = "SCF SAN JUAN PR 006";
            auto& ndclist = t.list(table::ndclist);
            ndclist.add(label);
            std::size_t line = 0;
            while (ndclist.at(line) != label) ++line;
            for (int p = 6; p <= 9; ++p)
                t.setValue(table::ndcchrt, static_cast<std::size_t>(p), std::to_string(line));
            if (run.entryKind() == "1") t.setValue(table::mailer, 4, "2");
        }
    } else if (kind == "BUFFALO") {
        const auto& asflist = t.list(table::asflist);
        std::size_t n = 0;
        for (std::size_t i = 1; i < asflist.count(); ++i)
            if (asflist.at(i).find("BUFFALO") != std::string::npos) n = i;
        if (n != 0) {
            const std::string text = std::to_string(n);
            auto& asfchrt = t.list(table::asfchrt);
            // Every prefix whose ASF value is exactly that line number, written as text, loses its
            // ASF label.
            for (std::size_t i = 1; i < asfchrt.count(); ++i)
                if (asfchrt.at(i) == text) asfchrt.set(i, "0");
        }
    }
    run.charts.clear();
}

}  // namespace zalvort::presort
