#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPrinter>
#include <cstdio>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/text/text_list.h"
#include "tests/support/qt_gui_app.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(QtPrinter, WithoutAPrinterEachReportBecomesAPdfInThePrintoutsFolder) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path() / "printouts", false);
    EXPECT_NE(printer.name().find("printouts"), std::string::npos);

    auto empty = printer.beginJob("Nothing", "Nothing At All");
    EXPECT_EQ(empty->end(), "");  // a job that drew nothing leaves no file
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "printouts"));

    auto job = printer.beginJob("Zalvort Verification Report", "Verification Report");
    platform::print::Canvas& canvas = job->canvas();
    EXPECT_DOUBLE_EQ(canvas.printScaleX(), 600.0 / 72);
    EXPECT_DOUBLE_EQ(canvas.pageWidth(), 576);
    canvas.textOut(36, 36, "Page one");
    EXPECT_GT(canvas.penX(), 36 + 30);  // the pen moved to the text's end
    EXPECT_DOUBLE_EQ(canvas.penY(), 36);
    job->newPage();
    canvas.moveTo(36, 36);
    canvas.lineTo(200, 36);
    std::string file = job->end();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).parent_path(), dir.path() / "printouts");
    EXPECT_TRUE(
        std::filesystem::path(file).filename().string().starts_with("Verification-Report-"));
    EXPECT_TRUE(platform::text::readFileBytes(file).starts_with("%PDF"));

    // The next report of the same second gets a name of its own.
    auto again = printer.beginJob("Zalvort Verification Report", "Verification Report");
    again->canvas().textOut(36, 36, "x");
    EXPECT_NE(again->end(), file);
}

TEST(QtPrinter, APdfFileChosenInPageSetupMeansEachReportNamedByReportInItsFolder) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path() / "printouts", false);
    std::filesystem::create_directories(dir / "chosen");
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(QString::fromStdString((dir / "chosen/run.pdf").string()));
    printer.printerChosen();
    EXPECT_TRUE(printer.printsToFolder());
    EXPECT_EQ(printer.name(), "PDF files in " + (dir / "chosen").string());
    std::vector<std::string> files;
    for (const char* report : {"Postage Statement", "Tray Tags"}) {
        auto job = printer.beginJob(report, report);
        job->canvas().textOut(36, 36, report);
        files.push_back(std::filesystem::path(job->end()).filename().string());
        EXPECT_TRUE(
            platform::text::readFileBytes(dir / "chosen" / files.back()).starts_with("%PDF"));
    }
    EXPECT_TRUE(files[0].starts_with("Postage-Statement-")) << files[0];
    EXPECT_TRUE(files[1].starts_with("Tray-Tags-")) << files[1];
    EXPECT_FALSE(std::filesystem::exists(dir / "chosen/run.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "printouts"));
}

// What pdffonts lists as the fonts of a PDF file.
std::string pdfFonts(const std::filesystem::path& file) {
    std::string out;
    if (FILE* pipe = popen(("pdffonts '" + file.string() + "'").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(QtPrinter, AFamilyTheSystemLacksPrintsInASansSerifFace) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path(), false);
    auto job = printer.beginJob("Tags", "Tags");
    platform::print::Font missing;
    missing.face = "Zv Missing Grotesk";
    missing.size = 14;
    job->canvas().setFont(missing);
    job->canvas().textOut(36, 36, "AUSTIN TX 78701");
    const std::string fonts = pdfFonts(job->end());
    EXPECT_NE(fonts.find("Sans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Serif"), std::string::npos) << fonts;
}

TEST(QtPrinter, ArialIsDrawnWithLiberationSans) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path(), false);
    auto job = printer.beginJob("t", "t");
    platform::print::Font arial;
    arial.size = 12;
    job->canvas().setFont(arial);
    // Liberation Sans has Arial's advance widths: Z 611, a 556, l 222, v 500,
    // o 556, r 333, t 278 thousandths of an em make 36.672 pt at 12 pt.
    EXPECT_NEAR(job->canvas().textWidth("Zalvort"), 36.672, 0.05);
    EXPECT_EQ(platform::print::fromWindows1252("\x93"
                                               "a\x94")
                  .toStdString(),
              "\u201ca\u201d");
}

}  // namespace
