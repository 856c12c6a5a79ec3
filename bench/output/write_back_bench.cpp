#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/text/text_list.h"
#include "zalvort/output/write_back.h"

namespace fs = std::filesystem;
using namespace zalvort;

// A 100,000-record comma list spread over 20,000 ZIP codes, each ZIP one zip
// group, 5 zip groups to a bundle and 40 bundles to a tray.
static void BM_RewriteList100k(benchmark::State& state) {
    const int records = 100000, zips = 20000;
    std::mt19937 random(7);
    input::RecordLists lists;
    presort::SortResult sr;
    std::vector<int> piecesOf(zips, 0);
    for (int r = 0; r < records; ++r) {
        int z = static_cast<int>(random() % zips);
        int zip = 10000 + z;
        ++piecesOf[static_cast<std::size_t>(z)];
        lists.zipList.push_back(zip);
        lists.rawLineList.push_back("\"Resident " + std::to_string(r) + "\",\"" +
                                    std::to_string(r) + " Main St\",\"ALBANY\",\"NY\",\"" +
                                    std::to_string(zip) + "-1234\"");
        lists.cityStateList.push_back("ALBANY NY");
        lists.inCountyList.push_back(false);
    }
    for (int z = 0; z < zips; ++z) {
        int bundle = z / 5 + 1;
        if (z % 5 == 0) {
            if ((bundle - 1) % 40 == 0) {
                sr.containerPieces.push_back(0);
                for (auto* v : {&sr.containerLevel, &sr.containerTarget, &sr.containerType,
                                &sr.containerLabel, &sr.containerEntry})
                    v->push_back("");
                ++sr.containerCount;
            }
            sr.bundleNonbarcoded.push_back(false);
            sr.bundlePieces.push_back(0);
            sr.bundleContainer.push_back(sr.containerCount - 1);
            for (auto* v : {&sr.bundleLevel, &sr.bundleTarget, &sr.bundleRateCell})
                v->push_back("");
            sr.bundleLabelLine.push_back("5-DIGIT " + std::to_string(10000 + z));
            ++sr.bundleCount;
        }
        sr.zipGroupZip.push_back(10000 + z);
        sr.zipGroupPieces.push_back(piecesOf[static_cast<std::size_t>(z)]);
        sr.zipGroupInCounty.push_back(0);
        sr.zipGroupBundle.push_back(bundle);
        ++sr.zipGroupCount;
    }
    fs::path dir = fs::temp_directory_path() / "zv-bench-writeback";
    fs::create_directories(dir);
    platform::text::TextList("prefs.dat", {"h", "0", "0", "0", "0", "0", "t", "t", "t", "t", ""})
        .save(dir / "prefs.dat");
    platform::text::TextList("per.dat", {"h", "1", "0", "T", "f", "", "0"}).save(dir / "per.dat");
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
    for (auto _ : state)
        benchmark::DoNotOptimize(output::rewrittenList(job, state.range(0) ? &fault : nullptr));
    fs::remove_all(dir);
}
BENCHMARK(BM_RewriteList100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
