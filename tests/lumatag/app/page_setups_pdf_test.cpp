// Typed tags of each layout and the single reply barcode printed as PDF files
// on each page a person may choose in Printer Setup, read back with poppler's
// tools: every word of the US Letter portrait printout is on the others, the
// same bars are drawn, and nothing lies outside the printable area of the page
// chosen. Set ZV_KEEP_PDF to a folder to keep the files for a look.
#include <gtest/gtest.h>

#include <QPrinter>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "lumatag/app/single_reply.h"
#include "lumatag/app/tag_printing.h"
#include "platform/print/qt_printer.h"
#include "tests/lumatag/app/typed_forms.h"
#include "tests/support/page_setups.h"
#include "tests/support/pdf_pages.h"
#include "tests/zalvort/gui/qt_app.h"

namespace lumatag::app::test {
namespace {

using zvtest::areaOf;
using zvtest::keptFolder;
using zvtest::layoutOf;
using zvtest::PageSetup;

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
        TenTags typed(layout.code, layout.mode, layout.sackTagSize);
        RoadFixture& f = typed.f;
        std::map<std::string, int> reference;
        for (const PageSetup& setup : zvtest::pageSetups()) {
            SCOPED_TRACE(std::string(layout.name) + " tags on " + setup.name);
            const fs::path folder =
                keptFolder(f.dir) / (std::string(layout.name) + " tags " + setup.name);
            platform::print::QtPrinter printer(folder, false);
            printer.qprinter().setPageLayout(layoutOf(setup));
            TPrintDialog dialog;
            f.ui.expectForm(std::string(TPrintDialog::type), [](Form&) { return FormResult::Ok; });
            ASSERT_TRUE(PrintClick(f.ui, printer, typed.tags, f.settings, dialog));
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
    typePermitReply(d);
    ASSERT_TRUE(d.Print.enabled);
    int referenceBars = 0;
    for (const PageSetup& setup : zvtest::pageSetups()) {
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
