#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/workbooks/every_field.h"
#include "bench/workbooks/xlsx_list.h"
#include "platform/tables/xlsx_workbook.h"

namespace pt = platform::tables;

namespace {

// Opens the list and reads every field of every record, ZIP cells by their
// number as the record reader does.
void BM_ReadXlsxList(benchmark::State& state) {
    auto path = makeList();
    for (auto _ : state) {
        pt::XlsxWorkbook book(path);
        pt::SheetSource& sheet = book.sheet(0);
        std::size_t bytes = readEveryField(sheet);
        benchmark::DoNotOptimize(bytes);
        if (sheet.recordCount() != kRecords + 1) state.SkipWithError("wrong record count");
    }
}
BENCHMARK(BM_ReadXlsxList)->Unit(benchmark::kMillisecond);

// Writes a sort-order value into every record, puts the records in the
// opposite order below the header, and saves the workbook.
void BM_WriteSortOrderReorderAndSave(benchmark::State& state) {
    auto source = makeList();
    auto path = std::filesystem::path(source).replace_extension(".w.xlsx");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        pt::XlsxWorkbook book(path);
        pt::XlsxSheet& sheet = book.xlsxSheet(0);
        std::vector<std::size_t> order;
        for (std::size_t r = 1; r <= kRecords; ++r) {
            sheet.setCellText(r, 6, std::to_string(r));
            order.push_back(kRecords + 1 - r);
        }
        sheet.reorderRows(1, order);
        book.save();
    }
    std::filesystem::remove(path);
    std::filesystem::remove(source);
}
BENCHMARK(BM_WriteSortOrderReorderAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
