// The postage computation of the instructions summary: its price lines, their
// layout and decimals, and totals that add the amounts as printed.
#include "zalvort/output/postage_computation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/zalvort/output/report_fixture.h"

namespace table = zalvort::table;
using zvtest::Placed;
using zvtest::ReportFixture;

namespace {

struct Amount {
    double pointX, y, value;
    std::string text;
};

// The money texts of a page, with where their decimal point stands.
std::vector<Amount> amounts(const std::vector<Placed>& texts) {
    std::vector<Amount> out;
    for (const Placed& p : texts) {
        if (p.text.find('$') == std::string::npos) continue;
        const auto point = p.text.find('.');
        const double width = 0.5 * p.size * static_cast<double>(point + 1);
        out.push_back({p.x + width, p.y, zalvort::output::printedAmount(p.text), p.text});
    }
    return out;
}

double round(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

const Placed& textAt(const std::vector<Placed>& texts, const std::string& prefix) {
    const Placed* p = ReportFixture::find(texts, prefix);
    if (!p) throw std::runtime_error("no text " + prefix);
    return *p;
}

// The amount printed on the row of `label`.
double amountOnRow(const std::vector<Placed>& texts, const std::string& label,
                   double pointX = 513) {
    const double y = textAt(texts, label).y;
    for (const Amount& a : amounts(texts))
        if (a.y == y && std::abs(a.pointX - pointX) < 1e-6) return a.value;
    throw std::runtime_error("no amount on " + label);
}

// A mailing with pieces in every cell of `cells` at every entry.
void fill(ReportFixture& f, const std::vector<std::string>& cells, int pieces,
          std::string type = "2") {
    for (std::string entry : {"None", "DNDC", "DSCF"}) {
        int c = f.container(pieces * static_cast<int>(cells.size()), "3DG", type, "606", entry);
        for (const std::string& cell : cells) {
            int b = f.bundle(c, pieces, "3DG", cell);
            f.group(b, 60601, pieces);
        }
    }
}

std::vector<Placed> summary(ReportFixture& f, const std::string& code) {
    f.records(f.sr().containerPieces.size() > 1 ? 0 : 0);
    int pieces = 0;
    for (std::size_t c = 1; c < f.sr().containerPieces.size(); ++c)
        pieces += f.sr().containerPieces[c];
    f.records(pieces);
    f.finishSort(code);
    return ReportFixture::texts(f.print(1).sheets.at(0));
}

}  // namespace

TEST(PostageComputation, AutomationLettersLineSpacing) {
    ReportFixture f;
    fill(f, {"5B", "3B", "AB", "MB"}, 2);
    auto texts = summary(f, "SAL");
    std::vector<const Placed*> labels, entries;
    for (const Placed& p : texts) {
        if (p.x == 162 && p.text.find("Letter") != std::string::npos) labels.push_back(&p);
        if (p.x == 72 && (p.text == "None" || p.text == "DNDC" || p.text == "DSCF"))
            entries.push_back(&p);
    }
    ASSERT_EQ(labels.size(), 11u);
    ASSERT_EQ(entries.size(), 3u);
    const Placed& rule = textAt(texts, "Price Category");
    EXPECT_EQ(labels[0]->y, rule.y + 16 + 8);
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->y - labels[i - 1]->y, (i == 4 || i == 8) ? 22 : 14) << i;
    EXPECT_EQ(entries[1]->y, labels[4]->y);
    EXPECT_EQ(entries[2]->y, labels[8]->y);
    // Commercial automation letters: 5-digit None is rates.dat line 6.
    EXPECT_EQ(textAt(texts, "5-Digit Letter").y, textAt(texts, f.rate(6)).y);
}

