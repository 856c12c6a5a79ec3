// Reading and validating a mailing list of 100,000 records, the largest the
// program takes: file read, type and field count, field guess, checks and the
// per-record lists, as a keyword run does it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/scripted_ui.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"

namespace fs = std::filesystem;
using namespace zalvort::input;

namespace {

// A deterministic list: names, streets, cities and ZIP+4 codes from a simple
// linear congruential generator, with a few rejects as real lists have.
std::string makeCommaList(int records) {
    // Each record becomes one CRLF line of the form `First Last,"N Main St, Apt M",CITY,NY,ZIP`.
    // The street is quoted because it contains a comma.
    static const char* const cities[] = {"ALBANY",      "TROY",  "SCHENECTADY",      "HUDSON",
                                         "COOPERSTOWN", "UTICA", "SARATOGA SPRINGS", "KINGSTON"};
    static const char* const first[] = {"Al", "Bo", "Cy", "Di", "Ed", "Fay", "Gus", "Hal"};
    static const char* const last[] = {"Smith", "Jones", "Brown", "Green", "White", "Black"};
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32. Returning seed >> 8 drops the low bits, and the
        // modulo picks below are taken from what remains.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string out;
    // 64 bytes per record is only a reserve estimate. The string still grows if the lines run
    // longer.
    out.reserve(static_cast<std::size_t>(records) * 64);
    char zip[16];
    for (int i = 0; i < records; ++i) {
        out += first[next() % 8];
        out += ' ';
        out += last[next() % 6];
        out += ",\"";
        out += std::to_string(1 + next() % 9999);
        out += " Main St, Apt ";
        out += std::to_string(1 + next() % 40);
        out += "\",";
        out += cities[next() % 8];
        out += ",NY,";
        // z5 falls in 10000..99899 and z4 in 0..9999.
        unsigned z5 = 10000 + next() % 89900, z4 = next() % 10000;
        // Records 0, 997, 1994 and so on, 101 of the 100,000, get only the last four digits of z5
        // (12345 becomes "2345") and no +4. These are the rejects the list is meant to carry.
        if (i % 997 == 0)
            std::snprintf(zip, sizeof zip, "%04u", z5 % 10000);  // a lost leading digit
        else
            std::snprintf(zip, sizeof zip, "%05u-%04u", z5, z4);
        out += zip;
        out += "\r\n";
    }
    return out;
}

struct Fixture {
    // The process id in the folder name keeps concurrent runs from sharing files.
    fs::path dir = fs::temp_directory_path() / ("zv-bench-input-" + std::to_string(::getpid()));
    fs::path list = dir / "list.csv";
    std::uintmax_t fileSize = 0;
    zalvort::TableLists tables{dir};
    zalvort::CommandLine commandLine;

    Fixture() {
        fs::create_directories(dir);
        // The list is written once, at construction. Binary mode keeps the "\r\n" endings byte for
        // byte.
        std::ofstream(list, std::ios::binary) << makeCommaList(100000);
        fileSize = fs::file_size(list);
        using platform::text::TextList;
        tables.list(zalvort::table::mailtype) =
            TextList("mailtype.dat",
                     {"h", "0", "0", "0", "0", "1.0", "323", "378", "0", "70", "0", "0", "0"});
        tables.list(zalvort::table::prefs) =
            TextList("prefs.dat", {"h", "0", "1", "0", "1", "0", "t", "t", "t", "t", ""});
        tables.list(zalvort::table::per) = TextList("per.dat", {"h", "1", "0", "T", "f", "", "0"});
        tables.list(zalvort::table::mailer) =
            TextList("mailer.dat", {"h", "ALBANY", "NY", "12203", "0", "Co", "", ""});
        TextList chart("tdchrt.dat");
        chart.add("v");
        // The chart holds a header line "v" and then 999 lines: "0" at every multiple of 50 and
        // "1" everywhere else.
        for (int i = 1; i < 1000; ++i) chart.add(i % 50 == 0 ? "0" : "1");
        tables.list(zalvort::table::tdchrt) = chart;
        commandLine = zalvort::parseCommandLine({list.string(), "NOWARN"}, dir);
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in a destructor.
        fs::remove_all(dir, ec);
    }
};

// Estimates the bytes the per-record lists hold: 4 bytes per zipList slot, one bit per
// inCountyList slot, one string object per slot of the two string lists, plus capacity + 1 for
// each line longer than 15 characters. Shorter lines are counted as held inside the string object
// itself.
std::size_t heldBytes(const InputState& s) {
    std::size_t n =
        s.records.zipList.capacity() * sizeof(std::int32_t) + s.records.inCountyList.capacity() / 8;
    for (const auto* list : {&s.records.rawLineList, &s.records.cityStateList}) {
        n += list->capacity() * sizeof(std::string);
        for (const auto& line : *list)
            if (line.size() > 15) n += line.capacity() + 1;
    }
    return n;
}

void BM_ReadAndValidateCommaList(benchmark::State& state) {
    // Static, so the 100,000-record file is written once for all iterations and removed at program
    // exit.
    static Fixture fixture;
    std::size_t held = 0;
    for (auto _ : state) {
        // A fresh UI, progress picture and InputState on each pass, so every iteration reads and
        // validates the whole list from nothing.
        platform::ui::ScriptedUi ui;
        ProgressPicture progress(ui);
        InputState input;
        InputContext context{fixture.tables,
                             ui,
                             fixture.commandLine,
                             progress,
                             zalvort::input::workbooksComeLater,
                             {}};
        std::string path = openMailingList("sort", input, context);
        // An empty path or any count other than 100,000 stops the benchmark with an error instead
        // of reporting a time for a partial read.
        if (path.empty() || input.records.records() != 100000) {
            state.SkipWithError("the list was not read");
            break;
        }
        // Only the last iteration's figure is kept for the lists_MB counter.
        held = heldBytes(input);
        benchmark::DoNotOptimize(input.records.zipList.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_MB"] = static_cast<double>(fixture.fileSize) / 1e6;
    state.counters["lists_MB"] = static_cast<double>(held) / 1e6;
    // On Linux ru_maxrss is in kilobytes, so dividing by 1e3 gives megabytes.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ReadAndValidateCommaList)->Unit(benchmark::kMillisecond);

}  // namespace
