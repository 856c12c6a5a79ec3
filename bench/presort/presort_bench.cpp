/*
 * Times a whole presort of 100,000 synthetic records, for letters and for flats. buildCharts fills
 * the postal charts and label lists in code and buildList draws the records from a fixed seed.
 * presortBenchmark runs presortMailing against a non-interactive Ui in each iteration. It checks
 * every result and reports its container and bundle counts. A temporary home folder holds the
 * saved result and is removed at the end.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "zalvort/presort/presort.h"
#include "zalvort/presort/presort_run.h"

using namespace zalvort;
using namespace zalvort::presort;

namespace {

// Zero-pads n on the left to width and never truncates: pad(7, 3) gives "007", while pad(1234, 3)
// gives "1234" because the min makes the pad length zero.
std::string pad(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(s.size(), width),
                       '0') +
           s;
}

// Postal charts of a plausible shape built in code: every prefix from 010 has a
// 3-digit label, ten prefixes share an SCF, fifty an NDC, and every seventh
// prefix belongs to a 3-digit scheme with the one before it.
void buildCharts(TableLists& tables) {
    const std::vector<int> charts = {
        table::ndcachrt, table::aadfchrt, table::adcschrt,   table::adcpchrt, table::aadschrt,
        table::zonechrt, table::omxechrt, table::omxdchrt,   table::madschrt, table::madpchrt,
        table::scfchrt,  table::tdscchrt, table::tdbndlchrt, table::tdchrt,   table::nndschrt,
        table::nndpchrt, table::ndcchrt,  table::asfchrt};
    for (int n : charts) {
        std::vector<std::string> lines(1000, "0");
        lines[0] = "8.8.5";
        tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), lines);
    }
    for (int n : {table::adclist, table::aadclist, table::zonelist, table::omxelist,
                  table::madclist, table::scflist, table::tdsclist, table::tdbndllist,
                  table::tdlist, table::ndcalist, table::nndclist, table::ndclist, table::asflist})
        tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), {""});
    auto add = [&](int list, std::string text) {
        tables.list(list).add(std::move(text));
        return std::to_string(tables.list(list).count() - 1);
    };
    for (int p = 10; p <= 999; ++p) {
        tables.setValue(table::tdchrt, p, add(table::tdlist, "CITY" + std::to_string(p) + " ST"));
        if (p % 10 == 0) add(table::scflist, "SCF CITY" + std::to_string(p) + " ST " + pad(p, 3));
        // Prefixes 120 to 129 map to "12", the twelfth SCF label, which was added at p = 120.
        tables.setValue(table::scfchrt, p, std::to_string(p / 10));
        if (p % 50 == 0) add(table::ndclist, "NDC CITY" + std::to_string(p) + " ST " + pad(p, 3));
        tables.setValue(table::ndcchrt, p, std::to_string(p / 50 + 1));
        if (p % 7 == 0) {
            const std::string n =
                add(table::tdsclist, "SCH 3-DIGIT CITY" + std::to_string(p) + " ST " + pad(p, 3));
            tables.setValue(table::tdscchrt, p, n);
            // Prefix p and the one before it share a label. For example, p = 14 writes the same
            // index for 13 and 14.
            tables.setValue(table::tdscchrt, p - 1, n);
        }
    }
    // Entry 12345: its mixed labels, AADCs of ten prefixes, ADCs of twenty.
    tables.setValue(table::nndschrt, 123, add(table::nndclist, "ALBANY NY 123"));
    tables.setValue(table::madschrt, 123, add(table::madclist, "ADC ALBANY NY 123"));
    for (int p = 10; p <= 999; ++p) {
        if (p % 10 == 0) add(table::aadclist, "AADC CITY" + std::to_string(p) + " ST " + pad(p, 3));
        tables.setValue(table::aadschrt, p, std::to_string(p / 10));
        if (p % 20 == 0) add(table::adclist, "ADC CITY" + std::to_string(p) + " ST " + pad(p, 3));
        // Prefix 123 maps to "6", the sixth ADC label, which was added at p = 120.
        tables.setValue(table::adcschrt, p, std::to_string(p / 20));
    }
    for (int n : {table::schemeCS, table::schemeL606, table::schemeL007})
        tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), {});
    // Every 97th ZIP gets a line ending in its 500-block. For example, z = 10097 gives "10097 SCH
    // CITY ST 10000".
    for (int z = 10000; z < 99999; z += 97)
        tables.list(table::schemeCS).add(pad(z, 5) + " SCH CITY ST " + pad(z - z % 500, 5));
    tables.list(table::mailtype) = platform::text::TextList(
        "mailtype.dat", {"", "0", "0", "0", "0", "3.3", "300", "500", "0", "40", "0", "0", "0"});
    tables.list(table::mailer) =
        platform::text::TextList("mailer.dat", {"", "TOWN", "ST", "12345", "1", "CO", "", ""});
    tables.list(table::fonts) =
        platform::text::TextList("fonts.dat", {"", "Arial", "10", "10", "10", "8", "8", "0", "1"});
}

// 100,000 records weighted over many prefixes: a few large cities, many small
// towns, about 1 % rejected.
void buildList(input::RecordLists& records, input::ReadCounters& counters) {
    // The fixed seed makes every run presort the same list.
    std::mt19937 random(20261212);
    std::vector<double> weights(1000, 0);
    for (int p = 10; p <= 999; ++p)
        weights[static_cast<std::size_t>(p)] = 1.0 / (1 + (p * 37) % 101);
    std::discrete_distribution<int> prefixWeight(weights.begin(), weights.end());
    std::geometric_distribution<int> local(0.08);
    std::uniform_int_distribution<int> percent(0, 99);
    records.reset();
    counters = input::ReadCounters{};
    for (int i = 0; i < 100000; ++i) {
        const int prefix = prefixWeight(random);
        // The geometric draw favours low local numbers and is capped at 99, so the ZIP stays
        // inside its prefix.
        const int zip = prefix * 100 + std::min(99, local(random));
        const bool rejected = percent(random) == 0;
        // A rejected record is stored negated, with 600000 added to its ZIP.
        records.zipList.push_back(rejected ? -(6 * 100000 + zip) : zip);
        records.rawLineList.push_back("");
        records.cityStateList.push_back("CITY" + std::to_string(prefix) + " ST");
        records.inCountyList.push_back(false);
        ++counters.recordCount;
        if (rejected) ++counters.rejectedCount;
    }
}

// Returns the caller's safe answer to every message, cancels forms, chooses no files and reports
// itself non-interactive, so the presort never waits for input.
class NullUi : public platform::ui::Ui {
  public:
    platform::ui::Answer showMessage(platform::ui::MessageKind, platform::Beep, std::string_view,
                                     platform::ui::Buttons, platform::ui::Answer safe) override {
        return safe;
    }
    platform::ui::FormResult run(platform::ui::Form&) override {
        return platform::ui::FormResult::Cancel;
    }
    std::optional<std::string> chooseOpenFile(const platform::ui::FileChoice&) override {
        return {};
    }
    std::optional<std::string> chooseSaveFile(const platform::ui::FileChoice&) override {
        return {};
    }
    void setCursor(platform::ui::Cursor) override {}
    void showProgress(const platform::ui::ProgressState&) override {}
    void waitTick() override {}
    bool interactive() const override { return false; }
};

void presortBenchmark(benchmark::State& state,
                      const std::vector<std::pair<int, std::string>>& mailtype) {
    // The random suffix keeps concurrent runs from sharing a folder.
    const auto home = std::filesystem::temp_directory_path() /
                      ("zvbench-presort-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(home / "tables");
    TableLists tables(home / "tables");
    buildCharts(tables);
    // Each pair overwrites one mailtype line before the presort reads the table.
    for (const auto& [line, value] : mailtype) tables.setValue(table::mailtype, line, value);
    input::RecordLists records;
    input::ReadCounters counters;
    buildList(records, counters);
    NullUi ui;
    for (auto _ : state) {
        // The result and state are fresh in each iteration, so nothing carries over between
        // passes.
        SortResult result;
        PresortState presort;
        presortMailing(tables, records, counters, result, ui, presort, home);
        const int accepted = counters.recordCount - counters.rejectedCount;
        // The invariants are checked against accepted pieces only, and any unplaced piece also
        // marks the run unsound.
        if (!checkSortInvariants(result, accepted).empty() || result.unplacedPieces != 0)
            state.SkipWithError("unsound result");
        // Index 0 is not a real entry (the loops below over bundles and containers start at 1), so
        // one is subtracted.
        state.counters["containers"] = result.containerCount - 1;
        state.counters["bundles"] = result.bundleCount - 1;
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove_all(home);
}

}  // namespace

// A whole presort of 100,000 records, saved result included: Standard
// automation letters, and Standard automation flats.
static void BM_PresortAutomationLetters(benchmark::State& state) {
    presortBenchmark(state, {});
}
BENCHMARK(BM_PresortAutomationLetters)->Unit(benchmark::kMillisecond);

static void BM_PresortAutomationFlats(benchmark::State& state) {
    presortBenchmark(state, {{3, "2"}, {7, "70"}});
}
BENCHMARK(BM_PresortAutomationFlats)->Unit(benchmark::kMillisecond);
