// The report summary: the entry facility's name.
#include "zalvort/output/report_summary.h"

#include <gtest/gtest.h>

#include "tests/zalvort/output/report_fixture.h"
#include "tests/zalvort/session/session_fixture.h"
#include "zalvort/settings/start_up.h"

namespace table = zalvort::table;
using platform::text::TextList;
using zalvort::output::entryFacilityName;

namespace {

// Names the list by its table file name, so the code under test sees the same name as for an
// installed table.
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
        // A fresh fixture per case, so no table set by one case reaches the next.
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
        // For entry 2 the category code chooses among the ADC, ASF and NDC lists, as the cases
        // show.
        f.session.mailCategoryCode = c.code;
        EXPECT_EQ(entryFacilityName(f.session), c.expected);
    }
}

namespace {

using zvtest::Placed;
using zvtest::ReportFixture;

// at(0) throws when the job has no sheet, so a print that produced no pages fails here.
std::vector<Placed> firstPage(ReportFixture& f, int instructions = 1) {
    return ReportFixture::texts(f.print(instructions).sheets.at(0));
}

}  // namespace

TEST(ReportSummary, SettingsFormAndCounts) {
    struct Case {
        std::string code;
        std::vector<std::pair<std::size_t, std::string>> mailtype;
        std::vector<std::string> containerTypes;
        std::vector<std::int32_t> rejected;
        std::vector<std::string> expected;
    };
    // Each mailtype pair is a line and value set before printing. Each container type adds one
    // empty 3DG container, so FAL's seven types give 3 one-foot and 4 two-foot trays. SNAF's total
    // weight is 3 pieces at 2.5 oz, 7.5 oz, shown as 0.46875 pounds to four places. A -300000
    // first in the rejected list is a header row and is not counted: FAL's three values give 2.
    // SMKP has the same values with -300000 second, and they give 3.
    const std::vector<Case> cases = {
        {"SAL",
         {{8, "1"}, {7, "500"}},
         {"E"},
         {},
         {"Standard Automation Letters - Commercial - emm tray (500 pcs. max.) - Minimum weight",
          "Number of Containers: 1 2-Ft EMM Trays", "(Use Form 3602-R.)"}},
        // 42 / 4.2 - 0.0001 and 43 / 4.35 - 0.0001 both have the whole part 9.
        {"SAF",
         {{7, "42"}, {2, "1"}},
         {"S"},
         {},
         {"Standard Automation Flats - Nonprofit - 10 pcs. per 5\" bndl. - Minimum weight",
          "Number of Containers: 1 Sacks", "(Use Form 3602-N.)", "Processing Category:  Flats"}},
        {"SNAF",
         {{7, "43"}, {8, "1"}, {4, "1"}, {5, "2.5"}},
         {"S"},
         {},
         {"Standard Non-Automation Flats - Commercial - 10 pcs. per 5\" bndl. - 2.5 oz. per pc.",
          "Total Pieces: 3   Total Weight: 0.4689"}},
        {"FAL",
         {{3, "1"}, {7, "323"}},
         {"1", "2", "1", "2", "1", "2", "2"},
         {-300000, -600123, -200001},
         {"Automation 1st Cl. - Postcards - Commercial - mm tray (323 pcs. max.) - Minimum weight",
          "(Use Form 3600-FCM.)", "Number of Containers: 7",
          "(1-Ft MM Trays: 3      2-Ft MM Trays: 4)",
          "Pieces rejected (not counted in Postage Form Information below):  2", "Total Pieces: 3",
          "Postage Computation - Enter in Part A."}},
        {"SMKP",
         {{2, "3"}},
         {"S"},
         {-600123, -300000, -200001},
         {"Standard Marketing Parcels - Sci. of Ag. - Minimum weight",
          "Pieces rejected (not counted in Postage Form Information below):  3",
          "Processing Category:  Parcels - Marketing", "Postage Computation - Enter in Part G."}},
        {"SCOF", {}, {"S"}, {}, {"Postage Computation - Enter in Parts D and E."}},
        {"SNML",
         {{4, "1"}, {5, "3.4"}},
         {"1"},
         {},
         {"Processing Category:  Letters - Paid as Nonauto Flats"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ReportFixture f;
        // Set before the containers and the sort are finished, so the report reads the changed
        // lines.
        for (auto& [line, value] : c.mailtype) f.set(table::mailtype, line, value);
        for (const std::string& type : c.containerTypes) f.container(0, "3DG", type);
        // Three accepted records in every case, with each case's rejected ones before them.
        f.records(3, c.rejected);
        f.finishSort(c.code);
        auto texts = firstPage(f);
        for (const std::string& e : c.expected) EXPECT_TRUE(ReportFixture::has(texts, e)) << e;
        // The version and release line appears on every summary, whatever the code.
        EXPECT_TRUE(ReportFixture::has(texts, "Zalvort Version " +
                                                  std::string(zalvort::versionText) +
                                                  " - Released " + zalvort::releaseDate));
    }
}

TEST(ReportSummary, HeadWithLogoBoxAndStamp) {
    ReportFixture f;
    f.records(1);
    f.finishSort("SAL");
    const auto& sheet = f.print(1).sheets.at(0);
    bool box = false, stamp = false;
    for (const auto& c : sheet) {
        // Each match overwrites its flag, so only the last RoundRect and the last Image drawn
        // decide box and stamp.
        if (c.op == platform::print::DrawCall::Op::RoundRect) {
            box = c.x == 36 && c.y == 34 && c.x2 == 180 && c.y2 == 79 && c.text == "12x12 pen 2";
        }
        if (c.op == platform::print::DrawCall::Op::Image)
            stamp = c.text.ends_with("stampbw.bmp") && c.x == 52 && c.y2 == 73;
    }
    EXPECT_TRUE(box);
    EXPECT_TRUE(stamp);

    // Without a readable stamp (none, or a file that is no bitmap) the box
    // stays empty and the report goes on.
    for (bool present : {false, true}) {
        ReportFixture g;
        // Points the tables folder at the fixture's own temp folder, so the installed stamp is not
        // found there.
        g.session.folders.programTablesDir = g.dir.path();
        if (present)
            platform::text::TextList("stampbw.bmp", {"not a picture"})
                .save(g.dir.path() / "stampbw.bmp");
        g.records(1);
        g.finishSort("SAL");
        const auto& plain = g.print(1).sheets.at(0);
        // Neither a missing stamp nor an unreadable one draws an image or stops the print.
        for (const auto& c : plain) EXPECT_NE(c.op, platform::print::DrawCall::Op::Image);
    }
}

// A sheet's header row is no piece, whatever digits its ZIP cells hold
// ("ZIP5" and "ZIP4" read as 5).
TEST(ReportSummary, VerificationReportHoldsOnlyTheRejectedCount) {
    // -300000 and -300005 both stand as a first-row header.
    for (std::int32_t header : {-300000, -300005}) {
        SCOPED_TRACE(header);
        ReportFixture f;
        f.records(2, {header, -600123});
        f.finishSort("SAL");
        // Instructions 0 prints the report that the checks below show lacks settings, postage
        // computation and processing category.
        auto texts = firstPage(f, 0);
        // Of {header, -600123}, only -600123 is counted.
        EXPECT_TRUE(ReportFixture::has(texts, "Pieces rejected:  1"));
        EXPECT_FALSE(ReportFixture::has(texts, "Software Settings:"));
        EXPECT_EQ(ReportFixture::find(texts, "Postage Computation"), nullptr);
        EXPECT_EQ(ReportFixture::find(texts, "Processing Category"), nullptr);
    }
}
