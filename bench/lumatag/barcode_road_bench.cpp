/*
 * Times lumatag's add-barcodes road on a generated 100,000-record mailing: the road alone for two
 * barcode types, the whole keyword run on a comma list, and two per-record helpers, Highrise and
 * deliveryLine. A shared Mailing, built on first use, keeps a temporary data folder holding copies
 * of the installed prefs.dat and fonts.dat, together with the same records as merge-list bytes and
 * as comma-list bytes. The road replaces the list file it works on, so each iteration rewrites
 * that file with timing paused before running again. Settings are loaded once per benchmark,
 * outside the loop, and every benchmark counts 100,000 items per iteration.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "lumatag/app/address_list.h"
#include "lumatag/app/barcode_road.h"
#include "lumatag/app/barcode_writer.h"
#include "lumatag/app/postnet.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/atomic_file.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/input/list_types.h"

namespace fs = std::filesystem;
using namespace lumatag::app;

namespace {

// A data folder with the installed settings and a 100,000-record merge list
// from the generator, and the same records as a comma list without names.
struct Mailing {
    fs::path dir;
    std::string listBytes, commaBytes;
    Mailing() {
        dir = fs::temp_directory_path() / ("zv-bench-barcodes-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
        fs::copy_file(installed / "prefs.dat", dir / "prefs.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(installed / "fonts.dat", dir / "fonts.dat",
                      fs::copy_options::overwrite_existing);
        // Both byte strings come from one set of records made with seed 3, so the merge and comma
        // lists hold the same mailing.
        const auto records = listgen::makeRecords(100000, 3);
        listBytes = listgen::listBytes(records, listgen::Format::Merge);
        commaBytes = listgen::listBytes(records, listgen::Format::Comma);
    }
    ~Mailing() { fs::remove_all(dir); }
};

// A function-local static, built on the first call and shared by every benchmark in this file. Its
// destructor removes the folder at program exit.
Mailing& mailing() {
    static Mailing m;
    return m;
}

// The road from the opened list to the replaced one, without a screen.
void barcodeRoad(benchmark::State& state, const char* barcodeType) {
    Mailing& m = mailing();
    platform::ui::ScriptedUi ui;
    Settings settings = loadSettingsAndTables(
        m.dir,
        {ui, platform::ui::DamagedLines::Stop, fs::path(ZV_SOURCE_DIR) / "data" / "lumatag"});
    // The barcode type comes from the caller: "0" for the Intelligent Mail benchmark, "1" for the
    // POSTNET one.
    settings.prefsList.set(1, barcodeType);
    settings.prefsList.set(9, "123456789");
    settings.prefsList.set(19, "0");
    const CommandLine commandLine = parseCommandLine({"list.txt", "NOSTOP"}, m.dir);
    FieldRoles roles;
    roles[Role::address] = 1;
    roles[Role::zip9] = 4;
    const fs::path path = m.dir / "list.txt";
    for (auto _ : state) {
        state.PauseTiming();
        settings.prefsList.set(10, "1");
        platform::text::writeFileAtomically(path, m.listBytes);
        AddressList list;
        list.listFileName = path.string();
        list.listFileType = std::string(zalvort::input::listType::merge);
        list.fields = 5;
        // The record source reads the freshly written file, split on commas into 5 fields, and its
        // record count fills list.records before ownership moves into the list.
        auto source = std::make_unique<platform::tables::TextRecordSource>(
            platform::tables::TextLines::load(path), platform::tables::SplitWay::Comma, 5, true);
        list.records = static_cast<int>(source->recordCount());
        list.source = std::move(source);
        // A new ScriptedUi for each pass. The outer one only served loading the settings.
        platform::ui::ScriptedUi ui;
        BarcodeProgress progress(ui);
        state.ResumeTiming();
        if (!addBarcodesToList(list, roles, BarcodeRun{ui, settings, commandLine, progress, {}}))
            state.SkipWithError("the road failed");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_RoadIntelligentMail(benchmark::State& state) {
    barcodeRoad(state, "0");
}
BENCHMARK(BM_RoadIntelligentMail)->Unit(benchmark::kMillisecond);

void BM_RoadPostnet(benchmark::State& state) {
    barcodeRoad(state, "1");
}
BENCHMARK(BM_RoadPostnet)->Unit(benchmark::kMillisecond);

// Delivery points worked out from 100,000 generated addresses.
void BM_Highrise(benchmark::State& state) {
    // Records are generated before the loop, so only the Highrise calls are timed.
    const auto records = listgen::makeRecords(100000, 3);
    for (auto _ : state) {
        for (const auto& r : records)
            benchmark::DoNotOptimize(Highrise(r.address, "123451234", "/"));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Highrise)->Unit(benchmark::kMillisecond);

// `lumatag LIST NOWARN` without a screen on a 100,000-record comma list
// without names, as a person runs it: the list opened and its fields
// guessed, the barcodes made and written, the list replaced.
void BM_KeywordRoadCommaList(benchmark::State& state) {
    Mailing& m = mailing();
    // overflow returns every character unchanged and stores none of them, so console text is
    // formatted but goes nowhere.
    struct NoOutput : std::streambuf {
        int overflow(int c) override { return c; }
    } nothing;
    std::ostream said(&nothing);
    platform::ui::ConsoleUi console(said, "lumatag");
    Settings settings = loadSettingsAndTables(
        m.dir,
        {console, platform::ui::DamagedLines::Stop, fs::path(ZV_SOURCE_DIR) / "data" / "lumatag"});
    settings.setInMemoryOnly(2, "0");
    const fs::path path = m.dir / "list.csv";
    const CommandLine commandLine = parseCommandLine({path.string(), "NOWARN"}, m.dir);
    for (auto _ : state) {
        state.PauseTiming();
        // The road replaces the comma list, so the original bytes are written back before each
        // timed run.
        platform::text::writeFileAtomically(path, m.commaBytes);
        state.ResumeTiming();
        if (!runAddBarcodesRoad(console, settings, commandLine).done)
            state.SkipWithError("the road failed");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_KeywordRoadCommaList)->Unit(benchmark::kMillisecond);

// Delivery lines read from 100,000 records of three address lines: a firm's
// line above the street, a box under it, or a building and suite beside it.
void BM_DeliveryLine(benchmark::State& state) {
    const auto made = listgen::makeRecords(100000, 3);
    // The two arrays cycle with r % 4: record 0 gets a firm line above the street, 1 a care-of
    // line above and a box below, 2 a building below, and 3 a suite below.
    const char* const above[] = {"OFFICE OF ADMISSIONS", "C/O JOHN SMITH", "", ""};
    const char* const below[] = {"", "POB 1009", "BLDG A", "STE 300"};
    std::vector<std::vector<std::string>> records;
    records.reserve(made.size());
    for (std::size_t r = 0; r < made.size(); ++r)
        records.push_back(
            {made[r].name, above[r % 4], made[r].address, below[r % 4], made[r].city});
    const std::vector<int> lines = {1, 2, 3};
    for (auto _ : state) {
        for (const auto& record : records) benchmark::DoNotOptimize(deliveryLine(record, lines));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DeliveryLine)->Unit(benchmark::kMillisecond);

}  // namespace
