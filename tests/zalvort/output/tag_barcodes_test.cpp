#include "zalvort/output/tag_barcodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zalvort/output/code128.h"
#include "zalvort/output/i2of5.h"

namespace zalvort::output {
namespace {

// Records the filled rectangles in device pixels and the brush colours.
class FakeCanvas : public platform::print::Canvas {
  public:
    struct Rect {
        long left, top, right, bottom;
        int brush;  // red * 65536 + green * 256 + blue at the time of drawing
        long width() const { return right - left; }
        long height() const { return bottom - top; }
    };
    FakeCanvas(double sx, double sy) : sx_(sx), sy_(sy) {}

    std::vector<Rect> rects;
    std::vector<int> brushes;
    int brush = -1;

    double printScaleX() const override { return sx_; }
    double printScaleY() const override { return sy_; }
    void setFont(const platform::print::Font& f) override { font_ = f; }
    const platform::print::Font& font() const override { return font_; }
    void textOut(double, double, std::string_view) override {}
    double textWidth(std::string_view) const override { return 0; }
    double textHeight(std::string_view) const override { return 0; }
    void moveTo(double, double) override {}
    void lineTo(double, double) override {}
    void setPenWidth(double) override {}
    void rectangle(double, double, double, double) override {}
    void fillRect(double left, double top, double right, double bottom) override {
        // A backend rounds points back to pixels; they must come back whole.
        rects.push_back({pixels(left * sx_), pixels(top * sy_), pixels(right * sx_),
                         pixels(bottom * sy_), brush});
    }
    void drawImage(double, double, double, double, const std::string&) override {}
    double penX() const override { return 0; }
    double penY() const override { return 0; }
    void setBrushColor(int r, int g, int b) override {
        brush = r * 65536 + g * 256 + b;
        brushes.push_back(brush);
    }

