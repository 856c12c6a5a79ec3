// The price qualification report and the USPS reports after it, on the
// recording printer: headings, the columns a bundle's pieces go to, scheme
// rows, totals and summaries, the Periodicals reports and the page breaks.
#include "zalvort/output/qual_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/print/recording.h"
#include "tests/zalvort/output/fake_rates.h"
#include "tests/zalvort/session/session_fixture.h"

namespace table = zalvort::table;
using platform::print::DrawCall;
using platform::text::TextList;
using namespace zalvort::output;

namespace zvtest {
namespace {

// Extends the session fixture with fake rates and the mailer, publication and zone-chart tables
// the report reads. The flags mark the run as printing after a sort with the qualification report
// selected. r refers into the session's sort result, so tests fill the result through it.
struct QualFixture : SessionFixture {
    FakeRates rates;
    zalvort::presort::SortResult& r = session.sortResult;

    // The category code picks the mail class under test; "SAL" is the default.
    explicit QualFixture(std::string code = "SAL") : SessionFixture({"list.txt", "NOWARN"}) {
        tables.list(table::mailer) = TextList(
            "mailer.dat", {"", "CHICAGO", "IL", "60607", "0", "Acme Mailing Co", "JOB1", "123456"});
        tables.list(table::per) = TextList("per.dat", {"", "0", "10", "Weekly News", "t"});
        tables.list(table::zonechrt) = TextList("zonechrt.dat", {"8.8.5"});
        session.mailCategoryCode = std::move(code);
        session.counters.recordCount = 1000;
        session.printRun.printingAfterSort = true;
        session.printRun.dialog.QualReport = true;
    }
    // Rebuilds the sort index from r immediately before printing, so call this only after every
    // container, bundle and zip group has been added.
    void print() {
        session.sortIndex = zalvort::presort::SortResultIndex(r);
        printQualReport(session, rates);
    }

