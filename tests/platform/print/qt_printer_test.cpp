#include <gtest/gtest.h>

#include <zlib.h>

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "tests/support/pdf_printer.h"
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

// The file named in Page Setup takes the printout; the reports of a run of
// several each take it with their own name added, and a report printed again
// never writes over the first.
TEST(QtPrinter, APdfFileChosenInPageSetupIsWhereThePrintoutsGo) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path() / "printouts", false);
    std::filesystem::create_directories(dir / "chosen");
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.printerChosen(dir / "chosen/run.pdf");
    EXPECT_TRUE(printer.printsToFolder());
    EXPECT_EQ(printer.name(), "PDF file " + (dir / "chosen/run.pdf").string() +
                                  std::string(platform::print::namedFileRule));
    auto print = [&](const char* report) {
        auto job = printer.beginJob(report, report);
        job->canvas().textOut(36, 36, report);
        const std::filesystem::path file = job->end();
        EXPECT_TRUE(platform::text::readFileBytes(file).starts_with("%PDF")) << file;
        return file;
    };
    EXPECT_EQ(print("Postage Statement"), dir / "chosen/run.pdf");
    EXPECT_EQ(print("Postage Statement"), dir / "chosen/run-2.pdf");
    printer.setSeveralReports(true);
    EXPECT_EQ(print("postage statement"), dir / "chosen/run - Postage Statement.pdf");
    EXPECT_EQ(print("Tray Tags"), dir / "chosen/run - Tray Tags.pdf");
    printer.setSeveralReports(false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "printouts"));

    // Nothing named: by report and time in the printouts folder again.
    printer.printerChosen({});
    EXPECT_EQ(printer.name(), "PDF files in " + (dir / "printouts").string());
    const std::filesystem::path file = print("Tray Tags");
    EXPECT_EQ(file.parent_path(), dir / "printouts");
    EXPECT_TRUE(file.filename().string().starts_with("Tray-Tags-")) << file;
}

// The output of a command, as text.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// What pdffonts lists as the fonts of a PDF file.
std::string pdfFonts(const std::filesystem::path& file) {
    return commandOutput("pdffonts '" + file.string() + "'");
}

// A rectangle of a page, in points from the paper's top-left corner.
struct PageBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The paper of a PDF's first page, in points, and where it is dark, seen at
// 72 pixels an inch.
struct PrintedPage {
    double width = 0, height = 0;
    std::optional<PageBox> dark;
};

PrintedPage printedPage(const std::filesystem::path& pdf) {
    PrintedPage page;
    std::istringstream info(commandOutput("pdfinfo '" + pdf.string() + "'"));
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("Page size:"))
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &page.width, &page.height);
    }
    const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-seen");
    if (std::system(
            ("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + stem.string() + "'")
                .c_str()) != 0)
        return page;
    const std::string pgm = platform::text::readFileBytes(stem.string() + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    const std::size_t pixels = pgm.size() - static_cast<std::size_t>(width) * height;
    if (magic != "P5" || width <= 0 || pgm.size() < static_cast<std::size_t>(width) * height)
        return page;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (static_cast<unsigned char>(pgm[pixels + y * width + x]) >= 128) continue;
            if (!page.dark) page.dark = PageBox{double(x), double(y), double(x), double(y)};
            page.dark->left = std::min(page.dark->left, double(x));
            page.dark->top = std::min(page.dark->top, double(y));
            page.dark->right = std::max(page.dark->right, x + 1.0);
            page.dark->bottom = std::max(page.dark->bottom, y + 1.0);
        }
    }
    return page;
}

QPageLayout pageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                       QMarginsF margins) {
    return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Point);
}

