// The later statement pages of Standard Mail and First-Class on the recording
// printer: small mailings priced from a price table whose every line differs,
// checked against statements worked by hand.
#include "zalvort/statement/statement_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/print/layout_check.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "tests/zalvort/statement/form_shapes.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/statement/statement.h"
#include "zalvort/statement/unpriced_pieces.h"

using namespace zvtest;

namespace {

// Line L of rates.dat holds 0.200 + L/1000, so a price names its line; the
// full-service discounts (lines 13, 83, 140) hold L/10000.
TextList fixtureRates() {
    std::vector<std::string> rates(434);
    // The header takes index 0, so every price line keeps its own number as its index.
    rates[0] = "Zalvort rates";
    for (int line = 1; line < 434; ++line) {
        const bool discount = line == 13 || line == 83 || line == 140;
        // Prices are written with three decimals and discounts with four, so a discount never
        // looks like a price line.
        rates[static_cast<std::size_t>(line)] =
            discount ? platform::text::formatFixed(line / 10000.0, 4)
                     : platform::text::formatFixed(0.2 + line / 1000.0, 3);
    }
    // The list is named rates.dat and installed in the constructor below.
    return TextList("rates.dat", rates);
}

// One rate cell at one entry with its piece count. containerLevel defaults to "3DG"; the parcel
// cases override it with "NDC" or "5DG", which decides how many pieces pay the surcharge.
struct Bundle {
    std::string cell, entry;
    int pieces;
    std::string containerLevel = "3DG";
};

// The fixture behind every TEST_F here: a Statement whose rates table is the fixture table.
class StatementPages : public Statement {
  protected:
    // Every test starts from the fixture prices, so each expected price traces back to a rates
    // line.
    StatementPages() { f.tables.list(table::rates) = fixtureRates(); }

    // A mailing of these bundles, each in a container of its own; every
    // piece is accepted unless `extraPieces` adds pieces no bundle holds.
    void mailing(const std::vector<Bundle>& bundles) {
        // Tests call mailing once per case on one fixture, so the sort result is emptied first and
        // no bundle carries over between cases.
        s.sortResult.reset();
        int pieces = 0;
        for (const Bundle& b : bundles) {
            // The bundle's own container takes its piece count, level and entry; addContainer
            // returns the index that addBundle uses to tie the bundle to it.
            const int c =
                s.sortResult.addContainer(b.pieces, b.containerLevel, "", "1", "", b.entry);
            // The bundle holds the same pieces as its container and carries the rate cell b.cell
            // that the pages price by.
            s.sortResult.addBundle(false, b.pieces, c, "5D", "", "", b.cell);
            pieces += b.pieces;
        }
        // The record count is the sum of all bundles, priced or not. In
        // PiecesOnNoLineAreNamedBeforeTheFirstSheet, 10 + 7 + 5 + 2 gives the 24 of "prices 10 of
        // the 24 pieces".
        s.counters.recordCount = pieces;
        // No piece is rejected, so the accepted pieces equal recordCount.
        s.counters.rejectedCount = 0;
    }
    // pricing: mailtype.dat line 2, statement.dat line 6, the piece weight
    // (0: not entered) and full service.
    void pricing(const std::string& code, const std::string& priceCategory,
                 const std::string& imprint, double ounces, bool fullService) {
        // The category code picks the statement's page set; statementPageNames is called with the
        // same code later.
        s.mailCategoryCode = code;
        f.setMailtype(2, priceCategory);
        f.setMailtype(4, ounces > 0 ? "1" : "0");
        f.setMailtype(5, platform::text::formatShortest(ounces));
        f.setMailtype(12, fullService ? "1" : "0");
        statement(6, imprint);
    }
};

// A text expected on a sheet: 'r' ends at x, 'l' starts at x, 'c' has its
// cents at x; 'T' is page 1's total postage, with its cents at point 17 of
// the form. A money box's figure has no "$": the form prints its own there.
struct Expect {
    // 0 is page 1; later pages count from 1, in the order of the case's images.
    std::size_t sheet;
    char align;
    double x, y;
    std::string text;
};

// Reads the text an Expect points at. 'l' reads the text starting at x; 'T' ignores x and y and
// reads the cents at point 17 of page 1's layout; any other align, 'r' included, reads the text
// ending at x.
std::string found(const std::vector<Drawn>& d, const Expect& e, const FormLayout& pageOne) {
    if (e.align == 'l') return leftAt(d, e.x, e.y);
    // Point 17 comes from the layout loaded for the category's page 1, so the same 'T' works on
    // any form.
    if (e.align == 'T') return centsAt(d, pageOne[17].x, pageOne[17].y);
    return rightAt(d, e.x, e.y);
}

}  // namespace

