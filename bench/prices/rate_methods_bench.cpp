/*
 * Times what the Periodicals pass of the statement asks of the shared mailing. In each iteration
 * it makes fresh counts and RateMethods, then queries zone, bundle charge and in-county package
 * for every bundle, and a charge for every container.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "bench/prices/periodicals_mailing.h"
#include "zalvort/prices/rate_methods.h"

using namespace zalvort;
using platform::text::TextList;

namespace {

// What the statement's Periodicals pass asks of every bundle and container.
void BM_PeriodicalsPass100k(benchmark::State& state) {
    static const zvbench::Mailing mailing;
    for (auto _ : state) {
        prices::PeriodicalsCounts counts;
        prices::RateMethods rates(mailing.tables, mailing.sr, mailing.index, "PAF", counts);
        int left = 0;
        for (int b = 1; b < mailing.sr.bundleCount; ++b) {
            benchmark::DoNotOptimize(rates.zonepkg(b));
            benchmark::DoNotOptimize(rates.bundlecharge(b));
            // The results are summed so the in-county calls cannot be optimized away.
            left += rates.incountyPackage(b, mailing.sr.bundlePieces[static_cast<std::size_t>(b)]);
        }
        for (int k = 1; k < mailing.sr.containerCount; ++k)
            benchmark::DoNotOptimize(rates.containercharge(k));
        benchmark::DoNotOptimize(left);
    }
}
BENCHMARK(BM_PeriodicalsPass100k)->Unit(benchmark::kMillisecond);

}  // namespace