// The page chosen in Page Setup (paper, orientation, margins) is the page of
// every job, a PDF file's as a printer's: a printout is drawn from the top-left
// corner of its printable area, which the canvas reports. A page laid out for
// a Letter portrait sheet (the postage statement's forms) goes onto the page
// whole: as it is where it fits, turned a quarter clockwise onto a landscape
// page so it stands upright on the sheet, smaller on a smaller page.
TEST(QtPrinter, EveryJobIsLaidOutOnThePageChosenInPageSetup) {
    zvtest::qtGuiApp();
    using platform::print::PageFit;
    const double a4 = 559.28 / 576;  // a Letter form on A4 with quarter-inch margins
    struct Case {
        const char* name;
        std::optional<QPageLayout> chosen;  // none: the printer as it starts
        PageFit fit;
        bool farCorner;  // the mark in the printable area's bottom-right corner
        double paperWidth, paperHeight;
        PageBox mark;
    };
    const QMarginsF quarterInch(18, 18, 18, 18);
    const std::vector<Case> cases = {
        {"as it starts: Letter portrait",
         std::nullopt,
         PageFit::ChosenPage,
         false,
         612,
         792,
         {18, 18, 54, 54}},
        {"Letter landscape",
         pageLayout(QPageSize::Letter, QPageLayout::Landscape, quarterInch),
         PageFit::ChosenPage,
         false,
         792,
         612,
         {18, 18, 54, 54}},
        {"A4 portrait, 10 mm margins",
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter),
         PageFit::ChosenPage,
         false,
         595.28,
         841.89,
         {28.35, 28.35, 64.35, 64.35}},
        {"Letter landscape, margins of their own",
         pageLayout(QPageSize::Letter, QPageLayout::Landscape, QMarginsF(36, 9, 18, 27)),
         PageFit::ChosenPage,
         true,
         792,
         612,
         {738, 549, 774, 585}},
        {"a form on Letter portrait",
         std::nullopt,
         PageFit::LetterForm,
         false,
         612,
         792,
         {18, 18, 54, 54}},
        {"a form on Letter landscape",
         pageLayout(QPageSize::Letter, QPageLayout::Landscape, quarterInch),
         PageFit::LetterForm,
         false,
         792,
         612,
         {738, 18, 774, 54}},
        {"a form's far corner on Letter landscape",
         pageLayout(QPageSize::Letter, QPageLayout::Landscape, quarterInch),
         PageFit::LetterForm,
         true,
         792,
         612,
         {18, 558, 54, 594}},
        {"a form's far corner on A4 portrait",
         pageLayout(QPageSize::A4, QPageLayout::Portrait, quarterInch),
         PageFit::LetterForm,
         true,
         595.28,
         841.89,
         {18 + 540 * a4, 18 + 720 * a4, 18 + 576 * a4, 18 + 756 * a4}},
    };
    for (const bool onDevice : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onDevice ? ", printer" : ", printouts folder"));
            zvtest::TempDir dir;
            platform::print::QtPrinter printer(dir / "printouts", false);
            const std::filesystem::path onPrinter = dir / "printer.pdf";
            if (onDevice) zvtest::printToPdf(printer, onPrinter, 600);
            if (c.chosen) printer.qprinter().setPageLayout(*c.chosen);
            auto job = printer.beginJob("Report", "Report", c.fit);
            platform::print::Canvas& canvas = job->canvas();
            const double left = c.farCorner ? canvas.pageWidth() - 36 : 0;
            const double top = c.farCorner ? canvas.pageHeight() - 36 : 0;
            canvas.fillRect(left, top, left + 36, top + 36);
            const std::string file = job->end();
            const PrintedPage page =
                printedPage(onDevice ? onPrinter : std::filesystem::path(file));
            // A printer's PDF gives its paper in whole points.
            EXPECT_NEAR(page.width, c.paperWidth, 0.5);
            EXPECT_NEAR(page.height, c.paperHeight, 0.5);
            ASSERT_TRUE(page.dark) << "nothing drawn, or pdftoppm (poppler-utils) missing";
            EXPECT_NEAR(page.dark->left, c.mark.left, 1.5);
            EXPECT_NEAR(page.dark->top, c.mark.top, 1.5);
            EXPECT_NEAR(page.dark->right, c.mark.right, 1.5);
            EXPECT_NEAR(page.dark->bottom, c.mark.bottom, 1.5);
        }
    }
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