// Prints a statement for each hand-worked case and checks its sheets, figures, footers and check
// marks. In case 1: 0.206 x 10 + 0.210 x 20 + 0.217 x 30 = 12.770, minus 60 x 0.0013 = 0.078,
// gives 12.692, and page 1 shows 12.69.
TEST_F(StatementPages, HandWorkedStatementsOfEveryCategory) {
    struct Case {
        std::string name, code, priceCategory, imprint;
        double ounces;
        bool fullService;
        std::string mailtype3;   // size: "1" postcards
        std::string mailtype11;  // "1": nonbarcoded parcels pay the surcharge
        std::vector<Bundle> bundles;
        std::vector<std::string> images;  // of the sheets after page 1
        std::vector<Expect> expects;
    };
    // Each page 1 total adds the later pages' net amounts. Case 7: 2.367 + 3.535 = 5.902, shown as
    // 5.90. Case 8: 3.3045 + 2.6020 = 5.9065, shown as 5.91. Case 21: 2.647 + 1.346 = 3.993, shown
    // as 3.99.
    const std::vector<Case> cases = {
        {"1 SAL Commercial, meter, full service",
         "SAL",
         "0",
         "1",
         0,
         true,
         "0",
         "0",
         {{"5B", "None", 10}, {"AB", "DNDC", 20}, {"3B", "DSCF", 30}},
         {"3602r_p2.png"},
         {// 0.206 x 10, 0.210 x 20, 0.217 x 30 at form lines 1, 7, 10 of part A
          {1, 'l', 31, 55, "x"},
          {1, 'r', 300, 120, "10"},
          {1, 'r', 367, 120, "2.060"},
          {1, 'r', 557, 120, "2.060"},
          {1, 'r', 300, 134, "0"},
          {1, 'r', 557, 134, "0.000"},
          {1, 'r', 300, 204, "20"},
          {1, 'r', 557, 204, "4.200"},
          {1, 'r', 300, 245, "30"},
          {1, 'r', 557, 245, "6.510"},
          {1, 'r', 532, 530, "$12.770"},
          // 60 pieces x 0.0013
          {1, 'l', 362, 571, "60"},
          {1, 'r', 532, 572, "$0.078"},
          {1, 'r', 532, 598, "$12.692"},
          {0, 'T', 0, 0, "12.69"}}},
        {"2 SAL Nonprofit, permit, no full service",
         "SAL",
         "1",
         "0",
         0,
         false,
         "0",
         "0",
         {{"5B", "None", 10}, {"MB", "DNDC", 5}},
         {"3602n_p2.png"},
         {{1, 'r', 557, 120, "2.7600"},
          {1, 'r', 300, 217, "5"},
          {1, 'r', 557, 217, "1.3950"},
          {1, 'r', 532, 530, "$4.1550"},
          {1, 'r', 532, 598, "$4.1550"},
          {1, 'l', 362, 571, ""},
          {1, 'r', 532, 572, ""}}},
        {"3 SML Commercial, meter",
         "SML",
         "0",
         "1",
         0,
         true,
         "0",
         "0",
         {{"AB", "DSCF", 10}},
         {"3602r_p3.png"},
         {{1, 'l', 30, 59, "x"},
          {1, 'r', 300, 178, "10"},
          {1, 'r', 559, 178, "2.140"},
          {1, 'r', 540, 633, "$2.140"}}},
        {"4 SNML Commercial, meter",
         "SNML",
         "0",
         "1",
         0,
         false,
         "0",
         "0",
         {{"AD", "DSCF", 10}, {"5D", "None", 1}},
         {"3602r_p3.png"},
         {{1, 'l', 30, 58, "x"},
          {1, 'r', 559, 369, "2.280"},
          {1, 'r', 559, 233, "0.222"},
          {1, 'r', 540, 633, "$2.502"}}},
        {"5 SNAF Nonprofit, meter",
         "SNAF",
         "1",
         "1",
         0,
         false,
         "0",
         "0",
         {{"3D", "DNDC", 10}},
         {"3602n_p7.png"},
         {{1, 'l', 31, 56, "x"}, {1, 'r', 559, 185, "3.110"}, {1, 'r', 559, 525, "$3.110"}}},
        {"6 SAF Commercial, permit, full service",
         "SAF",
         "0",
         "0",
         0,
         true,
         "0",
         "0",
         {{"5B", "None", 10}, {"AB", "DSCF", 10}},
         {"3602r_p6.png"},
         {{1, 'l', 31, 57, "x"},
          {1, 'r', 559, 115, "2.3800"},
          {1, 'r', 559, 254, "2.5200"},
          {1, 'r', 556, 526, "$4.9000"},
          {1, 'l', 380, 563, "20"},
          {1, 'r', 556, 564, "$0.0260"},
          {1, 'r', 556, 594, "$4.8740"},
          {0, 'T', 0, 0, "4.87"}}},
        {"7 SCOF Commercial, meter, full service: the discount on barcoded pieces",
         "SCOF",
         "0",
         "1",
         0,
         true,
         "0",
         "0",
         {{"5B", "None", 10}, {"5D", "None", 10}, {"MD", "DNDC", 5}},
         {"3602r_p6.png", "3602r_p7.png"},
         {{1, 'r', 559, 115, "2.380"},
          {1, 'r', 556, 526, "$2.380"},
          {1, 'l', 380, 563, "10"},
          {1, 'r', 556, 564, "$0.013"},
          {1, 'r', 556, 594, "$2.367"},
          {2, 'l', 31, 57, "x"},
          {2, 'r', 559, 115, "2.340"},
          {2, 'r', 559, 212, "1.195"},
          {2, 'r', 559, 525, "$3.535"},
          {0, 'T', 0, 0, "5.90"}}},
        {"8 SCOF Commercial, pound-rated by permit, full service",
         "SCOF",
         "0",
         "0",
         4,
         true,
         "0",
         "0",
         {{"5B", "None", 10}, {"AD", "DSCF", 8}},
         {"3602r_p6.png", "3602r_p7.png"},
         {// 0.265 x 10 pieces, 0.267 x 2.5 lb; 0.258 x 8, 0.269 x 2 lb
          {1, 'r', 245, 319, "10"},
          {1, 'r', 285, 319, "2.6500"},
          {1, 'r', 362, 319, "2.5000"},
          {1, 'r', 403, 319, "0.6675"},
          {1, 'r', 442, 319, "3.3175"},
          {1, 'r', 559, 319, "3.3175"},
          {1, 'r', 556, 526, "$3.3175"},
          {1, 'l', 380, 563, "10"},
          {1, 'r', 556, 564, "$0.0130"},
          {1, 'r', 556, 594, "$3.3045"},
          {2, 'r', 245, 474, "8"},
          {2, 'r', 285, 474, "2.0640"},
          {2, 'r', 362, 474, "2.0000"},
          {2, 'r', 403, 474, "0.5380"},
          {2, 'r', 559, 474, "2.6020"},
          {2, 'r', 559, 525, "$2.6020"},
          {0, 'T', 0, 0, "5.91"}}},
        {"9 SAL Nonprofit, pound-rated by meter",
         "SAL",
         "1",
         "1",
         6,
         false,
         "0",
         "0",
         {{"3B", "DNDC", 10}},
         {"3602n_p2.png"},
         {// 0.333 + 0.338 x 0.375 lb = 0.45975, raised to 0.460
          {1, 'r', 245, 402, "10"},
          {1, 'r', 196, 402, "0.460"},
          {1, 'r', 442, 402, "4.600"},
          {1, 'r', 557, 402, "4.600"},
          {1, 'r', 532, 530, "$4.600"},
          {1, 'r', 532, 598, "$4.600"}}},
        {"10 SNML Nonprofit, pound-rated by permit",
         "SNML",
         "1",
         "0",
         8,
         false,
         "0",
         "0",
         {{"MD", "None", 4}},
         {"3602n_p3.png"},
         {{1, 'r', 245, 480, "4"},
          {1, 'r', 285, 480, "1.3000"},
          {1, 'r', 362, 480, "2.0000"},
          {1, 'r', 403, 480, "0.6740"},
          {1, 'r', 559, 480, "1.9740"},
          {1, 'r', 540, 633, "$1.9740"}}},
        {"11 SNAF Commercial, pound-rated by meter",
         "SNAF",
         "0",
         "1",
         16,
         false,
         "0",
         "0",
         {{"AD", "DSCF", 2}},
         {"3602r_p7.png"},
         {// 0.258 + 0.269 x 1 lb
          {1, 'r', 196, 474, "0.527"},
          {1, 'r', 559, 474, "1.054"},
          {1, 'r', 559, 525, "$1.054"}}},
        {"12 SAF Nonprofit, pound-rated by permit, full service",
         "SAF",
         "1",
         "0",
         16,
         true,
         "0",
         "0",
         {{"MB", "DNDC", 3}},
         {"3602n_p6.png"},
         {// 0.326 x 3, 0.338 x 3 lb; discount 3 x 0.0083
          {1, 'r', 285, 423, "0.9780"},
          {1, 'r', 403, 423, "1.0140"},
          {1, 'r', 559, 423, "1.9920"},
          {1, 'r', 556, 526, "$1.9920"},
          {1, 'l', 380, 563, "3"},
          {1, 'r', 556, 564, "$0.0249"},
          {1, 'r', 556, 594, "$1.9671"}}},
        {"13 SMKP Commercial, pound-rated by permit, with the surcharge",
         "SMKP",
         "0",
         "0",
         16,
         false,
         "0",
         "1",
         {{"NDC", "None", 3, "NDC"}, {"5D", "DSCF", 2, "5DG"}},
         {"3602r_p10.png"},
         {{1, 'l', 32, 56, "x"},
          {1, 'r', 245, 317, "3"},
          {1, 'r', 285, 317, "1.4130"},
          {1, 'r', 362, 317, "3.0000"},
          {1, 'r', 403, 317, "1.4430"},
          {1, 'r', 559, 317, "2.8560"},
          {1, 'r', 285, 391, "0.9460"},
          {1, 'r', 403, 391, "0.9660"},
          {1, 'r', 559, 391, "1.9120"},
          // 3 pieces outside 5-digit containers x 0.467
          {1, 'r', 245, 438, "3"},
          {1, 'r', 442, 438, "1.4010"},
          {1, 'r', 559, 438, "1.4010"},
          {1, 'r', 559, 497, "$6.1690"},
          {0, 'T', 0, 0, "6.17"}}},
        {"14 SMKP Nonprofit, piece-rated by meter",
         "SMKP",
         "1",
         "1",
         0,
         false,
         "0",
         "1",
         {{"MNDC", "None", 4, "NDC"}},
         {"3602n_p10.png"},
         {// 0.485 x 4; surcharge 4 x 0.497 with 4 decimals
          {1, 'r', 300, 142, "4"},
          {1, 'r', 559, 142, "1.940"},
          {1, 'r', 300, 244, "4"},
          {1, 'r', 559, 244, "1.9880"},
          {1, 'r', 559, 497, "$3.928"}}},
        {"15 SIP piece-rated by meter, a barcoded mailing",
         "SIP",
         "1",
         "1",
         0,
         false,
         "0",
         "0",
         {{"SCF", "DNDC", 4}},
         {"3602n_p13.png"},
         {{1, 'l', 35, 313, "x"},
          {1, 'r', 300, 418, "4"},
          {1, 'r', 559, 418, "2.204"},
          {1, 'r', 300, 487, "0"},
          {1, 'r', 559, 487, "0.0000"},
          {1, 'r', 558, 710, "$2.204"}}},
        {"16 SIP pound-rated by permit",
         "SIP",
         "0",
         "0",
         16,
         false,
         "0",
         "0",
         {{"5D", "DNDC", 2}},
         {"3602n_p13.png"},
         {// 0.563 x 2, 0.572 x 2 lb at form line 12 of part J
          {1, 'l', 35, 313, "x"},
          {1, 'l', 33, 75, ""},
          {1, 'r', 246, 587, "2"},
          {1, 'r', 285, 587, "1.1260"},
          {1, 'r', 405, 587, "1.1440"},
          {1, 'r', 559, 587, "2.2700"},
          {1, 'r', 559, 710, "$2.2700"}}},
        {"17 SMP pound-rated by meter",
         "SMP",
         "1",
         "1",
         16,
         false,
         "0",
         "0",
         {{"5D", "DSCF", 5}},
         {"3602n_p13.png"},
         {// 0.623 + 0.633 x 1 lb
          {1, 'l', 33, 75, "x"},
          {1, 'r', 244, 211, "5"},
          {1, 'r', 196, 211, "1.256"},
          {1, 'r', 559, 211, "6.280"},
          {1, 'r', 559, 249, "0.000"},
          {1, 'r', 559, 287, "$6.280"}}},
        {"18 First-Class letters of 2.5 oz, full service",
         "FAL",
         "0",
         "1",
         2.5,
         true,
         "0",
         "0",
         {{"5B", "None", 10}, {"AB", "None", 20}},
         {"3600fcm_p2.png"},
         {{1, 'l', 48, 70, "x"},
          {1, 'r', 200, 211, "0.352"},
          {1, 'r', 270, 211, "10"},
          {1, 'r', 547, 211, "3.520"},
          {1, 'r', 200, 237, "0.350"},
          {1, 'r', 547, 237, "7.000"},
          {1, 'r', 547, 372, "$10.520"},
          {1, 'l', 390, 432, "30"},
          {1, 'r', 547, 433, "$0.420"},
          {1, 'r', 547, 475, "$0.420"},
          {1, 'r', 547, 500, "$10.100"}}},
        {"19 First-Class postcards, 1,000 full-service pieces",
         "FAL",
         "0",
         "1",
         9,
         true,
         "1",
         "0",
         {{"MB", "None", 1000}},
         {"3600fcm_p2.png"},
         {{1, 'r', 270, 162, "1000"},
          {1, 'r', 547, 162, "357.000"},
          {1, 'r', 547, 372, "$357.000"},
          {1, 'l', 390, 418, "1000"},
          {1, 'r', 547, 420, "$14.000"},
          {1, 'r', 547, 475, "$14.000"},
          {1, 'r', 547, 500, "$343.000"}}},
        {"20 First-Class letters without full service",
         "FAL",
         "1",
         "1",
         1,
         false,
         "0",
         "0",
         {{"3B", "None", 5}},
         {"3600fcm_p2.png"},
         {{1, 'r', 547, 224, "1.715"},
          {1, 'r', 547, 372, "$1.715"},
          {1, 'r', 547, 433, ""},
          {1, 'r', 547, 475, ""},
          {1, 'r', 547, 500, "$1.715"}}},
        {"21 SCOF Nonprofit, pound-rated by meter: two subtotals, full service",
         "SCOF",
         "1",
         "1",
         16,
         true,
         "0",
         "0",
         {{"3B", "DNDC", 4}, {"5D", "DSCF", 2}},
         {"3602n_p6.png", "3602n_p7.png"},
         {// 0.332 + 0.338 and 0.334 + 0.339 for a pound; 4 barcoded pieces x 0.0083
          {1, 'r', 196, 392, "0.670"},
          {1, 'r', 559, 392, "2.680"},
          {1, 'r', 556, 526, "$2.680"},
          {1, 'l', 380, 563, "4"},
          {1, 'r', 556, 564, "$0.033"},
          {1, 'r', 556, 594, "$2.647"},
          {2, 'r', 196, 446, "0.673"},
          {2, 'r', 559, 446, "1.346"},
          {2, 'r', 559, 525, "$1.346"},
          {0, 'T', 0, 0, "3.99"}}},
        {"22 SMP Commercial, pound-rated by permit, with the surcharge",
         "SMP",
         "0",
         "0",
         16,
         false,
         "0",
         "1",
         {{"NDC", "None", 2, "NDC"}},
         {"3602n_p13.png"},
         {{1, 'r', 244, 148, "2"},
          {1, 'r', 284, 148, "1.2420"},
          {1, 'r', 362, 148, "2.0000"},
          {1, 'r', 403, 148, "1.2620"},
          {1, 'r', 559, 148, "2.5040"},
          {1, 'r', 244, 249, "2"},
          {1, 'r', 559, 249, "0.9340"},
          {1, 'r', 559, 287, "$3.4380"}}},
        {"23 SML Nonprofit, permit",
         "SML",
         "1",
         "0",
         0,
         false,
         "0",
         "0",
         {{"MB", "DNDC", 6}},
         {"3602n_p3.png"},
         {{1, 'r', 300, 164, "6"}, {1, 'r', 559, 164, "1.6620"}, {1, 'r', 540, 633, "$1.6620"}}},
        {"24 SAF Commercial, meter, no full service",
         "SAF",
         "0",
         "1",
         0,
         false,
         "0",
         "0",
         {{"3B", "None", 3}},
         {"3602r_p6.png"},
         {{1, 'r', 559, 129, "0.711"},
          {1, 'r', 556, 526, "$0.711"},
          {1, 'l', 380, 563, ""},
          {1, 'r', 556, 564, ""},
          {1, 'r', 556, 594, "$0.711"}}},
    };
    // Every case prints exactly one job into the same fixture, so after case n there are n jobs;
    // the assert at the print checks this.
    int row = 0;
    for (const Case& c : cases) {
        // A failing expectation then names the case it came from.
        SCOPED_TRACE(c.name);
        pricing(c.code, c.priceCategory, c.imprint, c.ounces, c.fullService);
        f.setMailtype(3, c.mailtype3);
        f.setMailtype(11, c.mailtype11);
        mailing(c.bundles);
        printStatement(s);
        // A second job, or none, would shift every index used below.
        ASSERT_EQ(jobs().size(), static_cast<std::size_t>(++row));
        // The newest job is this case's statement.
        const std::size_t job = jobs().size() - 1;
        // One sheet for page 1 plus one for each listed later page; case 7, for example, prints 3
        // sheets.
        ASSERT_EQ(jobs()[job].sheets.size(), c.images.size() + 1);
        // Each later sheet must draw exactly one image, the listed one, in the listed order.
        for (std::size_t n = 0; n < c.images.size(); ++n)
            EXPECT_EQ(images(job, n + 1), std::vector<std::string>{c.images[n]});
        // Page 1's layout is loaded only so that 'T' expects can find point 17 of this category's
        // page 1.
        const FormLayout pageOne = loadFormLayout(
            installedBitmaps / "bitmaps", statementPageNames(c.code, c.priceCategory).page1);
        // The streamed sheet and position say which figure failed when several share a text.
        for (const Expect& e : c.expects)
            EXPECT_EQ(found(sheet(job, e.sheet), e, pageOne), e.text)
                << "sheet " << e.sheet << " at " << e.x << ", " << e.y;
        // The footer of every later page.
        for (std::size_t n = 1; n < jobs()[job].sheets.size(); ++n) {
            // Each later sheet must draw at least one text containing "Facsimile"; page 1 is not
            // checked.
            bool footer = false;
            for (const Drawn& d : sheet(job, n))
                footer = footer || d.text.find("Facsimile") != std::string::npos;
            EXPECT_TRUE(footer) << "sheet " << n;
        }
        // Every mark stands in the middle of its check box, also where two
        // categories mark one page image at different places.
        for (const std::vector<DrawCall>& calls : jobs()[job].sheets) {
            // This c is a DrawCall and hides the case c inside the loop. For an image call, c.text
            // is the image's path.
            for (const DrawCall& c : calls) {
                if (c.op != DrawCall::Op::Image) continue;
                // The page drawing lies beside the image under the same stem, so both are taken
                // from the drawn path.
                const std::filesystem::path image = c.text;
                const auto shapes = loadPageDrawing(image.parent_path(), image.stem().string());
                // Marks are checked against the sheet's own calls, with the drawing shifted by
                // -pageMargin into the calls' coordinates.
                for (const std::string& fault : markFaults(shapes, -pageMargin, -pageMargin, calls))
                    ADD_FAILURE() << image.filename() << ": " << fault;
            }
        }
        // Every case prices all its pieces, so no warning may have been shown.
        EXPECT_TRUE(f.ui.shown().empty());
    }
}