  private:
    static long pixels(double value) {
        long rounded = std::lround(value);
        EXPECT_NEAR(value, rounded, 1e-6);
        return rounded;
    }
    double sx_, sy_;
    platform::print::Font font_;
};

constexpr int nearBlack = 17 * 65536 + 17 * 256 + 17;
constexpr int white = 255 * 65536 + 255 * 256 + 255;

TEST(TagBarcodes, BarWidthsAdvancesAndHeightRoundEachElementHalfToEven) {
    struct Case {
        const char* kind;
        double scale;
        long width;
        long advance;
    };
    // At 2.5 pixels per point: 1 pt is 2.5 -> 2, 3 pt 7.5 -> 8, 0.8 pt 2.0,
    // 1.9 pt 4.75 -> 5.
    const std::vector<Case> cases = {
        {"narrow", 1, 1, 1},
        {"wide", 1, 3, 3},
        {"1", 1, 1, 1},
        {"2", 1, 2, 2},
        {"3", 1, 3, 3},
        {"4", 1, 4, 4},
        {"narrow", 2.5, 2, 2},
        {"wide", 2.5, 8, 8},
        {"1", 2.5, 2, 2},
        {"2", 2.5, 5, 5},
        {"4", 2.5, 10, 10},
        {"1", 600.0 / 72, 7, 8},
        {"2", 600.0 / 72, 16, 17},
    };
    for (const Case& c : cases) {
        FakeCanvas canvas(c.scale, 2.5);
        BarPen pen{100, 40};
        drawBar(canvas, pen, c.kind);
        drawBar(canvas, pen, c.kind);
        ASSERT_EQ(canvas.rects.size(), 2u) << c.kind;
        EXPECT_EQ(canvas.rects[0].left, 100);
        EXPECT_EQ(canvas.rects[0].top, 40);
        EXPECT_EQ(canvas.rects[0].width(), c.width) << c.kind << " at " << c.scale;
        EXPECT_EQ(canvas.rects[0].height(), 130);  // 52 pt whatever the width
        EXPECT_EQ(canvas.rects[1].left, 100 + c.advance) << c.kind << " at " << c.scale;
        EXPECT_EQ(pen.x, 100);
        EXPECT_EQ(pen.y, 40);
    }
    FakeCanvas canvas(1, 1);
    BarPen pen{5, 5};
    drawBar(canvas, pen, "5");
    EXPECT_TRUE(canvas.rects.empty());
    EXPECT_EQ(pen.along, 0);
}

TEST(TagBarcodes, Code128ElementsFollowTheSymbolTable) {
    FakeCanvas canvas(1, 1);
    ASSERT_TRUE(drawCode128C(canvas, "12", 10, 20));
    // Start C 211232, 12 = 112232, check 14 = 122231, Stop 2331112: 13 bars.
    ASSERT_EQ(canvas.rects.size(), 13u);
    // At one pixel per point each edge is its distance from the start, rounded:
    // the spaces of 1.1 and 1.2 pt add up, so the last bars sit a pixel later.
    std::vector<long> lefts, widths;
    for (const auto& r : canvas.rects) {
        lefts.push_back(r.left);
        widths.push_back(r.width());
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.height(), 52);
        EXPECT_EQ(r.brush, nearBlack);
    }
    EXPECT_EQ(lefts, (std::vector<long>{10, 13, 16, 21, 23, 27, 32, 35, 39, 43, 48, 53, 55}));
    EXPECT_EQ(widths, (std::vector<long>{2, 1, 3, 1, 2, 3, 1, 2, 3, 2, 3, 1, 2}));
    EXPECT_EQ(canvas.brush, white);
}

TEST(TagBarcodes, Code128SpaceAfterAWideBarIsWider) {
    // At 10 pixels per point a one-module space is 11 pixels, 12 after a bar of
    // width 3 or 4. Value 60 is 314111: bar 3, space 1, bar 4, space 1, bar 1,
    // space 1.
    FakeCanvas canvas(10, 10);
    ASSERT_TRUE(drawCode128C(canvas, "60", 0, 0));
    ASSERT_GE(canvas.rects.size(), 6u);
    const long start = canvas.rects[3].left;  // the first bar of "60"
    EXPECT_EQ(canvas.rects[4].left - start, 30 + 12);
    EXPECT_EQ(canvas.rects[5].left - canvas.rects[4].left, 40 + 12);
    EXPECT_EQ(canvas.rects[4].width(), 40);
    EXPECT_EQ(canvas.rects[5].width(), 8);
}

TEST(TagBarcodes, Code128CheckValueIsDrawnThroughTheTable) {
    // Eight zeros give check value 2; "0050" gives 102, drawn as "H2".
    struct Case {
        const char* digits;
        const char* check;
    };
    for (const Case& c : {Case{"00000000", "02"}, Case{"0050", "H2"}, Case{"98", "H0"}}) {
        FakeCanvas canvas(10, 10);  // every edge falls on a whole pixel
        ASSERT_TRUE(drawCode128C(canvas, c.digits, 0, 0));
        const std::size_t symbols = 2 + std::string(c.digits).size() / 2 + 1;
        ASSERT_EQ(canvas.rects.size(), symbols * 3 + 1);
        // The check symbol's three bars, widths as drawn from its pattern.
        const std::string pattern = code128Pattern(c.check);
        auto drawn = [](char module) {
            return module == '1' ? 8L : module == '2' ? 19L : (module - '0') * 10L;
        };
        const std::size_t first = (symbols - 2) * 3;
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(canvas.rects[first + b].width(), drawn(pattern[2 * b])) << c.digits;
    }
}

TEST(TagBarcodes, InterleavedTwoOfFiveWidthsAndBrush) {
    struct Case {
        const char* digits;
        long width;  // points at scale 1: 9 + 18 per pair
    };
    for (const Case& c : {Case{"12345678", 81}, Case{"1234567801", 99}}) {
        FakeCanvas canvas(1, 1);
        ASSERT_TRUE(drawI2of5(canvas, c.digits, 7, 3));
        ASSERT_EQ(canvas.rects.size(), 2 + 5 * std::string(c.digits).size() / 2 + 2);
        EXPECT_EQ(canvas.rects.front().left, 7);
        EXPECT_EQ(canvas.rects.back().right - 7, c.width);
        for (const auto& r : canvas.rects) {
            EXPECT_EQ(r.brush, 0);
            EXPECT_EQ(r.height(), 52);
        }
        EXPECT_EQ(canvas.brushes.back(), white);
    }
}

TEST(TagBarcodes, EveryEdgeLiesWithinHalfAPixelOfItsPlace) {
    // Interleaved 2 of 5 elements are whole points, so each edge belongs at a
    // whole number of points from the start; rounding each element by itself
    // would carry the error along (at 300 dpi a 3 pt bar is 12.5 -> 12 pixels).
    for (double dpi : {96.0, 300.0, 600.0}) {
        const double scale = dpi / 72;
        FakeCanvas canvas(scale, scale);
        ASSERT_TRUE(drawI2of5(canvas, "6060720101", 1001, 0));
        double along = 0;  // points
        std::size_t bar = 0;
        auto expectBar = [&](double width) {
            ASSERT_LT(bar, canvas.rects.size());
            const auto& r = canvas.rects[bar++];
            EXPECT_LE(std::abs(r.left - (1001 + along * scale)), 0.5) << dpi << " bar " << bar;
            EXPECT_LE(std::abs(r.right - (1001 + (along + width) * scale)), 0.5) << dpi;
            along += width;
        };
        expectBar(1), along += 1, expectBar(1), along += 1;
        const std::string digits = "6060720101";
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const std::string bars = i2of5Pattern(digits[i]);
            const std::string spaces = i2of5Pattern(digits[i + 1]);
            for (int e = 0; e < 5; ++e) {
                expectBar(bars[e] == 'W' ? 3 : 1);
                along += spaces[e] == 'W' ? 3 : 1;
            }
        }
        expectBar(3), along += 1, expectBar(1);
        EXPECT_EQ(bar, canvas.rects.size());
    }
}