TEST(QtPrinter, ThePenStandsAtTheEndOfTheTextInTheFaceItWasDrawnIn) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path(), false);
    auto job = printer.beginJob("t", "t");
    platform::print::Canvas& canvas = job->canvas();
    platform::print::Font big;
    big.size = 24;
    platform::print::Font small;
    small.size = 8;
    canvas.setFont(small);
    const double smallWidth = canvas.textWidth("Zalvort 12345");
    canvas.setFont(big);
    const double bigWidth = canvas.textWidth("Zalvort 12345");
    for (int time = 0; time < 3; ++time) {  // drawn as it comes, then laid out
        canvas.setFont(big);
        canvas.textOut(36, 36, "Zalvort 12345");
        canvas.setFont(small);
        EXPECT_DOUBLE_EQ(canvas.penX(), 36 + bigWidth);
        canvas.textOut(36, 72, "Zalvort 12345");
        EXPECT_DOUBLE_EQ(canvas.penX(), 36 + smallWidth);
    }
    // A text never measured, and a line drawn on from its end.
    canvas.textOut(36, 100, "Postage 0.295");
    canvas.lineTo(400, 100);
    EXPECT_DOUBLE_EQ(canvas.penX(), 400);
    canvas.textOut(36, 120, "Postage 0.295");
    canvas.moveTo(10, 10);
    EXPECT_DOUBLE_EQ(canvas.penX(), 10);
    EXPECT_FALSE(job->end().empty());
}

TEST(QtPrinter, EachGreyFormPageIsEmbeddedOnceWithItsOwnPixels) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    // A dark page, then a larger white one, then the dark one again.
    const std::filesystem::path dark = dir / "dark.png", white = dir / "white.png";
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(40);
    ASSERT_TRUE(grey.save(QString::fromStdString(dark.string())));
    QImage larger(60, 50, QImage::Format_Grayscale8);
    larger.fill(255);
    ASSERT_TRUE(larger.save(QString::fromStdString(white.string())));

    platform::print::QtPrinter printer(dir.path() / "out", false);
    auto job = printer.beginJob("Statement", "Statement");
    const std::vector<std::filesystem::path> pages = {dark, white, dark};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0) job->newPage();
        job->canvas().drawImage(1, 1, 200, 150, pages[page].string());
    }
    const std::string file = job->end();
    ASSERT_FALSE(file.empty());

    // page num type width height color comp bpc enc interp object ...
    std::istringstream list(commandOutput("pdfimages -list '" + file + "'"));
    std::string line;
    std::vector<std::string> objects;
    std::vector<int> widths;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, num, type, color, comp, bpc, enc, interp, object;
        int width = 0, height = 0;
        if (!(fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >>
              interp >> object) ||
            type != "image")
            continue;
        objects.push_back(object);
        widths.push_back(width);
    }
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(widths, (std::vector<int>{40, 60, 40}));
    EXPECT_NE(objects[0], objects[1]);
    EXPECT_EQ(objects[0], objects[2]);  // the same picture, embedded once

    // Each page shows its own picture's grey.
    ASSERT_EQ(
        std::system(("pdfimages -png '" + file + "' '" + (dir / "img").string() + "'").c_str()), 0);
    const std::vector<std::pair<std::string, int>> expected = {{"img-000.png", 40},
                                                               {"img-001.png", 255}};
    for (const auto& [name, value] : expected) {
        QImage embedded(QString::fromStdString((dir / name).string()));
        ASSERT_FALSE(embedded.isNull()) << name;
        EXPECT_NEAR(qGray(embedded.pixel(embedded.width() / 2, embedded.height() / 2)), value, 3)
            << name;
    }
}

