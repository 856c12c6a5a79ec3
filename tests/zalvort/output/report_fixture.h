/*
 * Builds a session for printing the report. The constructor loads each installed table file that
 * exists over the session's tables, points the program tables folder at them, opens the full page
 * range and installs the output services. Helpers then add containers, bundles and ZIP groups to
 * the sort result, and fill the record ZIP list with accepted and rejected entries. finishSort
 * then builds the sort index from that result, so tests call it after every container is added and
 * before print. print answers a scripted page-range form and returns the newest recorded job,
 * whose text draws texts, has and find read back.
 */
#pragma once
// A session with the installed settings and price tables, a sort result made
// row by row, and the texts of a printed report read back by position.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/print/recording.h"
#include "platform/text/text_list.h"
#include "tests/zalvort/session/session_fixture.h"
#include "zalvort/output/output_services.h"
#include "zalvort/presort/sort_result_index.h"

namespace zvtest {

// One text draw call of a sheet, copied out by texts: its position, string, font size and
// boldness.
struct Placed {
    double x, y;
    std::string text;
    double size;
    bool bold;
};

struct ReportFixture : SessionFixture {
    ReportFixture() {
        const std::filesystem::path installed =
            std::filesystem::path(ZV_SOURCE_DIR) / "data/tables";
        // Table numbers run from 1 to table::count inclusive. A number with no file name, or whose
        // file is not installed, keeps the table the session fixture already set up.
        for (int n = 1; n <= zalvort::table::count; ++n) {
            std::string_view name = zalvort::tableFileName(n);
            if (name.empty() || !std::filesystem::exists(installed / name)) continue;
            tables.list(n) = platform::text::TextList::load(installed / name);
        }
        session.folders.programTablesDir = installed;
        // A From-To of 1 to 9999 keeps every page of a run in range unless a form answer changes
        // it.
        session.printRun.dialog.FromPage = "1";
        session.printRun.dialog.ToPage = "9999";
        set(zalvort::table::prefs, 1, "0");
        zalvort::output::installOutputServices(session.services);
    }
    void set(int table, std::size_t line, std::string value) {
        tables.setValue(table, line, std::move(value));
    }
    // Gives a writable line of the rates table. at() throws on a line past the end instead of
    // growing the table.
    std::string& rate(int line) {
        return tables.list(zalvort::table::rates).lines().at(static_cast<std::size_t>(line));
    }

    zalvort::presort::SortResult& sr() { return session.sortResult; }
    // The label is always empty. The returned value is what addContainer returns, and bundle takes
    // it as its container.
    int container(int pieces, const std::string& level, const std::string& type,
                  const std::string& target = "606", const std::string& entry = "None") {
        return sr().addContainer(pieces, level, target, type, "", entry);
    }
    int bundle(int container, int pieces, const std::string& level, const std::string& cell,
               const std::string& target = "606", const std::string& labelLine = "") {
        // addBundle takes the cell last and the label line before it, an order that differs from
        // this helper's parameters.
        return sr().addBundle(false, pieces, container, level, target, labelLine, cell);
    }
    int group(int bundle, int zip, int pieces) { return sr().addZipGroup(zip, pieces, 0, bundle); }
    // Accepted records for the pieces of the sort result, rejected ones after.
    void records(int accepted, std::vector<std::int32_t> rejected = {}) {
        auto& zips = session.records.zipList;
        // Index 0 holds a 0 that the counts below leave out. The rejected values are pushed before
        // the accepted 60601 entries.
        zips.assign(1, 0);
        for (std::int32_t v : rejected) zips.push_back(v);
        for (int i = 0; i < accepted; ++i) zips.push_back(60601);
        // Example: records(3, {a, b}) gives the list 0, a, b, 60601, 60601, 60601, with
        // recordCount 5 and rejectedCount 2.
        session.counters.recordCount = accepted + static_cast<int>(rejected.size());
        session.counters.rejectedCount = static_cast<int>(rejected.size());
    }
    void finishSort(const std::string& code) {
        session.mailCategoryCode = code;
        // The index is built here from the sort result as it stands, so every container, bundle
        // and group must be added first.
        session.sortIndex = zalvort::presort::SortResultIndex(sr());
    }

    // Prints the report alone with the range From-To; gives its recorded job.
    const platform::print::RecordedJob& print(int instructions, std::string from = "1",
                                              std::string to = "9999") {
        // The handler copies from and to, sets the range and calls ToPageChange, as an edit of the
        // last field would, before it accepts the form.
        ui.expectForm("TPrintSelectDlog", [=](platform::ui::Form& form) {
            auto& d = static_cast<zalvort::TPrintSelectDlog&>(form);
            d.FromPage = from;
            d.ToPage = to;
            d.ToPageChange();
            return platform::ui::FormResult::Ok;
        });
        session.services.printInstructions(session, instructions);
        // Fails if the scripted form was never asked for.
        EXPECT_TRUE(ui.allAnswered());
        // Requires at least one recorded job, and takes the newest.
        return printer.jobs().back();
    }

    // Prints the instructions in the after-sort run, two copies, once a
    // statement did (`statementTold`) or did not tell of what it left
    // unpriced: only without it is a warning shown, once, saying `saying`,
    // and the run is marked incomplete either way.
    void instructionsAfterSort(bool statementTold, const std::string& saying) {
        zalvort::PrintRun& run = session.printRun;
        run.printingAfterSort = true;
        run.dialog.SortReport = true;
        run.dialog.Copies = 1;
        // The flag starts as statementTold. It must be true afterwards either way, so printing
        // sets it when it was not already set.
        run.statementIncomplete = statementTold;
        if (!statementTold) ui.expectMessage(saying);
        session.services.printInstructions(session, 1);
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_TRUE(run.statementIncomplete);
        EXPECT_EQ(ui.shown().size(), statementTold ? 0u : 1u);
        for (const auto& shown : ui.shown())
            EXPECT_EQ(shown.kind, platform::ui::MessageKind::Warning);
        // Copies set to 1 gives the two jobs counted here.
        EXPECT_EQ(printer.jobs().size(), 2u);
    }

    // Keeps only Text ops, in drawing order.
    static std::vector<Placed> texts(const std::vector<platform::print::DrawCall>& sheet) {
        std::vector<Placed> out;
        for (const auto& c : sheet)
            if (c.op == platform::print::DrawCall::Op::Text)
                out.push_back({c.x, c.y, c.text, c.font.size, c.font.bold});
        return out;
    }
    static bool has(const std::vector<Placed>& placed, const std::string& text) {
        for (const Placed& p : placed)
            if (p.text == text) return true;
        return false;
    }
    // rfind(prefix, 0) can match only at position 0, so this is a prefix test. It returns the
    // first match, a pointer into placed that is valid only while that vector lives.
    static const Placed* find(const std::vector<Placed>& placed, const std::string& prefix) {
        for (const Placed& p : placed)
            if (p.text.rfind(prefix, 0) == 0) return &p;
        return nullptr;
    }
};

}  // namespace zvtest
