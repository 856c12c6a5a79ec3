/*
 * Runs one presort. presortMailing derives the mail category code from mailtype and snapshots the
 * entry charts. It then builds a PresortRun and refuses bad settings before the result is touched.
 * Next it resets the result while keeping its first tray number, runs the category's levels,
 * computes the unplaced pieces and saves. runLevels chooses a fixed order per code: the 5-digit
 * level runs first, later levels run only while pieces remain, and each sequence ends with a tray
 * or sack split that always runs. afterLevel, when set, is called with the name of each level.
 */
#include "zalvort/presort/presort.h"

#include <functional>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/presort/presort_run.h"

namespace zalvort::presort {

using platform::text::parseInt;

std::string mailCategoryCode(const platform::text::TextList& mailtype,
                             const std::string& previous) {
    const auto mailClass = parseInt(mailtype.at(1));
    const auto size = parseInt(mailtype.at(3));
    const std::string& machinability = mailtype.at(10);
    const std::string& barcodingText = mailtype.at(11);
    const auto barcoding = parseInt(barcodingText);
    // An unreadable class keeps the previous code. Class 1 is FAL whatever the size.
    if (!mailClass) return previous;
    if (*mailClass == 1) return "FAL";
    if (!size) return previous;
    if (*mailClass == 0) {
        switch (*size) {
            case 0:
                // For class 0, size 0, barcoding text exactly "0" gives SAL. Otherwise,
                // machinability other than "0" gives SNML.
                if (barcodingText == "0") return "SAL";
                return machinability != "0" ? "SNML" : "SML";
            case 2:
                // Barcoding that is unreadable or outside 0 to 2 keeps the previous code.
                if (barcoding == 0) return "SAF";
                if (barcoding == 1) return "SNAF";
                if (barcoding == 2) return "SCOF";
                return previous;
            case 3:
                return "SMKP";
            case 4:
                return machinability != "0" ? "SIP" : "SMP";
            default:
                return previous;
        }
    }
    if (*mailClass == 2) {
        // For class 2, the barcoding test is reversed: text other than "0" gives PNAL.
        if (*size == 0) return barcodingText != "0" ? "PNAL" : "PAL";
        if (*size == 2) {
            if (barcoding == 0) return "PAF";
            if (barcoding == 1) return "PNAF";
            if (barcoding == 2) return "PCOF";
        }
    }
    // Other sizes of class 2, and classes other than 0 to 2, keep the previous code.
    return previous;
}

void showProgressSticker(platform::ui::Ui& ui, PresortState& state, const std::string& text,
                         std::uint32_t colour) {
    state.progress.sticker = text;
    state.progress.stickerColour = colour;
    ui.showProgress(state.progress);
}

namespace {

bool endsIn(const std::string& code, char c) {
    return !code.empty() && code.back() == c;
}

bool sackCategory(const std::string& code) {
    // Sack categories are the codes ending in F and the three parcel codes.
    return endsIn(code, 'F') || code == "SMKP" || code == "SIP" || code == "SMP";
}

[[noreturn]] void refuse(const std::string& what) {
    throw platform::UserError(what + " The mailing was not presorted.");
}

// Settings that would make a level divide by zero or split forever.
void checkSettings(PresortRun& run) {
    const std::string& code = run.code();
    const auto& s = run.settings;
    if (code.empty())
        refuse(
            "The Mail Categories settings (mailtype.dat lines 1, 3, 10 and 11) name no mail "
            "category. Choose the mail category again in the Mail Categories step.");
    const bool parcels = run.codeIs({"SMKP", "SIP", "SMP"});
    if (parcels && !(s.weight > 0))
        refuse("The piece weight (mailtype.dat line 6) must be above 0 ounces for parcels.");
    if (endsIn(code, 'L') && s.trayPieces < 1)
        refuse("The pieces in a 2-foot letter tray (mailtype.dat line 8) must be at least 1.");
    const bool bundleSplit = code == "SNML" || code == "PNAL" || endsIn(code, 'F');
    if ((bundleSplit || (sackCategory(code) && !parcels)) && maximumBundleSize(run) < 1)
        refuse(
            "The bundle maximum, the pieces of a 6-inch stack from mailtype.dat line 8 (and the "
            "piece weight of line 6), is below 1 piece.");
    if (sackCategory(code)) {
        // The weight has a floor of 1.92 ounces. With 70 sack pounds and 1.5 ounces entered,
        // capacity is 70*16/1.92 = 583.3, truncated to 583.
        const double weight = s.weightEntered() && s.weight > 1.92 ? s.weight : 1.92;
        const int capacity = static_cast<int>(s.sackPounds * 16 / weight);
        // The smallest bundle is 6 for periodical flats and 1 for parcels. It is 10 when a weight
        // is given and above 5 ounces, and 15 otherwise. For example, 0 sack pounds gives capacity
        // 0, which is below 15+1, so the run is refused.
        const int smallest = run.codeIs({"PAF", "PNAF", "PCOF"})      ? 6
                             : parcels                                ? 1
                             : (s.weightGiven != "0" && s.weight > 5) ? 10
                                                                      : 15;
        if (capacity - smallest < 1)
            refuse(
                "The sack capacity from the maximum pounds in a sack (mailtype.dat line 10) "
                "leaves no room for a bundle.");
    }
}

// Puts back the entry charts and mailer.dat that the entry adjustments change
// in memory for one Standard Mail run, however the run ends.
class EntryChartRestore {
  public:
    explicit EntryChartRestore(TableLists& tables) : tables_(tables) {
        // Copies the four lists on construction. The destructor assigns them back, so a run ended
        // by an exception also restores them.
        for (int n : kTables) saved_.push_back(tables.list(n));
    }
    ~EntryChartRestore() {
        for (std::size_t i = 0; i < kTables.size(); ++i) tables_.list(kTables[i]) = saved_[i];
    }
    // Copying is deleted, since each copy would write its snapshot back again.
    EntryChartRestore(const EntryChartRestore&) = delete;
    EntryChartRestore& operator=(const EntryChartRestore&) = delete;

