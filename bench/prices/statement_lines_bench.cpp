#include <benchmark/benchmark.h>

#include "bench/prices/periodicals_mailing.h"
#include "zalvort/prices/rate_methods.h"
#include "zalvort/statement/statement_lines.h"

namespace {

// Every price-cell line of a 100,000-piece Periodicals flats statement with
// in-county prices: the bundles of each cell are found once, and each line
// takes the in-county pieces of its bundles through the rate methods.
void BM_PeriodicalsStatementLines100k(benchmark::State& state) {
    static const zvbench::Mailing mailing;
    const std::vector<std::string> cells{"5B", "3B", "AB", "MB", "5D", "3D", "AD", "MD"};
    for (auto _ : state) {
        zalvort::prices::PeriodicalsCounts counts;
        zalvort::prices::RateMethods rates(mailing.tables, mailing.sr, mailing.index, "PAF",
                                           counts);
        zalvort::prices::RateCellSource source(
            mailing.sr, "PAF", true, 3.3, true,
            [&rates](int bundle, int pieces, const std::string& cell) {
                return rates.incountyPackage(bundle, pieces, cell);
            });
        zalvort::prices::StatementLines lines;
        for (const std::string& cell : cells)
            zalvort::prices::rateCellLine(lines, source, zalvort::prices::RateMode::Pieces, cell,
                                          "", "0.123");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PeriodicalsStatementLines100k)->Unit(benchmark::kMillisecond);

}  // namespace
