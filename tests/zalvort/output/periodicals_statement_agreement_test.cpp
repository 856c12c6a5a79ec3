// The postage statement and the postage computation of the instructions print
// the same totals for the same mailing.
#include <gtest/gtest.h>

#include "platform/text/numbers.h"
#include "tests/zalvort/output/report_fixture.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/statement/form_layout.h"
#include "zalvort/statement/statement.h"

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

// The report's text right-aligned at x on the row of `label`, or "" when
// there is none; and the amount it reads as (-1 without a text).
std::string reportText(const std::vector<Placed>& page, const std::string& label, double x) {
    const Placed* row = ReportFixture::find(page, label);
    if (!row) return "";
    for (const Placed& p : page)
        if (p.y == row->y &&
            std::abs(p.x + 0.5 * p.size * static_cast<double>(p.text.size()) - x) < 1e-6)
            return p.text;
    return "";
}
double reportAmount(const std::vector<Placed>& page, const std::string& label, double x) {
    const std::string text = reportText(page, label, x);
    return text.empty() ? -1 : amount(text);
}

// Page 1 of the statement (x, y) and the report's row and column of each part
// total; the grand total of two decimals ends at 540, the word to add it by
// hand at 550.
struct PartTotal {
    double x, y;
    const char* row;
    double reportX;
};
constexpr PartTotal partTotals[] = {
    {550, 319, "Part A - In-County Prices", 540},
    {460, 339, "Part B - Outside County Pound Prices", 440},
    {460, 361, "Part C - Outside County Piece Prices", 440},
    {460, 381, "Part D - Outside County Bundle Prices", 440},
    {460, 402, "Part E - Outside County Sack/Tray/Pallet Prices", 440},
    {460, 445, "Preferred Price Discount", 440},
    {550, 509, "Total Outside County Postage", 540},
    {540, 533, "Total Postage", 540},
};

// The installed page images, a mailer entered at Albany and zone 5 to the 606
// area.
void statementSettings(ReportFixture& f) {
    f.session.folders.programDir = std::filesystem::path(ZV_SOURCE_DIR) / "data";
    f.set(table::mailer, 3, "12203");
    f.set(table::mailer, 4, "0");
    f.set(table::zonechrt, 606, "5");
}

// The first sheet of the statement printed after the sort.
std::vector<zvtest::Drawn> statementPageOne(ReportFixture& f) {
    f.session.printRun.printingAfterSort = true;
    f.session.printRun.dialog.statement = true;
    zalvort::prices::printStatement(f.session);
    return zvtest::drawnTexts(f.printer.jobs().back().sheets.at(0));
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
        statementSettings(f);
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
        const auto statement = statementPageOne(f);
        auto onStatement = [&](double x, double y) {
            return amount(zvtest::rightAt(statement, x, y));
        };
        const std::string what = k.code + " " + k.category + " " + k.advertising;
        for (const PartTotal& total : partTotals)
            EXPECT_DOUBLE_EQ(onStatement(total.x, total.y),
                             reportAmount(t, total.row, total.reportX))
                << what << ": " << total.row;
    }
}

