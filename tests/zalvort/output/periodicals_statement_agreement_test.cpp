// The postage statement and the Periodicals postage computation print the
// same part totals for the same mailing.
#include <gtest/gtest.h>

#include "platform/text/numbers.h"
#include "tests/zalvort/output/report_fixture.h"
#include "tests/zalvort/prices/statement_fixture.h"
#include "zalvort/prices/statement.h"

namespace table = zalvort::table;
using zvtest::Placed;
using zvtest::ReportFixture;

namespace {

double amount(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != '$' && c != ',') digits += c;
    return platform::text::parseDecimal(digits).value_or(-1);
}

// The report's amount right-aligned at x on the row of `label`.
double reportAmount(const std::vector<Placed>& page, const std::string& label, double x) {
    const Placed* row = ReportFixture::find(page, label);
    if (!row) return -1;
    for (const Placed& p : page)
        if (p.y == row->y &&
            std::abs(p.x + 0.5 * p.size * static_cast<double>(p.text.size()) - x) < 1e-6)
            return amount(p.text);
    return -1;
}

}  // namespace

TEST(PeriodicalsStatementAndComputation, PrintTheSamePartTotals) {
    struct Case {
        std::string code, category, advertising;
        bool inCounty;
    };
    const std::vector<Case> cases = {
        {"PCOF", "0", "30", true}, {"PAL", "0", "0", true},    {"PNAF", "1", "8", true},
        {"PAF", "0", "45", false}, {"PNAL", "1", "20", false},
    };
    for (const Case& k : cases) {
        ReportFixture f;
        zalvort::Session& s = f.session;
        s.folders.programDir = std::filesystem::path(ZV_SOURCE_DIR) / "data";
        f.set(table::mailer, 3, "12203");
        f.set(table::mailer, 4, "0");
        f.set(table::zonechrt, 606, "5");
        f.set(table::zonechrt, 300, "3");
        f.set(table::per, 2, k.advertising);
        f.set(table::per, 4, k.inCounty ? "t" : "f");
        f.set(table::mailtype, 2, k.category);
        f.set(table::mailtype, 5, "3");
        f.set(table::mailtype, 12, "1");
        const bool letters = k.code == "PAL" || k.code == "PNAL";
        const std::string barcoded = k.code == "PNAL" || k.code == "PNAF" ? "D" : "B";
        // Letter trays of two bundles each, a 3-digit and a 5-digit flats sack.
        int pieces = 0;
        for (const auto& [level, cell, n] :
             {std::tuple{"3DG", "3", 130}, {"5DG", "5", 40}, {"ADC", "A", 25}}) {
            const int c = f.container(n, level, letters ? "1" : "S");
            for (int half = 0; half < 2; ++half) {
                const int b = f.bundle(c, n / 2, level, cell + barcoded);
                f.sr().addZipGroup(half ? 30001 : 60601, n / 2, k.inCounty && half ? 4 : 0, b);
            }
            pieces += n;
        }
        f.records(pieces);
        f.finishSort(k.code);
        const std::vector<std::vector<platform::print::DrawCall>> report = f.print(1).sheets;
        ASSERT_GE(report.size(), 3u) << k.code;
        const std::vector<Placed> t = ReportFixture::texts(report[2]);
        s.printRun.printingAfterSort = true;
        s.printRun.dialog.statement = true;
        zalvort::prices::printStatement(s);
        const auto statement = zvtest::drawnTexts(f.printer.jobs().back().sheets.at(0));
        auto onStatement = [&](double x, double y) {
            return amount(zvtest::rightAt(statement, x, y));
        };
        const std::string what = k.code + " " + k.category + " " + k.advertising;
        // Page 1 of the statement (x, y) and the report's row and column.
        const struct {
            double x, y;
            const char* row;
            double reportX;
        } totals[] = {
            {550, 319, "Part A - In-County Prices", 540},
            {460, 339, "Part B - Outside County Pound Prices", 440},
            {460, 361, "Part C - Outside County Piece Prices", 440},
            {460, 381, "Part D - Outside County Bundle Prices", 440},
            {460, 402, "Part E - Outside County Sack/Tray/Pallet Prices", 440},
            {460, 445, "Preferred Price Discount", 440},
            {550, 509, "Total Outside County Postage", 540},
            {540, 533, "Total Postage", 540},
        };
        for (const auto& total : totals)
            EXPECT_DOUBLE_EQ(onStatement(total.x, total.y),
                             reportAmount(t, total.row, total.reportX))
                << what << ": " << total.row;
    }
}