TEST(QtPrinter, APictureThatCannotBeReadStopsTheReportWithoutAFile) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path() / "out", false);
    auto job = printer.beginJob("Statement", "Statement");
    job->canvas().textOut(36, 36, "Page one");
    job->canvas().drawImage(1, 1, 200, 150, (dir / "missing.png").string());
    try {
        for (int page = 0; page < 3; ++page) job->newPage();
        job->end();
        FAIL() << "the report went on";
    } catch (const platform::UserError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.png"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

// Every name in a folder.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// After a sort the copies of a report are all laid out before the first is
// written: both are begun in one second, and each must be a file of its own.
TEST(QtPrinter, TwoCopiesOfAReportBegunInOneSecondAreTwoFilesEachToldByItsOwnName) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir.path(), false);
    // Two jobs begun together fall in one second but for a rare tick of the
    // clock between them; that pair is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto first = printer.beginJob("Tags", "Tag Printout");
        auto second = printer.beginJob("Tags", "Tag Printout");
        first->canvas().textOut(36, 36, "first copy");
        second->canvas().textOut(36, 36, "second copy");
        const std::string firstFile = first->end(), secondFile = second->end();
        ASSERT_TRUE(firstFile.ends_with(".pdf")) << firstFile;
        if (secondFile != firstFile.substr(0, firstFile.size() - 4) + "-2.pdf") continue;
        EXPECT_NE(commandOutput("pdftotext '" + firstFile + "' -").find("first copy"),
                  std::string::npos);
        EXPECT_NE(commandOutput("pdftotext '" + secondFile + "' -").find("second copy"),
                  std::string::npos);
        return;
    }
    FAIL() << "no two jobs were begun in one second";
}

TEST(QtPrinter, APdfThatCannotBeWrittenSaysNoFileWasMadeAndAJobGivenUpLeavesNone) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    {
        platform::print::QtPrinter printer(dir.path(), false);
        auto givenUp = printer.beginJob("Tags", "Tags");
        givenUp->canvas().textOut(36, 36, "never written");
        givenUp->newPage();
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());

    // The printouts folder cannot be made where a file has its name.
    std::ofstream(dir / "printouts") << "a file";
    platform::print::QtPrinter printer(dir / "printouts", false);
    auto job = printer.beginJob("Tags", "Tags");
    job->canvas().textOut(36, 36, "Tray 1");
    try {
        job->end();
        FAIL() << "the job said it was written";
    } catch (const platform::UserError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("No file was made."), std::string::npos) << message;
        EXPECT_EQ(message.find("left as it was"), std::string::npos) << message;
    }
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"printouts"});
}

// Zlib's inflation of a stream; "" when it is not deflated.
std::string inflated(std::string_view deflated) {
    for (uLongf room = deflated.size() * 8 + 1024;; room *= 2) {
        std::string out(room, '\0');
        uLongf size = room;
        const int result =
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(deflated.data()), deflated.size());
        if (result == Z_OK) return out.substr(0, size);
        if (result != Z_BUF_ERROR) return {};
    }
}

// The drawing of every page of a PDF file that Qt wrote: each page's content
// stream, inflated, in the order of the pages.
std::vector<std::string> pageDrawings(const std::string& pdf) {
    std::vector<std::string> pages;
    for (std::size_t page = pdf.find("/Type /Page\n"); page != std::string::npos;
         page = pdf.find("/Type /Page\n", page + 1)) {
        const std::size_t contents = pdf.find("/Contents ", page);
        if (contents == std::string::npos) break;
        const std::string object =
            "\n" + std::to_string(std::atoi(pdf.c_str() + contents + 10)) + " 0 obj\n";
        const std::size_t start = pdf.find("stream\n", pdf.find(object));
        const std::size_t end = pdf.find("\nendstream", start);
        if (start == std::string::npos || end == std::string::npos) break;
        pages.push_back(inflated(std::string_view(pdf).substr(start + 7, end - start - 7)));
    }
    return pages;
}