TEST(PostageComputation, PricesDecimalsAndSurcharge) {
    struct Case {
        std::string name, code;
        std::vector<std::pair<std::size_t, std::string>> mailtype;
        std::string payment;  // statement.dat line 6
        std::vector<std::string> expected;
    };
    ReportFixture rates;
    auto r = [&](int line) { return rates.rate(line); };
    const std::vector<Case> cases = {
        {"first-class 2.5 oz",
         "FAL",
         {{4, "1"}, {5, "2.5"}},
         "0",
         {r(152), r(151), r(150), r(149), "Automation"}},
        {"meter: 3 decimals", "SAL", {}, "1", {"$0.000"}},
        {"permit: 4 decimals", "SAL", {}, "0", {"$0.0000"}},
        {"surcharged parcels", "SMKP", {{11, "1"}}, "0", {"Nonbarcoded Surcharge", "120"}},
        {"barcoded parcels", "SMKP", {{11, "0"}}, "0", {"Nonbarcoded Surcharge"}},
        {"co-sacked pound-rated by permit",
         "SCOF",
         {{4, "1"}, {5, "4.0"}},
         "0",
         {"For postage computation, please print the postage statement."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f;
        for (auto& [line, value] : c.mailtype) f.set(table::mailtype, line, value);
        f.set(table::statement, 6, c.payment);
        if (c.code == "SMKP") {
            int sack = f.container(120, "SCF", "S");
            f.bundle(sack, 120, "SCF", "SCF");
        } else {
            f.container(0, "3DG", "2");
        }
        auto texts = summary(f, c.code);
        for (const std::string& e : c.expected) EXPECT_TRUE(ReportFixture::find(texts, e)) << e;
        if (c.name == "barcoded parcels") {
            const Placed& line = textAt(texts, "Nonbarcoded Surcharge");
            for (const Placed& p : texts)
                if (p.y == line.y && p.x > 360 && p.x < 441) {
                    EXPECT_EQ(p.text, "0");
                }
        }
        if (c.code == "SCOF") {
            EXPECT_EQ(ReportFixture::find(texts, "Total - Part"), nullptr);
        }
    }
}

TEST(PostageComputation, PriceOfAPoundRatedPieceRoundsUp) {
    ReportFixture f;
    f.set(table::mailtype, 5, "4.0");
    EXPECT_EQ(zalvort::output::poundsFor(f.tables, "0.190", "0.657"), "0.355");
    EXPECT_EQ(zalvort::output::poundsFor(f.tables, "0.250", "0.000"), "0.250");

    // Paid by meter, a pound-rated nonautomation flat's line shows that price:
    // 5-digit at the DSCF entry is piece line 54 + 10 and pound line 54 + 15.
    f.set(table::mailtype, 4, "1");
    f.set(table::statement, 6, "1");
    f.container(0, "3DG", "S");
    auto texts = summary(f, "SNAF");
    EXPECT_TRUE(
        ReportFixture::find(texts, zalvort::output::poundsFor(f.tables, f.rate(64), f.rate(69))));
    EXPECT_TRUE(ReportFixture::find(texts, "Affixed"));
}

// The discount line is chosen by price category, as on the statement: line 13
// for Commercial, 83 (the nonprofit entry of the same discount) otherwise,
// whatever the size.
TEST(PostageComputation, FullServiceDiscountLine) {
    for (std::string category : {"0", "1"}) {
        for (std::string size : {"0", "2"}) {
            ReportFixture f;
            f.set(table::mailtype, 12, "1");
            f.set(table::mailtype, 11, "0");
            f.set(table::mailtype, 2, category);
            f.set(table::mailtype, 3, size);
            f.rate(13) = "0.003";
            f.rate(83) = "0.001";
            fill(f, {"5B"}, 100);
            auto texts = summary(f, "SAF");
            const double discount = amountOnRow(texts, "Less: Discount for Full Service");
            EXPECT_DOUBLE_EQ(discount, category == "0" ? 0.9 : 0.3) << category << size;
            EXPECT_DOUBLE_EQ(amountOnRow(texts, "Total - Part D"),
                             round(amountOnRow(texts, "Part D Subtotal") - discount, 4));
        }
    }
    // Parcels and the nonautomation categories take none.
    for (std::string code : {"SIP", "SNAF"}) {
        ReportFixture f;
        f.set(table::mailtype, 12, "1");
        fill(f, {code == "SIP" ? "5D" : "3D"}, 100);
        auto texts = summary(f, code);
        EXPECT_FALSE(ReportFixture::find(texts, "Less: Discount for Full Service")) << code;
    }
}

// Every total is the sum of the amounts printed above it, so the figures a
// mailer copies into the form add up, also where prices have more decimals
// than the postage column.
TEST(PostageComputation, TotalsAddThePrintedAmounts) {
    {
        SCOPED_TRACE("SAL pound-rated by permit");
        ReportFixture f;
        f.set(table::mailtype, 4, "1");
        f.set(table::mailtype, 5, "3.45");
        f.set(table::statement, 6, "0");
        for (int line = 55; line <= 69; ++line) f.rate(line) = "0.12345";
        fill(f, {"5B", "3B", "AB", "MB"}, 7);
        auto texts = summary(f, "SAL");
        double subtotals = 0;
        int plusRows = 0;
        for (const Amount& a : amounts(texts))
            if (std::abs(a.pointX - 420) < 1e-6) subtotals += a.value;
        for (const Placed& p : texts)
            if (p.text == "  plus pounds") ++plusRows;
        EXPECT_EQ(plusRows, 11);
        EXPECT_DOUBLE_EQ(amountOnRow(texts, "Total - Part A"), round(subtotals, 4));
    }
    {
        SCOPED_TRACE("SCOF by meter");
        ReportFixture f;
        f.set(table::statement, 6, "1");
        for (int line = 31; line <= 54; ++line) f.rate(line) = "0.12345";
        for (int line = 101; line <= 124; ++line) f.rate(line) = "0.12345";
        fill(f, {"5B", "3B", "AB", "MB", "5D", "3D", "AD", "MD"}, 3, "S");
        auto texts = summary(f, "SCOF");
        const double partDRow = textAt(texts, "Total - Part D").y;
        const double partERow = textAt(texts, "Total - Part E").y;
        double d = 0, e = 0;
        for (const Amount& a : amounts(texts)) {
            if (std::abs(a.pointX - 513) > 1e-6) continue;
            if (a.y < partDRow)
                d += a.value;
            else if (a.y > partDRow && a.y < partERow)
                e += a.value;
        }
        EXPECT_DOUBLE_EQ(amountOnRow(texts, "Total - Part D"), round(d, 3));
        EXPECT_DOUBLE_EQ(amountOnRow(texts, "Total - Part E"), round(e, 3));
        const Placed& total = textAt(texts, "Total Postage - Enter on front of form.");
        for (const Amount& a : amounts(texts))
            if (a.y == total.y) {
                EXPECT_DOUBLE_EQ(a.value, round(d + e, 2));
            }
    }
    {
        SCOPED_TRACE("SMKP with the surcharge");
        ReportFixture f;
        f.set(table::mailtype, 11, "1");
        f.set(table::statement, 6, "1");
        for (int line = 255; line <= 267; ++line) f.rate(line) = "0.12345";
        fill(f, {"NDC", "MNDC", "5D", "SCF"}, 3, "S");
        auto texts = summary(f, "SMKP");
        const double totalRow = textAt(texts, "Total - Part G").y;
        double sum = 0;
        for (const Amount& a : amounts(texts))
            if (a.y < totalRow && std::abs(a.pointX - 513) < 1e-6) sum += a.value;
        EXPECT_GT(amountOnRow(texts, "Nonbarcoded Surcharge"), 0);
        EXPECT_DOUBLE_EQ(amountOnRow(texts, "Total - Part G"), round(sum, 3));
    }
}

TEST(PostageComputation, LargeAmountsKeepEveryDigit) {
    ReportFixture f;
    f.set(table::statement, 6, "1");
    // The highest price rates.dat may hold, on enough pieces for six digits.
    f.rate(30 + 8) = "1000";  // SAF 5-digit, no entry discount
    fill(f, {"5B"}, 123, "S");
    auto texts = summary(f, "SCOF");
    EXPECT_TRUE(ReportFixture::find(texts, "$123,000.00"));
    // The total postage has all its digits too: $123,xxx.xx followed by "**".
    const Placed& total = textAt(texts, "Total Postage - Enter on front of form.");
    bool shown = false;
    for (const Placed& p : texts) {
        if (p.y == total.y && p.text.starts_with("$")) {
            shown = std::regex_match(p.text, std::regex(R"(\$123,\d\d\d\.\d\d\*\*)"));
            EXPECT_TRUE(shown) << p.text;
        }
    }
    EXPECT_TRUE(shown);
}
