#include <benchmark/benchmark.h>

#include <random>

#include "bench/prices/statement_session.h"
#include "zalvort/statement/statement.h"

namespace {

using namespace zalvort;
using platform::text::TextList;

// A presorted co-sacked flats mailing of 100,000 pieces weighing 4 oz, paid by
// permit imprint: bundles of 2 to 18 pieces, 20 to a sack, the sacks entered
// at the destination NDC, the SCF or not at all, every bundle in a cell the
// statement prices.
struct CoSackedMailing : zvbench::StatementSession {
    CoSackedMailing() : StatementSession("zv_bench_statement") {
        std::vector<std::string> rates(434, "0.250");
        tables.list(table::rates) = TextList("rates.dat", rates);
        tables.list(table::statement) =
            TextList("statement.dat", {"", "Mailer", "", "", "", "Albany", "0", "77", "0", "01",
                                       "15", "12", "", "", "", "", "", "6", ""});
        tables.list(table::mailtype) = TextList(
            "mailtype.dat", {"", "0", "0", "1", "1", "4", "323", "378", "0", "70", "0", "0", "1"});
        tables.list(table::mailer) =
            TextList("mailer.dat", {"", "Albany", "NY", "12203", "", "", "", ""});
        session.mailCategoryCode = "SCOF";
        std::mt19937 random(18);
        const std::string entries[] = {"None", "DNDC", "DSCF"};
        const std::string cells[] = {"5B", "3B", "AB", "MB", "5D", "3D", "AD", "MD"};
        presort::SortResult& sr = session.sortResult;
        int pieces = 0, bundles = 0, container = 0;
        while (pieces < 100000) {
            if (bundles % 20 == 0)
                container = sr.addContainer(0, "SCF", "", "S", "", entries[random() % 3]);
            std::string cell = cells[random() % 8];
            // The mixed cells have no line in containers entered at the SCF.
            if (sr.containerEntry[static_cast<std::size_t>(container)] == "DSCF" && cell[0] == 'M')
                cell[0] = 'A';
            const int n = std::min(2 + static_cast<int>(random() % 17), 100000 - pieces);
            sr.addBundle(cell[1] == 'D', n, container, "5DG", "", "", cell);
            sr.containerPieces[static_cast<std::size_t>(container)] += n;
            pieces += n;
            ++bundles;
        }
        session.counters.recordCount = pieces;
    }
};

// Everything the statement computes before its first sheet: the settings, the
// bundles grouped by cell, the 66 entries of both parts, the full-service
// count and the check that every piece is priced. Nothing is drawn.
void BM_CoSackedPoundRatedPermitStatement100k(benchmark::State& state) {
    static CoSackedMailing mailing;
    for (auto _ : state) {
        prices::StatementRun run(mailing.session);
        prices::prepareStatement(run, prices::statementSections());
        benchmark::DoNotOptimize(run.runningTotals);
        if (run.lines.size() != 66 || !mailing.ui.shown().empty())
            state.SkipWithError("the statement did not price every piece");
    }
}
BENCHMARK(BM_CoSackedPoundRatedPermitStatement100k)->Unit(benchmark::kMillisecond);

}  // namespace