// A page as the reports draw them: texts in several faces, some drawn again
// (laid out once then), an underlined one and one beyond ASCII, the pen
// following a text, lines plain and dotted, boxes, a bar, a form picture.
void drawReportPage(platform::print::Canvas& canvas, int job, int page,
                    const std::string& picture) {
    platform::print::Font regular, bold, underlined, condensed;
    regular.size = 10;
    bold.size = 12;
    bold.bold = true;
    underlined.underline = true;
    condensed.size = 9;
    condensed.stretch = 80;
    if (page % 2 == 0) canvas.drawImage(300, 500, 560, 700, picture);
    canvas.setFont(bold);
    canvas.textOut(36, 36, "Report " + std::to_string(job) + " - Page " + std::to_string(page));
    canvas.setFont(regular);
    for (int line = 0; line < 40; ++line) {
        const double y = 60 + line * 11;
        canvas.textOut(36, y, "ZIP 7870" + std::to_string(line % 5));
        canvas.textOut(120, y, "Piece " + std::to_string(job * 10000 + page * 100 + line));
        canvas.lineTo(canvas.penX() + 24, y + 8);
        canvas.textOut(260, y, "$" + std::to_string(line % 7) + ".295");
    }
    canvas.setFont(underlined);
    canvas.textOut(400, 36, "Total postage");
    canvas.setFont(condensed);
    canvas.textOut(400, 60, "Caf\xe9 \x93Grande\x94 \xbd oz");
    canvas.setPenWidth(1.5);
    canvas.rectangle(30, 30, 380, 510);
    canvas.setPenDotted(true);
    canvas.moveTo(30, 520);
    canvas.lineTo(580, 520);
    canvas.setPenDotted(false);
    canvas.roundRect(400, 80, 560, 160, 12, 12);
    canvas.fillRect(400, 170, 560, 180);
}

// The jobs of a PDF folder are drawn each on a thread of its own while the
// next is laid out; the text is measured and shaped away from the device. The
// pages must come out as one thread drawing straight on the device makes them,
// byte for byte, with a job given up midway among them.
TEST(QtPrinter, OverlappingPdfJobsDrawThePagesOneThreadDraws) {
    zvtest::qtGuiApp();
    zvtest::TempDir dir;
    const std::string picture = (dir / "form.png").string();
    QImage grey(120, 90, QImage::Format_Grayscale8);
    grey.fill(170);
    ASSERT_TRUE(grey.save(QString::fromStdString(picture)));

    constexpr int jobCount = 3, pages = 5, givenUpJob = 1, givenUpAtPage = 2;
    platform::print::QtPrinter piped(dir / "piped", false);
    std::vector<std::unique_ptr<platform::print::PrintJob>> jobs;
    for (int job = 0; job < jobCount; ++job)
        jobs.push_back(piped.beginJob("Report", "Report " + std::to_string(job)));
    for (int page = 0; page < pages; ++page) {
        for (int job = 0; job < jobCount; ++job) {
            if (job == givenUpJob && page == givenUpAtPage) jobs[job].reset();
            if (!jobs[job]) continue;
            if (page > 0) jobs[job]->newPage();
            drawReportPage(jobs[job]->canvas(), job, page, picture);
        }
    }
    std::vector<std::string> files;
    for (auto& job : jobs)
        if (job) files.push_back(job->end());
    ASSERT_EQ(files.size(), std::size_t{jobCount - 1});
    EXPECT_EQ(namesIn(dir / "piped").size(), files.size());

    for (std::size_t done = 0; done < files.size(); ++done) {
        const int job = done < givenUpJob ? static_cast<int>(done) : static_cast<int>(done) + 1;
        SCOPED_TRACE("job " + std::to_string(job));
        platform::print::QtPrinter direct(dir.path(), false);
        const std::filesystem::path file = dir / ("direct-" + std::to_string(job) + ".pdf");
        zvtest::printToPdf(direct, file, 600);
        direct.qprinter().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                                    QPageLayout::Portrait,
                                                    QMarginsF(18, 18, 18, 18), QPageLayout::Point));
        auto one = direct.beginJob("Report", "Report");
        for (int page = 0; page < pages; ++page) {
            if (page > 0) one->newPage();
            drawReportPage(one->canvas(), job, page, picture);
        }
        one->end();
        const std::vector<std::string> expected = pageDrawings(platform::text::readFileBytes(file));
        const std::vector<std::string> drawn =
            pageDrawings(platform::text::readFileBytes(files[done]));
        ASSERT_EQ(expected.size(), std::size_t{pages});
        ASSERT_EQ(drawn.size(), expected.size());
        for (int page = 0; page < pages; ++page) {
            EXPECT_FALSE(expected[page].empty());
            EXPECT_TRUE(drawn[page] == expected[page]) << "page " << page << " differs";
        }
    }
}

}  // namespace