// A mailing whose lines leave something off: the two documents ask for the
// same totals by hand and print the same amounts for the others.
TEST(PeriodicalsStatementAndComputation, LeaveTheSameTotalsToBeAddedByHand) {
    struct Case {
        std::string name, category;
        // A bundle of `cell` in a container of `level` for `zip`.
        std::string level, cell;
        int zip;
    };
    const std::vector<Case> cases = {
        {"a destination without a zone", "1", "3DG", "3B", 77701},
        {"a rate cell no piece line prices", "1", "3DG", "XB", 60601},
        {"a sack of a level no charge line prices", "0", "XYZ", "5B", 60601},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ReportFixture f;
        statementSettings(f);
        f.set(table::per, 2, "20");
        f.set(table::per, 4, "t");
        f.set(table::mailtype, 2, k.category);
        f.set(table::mailtype, 5, "3");
        f.set(table::zonechrt, 777, "0");
        const int c = f.container(30, "5DG", "S");
        f.sr().addZipGroup(60601, 30, 6, f.bundle(c, 30, "5DG", "5B"));
        const int odd = f.container(12, k.level, "S");
        f.sr().addZipGroup(k.zip, 12, 0, f.bundle(odd, 12, "5DG", k.cell));
        f.records(42);
        f.finishSort("PAF");
        f.ui.setStrict(false);
        const std::vector<Placed> t = ReportFixture::texts(f.print(1).sheets.at(2));
        const auto statement = statementPageOne(f);
        int byHand = 0;
        for (const PartTotal& total : partTotals) {
            const std::string reported = reportText(t, total.row, total.reportX);
            const double byHandX = total.y == 533 ? 550 : total.x;
            if (zvtest::rightAt(statement, byHandX, total.y) == "add by hand") {
                ++byHand;
                EXPECT_EQ(reported, "add by hand") << total.row;
            } else {
                EXPECT_EQ(amount(zvtest::rightAt(statement, total.x, total.y)), amount(reported))
                    << total.row;
            }
        }
        EXPECT_GE(byHand, 3);
    }
}

namespace {

struct Mailing {
    std::string code;
    std::string ounces;  // "" when no weight is entered
    std::string imprint, category;
};

// Cells priced at each entry, and the mailing's pieces in them: a few bundles
// per cell and entry, odd counts so that halves and discounts show.
int fillMailing(ReportFixture& f, const Mailing& m) {
    const std::string& code = m.code;
    int pieces = 0;
    auto add = [&](const std::string& entry, std::vector<std::string> cells, std::string type) {
        int n = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) n += 137 + 2 * static_cast<int>(i);
        const int c = f.container(n, "3DG", type, "606", entry);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int count = 137 + 2 * static_cast<int>(i);
            const int b = f.bundle(c, count, "3DG", cells[i]);
            f.group(b, 60601, count);
        }
        pieces += n;
    };
    if (code.starts_with('P')) {
        const bool letters = code == "PAL" || code == "PNAL";
        const std::string cell = code == "PNAL" || code == "PNAF" ? "D" : "B";
        add("None", {"3" + cell, "5" + cell, "A" + cell}, letters ? "1" : "S");
        if (code == "PCOF") add("None", {"3D", "5D"}, "S");
        return pieces;
    }
    if (code == "SMKP" || code == "SIP" || code == "SMP") {
        const bool scf = code != "SMP";
        add("None", {"NDC", "MNDC"}, "S");
        add("DNDC",
            scf ? std::vector<std::string>{"5D", "SCF", "NDC"}
                : std::vector<std::string>{"5D", "NDC"},
            "S");
        add("DSCF", scf ? std::vector<std::string>{"5D", "SCF"} : std::vector<std::string>{"5D"},
            "S");
        return pieces;
    }
    std::vector<std::string> levels = {"5", "3", "A", "M"};
    if (code == "SML") levels = {"A", "M"};
    std::vector<std::string> barcodes = {"B"};
    if (code == "SNML" || code == "SNAF") barcodes = {"D"};
    if (code == "SCOF") barcodes = {"B", "D"};
    const std::vector<std::string> entries = code == "FAL"
                                                 ? std::vector<std::string>{"None"}
                                                 : std::vector<std::string>{"None", "DNDC", "DSCF"};
    for (const std::string& entry : entries) {
        std::vector<std::string> cells;
        for (const std::string& b : barcodes)
            for (const std::string& level : levels)
                if (entry != "DSCF" || level != "M") cells.push_back(level + b);
        add(entry, cells, code == "SAL" || code == "SNML" || code == "SML" ? "1" : "S");
    }
    return pieces;
}

