/*
 * Times writing the sort results of the in-memory HundredThousand mailing back to a list, both
 * into a dBase file through writeBackSortResults and as a PAVE result through writePaveResult.
 * benchDir makes a temporary folder and saves four small settings tables into it, and loadTables
 * reads those same four back, so each benchmark works from files in its own folder. Whatever a
 * pass overwrites, the dBase file or the record lists, is restored with timing paused before the
 * next timed call.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/output/hundred_thousand.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "zalvort/output/pave_result.h"
#include "zalvort/output/write_back.h"

namespace fs = std::filesystem;
using namespace zalvort;

namespace {

// The folder name is fixed, without a process id. The four tables are saved before loadTables
// reads them.
fs::path benchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / name;
    fs::create_directories(dir);
    platform::text::TextList("prefs.dat", {"h", "0", "0", "0", "0", "0", "t", "t", "t", "t", ""})
        .save(dir / "prefs.dat");
    platform::text::TextList("per.dat", {"h", "1", "0", "T", "f", "", "0"}).save(dir / "per.dat");
    platform::text::TextList("mailtype.dat",
                             {"h", "0", "0", "0", "0", "1.0", "1", "1", "0", "70", "0", "1", "0"})
        .save(dir / "mailtype.dat");
    platform::text::TextList("mailer.dat", {"h", "M", "NY", "12203", "", "", "", "", ""})
        .save(dir / "mailer.dat");
    return dir;
}

TableLists loadTables(const fs::path& dir) {
    TableLists tables(dir);
    for (int t : {table::prefs, table::per, table::mailtype, table::mailer}) tables.load(t);
    return tables;
}

}  // namespace

// The sort values of 100,000 records written into a dBase list: the per-record
// tables, the fields in memory, the copy written, read back and renamed.
static void BM_DbaseWriteBack100k(benchmark::State& state) {
    HundredThousand mailing;
    fs::path dir = benchDir("zv-bench-dbase");
    TableLists tables = loadTables(dir);
    // 100,000 identical rows: NAME is "Resident" and the four sort fields are empty.
    std::vector<zvtest::DbaseRecord> rows(100000,
                                          zvtest::DbaseRecord{{"Resident", "", "", "", ""}});
    // The field widths 30, 6, 5, 5, 30 must match the widths given in the ListInfo below.
    const std::string bytes = zvtest::dbaseBytes(
        {{"NAME", 30}, {"SORTORDER", 6}, {"TRAY", 5}, {"GRP", 5}, {"OEL", 30}}, rows);
    const fs::path path = dir / "list.dbf";
    input::RoleColumns columns;
    // Columns 1 to 4 match the positions of SORTORDER, TRAY, GRP and OEL after NAME in the field
    // list above.
    columns.sortOrderColumn = 1;
    columns.trayColumn = 2;
    columns.groupColumn = 3;
    columns.endorsementColumn = 4;
    input::ListInfo list{"dBase", path.string(), "", 0, "", {30, 6, 5, 5, 30}, ""};
    input::ReadCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        // The write-back writes a copy and renames it over the list, so the original bytes are
        // restored with timing paused before every pass.
        platform::text::writeFileAtomically(path, bytes);
        state.ResumeTiming();
        output::WriteBackJob job{mailing.sr, mailing.lists, columns, list, counters, "SAF", tables,
                                 0,          true,          dir,     {}};
        platform::ui::ScriptedUi ui;
        // A result whose asked flag is false stops the benchmark with an error.
        if (!output::writeBackSortResults(job, ui).asked) state.SkipWithError("not written");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DbaseWriteBack100k)->Unit(benchmark::kMillisecond);

// The PAVE result of 100,000 records written beside the list.
static void BM_PaveResult100k(benchmark::State& state) {
    HundredThousand mailing;
    // Every line except the first is padded with spaces to 165 characters. A short line such as
    // `"Resident 1",...` becomes 165 characters wide.
    for (std::size_t r = 1; r < mailing.lists.rawLineList.size(); ++r)
        mailing.lists.rawLineList[r].resize(165, ' ');
    fs::path dir = benchDir("zv-bench-pave");
    TableLists tables = loadTables(dir);
    input::RoleColumns columns;
    input::ReadCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        input::ListInfo list{"Pave", (dir / "JOB1.SET").string(), "", 0, "", {}, ""};
        // A fresh copy of the record lists on each pass, made outside the timing, so changes one
        // run makes to its lists cannot reach the next.
        input::RecordLists lists = mailing.lists;
        state.ResumeTiming();
        output::WriteBackJob job{mailing.sr, lists, columns, list, counters, "SAF",
                                 tables,     0,     true,    dir,  {}};
        platform::ui::ScriptedUi ui;
        benchmark::DoNotOptimize(output::writePaveResult(job, ui));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PaveResult100k)->Unit(benchmark::kMillisecond);
