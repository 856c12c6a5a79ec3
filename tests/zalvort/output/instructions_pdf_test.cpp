// The verification report and a Periodicals mailing's instructions printed
// through the Qt printer without a screen: each becomes a PDF. Set
// ZV_KEEP_PDF to a folder to keep them for a look.
#include <gtest/gtest.h>

#include "platform/print/qt_printer.h"
#include "platform/text/text_list.h"
#include "tests/support/qt_gui_app.h"
#include "tests/zalvort/output/report_fixture.h"

namespace table = zalvort::table;

namespace {

// The report fixture's tables and sort result, printed on a Qt printer.
struct PdfRun {
    // Held by reference, so the fixture must outlive the run.
    zvtest::ReportFixture& f;
    std::filesystem::path folder;
    // Declared after folder because it is built from it, and before session because the session
    // prints through it.
    platform::print::QtPrinter printer;
    zalvort::Session session;

    PdfRun(zvtest::ReportFixture& fixture, std::filesystem::path out)
        : f(fixture),
          folder(std::move(out)),
          printer(folder, false),
          session(fixture.session.folders, fixture.session.commandLine, fixture.tables, fixture.ui,
                  printer, fixture.window) {
        // The new session takes the fixture's sorted records, counters, sort result and services,
        // so its printouts show the fixture's sort.
        session.records = f.session.records;
        session.counters = f.session.counters;
        session.sortResult = f.session.sortResult;
        session.sortIndex = f.session.sortIndex;
        session.mailCategoryCode = f.session.mailCategoryCode;
        session.printRun.printingAfterSort = true;
        session.printRun.dialog.SortReport = true;
        // From page 1 to 9999, so the page range does not cut these reports short.
        session.printRun.dialog.FromPage = "1";
        session.printRun.dialog.ToPage = "9999";
        session.services = f.session.services;
    }
    std::filesystem::path print(int instructions) {
        // The printout is found as the newest file in the folder; if the folder holds none, an
        // empty path comes back.
        session.services.printInstructions(session, instructions);
        std::filesystem::path newest;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (newest.empty() || e.last_write_time() > std::filesystem::last_write_time(newest))
                newest = e.path();
        return newest;
    }
};

std::filesystem::path outFolder(const zvtest::ReportFixture& f, const std::string& name) {
    // With ZV_KEEP_PDF set, the files go into a folder of this name under it and stay after the
    // test; otherwise they go into the fixture's temporary folder.
    const char* keep = std::getenv("ZV_KEEP_PDF");
    return keep ? std::filesystem::path(keep) / name : f.dir.path() / name;
}

}  // namespace

TEST(InstructionsPdf, VerificationReportAndPeriodicalsInstructions) {
    // The Qt application must exist before any QtPrinter is made.
    zvtest::qtGuiApp();
    {
        zvtest::ReportFixture f;
        f.records(40, {-300000, -200123, -600123, -700601});
        f.finishSort("SAL");
        PdfRun run(f, outFolder(f, "verification"));
        // Argument 0 prints the verification report; 1 prints the instructions.
        const auto pdf = run.print(0);
        ASSERT_FALSE(pdf.empty());
        // A PDF file starts with the bytes "%PDF".
        EXPECT_TRUE(platform::text::readFileBytes(pdf).starts_with("%PDF"));
    }
    {
        zvtest::ReportFixture f;
        f.set(table::mailer, 3, "12203");
        f.set(table::zonechrt, 606, "5");
        f.set(table::zonechrt, 100, "3");
        f.set(table::per, 2, "30");
        f.set(table::mailtype, 5, "4");
        for (auto [level, zip, pieces] : {std::tuple{"5DG", 60601, 12},
                                          {"3DG", 60612, 30},
                                          {"ADC", 10001, 45},
                                          {"MADC", 10010, 7}}) {
            int c = f.container(pieces, level, "S",
                                level == std::string("ADC") ? "NEW YORK NY 100" : "606");
            int b = f.bundle(c, pieces, level, level == std::string("5DG") ? "5B" : "3B",
                             std::to_string(zip / 100), "5-DIGIT " + std::to_string(zip));
            // Each bundle gets six groups, ZIPs zip to zip+5: five of one piece and the last
            // taking the rest, so 12 pieces give 1+1+1+1+1+7.
            for (int z = 0; z < 6; ++z) f.group(b, zip + z, z == 5 ? pieces - 5 : 1);
        }
        // The 94 records match the bundles' 12 + 30 + 45 + 7 pieces.
        f.records(94, {-600999});
        f.finishSort("PAF");
        PdfRun run(f, outFolder(f, "periodicals"));
        const auto pdf = run.print(1);
        ASSERT_FALSE(pdf.empty());
        EXPECT_TRUE(platform::text::readFileBytes(pdf).starts_with("%PDF"));
    }
}
