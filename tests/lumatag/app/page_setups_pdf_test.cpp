// Typed tags of each layout and the single reply barcode printed as PDF files
// on each page a person may choose in Printer Setup, read back with poppler's
// tools: every word of the US Letter portrait printout is on the others, the
// same bars are drawn, and nothing lies outside the printable area of the page
// chosen. Set ZV_KEEP_PDF to a folder to keep the files for a look.
#include <gtest/gtest.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "lumatag/app/single_reply.h"
#include "lumatag/app/tag_printing.h"
#include "platform/print/qt_printer.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/support/pdf_pages.h"
#include "tests/zalvort/gui/qt_app.h"

namespace lumatag::app::test {
namespace {

struct PageSetup {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QMarginsF margins;  // points: left, top, right, bottom
};

constexpr double quarterInch = 18, inch = 72;

// The first is the page the others are compared with.
const PageSetup pageSetups[] = {
    {"Letter portrait",
     QPageSize::Letter,
     QPageLayout::Portrait,
     {quarterInch, quarterInch, quarterInch, quarterInch}},
    {"Letter landscape",
     QPageSize::Letter,
     QPageLayout::Landscape,
     {quarterInch, quarterInch, quarterInch, quarterInch}},
    {"A5 portrait",
     QPageSize::A5,
     QPageLayout::Portrait,
     {quarterInch, quarterInch, quarterInch, quarterInch}},
    {"A5 landscape, 1-inch top margin",
     QPageSize::A5,
     QPageLayout::Landscape,
     {quarterInch, inch, quarterInch, quarterInch}},
    {"Legal",
     QPageSize::Legal,
     QPageLayout::Portrait,
     {quarterInch, quarterInch, quarterInch, quarterInch}},
    {"Letter, 1-inch margins", QPageSize::Letter, QPageLayout::Portrait, {inch, inch, inch, inch}},
};

QPageLayout layoutOf(const PageSetup& setup) {
    return QPageLayout(QPageSize(setup.size), setup.orientation, setup.margins, QPageLayout::Point);
}

zvtest::PrintableArea areaOf(const PageSetup& setup) {
    const QRectF paint = layoutOf(setup).paintRect(QPageLayout::Point);
    return {paint.left(), paint.top(), paint.right(), paint.bottom()};
}

// The one PDF file in `folder`.
fs::path onlyFile(const fs::path& folder) {
    fs::path found;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) found = entry.path();
    return found;
}

// How many bars (runs of dark columns) the first page of `pdf` shows.
int barCount(const fs::path& pdf, const fs::path& scratch) {
    const std::string stem = (scratch / "bars").string();
    zvtest::pdfToolOutput("pdftoppm -gray -singlefile -r 150 '" + pdf.string() + "' '" + stem +
                          "'");
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    const std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), {});
    if (magic != "P5" || pixels.size() < static_cast<std::size_t>(width) * height) return -1;
    int bars = 0;
    bool inBar = false;
    for (int x = 0; x < width; ++x) {
        bool dark = false;
        for (int y = 0; y < height && !dark; ++y)
            dark = pixels[static_cast<std::size_t>(y) * width + x] < 128;
        if (dark && !inBar) ++bars;
        inBar = dark;
    }
    return bars;
}

fs::path keptFolder(const zvtest::TempDir& dir) {
    const char* keep = std::getenv("ZV_KEEP_PDF");
    return keep ? fs::path(keep) : dir.path();
}

struct Layout {
    const char* name;
    int code;
    const char* mode;
    const char* sackTagSize;
};

TEST(PageSetups, TagsStayWholeInsideThePrintableAreaOfEachPage) {
    zvtest::qtApp();
    const Layout layouts[] = {
        {"intelligent", 101, "I", "1"},
        {"two-inch", 101, "S", "1"},
        {"one-inch", 104, "S", "0"},
    };
    for (const Layout& layout : layouts) {
        RoadFixture f(
            {{9, "123456"}, {6, std::to_string(layout.code)}, {7, "ACME"}, {8, "AUSTIN TX"}});
        TmailclassDlog mailType(f.settings);
        TtagsDlog tags(mailType);
        f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
        f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        runTagsDialog(f.ui, f.settings, mailType, tags, layout.mode);
        f.settings.fontsList.set(7, layout.sackTagSize);
        for (int n = 1; n <= 10; ++n) {
            TagRow& row = tags.rows[static_cast<std::size_t>(n - 1)];
            row.dest.assign("TOWN TX " + std::to_string(78700 + n * 7));
            row.contents.index = n % 3;
            row.tray.assign(std::to_string(n * 11));
        }
        std::map<std::string, int> reference;
        for (const PageSetup& setup : pageSetups) {
            SCOPED_TRACE(std::string(layout.name) + " tags on " + setup.name);
            const fs::path folder =
                keptFolder(f.dir) / (std::string(layout.name) + " tags " + setup.name);
            platform::print::QtPrinter printer(folder, false);
            printer.qprinter().setPageLayout(layoutOf(setup));
            TPrintDialog dialog;
            f.ui.expectForm(std::string(TPrintDialog::type), [](Form&) { return FormResult::Ok; });
            ASSERT_TRUE(PrintClick(f.ui, printer, tags, f.settings, dialog));
            const fs::path pdf = onlyFile(folder);
            ASSERT_FALSE(pdf.empty());
            const std::vector<zvtest::PdfPage> pages = zvtest::pdfPages(pdf);
            const auto counts = zvtest::wordCounts(pages, [](const std::string&) { return false; });
            if (reference.empty()) {
                reference = counts;
                ASSERT_FALSE(reference.empty()) << pdf;
            } else {
                EXPECT_EQ(zvtest::missingWords(reference, counts), "") << pdf;
            }
            EXPECT_EQ(zvtest::wordsOutside(pages, areaOf(setup)), "") << pdf;
            EXPECT_EQ(zvtest::inkOutside(pdf, areaOf(setup), f.dir.path()), "") << pdf;
        }
    }
}

TEST(PageSetups, TheSingleReplyBarcodeIsWholeInsideThePrintableAreaOfEachPage) {
    zvtest::qtApp();
    RoadFixture f({{9, "123456789"}});
    imb::TsingleDlog d(f.settings);
    d.FormActivate();
    d.ReplyType.index = 2;
    d.ReplyTypeClick();
    d.Zip.assign("12345");
    d.ZipChange();
    d.Zip4.assign("6789");
    d.Zip4Change();
    d.dp.assign("01");
    d.dpChange();
    ASSERT_TRUE(d.Print.enabled);
    int referenceBars = 0;
    for (const PageSetup& setup : pageSetups) {
        SCOPED_TRACE(setup.name);
        const fs::path folder = keptFolder(f.dir) / (std::string("reply ") + setup.name);
        platform::print::QtPrinter printer(folder, false);
        printer.qprinter().setPageLayout(layoutOf(setup));
        f.ui.expectForm(std::string(TPrintDialog::type), [](Form&) { return FormResult::Ok; });
        ASSERT_TRUE(d.printCode(f.ui, printer));
        const fs::path pdf = onlyFile(folder);
        ASSERT_FALSE(pdf.empty());
        const int bars = barCount(pdf, f.dir.path());
        if (referenceBars == 0) {
            referenceBars = bars;
            EXPECT_EQ(bars, 65);  // an Intelligent Mail barcode
        } else {
            EXPECT_EQ(bars, referenceBars);
        }
        EXPECT_EQ(zvtest::inkOutside(pdf, areaOf(setup), f.dir.path()), "") << pdf;
    }
}

}  // namespace
}  // namespace lumatag::app::test
