// The statement on the program's own printer: without a printer every copy is
// a PDF of its own in the printouts folder, with the form page drawn in it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/print/qt_printer.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/statement/statement_fixture.h"
#include "zalvort/session/session.h"
#include "zalvort/statement/statement.h"

namespace table = zalvort::table;
using platform::text::TextList;

TEST(StatementPdf, ThreeCopiesMakeThreeFiles) {
    // Static, so the single QGuiApplication of the process is built once and its argc and argv
    // outlive it, as Qt requires. Painting a PDF needs that application to exist.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);

    zvtest::TempDir dir;
    zalvort::TableLists tables(dir.path());
    // The tables are filled in memory before the Session is built from them, so the statement
    // reads its mail type, heading and price lines from these values.
    tables.list(table::mailtype) = TextList(
        "mailtype.dat", {"", "0", "0", "0", "0", "1.0", "323", "378", "0", "70", "0", "0", "0"});
    tables.list(table::statement) =
        TextList("statement.dat",
                 {"", "My Company", "123 Main Street", "Albany NY 12203", "518-555-0100", "Albany",
                  "0", "77", "0", "01", "15", "12", "Pat Signer", "", "", "", "", "", ""});
    // A SAL statement prices its part A lines.
    tables.list(table::rates) = TextList("rates.dat", std::vector<std::string>(434, "0.100"));
    platform::ui::ScriptedUi ui;
    // Writes into the printouts folder of the new temporary directory, so every file counted below
    // comes from this run.
    platform::print::QtPrinter printer(dir.path() / "printouts", false);
    zalvort::NoPrintingWindow window;
    zalvort::Session s(
        zalvort::makeFolders(std::filesystem::path(ZV_SOURCE_DIR) / "data", dir.path() / "home"),
        zalvort::parseCommandLine({}, dir.path()), tables, ui, printer, window);
    // Readies the session as it would be after a sort; the three files asserted below depend on
    // what this helper sets up.
    zvtest::statementAfterSort(s, 10, 3);
    ui.setStrict(false);

    zalvort::prices::printStatement(s);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "printouts"))
        files.push_back(entry.path());
    // ASSERT ends the test on a wrong count, so the per-file checks run only when there are
    // exactly three files.
    ASSERT_EQ(files.size(), 3u);
    for (const auto& file : files) {
        const std::string bytes = platform::text::readFileBytes(file);
        // Every PDF begins with the %PDF header. An embedded picture shows up as an /Image object,
        // so finding one means the form page went under the figures.
        EXPECT_TRUE(bytes.starts_with("%PDF"));
        EXPECT_NE(bytes.find("/Image"), std::string::npos) << file;  // the form page
    }
}
