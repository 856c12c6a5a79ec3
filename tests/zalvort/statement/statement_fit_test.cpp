// A figure wider than the box of the form page it prints in is set smaller and
// ends inside the box, measured as the face is drawn.
#include <gtest/gtest.h>

#include "platform/print/layout_check.h"
#include "tests/zalvort/statement/form_shapes.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/statement/statement.h"

using namespace zvtest;

TEST_F(Statement, AFigureWiderThanItsBoxIsSetSmallerAndEndsInsideIt) {
    f.printer.setMetrics(platform::print::Metrics::Face);
    std::vector<std::string> rates(434, "0.250");
    rates[0] = "Zalvort rates";
    f.tables.list(table::rates) = TextList("rates.dat", rates);
    // 60,000 pound-rated letters on one permit imprint line: the piece and
    // pound postages have ten and nine characters for columns of about 35
    // points.
    s.mailCategoryCode = "SAL";
    f.setMailtype(2, "0");
    f.setMailtype(4, "1");
    f.setMailtype(5, "3.4");
    statement(6, "0");
    s.sortResult.reset();
    const int c = s.sortResult.addContainer(60000, "3DG", "", "1", "", "None");
    s.sortResult.addBundle(false, 60000, c, "5D", "", "", "5B");
    s.counters.recordCount = 60000;
    s.counters.rejectedCount = 0;
    printStatement(s);

    const auto& sheet = jobs().at(0).sheets.at(1);
    const std::vector<Drawn> texts = drawnTexts(sheet);
    auto at = [&](const std::string& text) -> const DrawCall* {
        for (const DrawCall& call : sheet)
            if (call.op == DrawCall::Op::Text && call.text == text) return &call;
        return nullptr;
    };
    const DrawCall* pieces = at("60000");
    const DrawCall* piecePostage = at("15000.0000");
    const DrawCall* poundPostage = at("3187.5000");
    ASSERT_TRUE(pieces && piecePostage && poundPostage);
    EXPECT_LT(piecePostage->font.size, pieces->font.size);
    EXPECT_GE(piecePostage->font.size, 6);
    EXPECT_LT(poundPostage->font.size, pieces->font.size);
    // Still right-aligned at the form's columns.
    EXPECT_NEAR(piecePostage->boxRight + pageMargin, 285, 1e-9);
    EXPECT_NEAR(poundPostage->boxRight + pageMargin, 403, 1e-9);

    // Against what the page shows: nothing over a box edge or a caption.
    std::vector<DrawCall> checked = drawCallsOf(
        loadPageDrawing(installedBitmaps / "bitmaps", "3602r_p2"), -pageMargin, -pageMargin);
    checked.insert(checked.end(), sheet.begin(), sheet.end());
    for (const std::string& fault : platform::print::layoutFaults(checked, 576, 756))
        ADD_FAILURE() << fault;
}
