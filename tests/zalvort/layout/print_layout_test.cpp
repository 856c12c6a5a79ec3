// Every page the program prints after a sort, for the categories whose pages
// are fullest, measured with the metrics of the face that is drawn: no two
// texts over each other, no text struck through by a line or box it does not
// belong to, no mark off the middle of its check box, no money figure
// bringing its own "$" into a box where the form prints one, nothing off the
// printable area.
//
// The list is 100,000 records from the list generator, the size mailers bring.
// Under the sanitizers that takes too long for CI, so the sanitizer build
// (ZV_LAYOUT_RECORDS set by CMake) uses a smaller list of the same kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/print/layout_check.h"
#include "platform/print/recording.h"
#include "platform/text/atomic_file.h"
#include "platform/ui/console_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/statement/form_shapes.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/frame/commands.h"
#include "zalvort/output/output_services.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/statement/form_layout.h"
#include "zalvort/statement/statement_run.h"
#include "zalvort/wiring.h"

#ifndef ZV_LAYOUT_RECORDS
#define ZV_LAYOUT_RECORDS 100000
#endif

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::pair<std::size_t, std::string>>;

struct Category {
    const char* code;
    Lines mailtype;   // mailtype.dat lines
    Lines statement;  // statement.dat lines: by permit imprint unless set
    // ZIP prefixes the zone chart is left without a zone for.
    std::pair<std::size_t, std::size_t> noZone = {0, 0};
};

const std::vector<Category>& categories() {
    static const std::vector<Category> list = {
        // Heavy pieces take the pound-rated columns, the narrowest of the forms.
        {"SAL", {{4, "1"}, {5, "3.4"}}, {}},
        {"SIP", {{3, "4"}, {10, "1"}, {4, "1"}, {5, "4.0"}}, {}},
        {"SMP", {{3, "4"}, {4, "1"}, {5, "4.0"}}, {}},
        // No page prices these: page 1 and the computation name them instead.
        {"SML", {{11, "1"}, {4, "1"}, {5, "4.0"}}, {}},
        {"SCOF", {{3, "2"}, {11, "2"}, {4, "1"}, {5, "4.0"}}, {}},
        // Postage affixed fills every money box of page 1: by meter at the
        // lowest price, and by stamps of an entered amount.
        {"SAF", {{3, "2"}}, {{6, "1"}, {8, "1"}}},
        {"FAL", {{1, "1"}}, {{6, "2"}, {8, "2"}, {15, "20.5"}}},
        {"PAF", {{1, "2"}, {3, "2"}}, {}},
        {"PCOF", {{1, "2"}, {3, "2"}, {11, "2"}}, {}},
        {"PNAL", {{1, "2"}, {11, "1"}}, {}},
        // Pieces without a zone: page 1 and the computation name them.
        {"PAF", {{1, "2"}, {3, "2"}, {2, "1"}}, {}, {100, 399}},
    };
    return list;
}

// The list's bytes, made once; each category sorts a copy of its own, as the
// run writes its results back into the list.
const std::string& listBytes() {
    static const std::string bytes =
        listgen::listBytes(listgen::makeRecords(ZV_LAYOUT_RECORDS, 29), listgen::Format::Comma);
    return bytes;
}

using platform::print::DrawCall;

// The faults of one sheet, checked with what its form page images show put
// in as drawing calls, so the statement's figures and marks are checked
// against the boxes, rules, captions and printed "$" signs of the form they
// print over. A form image stands at its top-left corner.
std::vector<std::string> sheetFaults(const std::vector<DrawCall>& sheet) {
    std::vector<DrawCall> withForms;
    std::vector<std::string> faults;
    for (const DrawCall& c : sheet) {
        if (c.op != DrawCall::Op::Image) continue;
        const fs::path image = c.text;
        const double dx = c.x - 1 - zalvort::prices::pageMargin;
        const double dy = c.y - 1 - zalvort::prices::pageMargin;
        const auto shapes =
            zalvort::prices::loadPageDrawing(image.parent_path(), image.stem().string());
        const std::vector<DrawCall> calls = zvtest::drawCallsOf(shapes, dx, dy);
        withForms.insert(withForms.end(), calls.begin(), calls.end());
        for (std::string& fault : zvtest::secondSignFaults(shapes, dx, dy, sheet))
            faults.push_back(std::move(fault));
        for (std::string& fault : zvtest::markFaults(shapes, dx, dy, sheet))
            faults.push_back(std::move(fault));
    }
    withForms.insert(withForms.end(), sheet.begin(), sheet.end());
    // The printer's printable area: US Letter less its margins.
    for (std::string& fault : platform::print::layoutFaults(withForms, 576, 756))
        faults.push_back(std::move(fault));
    return faults;
}

}  // namespace

TEST(PrintLayout, EveryPrintedPageKeepsItsTextsApartAndOnThePaper) {
    int checkedSheets = 0;
    for (const Category& category : categories()) {
        SCOPED_TRACE(category.code);
        zvtest::TempDir home;
        zalvort::Folders folders =
            zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", home.path() / "home");
        zalvort::seedDataFolder(folders);
        std::ostringstream said;
        platform::ui::ConsoleUi ui(said);
        auto tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        ASSERT_TRUE(tables) << said.str();
        for (const auto& [line, value] : category.mailtype)
            tables->setValue(zalvort::table::mailtype, line, value);
        for (const auto& [line, value] : category.statement)
            tables->setValue(zalvort::table::statement, line, value);
        for (std::size_t prefix = category.noZone.first; prefix < category.noZone.second; ++prefix)
            tables->setValue(zalvort::table::zonechrt, prefix, "0");
        platform::print::RecordingPrinter printer;
        printer.setMetrics(platform::print::Metrics::Face);
        zalvort::NoPrintingWindow window;
        const fs::path list = home.path() / "mailing.txt";
        platform::text::writeFileAtomically(list, listBytes());
        zalvort::Session session(folders,
                                 zalvort::parseCommandLine({list.string(), "NOWARN"}, home.path()),
                                 *tables, ui, printer, window);
        zalvort::output::installOutputServices(session.services);
        zalvort::wireCoreParts(session.services);
        zalvort::MainCommands commands(session);
        commands.runKeyword();
        ASSERT_EQ(session.mailCategoryCode, category.code) << said.str();
        EXPECT_TRUE(category.noZone.second == 0 || session.printRun.statementIncomplete);

        std::vector<std::string> reports;
        std::vector<std::string> faults;
        for (const platform::print::RecordedJob& job : printer.jobs()) {
            reports.push_back(job.reportName);
            for (std::size_t sheet = 0; sheet < job.sheets.size(); ++sheet) {
                ++checkedSheets;
                for (const std::string& fault : sheetFaults(job.sheets[sheet])) {
                    if (faults.size() < 40)
                        faults.push_back(job.reportName + " sheet " + std::to_string(sheet + 1) +
                                         ": " + fault);
                }
            }
        }
        std::string printed;
        for (const std::string& r : reports) printed += r + "; ";
        // A run prints its statement, instructions, qualification report and tags.
        for (const char* report : {"postage statement", "mail preparation instructions",
                                   "qualification report", "tag printout"}) {
            EXPECT_NE(std::find(reports.begin(), reports.end(), report), reports.end())
                << report << " is not among " << printed << "\n"
                << said.str();
        }
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
    }
    EXPECT_GT(checkedSheets, 0);
}
