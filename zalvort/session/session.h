#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/print/print_job.h"
#include "platform/ui/ui.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/prices/rate_methods.h"
#include "zalvort/session/print_run.h"
#include "zalvort/session/services.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort {

// Everything a command works on, passed to the services it calls: the tables,
// the list being read, the sort result, the print run and the Ui.
struct Session {
    Session(Folders folders, CommandLine commandLine, TableLists& tables, platform::ui::Ui& ui,
            platform::print::Printer& printer, PrintingWindow& printingWindow)
        : folders(std::move(folders)),
          commandLine(std::move(commandLine)),
          tables(tables),
          ui(ui),
          printer(printer),
          printingWindow(printingWindow) {}

    Folders folders;
    CommandLine commandLine;
    TableLists& tables;
    platform::ui::Ui& ui;
    platform::print::Printer& printer;
    PrintingWindow& printingWindow;

    input::RecordLists records;
    input::ReadCounters counters;
    input::ListInfo list;
    input::RoleColumns roles;
    presort::SortResult sortResult;
    // Which rows of the sort result belong together; made again wherever the
    // sort result is made or loaded.
    presort::SortResultIndex sortIndex;
    std::string mailCategoryCode;
    // The Periodicals zone counters and in-county totals that the statement and
    // the reports fill through the rate methods.
    prices::PeriodicalsCounts periodicalsCounts;

    Services services;
    PrintRun printRun;
    Printout printout;
    Qual qual;

    PrintFrame printFrame() { return {printRun, printer, printingWindow, ui}; }
    // The rate methods over the current sort result.
    prices::RateMethods rateMethods() {
        return prices::RateMethods(tables, sortResult, sortIndex, mailCategoryCode,
                                   periodicalsCounts);
    }
    // The sort road gives no beeps, questions or messages in a NOWARN run.
    bool noWarn() const { return commandLine.noWarn(); }
    // The keywords that sort and print without asking.
    bool sortsWithoutStopping() const {
        return commandLine.keyword == "NOSTOP" || commandLine.keyword == "NOWARN";
    }
};

}  // namespace zalvort
