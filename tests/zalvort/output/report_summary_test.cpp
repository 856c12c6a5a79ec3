// The report summary: the entry facility's name.
#include "zalvort/output/report_summary.h"

#include <gtest/gtest.h>

#include "tests/zalvort/frame/session_fixture.h"

namespace table = zalvort::table;
using platform::text::TextList;
using zalvort::output::entryFacilityName;

namespace {

void setList(zalvort::TableLists& tables, int n, std::vector<std::string> lines) {
    tables.list(n) = TextList(std::string(zalvort::tableFileName(n)), std::move(lines));
}

// A chart that gives prefix 100 the value `v` and every other prefix 0.
void setChart(zalvort::TableLists& tables, int n, std::string v) {
    std::vector<std::string> lines(1000, "0");
    lines[100] = std::move(v);
    setList(tables, n, std::move(lines));
}

}  // namespace

TEST(EntryFacilityName, ByEntryKindAndClass) {
    struct Case {
        std::string zip, entry, code;
        std::string asf;  // asfchrt.dat's value for the entry prefix
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"10001", "0", "SAL", "0", "NEW YORK NY 10001"},
        {"10001", "3", "SAL", "0", "NEW YORK NY 10001"},
        {"1000", "1", "SAL", "0", ""},
        {"", "0", "SAL", "0", ""},
        // An SCF label keeps a leading "ADC": only the facilities of entry 2 lose it.
        {"10001", "1", "SAL", "0", "ADC SCF NEW YORK NY 100"},
        {"10001", "2", "PAF", "0", "NEW YORK NY 100*LINE TWO"},
        {"10001", "2", "SAF", "2", "ASF CITY NJ 070"},
        {"10001", "2", "SAF", "-2", "NDC JERSEY CITY NJ 070"},
        {"10001", "2", "FAL", "0", "NDC JERSEY CITY NJ 070"},
        {"100019999", "2", "PAL", "0", "NEW YORK NY 100*LINE TWO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip + " entry " + c.entry + " " + c.code);
        zvtest::SessionFixture f;
        setList(f.tables, table::mailer,
                {"Mailer", "NEW YORK", "NY", c.zip, c.entry, "", "", "", ""});
        setChart(f.tables, table::scfchrt, "-1");
        setList(f.tables, table::scflist, {"", "ADC SCF NEW YORK NY 100"});
        setChart(f.tables, table::adcpchrt, "2");
        setList(f.tables, table::adclist, {"", "", "ADC NEW YORK NY 100*LINE TWO"});
        setChart(f.tables, table::asfchrt, c.asf);
        setList(f.tables, table::asflist, {"", "", "ASF ASF CITY NJ 070"});
        setChart(f.tables, table::ndcchrt, "1");
        setList(f.tables, table::ndclist, {"", "NDC NDC JERSEY CITY NJ 070"});
        f.session.mailCategoryCode = c.code;
        EXPECT_EQ(entryFacilityName(f.session), c.expected);
    }
}
