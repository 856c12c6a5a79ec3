#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "lumatag/app/barcode_writer.h"
#include "lumatag/app/postnet.h"
#include "platform/tables/text_record_source.h"
#include "platform/text/atomic_file.h"
#include "platform/ui/scripted_ui.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/input/list_types.h"

namespace fs = std::filesystem;
using namespace lumatag::app;

namespace {

// A data folder with the installed settings and a 100,000-record merge list
// from the generator.
struct Mailing {
    fs::path dir;
    std::string listBytes;
    Mailing() {
        dir = fs::temp_directory_path() / ("zv-bench-barcodes-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
        fs::copy_file(installed / "prefs.dat", dir / "prefs.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(installed / "fonts.dat", dir / "fonts.dat",
                      fs::copy_options::overwrite_existing);
        listBytes = listgen::listBytes(listgen::makeRecords(100000, 3), listgen::Format::Merge);
    }
    ~Mailing() { fs::remove_all(dir); }
};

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
        auto source = std::make_unique<platform::tables::TextRecordSource>(
            platform::tables::TextLines::load(path), platform::tables::SplitWay::Comma, 5, true);
        list.records = static_cast<int>(source->recordCount());
        list.source = std::move(source);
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
    const auto records = listgen::makeRecords(100000, 3);
    for (auto _ : state) {
        for (const auto& r : records)
            benchmark::DoNotOptimize(Highrise(r.address, "123451234", "/"));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Highrise)->Unit(benchmark::kMillisecond);

}  // namespace