    // A draw call tagged with its sheet, numbered across all jobs.
    struct Drawn {
        std::size_t sheet;
        DrawCall call;
    };
    // Numbers sheets consecutively across every recorded job, so a second job's first sheet
    // follows the last sheet of the first job.
    std::vector<Drawn> all() const {
        std::vector<Drawn> out;
        std::size_t n = 0;
        for (const auto& job : printer.jobs())
            for (const auto& sheet : job.sheets) {
                for (const DrawCall& c : sheet) out.push_back({n, c});
                ++n;
            }
        return out;
    }
    // The texts drawn, with their sheet.
    std::vector<Drawn> texts(std::string_view t) const {
        std::vector<Drawn> out;
        for (const Drawn& d : all())
            if (d.call.op == DrawCall::Op::Text && d.call.text == t) out.push_back(d);
        return out;
    }
    // The first drawn occurrence, or nullopt when the text never appears.
    std::optional<DrawCall> text(std::string_view t) const {
        auto list = texts(t);
        if (list.empty()) return std::nullopt;
        return list.front().call;
    }
    // The right end of a text, as the report places right-aligned numbers.
    static double rightEnd(const DrawCall& c) {
        return c.x + static_cast<double>(c.text.size()) * c.font.size * (c.font.bold ? 0.55 : 0.5);
    }
    // The texts drawn on one row (same y), left to right, on the first sheet
    // that has a text at that y.
    std::vector<std::string> row(double y, std::size_t sheet = 0) const {
        std::vector<std::pair<double, std::string>> cells;
        for (const Drawn& d : all())
            if (d.sheet == sheet && d.call.op == DrawCall::Op::Text &&
                std::abs(d.call.y - y) < 1e-6)
                cells.push_back({d.call.x, d.call.text});
        // Sorts by x, and by text when two cells share an x.
        std::sort(cells.begin(), cells.end());
        std::vector<std::string> out;
        for (auto& [x, t] : cells) out.push_back(t);
        return out;
    }
};

// Each case sets usable records, the weighed flag and the weight. SAL shows the line at 150 usable
// unless it is weighed at 6, FAL at 499 but not at 500, PAL not at all, and SAL not at 200. When
// the line is drawn, the report heading moves down 28 pt, from 86 to 114.
TEST(QualReport, DemonstrationLineBelowThePresortMinimum) {
    struct Case {
        const char* code;
        int usable;
        const char* weighed;
        const char* weight;
        bool demo;
    };
    const Case cases[] = {
        {"SAL", 150, "0", "1.0", true},  {"SAL", 150, "1", "6", false},
        {"SAL", 150, "1", "5", true},    {"FAL", 499, "0", "1.0", true},
        {"FAL", 500, "0", "1.0", false}, {"PAL", 150, "0", "1.0", false},
        {"SAL", 200, "0", "1.0", false},
    };
    for (const Case& c : cases) {
        QualFixture f(c.code);
        // The 7 rejected records come off the record count, leaving c.usable usable ones.
        f.session.counters.recordCount = c.usable + 7;
        f.session.counters.rejectedCount = 7;
        f.setMailtype(4, c.weighed);
        f.setMailtype(5, c.weight);
        f.print();
        std::optional<DrawCall> demo = f.text(demonstrationLine);
        EXPECT_EQ(demo.has_value(), c.demo) << c.code << " " << c.usable;
        std::optional<DrawCall> report = f.text("Report: USPS Qualification Report");
        ASSERT_NE(report, std::nullopt);
        if (demo) {
            EXPECT_DOUBLE_EQ(demo->x, 18);
            EXPECT_DOUBLE_EQ(demo->y, 72);
            EXPECT_TRUE(demo->font.bold);
        }
        EXPECT_DOUBLE_EQ(report->y, c.demo ? 114 : 86) << c.code;
    }
}

// With a zone chart of 1001 lines whose last line is set, the version line gains a stamp and
// starts at 270. Without it, the shorter line starts at 350.
TEST(QualReport, VersionLineAndZoneChartStamp) {
    QualFixture f("PAL");
    std::vector<std::string> chart(1001, "0");
    chart[1000] = "abcdefgh";
    f.tables.list(table::zonechrt) = TextList("zonechrt.dat", chart);
    f.print();
    std::optional<DrawCall> stamped =
        f.text("Zalvort Version 8.8.5 released 1/22/12 ZAP ZCefghabcd");
    ASSERT_NE(stamped, std::nullopt);
    EXPECT_DOUBLE_EQ(stamped->x, 270);

    QualFixture g("PAL");
    g.print();
    std::optional<DrawCall> plain = g.text("Zalvort Version 8.8.5 released 1/22/12");
    ASSERT_NE(plain, std::nullopt);
    EXPECT_DOUBLE_EQ(plain->x, 350);
    EXPECT_NE(g.text("Title: Weekly News"), std::nullopt);
    EXPECT_NE(g.text("Pub. #: JOB1"), std::nullopt);
    EXPECT_NE(g.text("Entry: CHICAGO IL NDC"), std::nullopt);
    EXPECT_NE(g.text("Sort: Periodical Mail, DMM 707.24.2"), std::nullopt);
    EXPECT_NE(g.text("Date: 1/22/2012"), std::nullopt);
}

// One 3-digit container holds a plain 3DG bundle, which prints no destination, and a MAAD bundle,
// which prints its zip bare and its pieces marked "50*". An MADC container's ADC bundle prints its
// destination as "A608". The last column runs a total: 100, 150, 170.
TEST(QualReport, BundleDestinationsAndTheOriginMark) {
    QualFixture f("PAL");
    int c3 = f.r.addContainer(300, "3DG", "606", "1", "X", "");
    f.r.addBundle(false, 100, c3, "3DG", "606", "", "3B");  // no destination
    f.r.addBundle(false, 50, c3, "MAAD", "607", "", "AB");  // without a prefix, marked
    int cm = f.r.addContainer(20, "MADC", "M1", "2", "X", "");
    f.r.addBundle(false, 20, cm, "ADC", "608", "", "MB");
    f.print();
    // 72 + 56 + 14 + 34 = 176 pt; body rows then step 14 pt.
    const double y1 = 72 + 14 * 4 + 14 + 34;  // the first body row
    EXPECT_EQ(f.row(y1), (std::vector<std::string>{"1", "1", "3DG", "606", "100", "100"}));
    EXPECT_EQ(f.row(y1 + 14), (std::vector<std::string>{"607", "50*", "150"}));
    EXPECT_EQ(f.row(y1 + 28),
              (std::vector<std::string>{"2", "2", "MADC", "M1", "A608", "20", "170"}));
    std::optional<DrawCall> marked = f.text("50*");
    ASSERT_NE(marked, std::nullopt);
    // The marked count is right-aligned to 450 pt, within 0.2 pt.
    EXPECT_NEAR(QualFixture::rightEnd(*marked), 450, 0.2);
    EXPECT_NE(f.text("* Containers marked with an asterisk are 3-digit origin containers, priced "
                     "at ADC/AADC price level per USPS rule."),
              std::nullopt);
    EXPECT_NE(f.text("see http://blue.usps.gov/bma/newsletters.htm and select Issue 119, dated "
                     "6/11/09."),
              std::nullopt);
    std::optional<DrawCall> total = f.text("TOTAL Automation");
    ASSERT_NE(total, std::nullopt);
    // The Outside County summaries' totals stand on the same row.
    EXPECT_EQ(f.row(total->y).at(1), "170");
}

// A scheme bundle of 60 pieces owns three zip groups. SAL prints one row per zip, zip in the
// destination column with a running total. SNAF prints a header row and then "- zip" rows. At
// 3DGS, zips group by prefix: 60601 and 60602 make 30 under 606. The other bundle's 5 pieces in
// 60650 stay out of that 30.
TEST(QualReport, SchemeBundlesGetARowPerZipOrPrefix) {
    struct Case {
        const char* code;
        const char* level;
        std::vector<std::vector<std::string>> rows;  // from the bundle's row on
    };
    const Case cases[] = {
        {"SAL",
         "5DGS",
         {{"1", "5DGS", "K1", "60601", "10", "10"}, {"60602", "20", "30"}, {"60603", "30", "60"}}},
        {"SNAF",
         "5DGS",
         {{"1", "5DGS", "K1", "SK1"},
          {"- 60601", "10", "10"},
          {"- 60602", "20", "30"},
          {"- 60603", "30", "60"}}},
        // Two 3-digit prefixes; another bundle's zip group between them is
        // not counted in.
        {"SNAF",
         "3DGS",
         {{"1", "3DGS", "K1", "SK1"}, {"- 606", "30", "30"}, {"- 607", "30", "60"}}},
    };
    for (const Case& c : cases) {
        QualFixture f(c.code);
        int k = f.r.addContainer(60, c.level, "K1", "S", "X", "");
        int b = f.r.addBundle(false, 60, k, c.level, "K1", "", "5D");
        int other = f.r.addBundle(false, 5, k, "5DG", "60650", "", "5D");
        const bool three = std::string(c.level) == "3DGS";
        f.r.addZipGroup(60601, 10, 0, b);
        f.r.addZipGroup(60602, 20, 0, b);
        if (three) f.r.addZipGroup(60650, 5, 0, other);
        f.r.addZipGroup(three ? 60701 : 60603, 30, 0, b);
        // The other bundle has 5 pieces only in the case that gives it a zip group, and 0
        // otherwise.
        f.r.bundlePieces[static_cast<std::size_t>(other)] = three ? 5 : 0;
        f.print();
        const double y1 = 72 + 14 * 4 + 14 + 34;
        for (std::size_t n = 0; n < c.rows.size(); ++n) {
            std::vector<std::string> got = f.row(y1 + 14.0 * static_cast<double>(n));
            // SAL rows also show the container's "S", which is removed before comparing.
            if (std::string(c.code) == "SAL")
                got.erase(std::remove(got.begin(), got.end(), "S"), got.end());
            EXPECT_EQ(got, c.rows[n]) << c.code << " " << c.level << " row " << n;
        }
    }
}

// One bundle is wholly in-county ("IC"), so all 40 pieces go to the in-county column. The mixed
// "IC/1-2" bundle puts 6 there and 14 in the next column, and the total runs to 60. The In-County
// Basic summary adds 40 + 6 = 46.
TEST(QualReport, InCountyPiecesOfPeriodicals) {
    QualFixture f("PNAL");
    int k = f.r.addContainer(60, "5DG", "60601", "1", "X", "");
    int all = f.r.addBundle(false, 40, k, "5DG", "60601", "", "5D");
    int part = f.r.addBundle(false, 20, k, "5DG", "60602", "", "5D");
    f.rates.zoneMix[all] = "IC";
    f.rates.inCountyCells[{k, all}] = "BS";
    f.rates.zoneMix[part] = "IC/1-2";
    f.rates.inCountyCells[{k, part}] = "BS";
    f.rates.zonePieces[part][static_cast<std::size_t>(Zone::InCounty)] = 6;
    f.print();
    const double y1 = 72 + 14 * 4 + 14 + 34;
    EXPECT_EQ(f.row(y1),
              (std::vector<std::string>{"1", "1", "5DG", "60601", "60601", "IC", "40", "40"}));
    // Both the in-county cell and the running total read "40"; the first one drawn is the cell,
    // right-aligned at 342.
    const DrawCall ic = f.texts("40").at(0).call;  // the in-county column, then the total
    EXPECT_NEAR(QualFixture::rightEnd(ic), 342, 0.2);
    EXPECT_EQ(f.row(y1 + 14), (std::vector<std::string>{"60602", "IC/1-2", "6", "14", "60"}));
    std::optional<DrawCall> bs = f.text("In-County Basic (BS)");
    ASSERT_NE(bs, std::nullopt);
    EXPECT_EQ(f.row(bs->y).at(1), "46");
}

// Zone mix "SCF/3" marks the bundle with "M" ending at 243 pt. The Co-Sacked total prints 14 × 6 +
// 28 + 28 - 14 = 126 pt below TOTAL Automation.
TEST(QualReport, CoSackedZoneMixShowsM) {
    QualFixture f("PCOF");
    int k = f.r.addContainer(30, "SCF", "606", "S", "X", "");
    int b = f.r.addBundle(false, 30, k, "3DG", "606", "", "3B");
    f.rates.zoneMix[b] = "SCF/3";
    f.print();
    std::optional<DrawCall> m = f.text("M");
    ASSERT_NE(m, std::nullopt);
    EXPECT_NEAR(QualFixture::rightEnd(*m), 243, 0.2);
    std::optional<DrawCall> cosacked = f.text("TOTAL Co-Sacked");
    ASSERT_NE(cosacked, std::nullopt);
    std::optional<DrawCall> automation = f.text("TOTAL Automation");
    ASSERT_NE(automation, std::nullopt);
    EXPECT_DOUBLE_EQ(cosacked->y - automation->y, 14 * 6 + 28 + 28 - 14);
}

// With no containers the report is still one job, with zero totals and the full price summary.
TEST(QualReport, AnEmptyResultPrintsZeros) {
    QualFixture f("SAL");
    f.print();
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    std::optional<DrawCall> totals = f.text("TOTALS");
    ASSERT_NE(totals, std::nullopt);
    EXPECT_EQ(f.row(totals->y), (std::vector<std::string>{"TOTALS", "0", "0", "0", "0", "0"}));
    EXPECT_NE(f.text("Price Summary"), std::nullopt);
    EXPECT_NE(f.text("Automation 5-Digit (5B)"), std::nullopt);
}

// Sixty containers of 10 pieces fill two sheets per job. Cancelling at page 1 leaves a single job.
// Uncancelled, Copies = 2 records three jobs, and the last job's page 2 matches the first job's.
TEST(QualReport, CancelInTheFirstOfThreeCopies) {
    QualFixture f("SAL");
    for (int i = 0; i < 60; ++i) {
        int k = f.r.addContainer(10, "5DG", "6060" + std::to_string(i % 10), "1", "X", "");
        f.r.addBundle(false, 10, k, "5DG", "60601", "", "5B");
    }
    f.session.printRun.dialog.Copies = 2;
    f.window.cancelAtPage = 1;
    f.print();
    EXPECT_EQ(f.printer.jobs().size(), 1u);
    // Every copy lays out the same pages.
    QualFixture g("SAL");
    // r is a reference, so this copies f's sort result into g's session.
    g.r = f.r;
    g.session.printRun.dialog.Copies = 2;
    g.print();
    ASSERT_EQ(g.printer.jobs().size(), 3u);
    EXPECT_EQ(g.printer.jobs()[0].sheets.size(), 2u);
    EXPECT_EQ(g.printer.jobs()[2].sheets.size(), 2u);
    EXPECT_EQ(g.printer.jobs()[2].texts(1), g.printer.jobs()[0].texts(1));
}

// --- the Periodicals reports

struct PeriodicalsFixture : QualFixture {
    // Periodicals reports run under the "PAL" category.
    PeriodicalsFixture() : QualFixture("PAL") {}
    // The sheet on which a report's heading stands.
    std::size_t sheetOf(std::string_view report) const { return texts(report).at(0).sheet; }
};

// Seventy containers, one bundle and zip group each, push each Periodicals report onto later
// sheets. Each report's heading row at 86 pt still ends "Page 1". Each report sits past sheet 0,
// and the bundle report precedes the container report.
TEST(UspsReports, EachReportCountsItsPagesFromOne) {
    PeriodicalsFixture f;
    for (int i = 0; i < 70; ++i) {
        int k = f.r.addContainer(10, "5DG", "606" + std::to_string(10 + i), "1", "X", "");
        f.r.addBundle(false, 10, k, "5DG", "606" + std::to_string(10 + i), "", "5B");
        f.r.addZipGroup(60610 + i, 10, 0, i + 1);
    }
    f.print();
    for (const char* report : {"Report: USPS Bundle Report", "Report: USPS Container Report",
                               "Report: USPS Zone Report"}) {
        const std::size_t sheet = f.sheetOf(report);
        EXPECT_EQ(f.row(86, sheet).back(), "Page 1") << report;
        EXPECT_GT(sheet, 0u);
    }
    EXPECT_LT(f.sheetOf("Report: USPS Bundle Report"), f.sheetOf("Report: USPS Container Report"));
}

// Container 1 holds 100 pieces in 3 stacks, printed as 34, 33 and 33 with the bundles' charge.
// Container 2's two "F"-charged bundles collapse into one row of 500. The "MFD" bundle in an MADC
// container prints its container as "MM1".
TEST(UspsReports, SixInchStacksFullTraysAndSummaryKeys) {
    PeriodicalsFixture f;
    int k1 = f.r.addContainer(100, "3DG", "606", "1", "X", "");
    int b1 = f.r.addBundle(false, 60, k1, "3DG", "606", "", "3B");
    f.r.addBundle(false, 40, k1, "3DG", "606", "", "3B");
    int k2 = f.r.addContainer(500, "5DG", "60607", "2", "X", "");
    int b3 = f.r.addBundle(false, 300, k2, "5DG", "60607", "", "5B");
    int b4 = f.r.addBundle(false, 200, k2, "5DG", "60607", "", "5B");
    // A charged bundle keyed ?FD counts as 5-digit whatever its container.
    int k3 = f.r.addContainer(30, "MADC", "M1", "2", "X", "");
    int b5 = f.r.addBundle(false, 30, k3, "5DG", "60608", "", "MB");
    f.rates.stacks[k1] = 3;
    f.rates.bundleCharges = {{b1, "X"}, {b3, "F"}, {b4, "F"}, {b5, "X"}};
    f.rates.bundleRates = {{b1, "3TD"}, {b5, "MFD"}};
    f.rates.containerCharges = {{k1, "X"}, {k2, "X"}};
    f.rates.containerRates = {{k1, "MOPO"}, {k2, "5DSCF"}};
    f.print();
    // Rows start at 184 pt on the bundle report and step 14 pt.
    const std::size_t sheet = f.sheetOf("Report: USPS Bundle Report");
    EXPECT_EQ(f.row(184, sheet), (std::vector<std::string>{"1", "1-ft MM Tray", "3DG", "606", "3DG",
                                                           "3B", "34", "X"}));
    EXPECT_EQ(f.row(198, sheet), (std::vector<std::string>{"606", "3DG", "3B", "33", "X"}));
    EXPECT_EQ(f.row(212, sheet), (std::vector<std::string>{"606", "3DG", "3B", "33", "X"}));
    EXPECT_EQ(f.row(226, sheet), (std::vector<std::string>{"2", "2-ft MM Tray", "5DG", "500"}));
    EXPECT_EQ(f.row(240, sheet), (std::vector<std::string>{"3", "2-ft MM Tray", "MADC", "MM1",
                                                           "MADC", "MB", "30", "X"}));

    const std::size_t containers = f.sheetOf("Report: USPS Container Report");
    EXPECT_EQ(f.row(176, containers),
              (std::vector<std::string>{"1", "1-ft MM Tray", "3DG", "Origin PO", "X"}));
    EXPECT_EQ(f.row(190, containers),
              (std::vector<std::string>{"2", "2-ft MM Tray", "5DG", "Dest SCF", "X"}));

    // Summaries beside the Price Summary: the container keyed MO.. counts as
    // mixed ADC, the stacks of the charged PAL bundle under 3-digit.
    std::optional<DrawCall> price = f.text("Price Summary");
    ASSERT_NE(price, std::nullopt);
    EXPECT_EQ(f.row(price->y + 28), (std::vector<std::string>{"Automation 5-Digit (5B)", "500",
                                                              "Mixed ADC", "1", "Mixed ADC", "0"}));
    EXPECT_EQ(f.row(price->y + 56),
              (std::vector<std::string>{"Automation AADC (AB)", "0", "3-Digit/SCF", "0",
                                        "3-Digit/SCF", "3"}));
    EXPECT_EQ(f.row(price->y + 70).at(3), "1");  // containers: 5-digit
    EXPECT_EQ(f.row(price->y + 70).at(5), "1");  // bundles: 5-digit
}

// Prefix 010 prints its in-county 4 and its zones 1 and 2 count of 16 (20 - 4) on two rows. Prefix
// 012 prints zone 3 with 20. The zone report's TOTAL Automation row is the second one drawn and
// shows 40, and no warning is printed.
TEST(UspsReports, ZoneReportByPrefixAndSummary) {
    PeriodicalsFixture f;
    int k = f.r.addContainer(40, "3DG", "010", "1", "X", "");
    int b = f.r.addBundle(false, 40, k, "3DG", "010", "", "3B");
    f.r.addZipGroup(1001, 10, 0, b);
    f.r.addZipGroup(1002, 10, 4, b);  // 4 of 10 in-county
    f.r.addZipGroup(1201, 20, 0, b);
    f.rates.zones = {{10, "1-2"}, {12, "3"}};
    // What zonepkg(0) counts for the whole mailing.
    auto& all = f.rates.zonePieces[b];
    all[static_cast<std::size_t>(Zone::InCounty)] = 4;
    all[static_cast<std::size_t>(Zone::Zones12)] = 16;
    all[static_cast<std::size_t>(Zone::Zone3)] = 20;
    f.print();
    const std::size_t sheet = f.sheetOf("Report: USPS Zone Report");
    EXPECT_EQ(f.row(176, sheet), (std::vector<std::string>{"010", "In-County", "4"}));
    EXPECT_EQ(f.row(190, sheet), (std::vector<std::string>{"Zones 1&2", "16"}));
    EXPECT_EQ(f.row(204, sheet), (std::vector<std::string>{"012", "Zone 3", "20"}));
    const auto totals = f.texts("TOTAL Automation");  // the Price Summary's and the zones'
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(f.row(totals[1].call.y, sheet), (std::vector<std::string>{"TOTAL Automation", "40"}));
    EXPECT_EQ(f.text(zoneWarning), std::nullopt);

    // A prefix without a zone: its line, and the summary falls short.
    PeriodicalsFixture g;
    int k2 = g.r.addContainer(10, "3DG", "010", "1", "X", "");
    int b2 = g.r.addBundle(false, 10, k2, "3DG", "010", "", "3B");
    g.r.addZipGroup(1001, 10, 0, b2);
    g.rates.zones = {{10, ""}};
    g.print();
    EXPECT_EQ(g.row(176, g.sheetOf("Report: USPS Zone Report")),
              (std::vector<std::string>{"010", "Zone Missing"}));
    EXPECT_NE(g.text(zoneWarning), std::nullopt);
    EXPECT_NE(g.text(zoneWarningHelp), std::nullopt);

    // No zip groups at all: no prefix line.
    PeriodicalsFixture e;
    e.print();
    const std::size_t empty = e.sheetOf("Report: USPS Zone Report");
    EXPECT_TRUE(e.row(176, empty).empty());
    EXPECT_NE(e.text("Zone Summary"), std::nullopt);
}

// With 30 to 42 one-piece zip groups, the zone report's closing rule lands at successive heights.
// Rules are the line draw calls. The summary either follows on the same sheet with at least 220 pt
// left above 756 or starts a new page at 162 under the heading. Closing at or above 128 pt counts
// as a fresh page.
TEST(UspsReports, ZoneSummaryTurnsThePageWhenItDoesNotFit) {
    // Zip groups so many that the zone report's closing rule lands at each
    // height of its page in turn.
    for (int groups = 30; groups <= 42; ++groups) {
        PeriodicalsFixture f;
        int k = f.r.addContainer(groups, "ADC", "A1", "1", "X", "");
        int b = f.r.addBundle(false, groups, k, "ADC", "A1", "", "AB");
        for (int z = 0; z < groups; ++z) f.r.addZipGroup(1000 + 100 * z + 1, 1, 0, b);
        f.print();
        const auto rules = [&] {
            std::vector<std::pair<std::size_t, double>> out;
            for (const auto& d : f.all())
                if (d.call.op == DrawCall::Op::Line) out.push_back({d.sheet, d.call.y});
            return out;
        }();
        const auto summary = f.texts("Zone Summary").at(0);
        // The closing rule of the zone report is the last rule before the summary.
        double closing = -1;
        std::size_t closingSheet = 0;
        for (const auto& [sheet, y] : rules)
            if (sheet < summary.sheet || (sheet == summary.sheet && y < summary.call.y))
                closing = y, closingSheet = sheet;
        if (closingSheet == summary.sheet && closing > 128) {
            EXPECT_GE(756 - closing, 220 - 1e-6) << groups;
        } else {
            EXPECT_DOUBLE_EQ(summary.call.y, 162) << groups;  // under a new heading
        }
    }
}

// Each page size, category and container count from 1 to 50 is printed in turn. Text is checked to
// its y plus 1.15 × its font size, and lines to the lower of their two ends.
TEST(QualReport, NothingIsDrawnBelowThePrintableArea) {
    // The printable heights of US Letter with quarter-inch margins and of A5
    // landscape with a 1-inch top margin, too short for the zone summary
    // under the zone report's heading.
    struct Page {
        const char* name;
        double height, top;
    };
    const Page pages[] = {{"Letter", 756, 18}, {"A5 landscape", 330, 72}};
    // Every count of containers puts the totals, the summaries, the footnote
    // and the Periodicals reports at another height.
    for (const Page& page : pages) {
        for (const char* code : {"PCOF", "PAL", "SAL"}) {
            for (int n = 1; n <= 50; ++n) {
                QualFixture f(code);
                f.printer.setPage(576, page.height, page.top);
                for (int i = 0; i < n; ++i) {
                    int k = f.r.addContainer(100, "3DG", "606", "1", "X", "");
                    int b = f.r.addBundle(false, 100, k, "3DG", "606", "", "AB");
                    f.r.addZipGroup(60601 + i, 100, 0, b);
                    f.rates.bundleCharges[b] = "X";
                    f.rates.stacks[k] = 4;
                }
                f.print();
                for (const auto& d : f.all()) {
                    const DrawCall& c = d.call;
                    const double bottom =
                        c.op == DrawCall::Op::Text ? c.y + c.font.size * 1.15 : std::max(c.y, c.y2);
                    EXPECT_LE(bottom, page.height)
                        << page.name << " " << code << " " << n << " " << c.text;
                }
            }
        }
    }
}

TEST(QualReport, EntryTextAndSortLines) {
    EXPECT_EQ(containerEntryText("5DSCF"), "Dest SCF");
    EXPECT_EQ(containerEntryText("MOADC"), "Origin ADC");
    EXPECT_EQ(containerEntryText("3OPO"), "Origin PO");
    EXPECT_EQ(containerEntryText("M"), "");
    EXPECT_EQ(qualSortLine("SMKP", 5.9), "Sort: Standard Mail, DMM 445.5.4.4");
    EXPECT_EQ(qualSortLine("SMKP", 6.0), "Sort: Standard Mail, DMM 445.5.3.2");
}

}  // namespace
}  // namespace zvtest
