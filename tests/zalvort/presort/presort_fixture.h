#pragma once
// Small postal tables and mailing lists built in the test, so the presort
// tests do not depend on the installed tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/presort.h"
#include "zalvort/presort/presort_run.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/settings/table_registry.h"

namespace zvtest {

using namespace zalvort;
using namespace zalvort::presort;

// A per-bundle or per-zip-group column of a sort result without its unused slot 0.
inline std::vector<int> column(const std::vector<std::int32_t>& v) {
    return std::vector<int>(v.begin() + 1, v.end());
}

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

    // A small postal network around the entry ZIP 12345: Albany (prefixes
    // 123-126, SCFs 123 and 125, one ADC, AADC and NDC), Boston (021-022, an
    // SCF, ADC and AADC of its own in Albany's NDC) and Miami (330-331, two
    // SCFs, one ADC, AADC and NDC); the mixed labels of the entry prefix; the
    // OMX destinations of Albany are Boston's prefixes; Louisville (400) lies in
    // no area at all.
    void buildNetwork() {
        mailer(3, "12345");
        mailer(4, "1");
        const int scfAlbany = label(table::scflist, "ALBANY NY 123");
        const int scfKingston = label(table::scflist, "KINGSTON NY 125");
        const int scfBoston = label(table::scflist, "BOSTON MA 021");
        const int scfMiami = label(table::scflist, "MIAMI FL 330");
        const int scfFortMyers = label(table::scflist, "FORT MYERS FL 331");
        const int adcAlbany = label(table::adclist, "ADC ALBANY NY 123");
        const int adcBoston = label(table::adclist, "ADC BOSTON MA 021");
        const int adcMiami = label(table::adclist, "ADC MIAMI FL 330");
        const int aadcAlbany = label(table::aadclist, "AADC ALBANY NY 123");
        const int aadcBoston = label(table::aadclist, "AADC BOSTON MA 021");
        const int aadcMiami = label(table::aadclist, "AADC MIAMI FL 330");
        const int ndcAlbany = label(table::ndclist, "NDC ALBANY NY 123");
        const int ndcMiami = label(table::ndclist, "NDC MIAMI FL 330");
        struct Prefix {
            int prefix, scf, adc, aadc, ndc;
            const char* city;
        };
        const std::vector<Prefix> prefixes = {
            {123, scfAlbany, adcAlbany, aadcAlbany, ndcAlbany, "ALBANY NY"},
            {124, scfAlbany, adcAlbany, aadcAlbany, ndcAlbany, "TROY NY"},
            {125, scfKingston, adcAlbany, aadcAlbany, ndcAlbany, "KINGSTON NY"},
            {126, scfKingston, adcAlbany, aadcAlbany, ndcAlbany, "ONEONTA NY"},
            {21, scfBoston, adcBoston, aadcBoston, ndcAlbany, "BOSTON MA"},
            {22, scfBoston, adcBoston, aadcBoston, ndcAlbany, "BOSTON MA"},
            {330, scfMiami, adcMiami, aadcMiami, ndcMiami, "MIAMI FL"},
            {331, scfFortMyers, adcMiami, aadcMiami, ndcMiami, "FORT MYERS FL"},
        };
        for (const auto& p : prefixes) {
            threeDigit(p.prefix, p.city, p.scf);
            chart(table::adcschrt, p.prefix, p.adc);
            chart(table::adcpchrt, p.prefix, p.adc);
            chart(table::aadschrt, p.prefix, p.aadc);
            chart(table::aadfchrt, p.prefix, p.aadc);
            chart(table::ndcchrt, p.prefix, p.ndc);
        }
        threeDigit(400, "LOUISVILLE KY");  // a prefix of no SCF, ADC, AADC or NDC
        chart(table::nndschrt, 123, label(table::nndclist, "ALBANY NY 123"));
        chart(table::nndpchrt, 123, label(table::nndclist, "ALBANY NY 12399"));
        chart(table::ndcachrt, 123, label(table::ndcalist, "NDC ALBANY NY 123"));
        chart(table::madschrt, 123, label(table::madclist, "ADC ALBANY NY 123"));
        chart(table::madpchrt, 123, label(table::madclist, "ADC ALBANY NY 12399"));
        const int omx = label(table::omxelist, "OMX ALBANY NY 123");
        chart(table::omxechrt, 123, omx);
        tables.list(table::omxdchrt).lines().resize(static_cast<std::size_t>(omx) + 1, "");
        tables.setValue(table::omxdchrt, static_cast<std::size_t>(omx), "021-022");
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
