#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/workbooks/xlsx_list.h"
#include "platform/tables/access_writer.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/xls_writer.h"

namespace fs = std::filesystem;
namespace pt = platform::tables;

namespace {

// The write-back's work on a workbook of 100,000 records: the sort order,
// tray and group cells of every record written, the rows put in presort order
// (here the opposite order) below the header, the workbook saved beside the
// original, read back cell by cell and renamed.
void BM_XlsxSheetWriteBack100k(benchmark::State& state) {
    auto source = makeList();
    auto path = fs::path(source).replace_extension(".wb.xlsx");
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        auto sheet = pt::openSheetWriter(path, 0);
        std::vector<std::size_t> order;
        for (std::size_t r = 1; r <= kRecords; ++r) {
            sheet->setField(r, 6, "SEQ" + std::to_string(100000 + r));
            sheet->setField(r, 7, "00012");
            sheet->setField(r, 8, "00345");
            order.push_back(kRecords + 1 - r);
        }
        sheet->reorderRows(1, order);
        sheet->save();
    }
    fs::remove(path);
}
BENCHMARK(BM_XlsxSheetWriteBack100k)->Unit(benchmark::kMillisecond);

// An old-format workbook at its limit of 65,536 rows: a header and 65,535
// records. Made once from the small fixture through the helper itself.
fs::path makeXlsAtLimit() {
    static fs::path path;
    if (!path.empty() && std::filesystem::exists(path)) return path;
    path =
        fs::temp_directory_path() / ("zv-bench-" + std::to_string(std::random_device{}()) + ".xls");
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xls", path);
    pt::XlsWriter writer(path, 0);
    for (std::size_t r = 1; r <= 65535; ++r) {
        writer.setField(r, 0, "Resident " + std::to_string(r));
        writer.setField(r, 4, std::to_string(10000 + r % 89999));
    }
    writer.save();
    return path;
}

// The large-workbook road: cells only (no reorder at this size), the helper's
// Java machine started, the result read back through the reader, renamed.
void BM_XlsAtItsRowLimit(benchmark::State& state) {
    auto source = makeXlsAtLimit();
    auto path = fs::path(source).replace_extension(".wb.xls");
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        pt::XlsWriter writer(path, 0);
        for (std::size_t r = 1; r <= 65535; ++r) writer.setField(r, 6, "SEQ" + std::to_string(r));
        writer.save();
    }
    fs::remove(path);
    fs::remove(source);
}
BENCHMARK(BM_XlsAtItsRowLimit)->Unit(benchmark::kMillisecond)->Iterations(2);

// Access per record: no large Access file can be made here, so the 91
// customers of the Jet 3 fixture are written, on a copy, four columns each.
void BM_AccessPerRecord(benchmark::State& state) {
    const fs::path fixture = fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
    if (!fs::exists(fixture)) {
        state.SkipWithError("the Access fixtures are not beside the project");
        return;
    }
    const fs::path path = fs::temp_directory_path() / "zv-bench-nwind.mdb";
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(fixture, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        state.ResumeTiming();
        pt::AccessDatabase probe(path);
        const auto& names = probe.tableNames();
        auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), "Customers") -
                                              names.begin());
        pt::AccessTableWriter writer(path, index);
        auto f = writer.fieldNames();
        auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(f.begin(), f.end(), name) - f.begin());
        };
        records = writer.recordCount();
        for (std::size_t r = 0; r < records; ++r) {
            writer.setField(r, column("ContactTitle"), "000" + std::to_string(100 + r));
            writer.setField(r, column("Phone"), "00001");
            writer.setField(r, column("Fax"), "00002");
            writer.setField(r, column("ContactName"), "*****************5-DIGIT");
        }
        writer.save();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
    fs::remove(path);
}
BENCHMARK(BM_AccessPerRecord)->Unit(benchmark::kMillisecond);

}  // namespace