// An empty mailing still yields each category's full set of entries and its price base. The counts
// depend only on category, price category, imprint and weight, never on which cells hold pieces.
TEST_F(StatementPages, EntriesKeepTheirNumbersWhateverCellsHoldPieces) {
    struct Case {
        std::string code, priceCategory, imprint;
        double ounces;
        std::size_t entries;
        int priceBase;
    };
    const std::vector<Case> cases = {
        {"SMKP", "1", "0", 16, 24, 299},  // 7 triplets and 3 surcharge entries
        {"SMKP", "0", "1", 0, 10, 254},
        {"SMP", "1", "1", 16, 8, 419},  // 5 lines and 3 surcharge entries
        {"SIP", "0", "0", 16, 24, 359},
        {"SAL", "0", "0", 4, 33, 54},
        {"SCOF", "1", "0", 4, 66, 124},
        {"SCOF", "1", "1", 4, 22, 124},
        {"SCOF", "0", "2", 0, 22, 30},
        {"SML", "1", "1", 0, 5, 70},
        {"FAL", "0", "1", 1.01, 4, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.priceCategory + " " + c.imprint);
        pricing(c.code, c.priceCategory, c.imprint, c.ounces, false);
        // No bundles at all: any entry counted here comes from the category, not from the pieces.
        mailing({});
        // The run is prepared without printing, so lines and priceBase can be read directly.
        StatementRun run(s);
        prepareStatement(run, statementSections());
        // For example, the SMKP nonprofit permit statement at 16 oz has 24 entries: 7 triplets and
        // 3 surcharge entries.
        EXPECT_EQ(run.lines.size(), c.entries);
        EXPECT_EQ(run.priceBase, c.priceBase);
    }
}

