// The reply-mail barcode printed to PDF through the Qt printer and read back
// from the raster: no scanner reads 4-state codes, so a small reader turns the
// bar ends into letters (IMb) or long and short bars into digits (Postnet).
#include <gtest/gtest.h>

#include <QPrinter>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "lumatag/app/single_reply.h"
#include "platform/print/qt_printer.h"
#include "tests/lumatag/app/typed_forms.h"
#include "tests/support/pdf_printer.h"
#include "tests/support/tag_scan.h"
#include "tests/zalvort/gui/qt_app.h"

namespace lumatag::imb {
namespace {

using app::test::RoadFixture;

// One bar's vertical extent in strip pixel rows, with row numbers growing downward.
struct Bar {
    int top, bottom;
};

// The bars of the strip from 0.5 to 5 inches across and 0.75 to 1.5 inches
// down (the barcode one inch below the printable area's top, whatever the
// margins), left to right, each as its darkest rows' extent.
std::vector<Bar> rasterBars(const std::filesystem::path& pdf, int dpi,
                            const std::filesystem::path& dir) {
    const std::string out = (dir / "strip").string();
    // The crop arguments are in pixels: dpi/2 and dpi*3/4 give the 0.5 and 0.75 inch offsets, and
    // dpi*9/2 and dpi*3/4 give the 4.5 by 0.75 inch strip.
    zvtest::run("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -x " +
                std::to_string(dpi / 2) + " -y " + std::to_string(dpi * 3 / 4) + " -W " +
                std::to_string(dpi * 9 / 2) + " -H " + std::to_string(dpi * 3 / 4) + " '" +
                pdf.string() + "' '" + out + "'");
    std::ifstream in(out + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), {});
    // A missing or short image yields no bars, which fails the comparisons in the test.
    if (magic != "P5" || pixels.size() < static_cast<std::size_t>(width * height)) return {};
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < width; ++x) {
        int top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            if (pixels[static_cast<std::size_t>(y * width + x)] < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        // A column with no pixel below 128 ends any bar in progress.
        if (bottom < 0) {
            inBar = false;
            continue;
        }
        // Neighbouring dark columns merge into one bar whose extent spans all of them.
        if (!inBar) bars.push_back({top, bottom});
        bars.back().top = std::min(bars.back().top, top);
        bars.back().bottom = std::max(bars.back().bottom, bottom);
        inBar = true;
    }
    return bars;
}

// highest is the top of the tallest-reaching bar and trackerTop the lowest top, and likewise
// lowest and trackerBottom below. A bar counts as rising (or descending) when its end passes the
// midpoint between those two: for tops of 10 and 30, a top at 10 rises and one at 30 does not.
std::string imbLetters(const std::vector<Bar>& bars) {
    int highest = 1 << 30, trackerTop = -1, lowest = -1, trackerBottom = 1 << 30;
    for (const Bar& b : bars) {
        highest = std::min(highest, b.top);
        trackerTop = std::max(trackerTop, b.top);
        lowest = std::max(lowest, b.bottom);
        trackerBottom = std::min(trackerBottom, b.bottom);
    }
    std::string letters;
    for (const Bar& b : bars) {
        const bool up = b.top < (highest + trackerTop) / 2;
        const bool down = b.bottom > (lowest + trackerBottom) / 2;
        letters += up ? (down ? 'F' : 'A') : (down ? 'D' : 'T');
    }
    return letters;
}

// A bar is long when its height exceeds the midpoint of the shortest and longest heights.
std::string postnetDigits(const std::vector<Bar>& bars) {
    int shortest = 1 << 30, longest = 0;
    for (const Bar& b : bars) {
        shortest = std::min(shortest, b.bottom - b.top);
        longest = std::max(longest, b.bottom - b.top);
    }
    std::string pattern;
    for (const Bar& b : bars) pattern += b.bottom - b.top > (shortest + longest) / 2 ? 'L' : 'S';
    if (pattern.size() < 2) return "?";
    static const std::string codes[10] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                          "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
    std::string digits;
    // Index 0 is the opening frame bar and the last bar is the closing one. With 62 bars, i runs
    // 1, 6, … 56, giving 12 groups of five and so 12 digits.
    for (std::size_t i = 1; i + 5 < pattern.size(); i += 5) {
        const auto at = std::find(std::begin(codes), std::end(codes), pattern.substr(i, 5));
        digits += at == std::end(codes) ? '?' : static_cast<char>('0' + (at - std::begin(codes)));
    }
    return digits;
}

// Both barcode types are printed at 600 and 300 dpi. IMb letters must match the dialog's Barcode
// text. Postnet expects 62 bars reading "123456789014": digits 12345678901 sum to 46, so the check
// digit is 4.
TEST(ReplyScan, ThePrintedBarsReadBackAsTheCode) {
    // A missing tool fails the test rather than skipping it.
    if (!zvtest::toolsPresent()) GTEST_FAIL() << "pdftoppm not installed";
    zvtest::qtApp();
    for (int barcodeType : {0, 1}) {
        RoadFixture f({{9, "123456789"}});
        TsingleDlog d(f.settings);
        d.FormActivate();
        d.BarcodeType.index = barcodeType;
        d.BarcodeTypeClick();
        app::test::typePermitReply(d);
        ASSERT_TRUE(d.Print.enabled);
        for (int dpi : {600, 300}) {
            SCOPED_TRACE(std::to_string(barcodeType) + " at " + std::to_string(dpi));
            platform::print::QtPrinter printer(f.dir / "printouts", false);
            const std::filesystem::path pdf = f.dir / ("reply-" + std::to_string(dpi) + ".pdf");
            // Sends this printer's output to the named PDF at the given resolution, so the raster
            // read below matches that dpi.
            zvtest::printToPdf(printer, pdf, dpi);
            f.ui.expectForm(std::string(app::TPrintDialog::type),
                            [](platform::ui::Form&) { return platform::ui::FormResult::Ok; });
            ASSERT_TRUE(d.printCode(f.ui, printer));
            const std::vector<Bar> bars = rasterBars(pdf, dpi, f.dir.path());
            if (barcodeType == 0) {
                EXPECT_EQ(imbLetters(bars), d.Barcode.text);
            } else {
                EXPECT_EQ(bars.size(), 62u);
                EXPECT_EQ(postnetDigits(bars), "123456789014");
            }
        }
    }
}

}  // namespace
}  // namespace lumatag::imb
