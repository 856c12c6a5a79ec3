// The mail preparation instructions of a presorted 100,000-record list laid
// out on the recording canvas with drawing on, and the Periodicals summary
// pages of such a mailing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/print/recording.h"
#include "platform/ui/scripted_ui.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/output/instructions.h"
#include "zalvort/output/report_summary.h"
#include "zalvort/presort/presort.h"
#include "zalvort/session/session.h"

namespace fs = std::filesystem;
using namespace zalvort;

namespace {

// A generated list read and presorted as the sort command does it, with the
// installed tables; `mailtype` sets the mail category.
struct Mailing {
    // The process id keeps concurrent runs apart.
    fs::path dir =
        fs::temp_directory_path() / ("zv-bench-instructions-" + std::to_string(::getpid()));
    TableLists tables{dir};
    platform::ui::ScriptedUi ui;
    CommandLine commandLine;
    input::InputState input;
    presort::SortResult sortResult;
    presort::SortResultIndex index;
    std::string code;

    // Builds the mailing as the sort command does. It loads the installed tables, overlays the
    // given mailtype lines, writes a 100,000-record comma list (seed 7), reads it with
    // openMailingList("sort"), presorts it, then keeps the category code and an index of the
    // result.
    explicit Mailing(const std::vector<std::pair<std::size_t, std::string>>& mailtype) {
        fs::create_directories(dir);
        const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data/tables";
        // Table numbers run from 1 to table::count. A number with no file name, or whose file is
        // not installed, keeps the table as constructed.
        for (int n = 1; n <= table::count; ++n) {
            std::string_view name = tableFileName(n);
            if (!name.empty() && fs::exists(installed / name))
                tables.list(n) = platform::text::TextList::load(installed / name);
        }
        // The overrides are applied after loading, so they replace the installed mailtype values.
        for (auto& [line, value] : mailtype) tables.setValue(table::mailtype, line, value);
        const fs::path list = dir / "list.txt";
        listgen::writeList(listgen::makeRecords(100000, 7), listgen::Format::Comma, list);
        commandLine = parseCommandLine({list.string(), "NOWARN"}, dir);
        input::ProgressPicture progress(ui);
        input::InputContext context{tables, ui, commandLine, progress, {}, {}};
        input::openMailingList("sort", input, context);
        presort::PresortState state;
        presort::presortMailing(tables, input.records, input.counters, sortResult, ui, state, dir);
        code = state.mailCategoryCode;
        // The index is built only after presortMailing has filled sortResult.
        index = presort::SortResultIndex(sortResult);
    }
    ~Mailing() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in a destructor.
        fs::remove_all(dir, ec);
    }

    // A session over the mailing that prints on its own recording printer.
    struct Printing {
        platform::print::RecordingPrinter printer;
        NoPrintingWindow window;
        Session session;
        // Each Printing gets a new session over the mailing's folders, tables and UI, printing
        // onto its own recording printer, with the mailing's records, counters, sort result, index
        // and category code assigned to it.
        Printing(Mailing& m)
            : session(makeFolders(fs::path(ZV_SOURCE_DIR) / "data", m.dir), m.commandLine, m.tables,
                      m.ui, printer, window) {
            session.folders.programTablesDir = fs::path(ZV_SOURCE_DIR) / "data/tables";
            session.records = m.input.records;
            session.counters = m.input.counters;
            session.sortResult = m.sortResult;
            session.sortIndex = m.index;
            session.mailCategoryCode = m.code;
            session.printRun.printingAfterSort = true;
            session.printRun.dialog.SortReport = true;
            session.printRun.dialog.FromPage = "1";
            // Pages 1 to 9999 leave the whole printout inside the page range.
            session.printRun.dialog.ToPage = "9999";
            // A fixed date makes every run print the same text.
            session.printout.today = [] { return "1/22/2012"; };
        }
    };
};

void BM_InstructionsOf100kAutomationLetters(benchmark::State& state) {
    // Static, so the reading and presorting happen once for all iterations.
    static Mailing mailing({});
    std::size_t sheets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Building and destroying the Printing are paused, so only printInstructions is timed.
        auto printing = std::make_unique<Mailing::Printing>(mailing);
        state.ResumeTiming();
        output::printInstructions(printing->session, 1);
        // Only the last iteration's sheet count reaches the counter.
        sheets = printing->printer.sheetCount();
        state.PauseTiming();
        printing.reset();
        state.ResumeTiming();
    }
    state.counters["sheets"] = static_cast<double>(sheets);
    state.counters["zip_groups"] = mailing.sortResult.zipGroupCount;
    state.SetLabel(mailing.code);
}
BENCHMARK(BM_InstructionsOf100kAutomationLetters)->Unit(benchmark::kMillisecond);

// Periodicals automation flats: the summary with Parts B to E on three pages.
void BM_PeriodicalsSummaryOf100kFlats(benchmark::State& state) {
    // Four mailtype lines are overridden before presorting. Per the comment above, they give
    // Periodicals automation flats.
    static Mailing mailing({{1, "2"}, {3, "2"}, {11, "0"}, {7, "70"}});
    for (auto _ : state) {
        state.PauseTiming();
        auto printing = std::make_unique<Mailing::Printing>(mailing);
        printing->session.printout.instructionsKind = true;
        // The print job and its ReportPage are set up with timing paused. The page counter starts
        // at 1 for the summary.
        auto job = printing->printer.beginJob("summary", "summary");
        printing->session.printRun.pageCounter = 1;
        output::ReportPage page{printing->session, *job};
        state.ResumeTiming();
        output::printReportSummary(page);
        state.PauseTiming();
        // The job is released before printing, since it was begun on the printer that printing
        // owns.
        job.reset();
        printing.reset();
        state.ResumeTiming();
    }
    state.counters["bundles"] = mailing.sortResult.bundleCount - 1;
    state.SetLabel(mailing.code);
}
BENCHMARK(BM_PeriodicalsSummaryOf100kFlats)->Unit(benchmark::kMillisecond);

}  // namespace