// The report's total: the Periodicals "Total Postage", else the part total
// carried to the front, or the co-sacked flats' total postage.
double computationTotal(const std::vector<std::vector<platform::print::DrawCall>>& sheets,
                        const std::string& code) {
    for (const auto& sheet : sheets) {
        const std::vector<Placed> t = ReportFixture::texts(sheet);
        if (code.starts_with('P')) {
            if (ReportFixture::find(t, "Total Postage"))
                return reportAmount(t, "Total Postage", 540);
            continue;
        }
        const Placed* row =
            ReportFixture::find(t, code == "SCOF" ? "Total Postage - Enter" : "Total - Part ");
        if (!row) continue;
        for (const Placed& p : t) {
            const auto point = p.text.find('.');
            if (p.y != row->y || p.text.find('$') == std::string::npos ||
                point == std::string::npos)
                continue;
            if (std::abs(p.x + 0.5 * p.size * static_cast<double>(point + 1) - 513) < 1e-6)
                return amount(p.text.substr(0, p.text.find('*')));
        }
    }
    return -1;
}

}  // namespace

// The two documents take the full-service discount by one rule (by price
// category; none for parcels and the nonautomation categories), so the total
// a mailer carries to the front of the form is the statement's, in every
// category with full service on and off.
TEST(StatementAndComputation, TotalsAgreeWithAndWithoutFullService) {
    const std::vector<Mailing> mailings = {
        {"SNML", "", "0", "0"},    {"SML", "", "0", "1"},    {"SAL", "", "0", "0"},
        {"SAL", "4.0", "1", "1"},  {"SNAF", "", "1", "0"},   {"SAF", "", "0", "0"},
        {"SAF", "", "0", "1"},     {"SCOF", "", "0", "0"},   {"SCOF", "4.0", "1", "1"},
        {"SMKP", "4.0", "0", "0"}, {"SIP", "5.5", "1", "0"}, {"SMP", "6.0", "0", "1"},
        {"FAL", "", "0", "0"},     {"FAL", "2.5", "1", "1"}, {"PAL", "3", "0", "0"},
        {"PNAL", "3", "0", "1"},   {"PAF", "3", "0", "0"},   {"PNAF", "3", "0", "1"},
        {"PCOF", "3", "0", "0"},
    };
    for (std::size_t row = 0; row < mailings.size(); ++row) {
        for (const bool fullService : {false, true}) {
            const Mailing& m = mailings[row];
            ReportFixture f;
            statementSettings(f);
            f.set(table::per, 2, "20");
            f.set(table::per, 4, "f");
            f.set(table::statement, 6, m.imprint);
            f.set(table::statement, 8, "0");
            f.set(table::mailtype, 2, m.category);
            f.set(table::mailtype, 3, m.code.ends_with('F') ? "2" : "0");
            f.set(table::mailtype, 4, m.ounces.empty() ? "0" : "1");
            f.set(table::mailtype, 5, m.ounces.empty() ? "1.0" : m.ounces);
            f.set(table::mailtype, 11, "0");
            f.set(table::mailtype, 12, fullService ? "1" : "0");
            // The Commercial and the other discount apart, so that the line
            // taken shows in the total.
            f.rate(13) = "0.0031";
            f.rate(83) = "0.0017";
            f.records(fillMailing(f, m));
            f.finishSort(m.code);
            const double report = computationTotal(f.print(1).sheets, m.code);
            const auto page1 = statementPageOne(f);
            const std::string what =
                "row " + std::to_string(row) + " " + m.code + (fullService ? " full service" : "");
            if (m.code.starts_with('P')) {
                EXPECT_DOUBLE_EQ(amount(zvtest::rightAt(page1, 540, 533)), report) << what;
                continue;
            }
            const zalvort::prices::FormLayout layout = zalvort::prices::loadFormLayout(
                f.session.folders.programDir / "bitmaps",
                zalvort::prices::statementPageNames(m.code, m.category).page1);
            const double statement = amount(zvtest::centsAt(page1, layout[17].x, layout[17].y));
            EXPECT_GT(statement, 0) << what;
            EXPECT_EQ(platform::text::formatFixed(report, 2),
                      platform::text::formatFixed(statement, 2))
                << what << ": report " << report;
        }
    }
}
