/*
 * Times splitLines on 100,000 identical CRLF-terminated comma-delimited lines and reports
 * throughput in bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/text_list.h"

// Splitting a list of 100,000 lines into its records.
static void BM_SplitLines(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "John Smith,12 Main St,ALBANY,NY,12203-1234\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(platform::text::splitLines(bytes));
    // Throughput is the input size multiplied by the number of iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SplitLines);
