#pragma once
// The postage statement's fixture: a session with the statement settings and
// the installed page images, and the texts of a recorded sheet in form
// positions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/zalvort/session/session_fixture.h"
#include "zalvort/statement/statement_run.h"

namespace zvtest {

namespace table = zalvort::table;
using namespace zalvort::prices;
using platform::print::DrawCall;
using platform::text::TextList;

// A SAL statement printed as part of the after-sort run: its check box
// decides, all pages, `copies` copies, `pieces` pieces.
inline void statementAfterSort(zalvort::Session& s, int pieces, int copies = 1) {
    s.mailCategoryCode = "SAL";
    s.counters.recordCount = pieces;
    s.printRun.printingAfterSort = true;
    s.printRun.dialog.statement = true;
    s.printRun.dialog.FromPage = "1";
    s.printRun.dialog.ToPage = "9999";
    s.printRun.dialog.Copies = copies - 1;
}

// A drawn text in form positions: where it starts and where it ends.
struct Drawn {
    double left, right, y;
    std::string text;
    double size;
};

inline std::vector<Drawn> drawnTexts(const std::vector<DrawCall>& calls) {
    std::vector<Drawn> out;
    for (const DrawCall& c : calls) {
        if (c.op != DrawCall::Op::Text) continue;
        const double width = static_cast<double>(c.text.size()) * c.font.size * 0.5;
        out.push_back(
            {c.x + pageMargin, c.x + pageMargin + width, c.y + pageMargin, c.text, c.font.size});
    }
    return out;
}

inline bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// The text drawn starting at (x, y), or "" when none.
inline std::string leftAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.left, x) && near(d.y, y)) return d.text;
    return "";
}
inline std::string rightAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.right, x) && near(d.y, y)) return d.text;
    return "";
}
// A money text whose cents start at x.
inline std::string centsAt(const std::vector<Drawn>& drawn, double x, double y) {
    for (const Drawn& d : drawn)
        if (near(d.right - d.size, x) && near(d.y, y)) return d.text;
    return "";
}

inline const std::filesystem::path installedBitmaps = std::filesystem::path(ZV_SOURCE_DIR) / "data";

class Statement : public ::testing::Test {
  protected:
    zvtest::SessionFixture f;
    zalvort::Session& s = f.session;

    Statement() {
        s.folders.programDir = installedBitmaps;
        f.tables.list(table::statement) =
            TextList("statement.dat",
                     {"Zalvort statement information", "My Company", "123 Main Street",
                      "Albany NY 12203", "518-555-0100", "Albany", "0", "77", "0", "01", "15", "12",
                      "Pat Signer", "518-555-0199", "", "", "NP-42", "6", "pat@example.com"});
        f.tables.list(table::per) =
            TextList("per.dat", {"Zalvort Periodicals", "t", "5", "Weekly News", "f", "0", "1"});
        f.tables.list(table::mailer) =
            TextList("mailer.dat", {"Zalvort mailer", "Albany", "NY", "12203", "", "", "", ""});
        f.tables.list(table::zonechrt) = TextList("zonechrt.dat", std::vector<std::string>(1000));
        statementAfterSort(s, 1000);
    }
    void statement(std::size_t line, std::string value) {
        f.tables.setValue(table::statement, line, std::move(value));
    }

    const std::vector<platform::print::RecordedJob>& jobs() const { return f.printer.jobs(); }
    std::vector<Drawn> sheet(std::size_t job, std::size_t n) const {
        return drawnTexts(jobs().at(job).sheets.at(n));
    }
    std::vector<std::string> images(std::size_t job, std::size_t n) const {
        std::vector<std::string> out;
        for (const DrawCall& c : jobs().at(job).sheets.at(n))
            if (c.op == DrawCall::Op::Image)
                out.push_back(std::filesystem::path(c.text).filename().string());
        return out;
    }
};

}  // namespace zvtest