// The First-Class base line steps by 4 with the weight. Postcards take 156 at any weight. Letters
// take 140 up to 1 oz or with no weight entered (7 oz unentered still gives 140), 144 above 1 up
// to 2 oz, 148 up to 3 oz and 152 above 3 up to 4 oz.
TEST_F(StatementPages, FirstClassPricesBySizeAndWeightStep) {
    struct Case {
        bool postcards, weightEntered;
        double ounces;
        int base;
    };
    const Case cases[] = {
        {true, true, 5, 156},  {true, false, 0, 156},    {false, false, 7, 140},
        {false, true, 1, 140}, {false, true, 1.01, 144}, {false, true, 2, 144},
        {false, true, 3, 148}, {false, true, 3.01, 152}, {false, true, 4, 152},
    };
    for (const Case& c : cases) {
        StatementSettings settings;
        // With weightEntered false, pieceOunces plays no part: the 7-ounce letter case still gets
        // 140.
        settings.weightEntered = c.weightEntered;
        settings.pieceOunces = c.ounces;
        EXPECT_EQ(firstClassPriceBase(settings, c.postcards), c.base)
            << c.postcards << " " << c.weightEntered << " " << c.ounces;
    }
}

TEST_F(StatementPages, TotalsAddTheLinesAsPrinted) {
    // Two lines of one piece at 0.2225: each prints 0.223, so the page total
    // is 0.446, not the 0.445 of the unrounded postages.
    f.tables.setValue(table::rates, 22, "0.2225");
    // The same value is on both lines, so whichever line each cell uses, both print 0.223.
    f.tables.setValue(table::rates, 21, "0.2225");
    pricing("SNML", "0", "1", 0, false);
    mailing({{"5D", "None", 1}, {"3D", "None", 1}});
    printStatement(s);
    EXPECT_EQ(rightAt(sheet(0, 1), 559, 233), "0.223");
    EXPECT_EQ(rightAt(sheet(0, 1), 559, 247), "0.223");
    // The subtotal is the sum of the two printed 0.223 figures.
    EXPECT_EQ(rightAt(sheet(0, 1), 540, 633), "$0.446");
}

