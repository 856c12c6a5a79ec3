#pragma once
// Settings and postal charts built in the test, and a sort result made row by
// row, for the rate methods.
#include <string>
#include <vector>

#include "zalvort/presort/sort_result.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/prices/rate_methods.h"
#include "zalvort/settings/table_registry.h"

namespace zvtest {

using namespace zalvort;
using namespace zalvort::prices;
using platform::text::TextList;

struct RatesFixture {
    TableLists tables{"/nonexistent"};
    presort::SortResult sr;
    presort::SortResultIndex index;
    PeriodicalsCounts counts;

    RatesFixture() {
        for (int n : {table::scfchrt, table::adcpchrt, table::aadschrt})
            tables.list(n) =
                TextList(std::string(tableFileName(n)), std::vector<std::string>(1000, "0"));
        tables.list(table::zonechrt) =
            TextList("zonechrt.dat", std::vector<std::string>(1001, "0"));
        // Entry office 12345 (prefix 123), entry at the post office.
        tables.list(table::mailer) =
            TextList("mailer.dat", {"", "TOWN", "ST", "12345", "0", "CO", "", ""});
        // Other periodical, in-county prices on.
        tables.list(table::per) = TextList("per.dat", {"", "1", "0", "", "t", "", ""});
        // Full tray 37, 42 pieces fill a 2-foot tray, standard trays, barcoded.
        tables.list(table::mailtype) = TextList(
            "mailtype.dat", {"", "2", "0", "0", "0", "3.3", "37", "42", "0", "40", "0", "0", "0"});
    }

    void set(int n, int line, std::string value) {
        tables.setValue(n, static_cast<std::size_t>(line), std::move(value));
    }
    void zone(int prefix, int z) { set(table::zonechrt, prefix, std::to_string(z)); }

    int container(const std::string& level, int pieces = 10, const std::string& type = "S",
                  const std::string& entry = "None", const std::string& target = "") {
        return sr.addContainer(pieces, level, target, type, "", entry);
    }
    int bundle(int container, const std::string& level, int pieces = 10, bool nonbarcoded = false) {
        return sr.addBundle(nonbarcoded, pieces, container, level, "", "", "");
    }
    int group(int bundle, int zip, int pieces, int inCounty = 0) {
        return sr.addZipGroup(zip, pieces, inCounty, bundle);
    }

    // The rate methods over the sort result as it stands now.
    RateMethods rates(const std::string& code) {
        index = presort::SortResultIndex(sr);
        return RateMethods(tables, sr, index, code, counts);
    }
};

}  // namespace zvtest
