/*
 * Builds a Periodicals flats sort result in memory, together with the tables its pricing reads,
 * for the price benchmarks to share. The constructor seeds a generator and fills the chart tables
 * with random values. It then adds zip groups, opening a bundle every three groups and a container
 * every 25 bundles. It keeps the bundle and container piece totals as it goes and builds the index
 * last.
 */
#pragma once
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "zalvort/presort/sort_result.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/settings/table_registry.h"

namespace zvbench {

using namespace zalvort;
using platform::text::TextList;

// A Periodicals flats sort result of 100,000 pieces: 25,000 zip groups of 1 to
// 7 pieces, a tenth of them partly in-county, 3 zip groups to a bundle, 25
// bundles to a sack, levels from 5-digit to mixed ADC.
struct Mailing {
    // Every table used here is set in code below, so nothing is loaded from this folder.
    TableLists tables{"/nonexistent"};
    presort::SortResult sr;
    presort::SortResultIndex index;

    Mailing() {
        std::mt19937 random(16);
        for (int n : {table::scfchrt, table::adcpchrt, table::aadschrt}) {
            std::vector<std::string> lines(1000);
            // Each chart line is a random value from 0 to 59.
            for (auto& line : lines) line = std::to_string(random() % 60);
            tables.list(n) = TextList(std::string(tableFileName(n)), lines);
        }
        std::vector<std::string> zones(1001);
        for (auto& zone : zones) zone = std::to_string(random() % 9);  // 0: no zone
        tables.list(table::zonechrt) = TextList("zonechrt.dat", zones);
        tables.list(table::mailer) =
            TextList("mailer.dat", {"", "TOWN", "ST", "12345", "1", "CO", "", ""});
        tables.list(table::per) = TextList("per.dat", {"", "1", "0", "", "t", "", ""});
        tables.list(table::mailtype) = TextList(
            "mailtype.dat", {"", "2", "0", "0", "0", "3.3", "37", "42", "0", "40", "0", "0", "0"});

        const std::vector<std::string> levels{"5DG", "3DG", "SCF", "ADC", "MADC"};
        // The piece price cells of Periodicals flats, taken in turn.
        const std::vector<std::string> rateCells{"5B", "3B", "AB", "MB", "5D", "3D", "AD", "MD"};
        const int groups = 25000;
        int pieces = 0, bundle = 0, container = 0;
        for (int g = 0; g < groups; ++g) {
            // Since bundle starts at 0, the first group opens a container as well as a bundle.
            if (g % 3 == 0) {
                if (bundle % 25 == 0)
                    container = sr.addContainer(0, levels[random() % 5], "", "S", "", "None");
                bundle =
                    sr.addBundle(random() % 2, 0, container, levels[random() % 5], "", "",
                                 rateCells[static_cast<std::size_t>(g / 3) % rateCells.size()]);
            }
            const int n = 1 + static_cast<int>(random() % 7);
            // One group in ten gets between 1 and n in-county pieces.
            const int inCounty = random() % 10 == 0 ? 1 + static_cast<int>(random() % n) : 0;
            sr.addZipGroup(static_cast<int>(10000 + random() % 89999), n, inCounty, bundle);
            // The piece totals are added here, group by group, because the bundle and container
            // are created with none.
            sr.bundlePieces[static_cast<std::size_t>(bundle)] += n;
            sr.containerPieces[static_cast<std::size_t>(container)] += n;
            pieces += n;
        }
        // The index is built after the last group so that it covers the whole result.
        index = presort::SortResultIndex(sr);
        benchmark::DoNotOptimize(pieces);
    }
};

}  // namespace zvbench
