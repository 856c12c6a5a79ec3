#pragma once
// Small postal tables and mailing lists built in the test, so the presort
// tests do not depend on the installed tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/frame/table_registry.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/presort.h"
#include "zalvort/presort/presort_run.h"
#include "zalvort/presort/sort_result.h"

namespace zvtest {

using namespace zalvort;
using namespace zalvort::presort;

inline const std::vector<int>& chartTables() {
    static const std::vector<int> charts = {
        table::ndcachrt, table::aadfchrt, table::adcschrt,   table::adcpchrt, table::aadschrt,
        table::zonechrt, table::omxechrt, table::omxdchrt,   table::madschrt, table::madpchrt,
        table::scfchrt,  table::tdscchrt, table::tdbndlchrt, table::tdchrt,   table::nndschrt,
        table::nndpchrt, table::ndcchrt,  table::asfchrt};
    return charts;
}

inline const std::vector<int>& listTables() {
    static const std::vector<int> lists = {
        table::adclist,  table::aadclist, table::zonelist,   table::omxelist, table::madclist,
        table::scflist,  table::tdsclist, table::tdbndllist, table::tdlist,   table::ndcalist,
        table::nndclist, table::ndclist,  table::asflist};
    return lists;
}

struct PresortFixture {
    TempDir dir;
    TableLists tables{dir.path()};
    input::RecordLists records;
    input::ReadCounters counters;
    SortResult result;
    platform::ui::ScriptedUi ui;
    PresortState state;

    PresortFixture() {
        for (int n : chartTables()) {
            std::vector<std::string> lines(1000, "0");
            lines[0] = "8.8.5";
            tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), lines);
        }
        for (int n : listTables())
            tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), {""});
        for (int n : {table::schemeCS, table::schemeL606, table::schemeL007})
            tables.list(n) = platform::text::TextList(std::string(tableFileName(n)), {});
        // Standard automation letters, MM trays of 500 pieces, full tray 300.
        tables.list(table::mailtype) = platform::text::TextList(
            "mailtype.dat",
            {"", "0", "0", "0", "0", "3.3", "300", "500", "1", "40", "0", "0", "0"});
        tables.list(table::mailer) =
            platform::text::TextList("mailer.dat", {"", "TOWN", "ST", "12345", "0", "CO", "", ""});
        tables.list(table::fonts) = platform::text::TextList(
            "fonts.dat", {"", "Arial", "10", "10", "10", "8", "8", "0", "1"});
    }

    void mailtype(int line, std::string value) {
        tables.setValue(table::mailtype, static_cast<std::size_t>(line), std::move(value));
    }
    void mailer(int line, std::string value) {
        tables.setValue(table::mailer, static_cast<std::size_t>(line), std::move(value));
    }
    void chart(int n, int prefix, int value) {
        tables.setValue(n, static_cast<std::size_t>(prefix), std::to_string(value));
    }
    // Appends a label to a postal list; returns its number.
    int label(int n, std::string text) {
        tables.list(n).add(std::move(text));
        return static_cast<int>(tables.list(n).count()) - 1;
    }
    // A 3-digit label for `prefix` in tdchrt/tdlist and an SCF of its own.
    void threeDigit(int prefix, const std::string& name, int scf = 0) {
        chart(table::tdchrt, prefix, label(table::tdlist, name));
        if (scf) chart(table::scfchrt, prefix, scf);
    }

    void addRecords(int zip, int count, const std::string& city = "", bool inCounty = false) {
        for (int i = 0; i < count; ++i) {
            records.zipList.push_back(zip);
            records.rawLineList.push_back("");
            records.cityStateList.push_back(city);
            records.inCountyList.push_back(inCounty);
            ++counters.recordCount;
            if (!input::acceptedZip(zip)) ++counters.rejectedCount;
        }
    }
    int accepted() const { return counters.recordCount - counters.rejectedCount; }

    // Sets the category code the way the driver does.
    PresortRun run(const std::string& code) {
        state.mailCategoryCode = code;
        result.accountedPieces = counters.rejectedCount;
        return PresortRun(tables, records, counters, result, ui, state);
    }
    void expectSound() const { EXPECT_EQ(checkSortInvariants(result, accepted()), ""); }
};

}  // namespace zvtest
