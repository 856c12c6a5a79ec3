#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/workbooks/every_field.h"
#include "platform/tables/xls_workbook.h"
#include "platform/text/atomic_file.h"
#include "tests/platform/workbooks/xls_builder.h"

namespace fs = std::filesystem;
namespace pt = platform::tables;

namespace {

constexpr std::uint32_t kRows = 65536;  // a header and 65,535 records: the format's limit

// A mailing list at the row limit of the format, fifteen columns as an
// exporter writes them: a header, names and addresses each a text of its
// own, city, state and the notes texts many records share, ZIP codes as
// numbers.
std::string xlsList() {
    namespace xls = zvtest::xls;
    std::vector<std::string> texts = {
        "NAME",  "ADDRESS", "CITY",   "STATE",       "ZIP",   "NOTE1",
        "NOTE2", "NOTE3",   "NOTE4",  "NOTE5",       "NOTE6", "NOTE7",
        "NOTE8", "NOTE9",   "NOTE10", "SPRINGFIELD", "IL",    "Customer since the spring catalog"};
    std::string cells = xls::dimensions(kRows, 15);
    for (std::uint32_t c = 0; c < 15; ++c) cells += xls::sharedText(0, c, c);
    std::mt19937 random(7);
    for (std::uint32_t r = 1; r < kRows; ++r) {
        texts.push_back("Resident " + std::to_string(r));
        cells += xls::sharedText(r, 0, static_cast<std::uint32_t>(texts.size() - 1));
        texts.push_back(std::to_string(random() % 9999) + " Main Street");
        cells += xls::sharedText(r, 1, static_cast<std::uint32_t>(texts.size() - 1));
        cells += xls::sharedText(r, 2, 15) + xls::sharedText(r, 3, 16);
        cells += xls::numbers(r, 4, {static_cast<std::int32_t>(1000 + random() % 98999)});
        for (std::uint32_t c = 5; c < 15; ++c) cells += xls::sharedText(r, c, 17);
    }
    return xls::workbook("List", texts, cells);
}

// The list in the temporary folder while the benchmarks run.
const fs::path& listPath() {
    struct Kept {
        fs::path path;
        ~Kept() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    };
    static const Kept kept = [] {
        Kept made{fs::temp_directory_path() /
                  ("zv-bench-" + std::to_string(std::random_device{}()) + ".xls")};
        platform::text::writeFileAtomically(made.path, xlsList());
        return made;
    }();
    return kept.path;
}

// Opens the list (its reading process walks and checks every record and
// hands the cells over) and reads every field of every record, ZIP cells by
// their number as the record reader does.
void BM_ReadXlsListAtItsRowLimit(benchmark::State& state) {
    const fs::path& path = listPath();
    for (auto _ : state) {
        pt::XlsWorkbook book(path);
        pt::SheetSource& sheet = book.sheet(0);
        std::size_t bytes = readEveryField(sheet);
        benchmark::DoNotOptimize(bytes);
        if (sheet.recordCount() != kRows) state.SkipWithError("wrong record count");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_ReadXlsListAtItsRowLimit)->Unit(benchmark::kMillisecond);

}  // namespace
