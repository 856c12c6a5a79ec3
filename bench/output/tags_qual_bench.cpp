/*
 * Times printing the tags and the qualification report of a sorted 100,000-record mailing onto a
 * recording printer. SortedMailing fills a session's record lists from generated records, presorts
 * them once with the installed tables, and keeps the result and its index. run() makes a fresh
 * Session on a given printer, carrying over the sort result, index, category code, counters and
 * print choices. timePrinting builds that session and its rates with timing paused and times only
 * the print call. Each benchmark keeps its mailing in a function-local static, so sorting happens
 * once.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/print/recording.h"
#include "platform/ui/scripted_ui.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/output/qual_report.h"
#include "zalvort/output/session_rates.h"
#include "zalvort/output/tags.h"
#include "zalvort/presort/presort.h"
#include "zalvort/session/session.h"

namespace fs = std::filesystem;
using namespace zalvort;

namespace {

// A generated 100,000-record list sorted with the installed tables, in a
// session that prints on the recording printer. `mailClass` and `size` are
// mailtype.dat lines 1 and 3.
struct SortedMailing {
    // The folder name is fixed and is removed before setup, so a folder left over from an earlier
    // run is cleared.
    fs::path home = fs::temp_directory_path() / "zv-bench-tags";
    std::optional<TableLists> tables;
    platform::ui::ScriptedUi ui;
    platform::print::RecordingPrinter printer;
    NoPrintingWindow window;
    std::optional<Session> session;

    SortedMailing(const std::string& mailClass, const std::string& size) {
        fs::remove_all(home);
        Folders folders = makeFolders(fs::path(ZV_SOURCE_DIR) / "data", home);
        seedDataFolder(folders);
        tables = loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        tables->setValue(table::mailtype, 1, mailClass);
        tables->setValue(table::mailtype, 3, size);
        session.emplace(folders, parseCommandLine({"list.txt", "NOWARN"}, home), *tables, ui,
                        printer, window);
        Session& s = *session;
        for (const listgen::Record& r : listgen::makeRecords(100000, 21)) {
            // Only a first five characters that are all digits count as a ZIP. "1234" or "12A45"
            // gets -200000 instead and is counted as rejected.
            const std::string zip = r.zip.substr(0, 5);
            const bool good = zip.size() == 5 && zip.find_first_not_of("0123456789") == zip.npos;
            s.records.zipList.push_back(good ? std::stoi(zip) : -200000);
            // Empty raw, city-state and in-county entries keep all four per-record lists the same
            // length as zipList.
            s.records.rawLineList.push_back("");
            s.records.cityStateList.push_back("");
            s.records.inCountyList.push_back(false);
            ++s.counters.recordCount;
            if (!good) ++s.counters.rejectedCount;
        }
        presort::PresortState state;
        presort::presortMailing(*tables, s.records, s.counters, s.sortResult, ui, state, home);
        s.mailCategoryCode = state.mailCategoryCode;
        // The index is built only after presortMailing has filled the sort result.
        s.sortIndex = presort::SortResultIndex(s.sortResult);
        s.printRun.printingAfterSort = true;
        s.printRun.dialog.TagReport = true;
        s.printRun.dialog.QualReport = true;
    }
    ~SortedMailing() { fs::remove_all(home); }

    // A session of its own on `out` for one run, with the sort result and
    // the print choices of this one.
    std::unique_ptr<Session> run(platform::print::Printer& out) {
        const Session& s = *session;
        // The copy shares the mailing's folders, command line, tables, UI and window, but prints
        // on `out`.
        auto copy = std::make_unique<Session>(s.folders, s.commandLine, *tables, ui, out, window);
        copy->sortResult = s.sortResult;
        copy->sortIndex = s.sortIndex;
        copy->mailCategoryCode = s.mailCategoryCode;
        copy->counters = s.counters;
        copy->printRun = s.printRun;
        return copy;
    }
};

// Times `print` on a fresh session of the mailing, the session itself made
// outside the timing.
template <class Print>
void timePrinting(benchmark::State& state, SortedMailing& mailing, Print print) {
    for (auto _ : state) {
        state.PauseTiming();
        platform::print::RecordingPrinter printer;
        std::unique_ptr<Session> run = mailing.run(printer);
        output::SessionRates rates(*run);
        state.ResumeTiming();
        print(*run, rates);
        // Reading the sheet count uses the printed output, so the print call cannot be optimized
        // away.
        benchmark::DoNotOptimize(printer.sheetCount());
    }
}

void BM_TagsOf100kList(benchmark::State& state) {
    static SortedMailing mailing("0", "0");
    mailing.tables->setValue(table::fonts, 7, "2");
    timePrinting(state, mailing,
                 [](Session& s, output::ReportRates& r) { output::printTags(s, r); });
    // Reports one less than containerCount, and the Periodicals benchmark does the same with
    // bundleCount.
    state.counters["containers"] = mailing.session->sortResult.containerCount - 1;
}
BENCHMARK(BM_TagsOf100kList)->Unit(benchmark::kMillisecond);

void BM_QualReportOf100kPeriodicals(benchmark::State& state) {
    static SortedMailing mailing("2", "2");
    timePrinting(state, mailing,
                 [](Session& s, output::ReportRates& r) { output::printQualReport(s, r); });
    state.counters["bundles"] = mailing.session->sortResult.bundleCount - 1;
    state.SetLabel(mailing.session->mailCategoryCode);
}
BENCHMARK(BM_QualReportOf100kPeriodicals)->Unit(benchmark::kMillisecond);

}  // namespace