// AD at DSCF is on the SNML commercial page (10 x 0.228); MD at DSCF and 5B at no entry are not.
// The run warns once before printing and still prints what it can price.
TEST_F(StatementPages, PiecesOnNoLineAreNamedBeforeTheFirstSheet) {
    pricing("SNML", "0", "1", 0, false);
    // The two MD bundles at DSCF, 7 and 5 pieces, must be named as one pair of 12.
    mailing({{"AD", "DSCF", 10}, {"MD", "DSCF", 7}, {"MD", "DSCF", 5}, {"5B", "None", 2}});
    // The warning is registered before printing; its count takes 24 from recordCount and 10 from
    // the AD pieces.
    f.ui.expectMessage("prices 10 of the 24 pieces");
    printStatement(s);
    ASSERT_EQ(f.ui.shown().size(), 1u);
    const std::string& text = f.ui.shown()[0].text;
    EXPECT_EQ(f.ui.shown()[0].kind, platform::ui::MessageKind::Warning);
    // Bundles of one cell and entry are merged: 7 + 5 = 12.
    EXPECT_NE(text.find("rate cell MD, entered at DSCF: 12 pieces"), std::string::npos) << text;
    EXPECT_NE(text.find("rate cell 5B, entered at None: 2 pieces"), std::string::npos) << text;
    // A priced cell appears nowhere in the warning.
    EXPECT_EQ(text.find("AD"), std::string::npos) << text;
    // The statement still prints, with the pieces it can price.
    ASSERT_EQ(jobs().size(), 1u);
    // Only the 10 AD pieces are priced: 10 x 0.228 = 2.280.
    EXPECT_EQ(rightAt(sheet(0, 1), 540, 633), "$2.280");
}

// A category at a weight for which the form has no page: every piece is named
// before the first sheet, page 1 still prints, nothing is priced by a guess and
// the run is marked incomplete.
TEST_F(StatementPages, CategoriesWithNoPageAtTheirWeightAreNamedBeforePrinting) {
    struct Case {
        std::string code;
        double ounces;  // 0: not entered
    };
    // SML at 4 and at 15.9 ounces, and SMP with no weight or at 3.3 ounces, have no later page, so
    // none of their pieces can be priced.
    const std::vector<Case> cases = {{"SML", 4.0}, {"SML", 15.9}, {"SMP", 0}, {"SMP", 3.3}};
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE("row " + std::to_string(row) + " " + c.code);
        // The fixture collects messages and jobs across rows, so each row counts from these
        // snapshots.
        const std::size_t shown = f.ui.shown().size(), printed = jobs().size();
        // Cleared so that an earlier row's statementIncomplete cannot make this row pass.
        s.printRun = {};
        statementAfterSort(s, 0);
        pricing(c.code, "0", "0", c.ounces, false);
        // 9960 + 10000 = 19960 pieces, all in cells the page cannot price.
        mailing({{"AB", "None", 9960}, {"MB", "DNDC", 10000}});
        f.ui.expectMessage("prices 0 of the 19960 pieces");
        printStatement(s);
        // Exactly one message per row, the warning naming both pairs.
        ASSERT_EQ(f.ui.shown().size(), shown + 1);
        const std::string& text = f.ui.shown().back().text;
        EXPECT_NE(text.find("rate cell AB, entered at None: 9960 pieces"), std::string::npos)
            << text;
        EXPECT_NE(text.find("rate cell MB, entered at DNDC: 10000 pieces"), std::string::npos)
            << text;
        ASSERT_EQ(jobs().size(), printed + 1);
        // Only page 1 prints, because no later page exists at this weight.
        EXPECT_EQ(jobs().back().sheets.size(), 1u);
        EXPECT_TRUE(s.printRun.statementIncomplete);
    }
    // With a page for the weight nothing is named and the run is complete.
    const std::size_t shown = f.ui.shown().size();
    s.printRun = {};
    statementAfterSort(s, 0);
    pricing("SML", "0", "0", 3.3, false);
    mailing({{"AB", "None", 9960}});
    printStatement(s);
    EXPECT_EQ(f.ui.shown().size(), shown);
    EXPECT_FALSE(s.printRun.statementIncomplete);
}

