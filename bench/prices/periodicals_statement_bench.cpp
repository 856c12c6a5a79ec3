/*
 * Times the Periodicals statement on the shared 100,000-piece mailing. PeriodicalsSession copies
 * the mailing's tables and sort result into a StatementSession and sets advertising, in-county and
 * rate values. The benchmark prepares one StatementRun and then reruns periodicalStatement in each
 * iteration.
 */
#include <benchmark/benchmark.h>

#include "bench/prices/periodicals_mailing.h"
#include "bench/prices/statement_session.h"
#include "zalvort/statement/periodicals_statement.h"
#include "zalvort/statement/statement.h"

namespace {

using namespace zalvort;
using platform::text::TextList;

// The 100,000-piece Periodicals mailing as a co-sacked flats publication with
// in-county copies and 30% advertising, in a session ready to print its
// statement.
struct PeriodicalsSession : zvbench::StatementSession {
    PeriodicalsSession() : StatementSession("zv_bench_periodicals") {
        const zvbench::Mailing mailing;
        for (int n : {table::scfchrt, table::adcpchrt, table::aadschrt, table::zonechrt,
                      table::mailer, table::per, table::mailtype})
            tables.list(n) = mailing.tables.list(n);
        tables.setValue(table::per, 2, "30");
        tables.setValue(table::mailtype, 2, "0");
        tables.setValue(table::mailtype, 12, "1");
        std::vector<std::string> rates(434);
        // Each rate is its index in thousandths, so rates[42] becomes "0.042000".
        for (std::size_t n = 0; n < rates.size(); ++n) rates[n] = std::to_string(n / 1000.0);
        tables.list(table::rates) = TextList("rates.dat", rates);
        tables.list(table::statement) =
            TextList("statement.dat", {"", "Mailer", "", "", "", "Albany", "0", "77", "0", "01",
                                       "15", "12", "", "", "", "", "", "6", ""});
        session.mailCategoryCode = "PCOF";
        session.sortResult = mailing.sr;
        session.sortIndex = presort::SortResultIndex(session.sortResult);
        // The record count is summed from the bundle totals, skipping bundle 0.
        for (int b = 1; b < session.sortResult.bundleCount; ++b)
            session.counters.recordCount += session.sortResult.bundlePieces[b];
    }
};

// The 87 lines and page 1's amounts, nothing drawn; the run is prepared once.
void BM_PeriodicalsStatement100k(benchmark::State& state) {
    // The static session is built once and kept across repetitions.
    static PeriodicalsSession s;
    prices::StatementRun run(s.session);
    prices::prepareStatement(run, {});
    for (auto _ : state) {
        // The lines are cleared first, so the count check sees only this pass.
        run.lines = {};
        const prices::PeriodicalsFigures figures = prices::periodicalStatement(run);
        benchmark::DoNotOptimize(figures);
        if (run.lines.size() != prices::periodicalLine::count || figures.inCounty == 0)
            state.SkipWithError("the statement lines are not all there");
    }
}
BENCHMARK(BM_PeriodicalsStatement100k)->Unit(benchmark::kMillisecond);

}  // namespace
