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

// A mailing with pieces in the cells of each entry, a container an entry.
void fillEntries(ReportFixture& f,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& entries,
                 int pieces, const std::string& type) {
    for (const auto& [entry, cells] : entries) {
        int c = f.container(pieces * static_cast<int>(cells.size()), "3DG", type, "606", entry);
        for (const std::string& cell : cells) {
            int b = f.bundle(c, pieces, "3DG", cell);
            f.group(b, 60601, pieces);
        }
    }
}

// A mailing with pieces in every cell of `cells` at every entry the presort
// gives it: a mixed-level cell never enters at an SCF (the forms have no line
// for one).
void fill(ReportFixture& f, const std::vector<std::string>& cells, int pieces,
          std::string type = "2") {
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    for (std::string entry : {"None", "DNDC", "DSCF"}) {
        entries.push_back({entry, {}});
        for (const std::string& cell : cells)
            if (entry != "DSCF" || !cell.starts_with("M")) entries.back().second.push_back(cell);
    }
    fillEntries(f, entries, pieces, type);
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

// A price with blanks around it passes the start-up check; the summary reads
// and prints it as that check reads it, not as no price at all.
TEST(PostageComputation, APriceWithBlanksAroundItIsReadAsTheCheckReadsIt) {
    for (const std::string price : {"0.253", "0.253 ", " 0.253", "\t0.253 "}) {
        SCOPED_TRACE("\"" + price + "\"");
        ReportFixture f;
        f.rate(6) = price;
        fill(f, {"5B"}, 100);
        auto texts = summary(f, "SAL");
        EXPECT_DOUBLE_EQ(amountOnRow(texts, "5-Digit Letter"), 25.3);
        EXPECT_TRUE(ReportFixture::find(texts, "0.253"));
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
        // Every line of the parcel table.
        fillEntries(
            f, {{"None", {"NDC", "MNDC"}}, {"DNDC", {"5D", "SCF", "NDC"}}, {"DSCF", {"5D", "SCF"}}},
            3, "S");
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

namespace {

// The word to add by hand on the row of `label`, ending at the rule's end.
bool byHandOnRow(const std::vector<Placed>& texts, const std::string& label) {
    const double y = textAt(texts, label).y;
    for (const Placed& p : texts) {
        const double right = p.x + 0.5 * p.size * static_cast<double>(p.text.size());
        if (p.y == y && p.text == "add by hand" && std::abs(right - 540) < 1e-6) return true;
    }
    return false;
}

}  // namespace

// Pieces no price line takes are listed after the lines with their entry,
// rate cell and count, to be added by hand; every total that would leave them
// out asks for its amount by hand, and the priced lines' sum is given as a
// part.
TEST(PostageComputation, PiecesWithoutAPriceLineAreListedAndNoTotalIsPrinted) {
    struct Row {
        std::string entry, label, pieces;
    };
    struct Case {
        std::string name, code;
        std::vector<std::pair<std::size_t, std::string>> mailtype;
        std::string payment;                                   // statement.dat line 6
        std::vector<std::pair<std::string, int>> pricedCells;  // at every entry
        std::vector<Row> unpriced;                             // each a bundle of its own container
        double countRight;                                     // where a row's pieces end
        std::vector<std::string> byHand, amounts;  // rows with the word, rows with an amount
    };
    const std::vector<Case> cases = {
        {"pound-rated machinable letters by permit",
         "SML",
         {{4, "1"}, {5, "4.0"}, {11, "1"}},
         "0",
         {},
         {{"None", "AB", "5"}, {"DNDC", "MB", "3"}},
         360,
         {"Total - Part B"},
         {}},
        {"machinable parcels without a piece-rated table",
         "SMP",
         {},
         "1",
         {},
         {{"None", "NDC", "4"}},
         441,
         {"Total - Part I"},
         {"Nonbarcoded Surcharge"}},
        {"automation letters with a cell of no line, full service",
         "SAL",
         {{11, "0"}, {12, "1"}},
         "0",
         {{"5B", 2}},
         {{"DSCF", "MB", "6"}},
         441,
         {"Part A Subtotal", "Total - Part A"},
         {"Sum of the priced lines", "Less: Discount for Full Service"}},
        {"co-sacked flats with a cell of no line",
         "SCOF",
         {},
         "1",
         {{"5B", 3}, {"5D", 3}},
         {{"None", "ZZ", "7"}},
         441,
         {"Total - Part D", "Total - Part E", "Total Postage - Enter on front of form."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f;
        for (const auto& [line, value] : c.mailtype) f.set(table::mailtype, line, value);
        f.set(table::statement, 6, c.payment);
        for (const auto& [cell, pieces] : c.pricedCells) fill(f, {cell}, pieces, "S");
        for (const Row& r : c.unpriced) {
            const int pieces = std::stoi(r.pieces);
            f.group(
                f.bundle(f.container(pieces, "3DG", "S", "606", r.entry), pieces, "3DG", r.label),
                60601, pieces);
        }
        auto texts = summary(f, c.code);
        const Placed& heading = textAt(texts, "Not priced here - add their postage by hand:");
        for (const Row& r : c.unpriced) {
            const Placed& label = textAt(texts, "rate cell " + r.label);
            EXPECT_GT(label.y, heading.y);
            EXPECT_EQ(label.x, 162);
            EXPECT_TRUE(byHandOnRow(texts, "rate cell " + r.label)) << r.label;
            bool entry = false, count = false;
            for (const Placed& p : texts) {
                if (p.y != label.y) continue;
                entry = entry || (p.x == 72 && p.text == r.entry);
                const double right = p.x + 0.5 * p.size * static_cast<double>(p.text.size());
                count = count || (p.text == r.pieces && std::abs(right - c.countRight) < 1e-6);
            }
            EXPECT_TRUE(entry) << r.label;
            EXPECT_TRUE(count) << r.label;
        }
        for (const std::string& row : c.byHand) EXPECT_TRUE(byHandOnRow(texts, row)) << row;
        // Money is printed on price lines and the rows named; never on a total.
        std::vector<double> moneyRows;
        for (const std::string& row : c.amounts) moneyRows.push_back(textAt(texts, row).y);
        for (const Amount& a : amounts(texts)) {
            if (a.y <= heading.y) continue;
            EXPECT_NE(std::find(moneyRows.begin(), moneyRows.end(), a.y), moneyRows.end())
                << a.text;
        }
        for (const std::string& row : c.amounts) amountOnRow(texts, row);
        if (c.code == "SAL") {
            double lines = 0;
            for (const Amount& a : amounts(texts))
                if (a.y < heading.y) lines += a.value;
            EXPECT_DOUBLE_EQ(amountOnRow(texts, "Sum of the priced lines"), round(lines, 4));
        } else {
            EXPECT_EQ(ReportFixture::find(texts, "Sum of the priced lines"), nullptr);
        }
    }
}

// However many cells are left unpriced, the closing stays on the summary page:
// the rows that would crowd it off are summed up in one.
TEST(PostageComputation, AManyCelledUnpricedListKeepsTheClosingOnThePage) {
    ReportFixture f;
    f.set(table::statement, 6, "0");
    fill(f, {"5B", "3B", "AB", "MB"}, 2);
    int total = 0;
    for (int i = 0; i < 60; ++i) {
        const int c = f.container(1 + i, "3DG", "2", "606", "None");
        f.group(f.bundle(c, 1 + i, "3DG", "X" + std::to_string(i)), 60601, 1 + i);
        total += 1 + i;
    }
    auto texts = summary(f, "SAL");
    // The summary page of the recording printer is 756 points high.
    EXPECT_LE(textAt(texts, "Total - Part A").y + 14, 756);
    EXPECT_TRUE(byHandOnRow(texts, "Total - Part A"));
    const Placed* rest = nullptr;
    int named = 0, summed = 0;
    for (const Placed& p : texts) {
        if (p.text.starts_with("rate cell X")) {
            ++named;
            summed += std::stoi(p.text.substr(11)) + 1;
        }
        if (p.text.ends_with(" more rate cells")) rest = &p;
    }
    ASSERT_NE(rest, nullptr);
    EXPECT_GT(named, 0);
    EXPECT_EQ(std::stoi(rest->text), 60 - named);
    bool restPieces = false;
    for (const Placed& p : texts)
        restPieces = restPieces || (p.y == rest->y && p.text == std::to_string(total - summed));
    EXPECT_TRUE(restPieces);
}

// In the after-sort run without a statement to say so, the instructions tell
// of the pieces they leave unpriced, once, and the run is marked incomplete;
// after the statement has told, they print without a word.
TEST(PostageComputation, TheAfterSortRunIsToldOfUnpricedPiecesOnce) {
    for (const bool statementTold : {false, true}) {
        SCOPED_TRACE(statementTold ? "after the statement" : "without a statement");
        ReportFixture f;
        f.set(table::mailtype, 4, "1");
        f.set(table::mailtype, 5, "4.0");
        const int c = f.container(8, "3DG", "2", "606", "None");
        f.group(f.bundle(c, 8, "3DG", "AB"), 60601, 8);
        f.records(8);
        f.finishSort("SML");
        f.instructionsAfterSort(statementTold, "prices 0 of the 8 pieces");
        if (!statementTold && !f.ui.shown().empty()) {
            const std::string& text = f.ui.shown()[0].text;
            EXPECT_NE(text.find("rate cell AB, entered at None: 8 pieces"), std::string::npos)
                << text;
        }
    }
}
