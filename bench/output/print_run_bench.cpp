// The after-sort print run of a presorted 100,000-record list (statement,
// instructions, qualification report and tags) through the Qt printer into
// PDF files, for three mail categories. Reading and presorting are done once
// per category, outside the timing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "platform/print/qt_printer.h"
#include "platform/ui/console_ui.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/output/output_services.h"
#include "zalvort/session/print_run.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;
using namespace zalvort;

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_print_run";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// A home folder with the installed tables, `mailtype` lines set, and a sorted
// 100,000-record list on a session that prints through the Qt printer.
struct SortedMailing {
    fs::path home =
        fs::temp_directory_path() / ("zv-bench-print-run-" + std::to_string(::getpid()));
    std::ostringstream console;
    platform::ui::ConsoleUi ui{console};
    Folders folders;
    std::optional<TableLists> tables;
    std::unique_ptr<platform::print::QtPrinter> printer;
    NoPrintingWindow window;
    std::unique_ptr<Session> session;

    explicit SortedMailing(const std::map<std::size_t, std::string>& mailtype) {
        application();
        fs::remove_all(home);
        fs::create_directories(home);
        folders = makeFolders(fs::path(ZV_SOURCE_DIR) / "data", home);
        seedDataFolder(folders);
        tables = loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        for (auto& [line, value] : mailtype) tables->setValue(table::mailtype, line, value);
        const fs::path list = home / "list.txt";
        listgen::writeList(listgen::makeRecords(100000, 7), listgen::Format::Comma, list);
        printer = std::make_unique<platform::print::QtPrinter>(folders.printoutsDir, false);
        session =
            std::make_unique<Session>(folders, parseCommandLine({list.string(), "NOWARN"}, home),
                                      *tables, ui, *printer, window);
        output::installOutputServices(session->services);
        wireCoreParts(session->services);
        session->services.openMailingList(*session, "sort");
        session->services.presortMailing(*session);
    }
    ~SortedMailing() {
        session.reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    // One print run as the sort command starts it; returns the pages printed.
    int print() {
        session->printRun = {};
        session->printRun.printingAfterSort = true;
        session->services.printAfterSort(*session);
        return session->printRun.pageCounter;
    }
};

void printRun(benchmark::State& state, const std::map<std::size_t, std::string>& mailtype) {
    SortedMailing mailing(mailtype);
    int pages = 0;
    for (auto _ : state) {
        pages = mailing.print();
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(mailing.folders.printoutsDir, ec);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.SetLabel(mailing.session->mailCategoryCode);
}

BENCHMARK_CAPTURE(printRun, StandardAutomationLetters, {{1, "0"}, {3, "0"}, {11, "0"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printRun, StandardCoSackedFlats, {{1, "0"}, {3, "2"}, {11, "2"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printRun, PeriodicalsAutomationFlats, {{1, "2"}, {3, "2"}, {11, "0"}, {7, "70"}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
