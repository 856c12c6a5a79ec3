/*
 * Times the rewrite of a 100,000-record comma-delimited list in presort order, using the sort
 * result and lists of a HundredThousand mailing. Small prefs and per tables are saved to a
 * temporary folder and loaded, a WriteBackJob is built around them, and each timed pass calls
 * rewrittenList. The folder is removed once the loop ends.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/output/hundred_thousand.h"
#include "platform/text/text_list.h"
#include "zalvort/output/write_back.h"

namespace fs = std::filesystem;
using namespace zalvort;

// A 100,000-record comma list, rewritten in presort order.
static void BM_RewriteList100k(benchmark::State& state) {
    HundredThousand mailing;
    auto& lists = mailing.lists;
    auto& sr = mailing.sr;
    fs::path dir = fs::temp_directory_path() / "zv-bench-writeback";
    fs::create_directories(dir);
    platform::text::TextList("prefs.dat", {"h", "0", "0", "0", "0", "0", "t", "t", "t", "t", ""})
        .save(dir / "prefs.dat");
    platform::text::TextList("per.dat", {"h", "1", "0", "T", "f", "", "0"}).save(dir / "per.dat");
    // The two tables are saved just above because TableLists loads them from this same folder.
    TableLists tables(dir);
    tables.load(table::prefs);
    tables.load(table::per);
    input::RoleColumns columns;
    input::ListInfo list{"Ascii Comma-Delimited", (dir / "l.txt").string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
    output::WriteBackJob job{sr, lists, columns, list, counters, "SAL", tables, 5, true, dir, {}};
    // Argument 1: every rewritten line is read back, as the write-back does
    // before the list is replaced.
    std::string fault;
    // Argument 0 passes a null fault pointer; argument 1 passes the fault string.
    for (auto _ : state)
        benchmark::DoNotOptimize(output::rewrittenList(job, state.range(0) ? &fault : nullptr));
    fs::remove_all(dir);
}
BENCHMARK(BM_RewriteList100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
