/*
 * Holds the state of one run. PresortRun reads its settings from mailtype and mailer, builds a
 * ChartCache, indexes the first accepted record of each ZIP, and picks the scheme table by
 * category code. The lookups for five-digit scheme lines and three-digit scheme codes build their
 * index or cache on the first call and reuse it for the rest of the run. The progress helpers
 * update state.progress and hand it to the ui.
 */
#include "zalvort/presort/presort_run.h"

#include <cmath>
#include <cstdio>

#include "platform/text/numbers.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::presort {

using platform::text::parseIntOr;

std::string padNumber(int n, int width) {
    char buf[32];
    // The width comes from the argument: (42, 5) gives "00042".
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}

int firstThreeAsNumber(const std::string& text) {
    // Text whose first three characters are not a number gives 0.
    return static_cast<int>(parseIntOr(std::string_view(text).substr(0, 3), 0));
}

int truncUp(double x) {
    // Rounds up unless the fraction is below 0.0001. So 26.667 gives 27, 27.0 stays 27, and
    // 27.00005 also gives 27.
    return static_cast<int>(std::trunc(x + 0.9999));
}

int PresortSettings::oneFootLimit() const {
    // With trayPieces 500, this is 500*10.25/21 = 244.05, truncated to 244.
    return static_cast<int>(std::trunc(trayPieces * 10.25 / 21));
}

PresortSettings readPresortSettings(const TableLists& tables) {
    PresortSettings s;
    s.weightGiven = tables.value(table::mailtype, 4);
    s.weight = pieceOunces(tables.list(table::mailtype));
    s.fullTrayMinimum = static_cast<int>(parseIntOr(tables.value(table::mailtype, 6), 0));
    s.trayPieces = static_cast<int>(parseIntOr(tables.value(table::mailtype, 7), 0));
    s.trayType = tables.value(table::mailtype, 8);
    s.sackPounds = static_cast<int>(parseIntOr(tables.value(table::mailtype, 9), 0));
    s.machinability = tables.value(table::mailtype, 10);
    s.entryZip = tables.value(table::mailer, 3);
    return s;
}

PresortRun::PresortRun(TableLists& tables_, const input::RecordLists& records_,
                       const input::ReadCounters& counters_, SortResult& result_,
                       platform::ui::Ui& ui_, PresortState& state_)
    : tables(tables_),
      records(records_),
      counters(counters_),
      result(result_),
      ui(ui_),
      state(state_),
      settings(readPresortSettings(tables_)),
      charts(tables_) {
    // Indexed by ZIP 0 to 99999. Records count from 1, so 0 means no record.
    firstRecordOfZip_.assign(100000, 0);
    // Only records that are both counted and held are indexed.
    const int n = std::min<int>(counters.recordCount, static_cast<int>(records.records()));
    for (int i = 1; i <= n; ++i) {
        const std::int32_t v = records.zipList[static_cast<std::size_t>(i)];
        if (!input::acceptedZip(v)) continue;
        // ZIPs may be stored negative, so the index uses the absolute value.
        const int zip = v < 0 ? -v : v;
        ++acceptedPieces_;
        if (zip < 100000 && firstRecordOfZip_[zip] == 0) firstRecordOfZip_[zip] = i;
    }
    const std::string& c = code();
    // CS serves the letter codes FAL, SAL and PAL, L606 the parcel codes, and L007 all others.
    schemeTable_ = (c == "FAL" || c == "SAL" || c == "PAL")    ? table::schemeCS
                   : (c == "SMKP" || c == "SIP" || c == "SMP") ? table::schemeL606
                                                               : table::schemeL007;
}

bool PresortRun::codeIs(std::initializer_list<const char*> codes) const {
    for (const char* c : codes)
        if (code() == c) return true;
    return false;
}

std::string PresortRun::entryKind() const {
    return tables.value(table::mailer, 4);
}

int PresortRun::entryPrefix() const {
    return firstThreeAsNumber(settings.entryZip);
}

int PresortRun::entrySCF() {
    return charts.absValue(table::scfchrt, entryPrefix());
}