  private:
    static constexpr std::array<int, 4> kTables = {table::asfchrt, table::ndcchrt, table::ndclist,
                                                   table::mailer};
    TableLists& tables_;
    std::vector<platform::text::TextList> saved_;
};

void runLevels(PresortRun& run) {
    SortResult& r = run.result;
    const std::string code = run.code();
    const auto remains = [&] { return run.remainingPieces() > 0; };
    // Runs a level only while remainingPieces is above 0.
    auto optional = [&](const std::function<void()>& level) {
        if (remains()) level();
    };
    auto done = [&](const char* level) {
        if (run.state.afterLevel) run.state.afterLevel(level);
    };
    // A level of the sequence: runs, then lets a test look at the result.
    auto level = [&](const char* name, void (*sort)(PresortRun&)) {
        // The level function and name are captured by value, so each returned lambda keeps its own
        // level.
        return [&run, done, name, sort] {
            sort(run);
            done(name);
        };
    };
    auto compact = [&] {
        compactBundles(r);
        done("compactBundles");
    };
    auto five = level("sortFiveDigit", sortFiveDigit);
    auto three = level("sortThreeDigit", sortThreeDigit);
    auto threeTrays = level("sortThreeDigitTrays", sortThreeDigitTrays);
    auto trays = level("splitTrays", splitTrays);
    auto sacks = level("splitSacks", splitSacks);
    auto sortSCF = level("sortSCF", presort::sortSCF);
    auto sortADC = level("sortADC", presort::sortADC);
    auto sortAADC = level("sortAADC", presort::sortAADC);
    auto groupAADC = level("groupAADC", presort::groupAADC);
    auto sortNDC = level("sortNDC", presort::sortNDC);
    auto sortMixedNDC = level("sortMixedNDC", presort::sortMixedNDC);
    auto sortOriginMixedADC = level("sortOriginMixedADC", presort::sortOriginMixedADC);
    auto sortMixed = level("sortMixed", presort::sortMixed);
    // The labels the last levels read are checked before anything is sorted
    // (after the entry adjustments, which the parcel labels depend on).
    auto adjusted = [&] { checkEntryLabels(run); };

    // Letter categories end in trays() and flats and parcels in sacks(). Both run whether or not
    // pieces remain.
    if (code == "SNML") {
        adjustEntryCharts(run, "OFFSHORE");
        adjusted();
        five();
        optional(three);
        optional(sortADC);
        optional(sortMixed);
        trays();
    } else if (code == "SML") {
        adjustEntryCharts(run, "OFFSHORE");
        adjusted();
        five();
        compact();
        optional(three);
        optional(compact);
        optional(groupAADC);
        optional(sortAADC);
        optional(sortMixed);
        trays();
    } else if (code == "SAL") {
        adjustEntryCharts(run, "OFFSHORE");
        adjusted();
        five();
        compact();
        optional(threeTrays);
        optional(groupAADC);
        optional(sortAADC);
        optional(sortMixed);
        trays();
    } else if (code == "SNAF" || code == "SAF" || code == "SCOF") {
        adjustEntryCharts(run, "OFFSHORE");
        adjusted();
        five();
        optional(three);
        optional(sortADC);
        optional(sortMixed);
        sacks();
    } else if (code == "SMKP" || code == "SIP") {
        adjustEntryCharts(run, "PR");
        adjusted();
        five();
        // SIP is always light, and SMKP is light below 6 ounces. The SCF level runs only for entry
        // kinds "1" and "2".
        const bool light = code == "SIP" || run.settings.weight < 6;
        const std::string entry = run.entryKind();
        if (light && (entry == "1" || entry == "2")) {
            optional(sortSCF);
            compact();
        }
        // sortNDC runs only for entry kind "2". Mixed NDC follows for any kind.
        if (run.entryKind() == "2") optional(sortNDC);
        optional(sortMixedNDC);
        optional(sortMixed);
        sacks();
    } else if (code == "SMP") {
        adjustEntryCharts(run, "PR");
        // SMP applies both adjustments, PR first and then BUFFALO.
        adjustEntryCharts(run, "BUFFALO");
        adjusted();
        five();
        if (run.entryKind() == "2") optional(sortNDC);
        optional(sortMixedNDC);
        optional(sortMixed);
        sacks();
    } else if (code == "PNAL") {
        adjusted();
        five();
        optional(three);
        optional(sortADC);
        optional(sortMixed);
        trays();
    } else if (code == "PAL") {
        adjusted();
        five();
        compact();
        optional(threeTrays);
        optional(sortAADC);
        optional(compact);
        optional(groupAADC);
        optional(sortMixed);
        trays();
    } else if (code == "PNAF" || code == "PAF" || code == "PCOF") {
        adjusted();
        five();
        optional(three);
        optional(sortSCF);
        optional(sortADC);
        optional(sortOriginMixedADC);
        optional(sortMixed);
        sacks();
    } else if (code == "FAL") {
        adjusted();
        five();
        compact();
        optional(threeTrays);
        optional(groupAADC);
        optional(sortAADC);
        optional(compact);
        optional(sortMixed);
        trays();
    }

    // These are the same codes that checkSettings requires to have a bundle maximum of at least 1.
    if (code == "SNML" || code == "PNAL" || endsIn(code, 'F')) {
        splitOversizedBundles(run, {}, 0);
        done("bundle split");
    }
}

}  // namespace

void presortMailing(TableLists& tables, const input::RecordLists& records,
                    const input::ReadCounters& counters, SortResult& result, platform::ui::Ui& ui,
                    PresortState& state, const std::filesystem::path& homeDir) {
    ui.setCursor(platform::ui::Cursor::Wait);
    state.mailCategoryCode = mailCategoryCode(tables.list(table::mailtype), state.mailCategoryCode);
    // Created before checkSettings, so the charts are put back even when the run is refused.
    EntryChartRestore restore(tables);
    PresortRun run(tables, records, counters, result, ui, state);
    checkSettings(run);

    // The first tray number survives reset().
    const int firstTray = result.firstTrayNumber;
    result.reset();
    result.firstTrayNumber = firstTray;
    // Rejected records count as accounted from the start.
    result.accountedPieces = counters.rejectedCount;

    runLevels(run);
    // Accepted pieces that no level placed.
    result.unplacedPieces = run.acceptedPieces() - result.placedPieces;
    saveSortResult(tables, records, counters, result, state.mailCategoryCode, homeDir);
}

}  // namespace zalvort::presort