TEST(TagBarcodes, Code128EdgesLieWithinHalfAPixelOfTheirPlace) {
    // The element sizes of the symbology in points: bars narrower than their
    // module, one-module spaces a little wider.
    const std::string digits = "606072011123456000010001";
    for (double dpi : {96.0, 300.0, 600.0}) {
        const double scale = dpi / 72;
        FakeCanvas canvas(scale, scale);
        ASSERT_TRUE(drawCode128C(canvas, digits, 500, 0));
        const std::string symbols = code128Symbols(digits);
        double along = 0;
        std::size_t bar = 0;
        for (std::size_t s = 0; s < symbols.size(); s += 2) {
            const std::string pattern = code128Pattern(symbols.substr(s, 2));
            char before = '0';
            for (std::size_t e = 0; e < pattern.size(); ++e) {
                const int modules = pattern[e] - '0';
                if (e % 2 == 0) {
                    const double width = modules == 1 ? 0.8 : modules == 2 ? 1.9 : modules;
                    ASSERT_LT(bar, canvas.rects.size());
                    const auto& r = canvas.rects[bar++];
                    EXPECT_LE(std::abs(r.left - (500 + along * scale)), 0.5) << dpi << " " << bar;
                    if (width * scale >= 1) {
                        EXPECT_LE(std::abs(r.right - (500 + (along + width) * scale)), 0.5) << dpi;
                    }
                    along += modules;
                    before = pattern[e];
                } else {
                    along += modules != 1 ? modules : before == '3' || before == '4' ? 1.2 : 1.1;
                }
            }
        }
        EXPECT_EQ(bar, canvas.rects.size());
    }
}

TEST(TagBarcodes, DigitsThatWouldGiveAFalseSymbolAreNotDrawn) {
    for (const char* digits : {"123", "1234567A", "12 4"}) {
        FakeCanvas canvas(1, 1);
        EXPECT_FALSE(drawCode128C(canvas, digits, 0, 0)) << digits;
        EXPECT_FALSE(drawI2of5(canvas, digits, 0, 0)) << digits;
        EXPECT_TRUE(canvas.rects.empty());
        EXPECT_TRUE(canvas.brushes.empty());
    }
}

}  // namespace
}  // namespace zalvort::output