int PresortRun::remainingPieces() const {
    // Remaining pieces are the counted records minus those placed and those rejected.
    return counters.recordCount - result.placedPieces - counters.rejectedCount;
}

void PresortRun::clearProgress(const std::string& activity) {
    state.progress = platform::ui::ProgressState{};
    state.progress.visible = true;
    state.progress.activity = activity;
    ui.showProgress(state.progress);
}

void PresortRun::showStep(int step) {
    state.progress.step = step;
    state.progress.preparation = state.preparationText;
    ui.showProgress(state.progress);
    ui.waitTick();
}

const std::string& PresortRun::fiveDigitSchemeOf(int zip) {
    static const std::string none;
    // The first call scans the scheme table once. Each slot keeps the first line whose leading
    // five characters are that ZIP's digits, and later duplicates are ignored.
    if (schemeLineOfZip_.empty()) {
        schemeLineOfZip_.assign(100000, -1);
        const auto& lines = tables.list(schemeTable_).lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string_view head = std::string_view(lines[i]).substr(0, 5);
            if (head.size() != 5 || !platform::text::isDigits(head)) continue;
            int z = static_cast<int>(parseIntOr(head, -1));
            if (schemeLineOfZip_[z] < 0) schemeLineOfZip_[z] = static_cast<int>(i);
        }
    }
    if (zip < 0) zip = -zip;
    if (zip >= 100000 || schemeLineOfZip_[zip] < 0) return none;
    return tables.value(schemeTable_, static_cast<std::size_t>(schemeLineOfZip_[zip]));
}

const std::string& PresortRun::fiveDigitScheme(const std::string& zip) {
    static const std::string none;
    std::string_view t = zip;
    // A leading minus is dropped and at most five characters are kept, so "-123456" becomes
    // "12345". Unsigned text longer than five characters gives "".
    if (!t.empty() && t[0] == '-') t = t.substr(1, 5);
    if (t.empty() || t.size() > 5 || !platform::text::isDigits(t)) return none;
    return fiveDigitSchemeOf(static_cast<int>(parseIntOr(t, 0)));
}

std::string PresortRun::cityOfZip(int zip) const {
    if (zip < 0) zip = -zip;
    if (zip >= 100000 || firstRecordOfZip_[zip] == 0) return "";
    const auto record = static_cast<std::size_t>(firstRecordOfZip_[zip]);
    if (record >= records.cityStateList.size()) return "";
    std::string city = records.cityStateList[record];
    // Only ASCII letters are raised.
    for (char& ch : city)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return city;
}

std::string PresortRun::cityOfZip(const std::string& zip) const {
    auto v = platform::text::parseInt(zip);
    return v ? cityOfZip(static_cast<int>(*v)) : std::string();
}

std::string PresortRun::threeDigitScheme(const std::string& prefix) {
    // For FAL, prefix 969 is looked up as 967.
    std::string t = (code() == "FAL" && prefix == "969") ? std::string("967") : prefix;
    const int n = static_cast<int>(parseIntOr(t, -1));
    if (n < 0 || n > 999) return t;
    // Caches one result per prefix. An empty string records "no label", and then the prefix itself
    // is returned.
    auto& cached = threeDigitSchemes_[static_cast<std::size_t>(n)];
    if (!cached) {
        // Flats read the bundle chart and list, and other categories read the scheme chart and
        // list.
        const bool flats = codeIs({"SNAF", "SAF", "SCOF", "PNAF", "PAF", "PCOF"});
        const std::string& label = flats ? charts.label(table::tdbndlchrt, table::tdbndllist, n)
                                         : charts.label(table::tdscchrt, table::tdsclist, n);
        if (label.empty()) {
            cached = std::string();
        } else if (auto star = label.find('*'); star != std::string::npos) {
            // Takes up to three characters before the '*'. A star at 10 gives characters 7 to 9,
            // and a star at 2 gives characters 0 to 1.
            cached = label.substr(star >= 3 ? star - 3 : 0, std::min<std::size_t>(3, star));
        } else {
            // Without a star, the scheme code is the last three characters.
            cached = label.size() > 3 ? label.substr(label.size() - 3) : label;
        }
    }
    return cached->empty() ? t : *cached;
}

}  // namespace zalvort::presort