// Page 1 of a statement that leaves pieces unpriced: the total postage and
// every box made from it ask for the amount by hand instead of showing an
// amount or a blank; what is known (pieces, an entered price per piece, no
// additional postage over correct postage) is printed as always. Beside the
// total and under the certification the page names the pieces.
TEST_F(StatementPages, PageOneNamesTheUnpricedPiecesWhereThePostageWouldBe) {
    struct Case {
        const char* payment;
        std::string imprint, affixed;
        std::vector<std::pair<double, double>> byHand;  // right ends of "add by hand"
        std::vector<Expect> shown;
    };
    // Point 17 is (500, 310), 18 (40, 340), 19 (40, 372), 20 (150, 372),
    // 21 (330, 372), 22 (500, 372), 29 (500, 390).
    const std::vector<Case> cases = {
        {"permit imprint", "0", "0", {{496, 310}, {496, 372}}, {}},
        {"correct postage on each piece",
         "1",
         "0",
         {{496, 310}, {326, 372}},
         {{0, 'l', 40, 340, "x"}, {0, 'c', 500, 372, "0.00"}}},
        {"the lowest price",
         "2",
         "1",
         {{496, 310}, {326, 372}, {496, 372}},
         {{0, 'l', 86, 340, "x"},
          {0, 'l', 40, 372, "19960"},
          {0, 'l', 150, 372, "add by hand"},
          {0, 'l', 500, 390, "77"}}},
        {"an entered amount",
         "1",
         "2",
         {{496, 310}, {496, 372}},
         {{0, 'l', 132, 340, "x"},
          {0, 'l', 40, 372, "19960"},
          {0, 'l', 150, 372, "0.210"},
          {0, 'c', 330, 372, "4,191.60"},
          {0, 'l', 500, 390, "77"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        const std::size_t job = jobs().size();
        // Strictness is off here, so the unpriced warning this run shows needs no expectMessage
        // first.
        f.ui.setStrict(false);
        // SML at 4.0 ounces has no later page, so all 19960 pieces go unpriced whatever the
        // payment.
        pricing("SML", "0", c.imprint, 4.0, false);
        statement(8, c.affixed);
        statement(15, "21");
        mailing({{"AB", "None", 9960}, {"MB", "DNDC", 10000}});
        printStatement(s);
        ASSERT_EQ(jobs().size(), job + 1);
        // Only page 1 is read; it is the job's first sheet.
        const std::vector<Drawn> page = sheet(job, 0);
        // Each listed box must end exactly where the case says with "add by hand".
        for (const auto& [x, y] : c.byHand) EXPECT_EQ(rightAt(page, x, y), "add by hand") << x;
        // A money box's figure ('c') is placed by its cents, without a "$":
        // the form prints its own.
        for (const Expect& e : c.shown) {
            const std::string text =
                e.align == 'c' ? centsAt(page, e.x, e.y) : leftAt(page, e.x, e.y);
            EXPECT_EQ(text, e.text) << e.x << ", " << e.y;
        }
        // No amount of its own stands for the postage of pieces it does not hold.
        for (const Drawn& d : page) EXPECT_FALSE(d.text.starts_with("$")) << d.text;
        EXPECT_EQ(leftAt(page, 37, 299), "Not priced on this form: 19960 of the 19960 pieces,");
        EXPECT_EQ(leftAt(page, 37, 309), "listed below. Add their postage by hand.");
        EXPECT_EQ(leftAt(page, 37, 319), "");
        // Under the certification, a heading at 472 is followed by one line per unpriced cell and
        // entry, in mailing order.
        EXPECT_EQ(leftAt(page, 37, 472),
                  "Pieces not priced on this form: add their postage by hand");
        EXPECT_EQ(leftAt(page, 37, 484), "rate cell AB, entered at None: 9960 pieces");
        EXPECT_EQ(leftAt(page, 37, 494), "rate cell MB, entered at DNDC: 10000 pieces");
    }
}

// With some pieces priced, page 1 gives what they come to as a part, never in
// the total's box.
TEST_F(StatementPages, PageOneGivesThePricedPartApartFromTheTotal) {
    // AD at DSCF is priced (10 x 0.228 = 2.28); MD at DSCF (7) and 5B at no entry (2) are not, so
    // 9 of the 19 pieces are unpriced.
    pricing("SNML", "0", "1", 0, false);
    mailing({{"AD", "DSCF", 10}, {"MD", "DSCF", 7}, {"5B", "None", 2}});
    f.ui.setStrict(false);
    printStatement(s);
    const std::vector<Drawn> page = sheet(0, 0);
    EXPECT_EQ(rightAt(page, 496, 310), "add by hand");
    // The total's own box at point 17 stays empty of cents; the priced part goes into the note
    // instead.
    EXPECT_EQ(centsAt(page, 500, 310), "");
    EXPECT_EQ(leftAt(page, 37, 299), "Not priced on this form: 9 of the 19 pieces,");
    // The note rounds the priced part to cents: 2.280 prints as $2.28.
    EXPECT_EQ(leftAt(page, 37, 319), "The pieces it prices come to $2.28.");
    EXPECT_EQ(leftAt(page, 37, 484), "rate cell MD, entered at DSCF: 7 pieces");
    EXPECT_EQ(leftAt(page, 37, 494), "rate cell 5B, entered at None: 2 pieces");
    // The form's own lines keep their subtotal.
    EXPECT_EQ(rightAt(sheet(0, 1), 540, 633), "$2.280");
}

// Many rate cells left unpriced fill the room under the certification and sum
// up the rest in its last row; nothing is drawn over the form's boxes and
// captions, as the face measures it.
TEST_F(StatementPages, ALongListOfUnpricedPiecesStaysInItsRoom) {
    // The face's metrics give text widths as printed, which the layout check below needs to find
    // overlaps.
    f.printer.setMetrics(platform::print::Metrics::Face);
    f.ui.setStrict(false);
    // Standard Mail with no page at its weight, and First-Class whose page
    // has no line for these cells; each by the lowest price, which leaves the
    // most boxes to fill by hand.
    const std::pair<std::string, std::string> forms[] = {{"SML", "3602r_p1"},
                                                         {"FAL", "3600fcm_p1"}};
    // Both forms list unpriced cells on page 1, so the list must fit that page.
    for (const auto& [code, image] : forms) {
        SCOPED_TRACE(code);
        const std::size_t job = jobs().size();
        pricing(code, "0", "2", code == "SML" ? 4.0 : 0, false);
        statement(8, "1");
        std::vector<Bundle> bundles;
        // Cells C0 to C24 are on no page. Odd i gives DNDC and even i gives None; pieces run from
        // 1000 to 1024, so every pair is distinct.
        for (int i = 0; i < 25; ++i)
            bundles.push_back({"C" + std::to_string(i), i % 2 ? "DNDC" : "None", 1000 + i});
        mailing(bundles);
        printStatement(s);
        const auto& calls = jobs().at(job).sheets.at(0);
        std::vector<std::string> texts;
        for (const DrawCall& c : calls)
            if (c.op == DrawCall::Op::Text) texts.push_back(c.text);
        auto has = [&](const std::string& t) {
            return std::find(texts.begin(), texts.end(), t) != texts.end();
        };
        // The listed rows end at C17: C0 through C17 fit, 18 rows.
        EXPECT_TRUE(has("rate cell C17, entered at DNDC: 1017 pieces"));
        EXPECT_FALSE(has("rate cell C18, entered at None: 1018 pieces"));
        // 7 pairs of 1018 to 1024 pieces.
        EXPECT_TRUE(has("and 7 more rate cells and entries: 7147 pieces"));
        // The form's own drawing is shifted into the sheet's coordinates and checked together with
        // everything drawn on it, over a 576 by 756 page.
        std::vector<DrawCall> checked = drawCallsOf(
            loadPageDrawing(installedBitmaps / "bitmaps", image), -pageMargin, -pageMargin);
        checked.insert(checked.end(), calls.begin(), calls.end());
        for (const std::string& fault : platform::print::layoutFaults(checked, 576, 756))
            ADD_FAILURE() << fault;
    }
}

TEST_F(StatementPages, ABadPriceStopsTheRunBeforeTheWarningAndAnySheet) {
    pricing("SMP", "1", "1", 16, false);
    mailing({{"SCF", "DNDC", 3}});
    f.tables.setValue(table::rates, 421, "n/a");
    // The bad price is reported as a UserError.
    EXPECT_THROW(printStatement(s), platform::UserError);
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(f.ui.shown().empty());
}

// Runs outside the StatementPages fixture, with a session started with "NOWARN". Here the warning
// goes to standard error and the UI shows nothing.
TEST(UnpricedPieces, NowarnRunsWriteTheWarningToStandardError) {
    SessionFixture f({"list.txt", "NOWARN"});
    zalvort::Session& s = f.session;
    // One container and bundle of 3 SCF pieces at DNDC; recordCount 5 is the "of the 5 pieces" in
    // the message.
    const int c = s.sortResult.addContainer(3, "SCF", "", "S", "", "DNDC");
    s.sortResult.addBundle(false, 3, c, "SCF", "", "", "SCF");
    s.counters.recordCount = 5;
    testing::internal::CaptureStderr();
    // 2 is the priced count in the message. The callback returns true for priced cells, so only
    // SCF is unpriced and it yields one pair.
    const std::vector<UnpricedPair> pairs = warnUnpricedPieces(
        s, 2, [](const std::string& cell, const std::string&) { return cell != "SCF"; });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(pairs.size(), 1u);
    // The pair carries the 3 pieces of the SCF bundle.
    EXPECT_EQ(pairs[0].pieces, 3);
    EXPECT_NE(err.find("prices 2 of the 5 pieces"), std::string::npos) << err;
    EXPECT_NE(err.find("rate cell SCF, entered at DNDC: 3 pieces"), std::string::npos) << err;
    EXPECT_TRUE(f.ui.shown().empty());
}

// The SCOF permit statement of case 8 has three pages: p1, p6 and p7. A from/to range selects
// sheets, and "9999" stops at the last page.
TEST_F(StatementPages, ThePageRangeOfAThreePageStatement) {
    struct Case {
        std::string from, to;
        std::vector<std::string> sheets;  // the image of each sheet
    };
    const std::vector<Case> cases = {
        {"1", "1", {"3602r_p1.png"}},
        {"1", "2", {"3602r_p1.png", "3602r_p6.png"}},
        {"2", "9999", {"3602r_p6.png", "3602r_p7.png"}},
        {"3", "3", {"3602r_p7.png"}},
    };
    pricing("SCOF", "0", "0", 4, true);
    mailing({{"5B", "None", 10}, {"AD", "DSCF", 8}});
    // No job is printed earlier in this test, so job counts with the cases.
    std::size_t job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + "-" + c.to);
        // Only the dialog's page range changes; the mailing stays the same.
        s.printRun.dialog.FromPage = c.from;
        s.printRun.dialog.ToPage = c.to;
        printStatement(s);
        ASSERT_EQ(jobs().at(job).sheets.size(), c.sheets.size());
        for (std::size_t n = 0; n < c.sheets.size(); ++n) {
            EXPECT_EQ(images(job, n), std::vector<std::string>{c.sheets[n]});
            // The nonbarcoded subtotal is the same whichever pages are drawn.
            if (c.sheets[n] == "3602r_p7.png") {
                EXPECT_EQ(rightAt(sheet(job, n), 559, 525), "$2.6020");
            }
            if (c.sheets[n] == "3602r_p6.png") {
                EXPECT_EQ(rightAt(sheet(job, n), 556, 594), "$3.3045");
            }
        }
        ++job;
    }
}

// Every row of a later page that prints a quantity carries the form's name for
// its rate cell and entry; a piece-rated Standard Mail row also its price per
// piece from the price table. Measured with the face's metrics, nothing the
// rows print runs over the page's boxes, captions or each other.
TEST_F(StatementPages, EveryRowThatPrintsAQuantityIsNamed) {
    // Face metrics give real text widths, so layoutFaults can find overlaps between rows and the
    // form.
    f.printer.setMetrics(platform::print::Metrics::Face);
    struct Row {
        std::string cell, entry, name;
    };
    // Names the form gives, in page order, to each cell and entry a statement can price.
    const std::vector<Row> automationLetters = {{"5B", "None", "5-Digit"},
                                                {"3B", "None", "3-Digit"},
                                                {"AB", "None", "AADC"},
                                                {"MB", "None", "Mixed AADC"},
                                                {"5B", "DNDC", "5-Digit, DNDC entry"},
                                                {"3B", "DNDC", "3-Digit, DNDC entry"},
                                                {"AB", "DNDC", "AADC, DNDC entry"},
                                                {"MB", "DNDC", "Mixed AADC, DNDC entry"},
                                                {"5B", "DSCF", "5-Digit, DSCF entry"},
                                                {"3B", "DSCF", "3-Digit, DSCF entry"},
                                                {"AB", "DSCF", "AADC, DSCF entry"}};
    const std::vector<Row> automationFlats = {{"5B", "None", "5-Digit"},
                                              {"3B", "None", "3-Digit"},
                                              {"AB", "None", "ADC"},
                                              {"MB", "None", "Mixed ADC"},
                                              {"5B", "DNDC", "5-Digit, DNDC entry"},
                                              {"3B", "DNDC", "3-Digit, DNDC entry"},
                                              {"AB", "DNDC", "ADC, DNDC entry"},
                                              {"MB", "DNDC", "Mixed ADC, DNDC entry"},
                                              {"5B", "DSCF", "5-Digit, DSCF entry"},
                                              {"3B", "DSCF", "3-Digit, DSCF entry"},
                                              {"AB", "DSCF", "ADC, DSCF entry"}};
    const std::vector<Row> nonautomation = {{"5D", "None", "5-Digit"},
                                            {"3D", "None", "3-Digit"},
                                            {"AD", "None", "ADC"},
                                            {"MD", "None", "Mixed ADC"},
                                            {"5D", "DNDC", "5-Digit, DNDC entry"},
                                            {"3D", "DNDC", "3-Digit, DNDC entry"},
                                            {"AD", "DNDC", "ADC, DNDC entry"},
                                            {"MD", "DNDC", "Mixed ADC, DNDC entry"},
                                            {"5D", "DSCF", "5-Digit, DSCF entry"},
                                            {"3D", "DSCF", "3-Digit, DSCF entry"},
                                            {"AD", "DSCF", "ADC, DSCF entry"}};
    const std::vector<Row> machinable = {{"AB", "None", "AADC"},
                                         {"MB", "None", "Mixed AADC"},
                                         {"AB", "DNDC", "AADC, DNDC entry"},
                                         {"MB", "DNDC", "Mixed AADC, DNDC entry"},
                                         {"AB", "DSCF", "AADC, DSCF entry"}};
    // An empty cell marks the surcharge row. It gets no bundle of its own, and its name must still
    // appear.
    const Row surcharge{"", "", "Nonbarcoded surcharge"};
    const std::vector<Row> parcels = {{"NDC", "None", "NDC"},
                                      {"MNDC", "None", "Mixed NDC"},
                                      {"5D", "DNDC", "5-Digit, DNDC entry"},
                                      {"SCF", "DNDC", "SCF, DNDC entry"},
                                      {"NDC", "DNDC", "NDC, DNDC entry"},
                                      {"5D", "DSCF", "5-Digit, DSCF entry"},
                                      {"SCF", "DSCF", "SCF, DSCF entry"},
                                      surcharge};
    const std::vector<Row> machinableParcels = {{"NDC", "None", "NDC"},
                                                {"MNDC", "None", "Mixed NDC"},
                                                {"5D", "DNDC", "5-Digit, DNDC entry"},
                                                {"NDC", "DNDC", "NDC, DNDC entry"},
                                                {"5D", "DSCF", "5-Digit, DSCF entry"},
                                                surcharge};
    const std::vector<Row> firstClass = {{"5B", "None", "5-Digit"},
                                         {"3B", "None", "3-Digit"},
                                         {"AB", "None", "AADC"},
                                         {"MB", "None", "Mixed AADC"}};
    // a is taken by value, so the two lists combine without changing either.
    auto both = [](std::vector<Row> a, const std::vector<Row>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Rates line L holds 0.200 + L/1000 (fixtureRates), so a price names its
    // line.
    auto pricesOf = [](std::vector<int> lines) {
        std::vector<std::string> out;
        for (int line : lines) out.push_back(platform::text::formatFixed(0.2 + line / 1000.0, 3));
        return out;
    };
    struct Case {
        std::string code, priceCategory, imprint;
        double ounces;
        std::string size;  // mailtype.dat line 3: "1" postcards
        std::vector<Row> rows;
        std::vector<std::string> prices;  // beside the rows, in row order; none: no price column
    };
    // Cases with no prices list are pound-rated, or their pages have no price column, so their
    // prices are not checked.
    const std::vector<Case> cases = {
        {"SAL", "0", "1", 0, "0", automationLetters,
         pricesOf({6, 5, 4, 3, 12, 11, 10, 9, 18, 17, 16})},
        {"SAL", "1", "0", 4, "0", automationLetters, {}},
        {"SNML", "1", "0", 0, "0", nonautomation,
         pricesOf({92, 91, 90, 89, 96, 95, 94, 93, 100, 99, 98})},
        {"SNML", "0", "1", 4, "0", nonautomation, {}},
        {"SML", "0", "2", 0, "0", machinable, pricesOf({2, 1, 8, 7, 14})},
        {"SNAF", "0", "0", 0, "0", nonautomation,
         pricesOf({34, 33, 32, 31, 42, 41, 40, 39, 50, 49, 48})},
        {"SNAF", "0", "1", 8, "0", nonautomation, {}},
        {"SAF", "1", "1", 0, "0", automationFlats,
         pricesOf({108, 107, 106, 105, 116, 115, 114, 113, 124, 123, 122})},
        {"SAF", "0", "0", 5, "0", automationFlats, {}},
        {"SCOF", "0", "0", 0, "0", both(automationFlats, nonautomation),
         pricesOf({38, 37, 36, 35, 46, 45, 44, 43, 54, 53, 52,
                   34, 33, 32, 31, 42, 41, 40, 39, 50, 49, 48})},
        {"SCOF", "1", "2", 6, "0", both(automationFlats, nonautomation), {}},
        {"SMKP", "1", "1", 0, "0", parcels, pricesOf({286, 285, 292, 291, 290, 296, 295, 297})},
        {"SMKP", "0", "0", 16, "0", parcels, {}},
        {"SIP", "0", "0", 0, "0", parcels, pricesOf({346, 345, 352, 351, 350, 356, 355, 267})},
        {"SIP", "1", "1", 16, "0", parcels, {}},
        {"SMP", "1", "0", 16, "0", machinableParcels, {}},
        {"SMP", "1", "2", 16, "0", machinableParcels, {}},
        {"FAL", "0", "1", 1, "0", firstClass, {}},
        {"FAL", "0", "0", 0, "1", firstClass, {}},
    };
    // These are the right ends, in form points, of every quantity column on the later pages; the
    // hand-worked cases use the same x values.
    const std::set<double> quantityColumns = {300, 270, 244, 245, 246, 361, 362};
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE("row " + std::to_string(n) + " " + c.code + " " + c.priceCategory + " " +
                     c.imprint + " " + std::to_string(c.ounces));
        pricing(c.code, c.priceCategory, c.imprint, c.ounces, false);
        f.setMailtype(3, c.size);
        // Every parcel pays the surcharge, so its row holds pieces too.
        f.setMailtype(11, c.rows.back().cell.empty() ? "1" : "0");
        std::vector<Bundle> bundles;
        // Row i gets i + 1 pieces, so each row holds a nonzero quantity and prints.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            if (!c.rows[i].cell.empty())
                bundles.push_back({c.rows[i].cell, c.rows[i].entry, static_cast<int>(i) + 1});
        mailing(bundles);
        const std::size_t job = jobs().size();
        printStatement(s);
        ASSERT_EQ(jobs().size(), job + 1);
        const auto& sheets = jobs().back().sheets;

        std::vector<std::string> names, prices;
        for (std::size_t page = 1; page < sheets.size(); ++page) {
            const std::vector<DrawCall>& sheet = sheets[page];
            std::set<double> rows;
            for (const DrawCall& call : sheet) {
                if (call.op != DrawCall::Op::Text) continue;
                // Draw calls are in sheet coordinates; adding pageMargin gives form points, as in
                // the expects above.
                const double right = call.boxRight + pageMargin;
                // A text marks a row only when its right end sits on one of the column positions,
                // not just rounds to one.
                if (quantityColumns.contains(std::round(right)) && near(right, std::round(right)))
                    rows.insert(call.y + pageMargin);
            }
            // The set orders rows top to bottom, and pages are read in order, so names follow the
            // form's row order across pages.
            for (double y : rows) {
                // "(none)" stands for a row whose quantity prints without a name, or without a
                // price.
                std::string name = "(none)", price = "(none)";
                for (const DrawCall& call : sheet) {
                    if (call.op != DrawCall::Op::Text || !near(call.y + pageMargin, y)) continue;
                    if (near(call.x + pageMargin, rowNameX)) name = call.text;
                    if (near(call.boxRight + pageMargin, rowPriceX)) price = call.text;
                }
                names.push_back(name);
                prices.push_back(price);
            }
            // Each later sheet draws one image, whose stem names the page drawing to check
            // against.
            const std::string image = images(jobs().size() - 1, page).at(0);
            std::vector<DrawCall> checked =
                drawCallsOf(loadPageDrawing(installedBitmaps / "bitmaps",
                                            std::filesystem::path(image).stem().string()),
                            -pageMargin, -pageMargin);
            checked.insert(checked.end(), sheet.begin(), sheet.end());
            for (const std::string& fault : platform::print::layoutFaults(checked, 576, 756))
                ADD_FAILURE() << "sheet " << page << ": " << fault;
        }
        // The expected names include the surcharge row, which gets its pieces from the surcharge
        // flag.
        std::vector<std::string> expected;
        for (const Row& r : c.rows) expected.push_back(r.name);
        EXPECT_EQ(names, expected);
        // A case with no price column checks only the names.
        if (!c.prices.empty()) {
            EXPECT_EQ(prices, c.prices);
        }
    }
}
