#include <gtest/gtest.h>

#include "platform/print/recording.h"

namespace {

using platform::print::toDevice;

TEST(Canvas, DevicePixelsRoundHalfToEven) {
    struct Case {
        double points, scale;
        long pixels;
    };
    for (const Case& c : std::vector<Case>{{0.5, 1, 0},
                                           {1.5, 1, 2},
                                           {2.5, 1, 2},
                                           {36, 600.0 / 72, 300},
                                           {0.3, 5, 2},
                                           {-1.5, 1, -2}}) {
        EXPECT_EQ(toDevice(c.points, c.scale), c.pixels) << c.points << " x " << c.scale;
    }
}

TEST(RecordingPrinter, TextMovesThePenAndEmptyJobsLeaveNoSheet) {
    platform::print::RecordingPrinter printer;
    {
        auto job = printer.beginJob("empty", "empty");
        job->end();
    }
    auto job = printer.beginJob("two pages", "two");
    platform::print::Canvas& canvas = job->canvas();
    canvas.textOut(10, 20, "abcd");
    EXPECT_DOUBLE_EQ(canvas.penX(), 10 + 4 * 5.0);  // 10-point face, 0.5 per point a character
    EXPECT_DOUBLE_EQ(canvas.penY(), 20);
    job->newPage();
    canvas.moveTo(0, 0);
    canvas.lineTo(5, 5);
    job->end();
    ASSERT_EQ(printer.jobs().size(), 2u);
    EXPECT_TRUE(printer.jobs()[0].sheets.empty());
    ASSERT_EQ(printer.jobs()[1].sheets.size(), 2u);
    EXPECT_EQ(printer.jobs()[1].texts(0), std::vector<std::string>{"abcd"});
    EXPECT_EQ(printer.jobs()[1].sheets[1].at(0).op, platform::print::DrawCall::Op::Line);
}

}  // namespace

// A layout wider than the printable area is drawn smaller by the area's width
// over its own: the page is measured in the layout's points (so a page break
// comes where the area's foot is), and what is kept is where it lands on the
// page. A layout that fits is drawn at its size.
TEST(RecordingCanvas, ALayoutWiderThanTheAreaIsDrawnSmaller) {
    struct Case {
        double areaWidth, areaHeight, layoutWidth;
        double scale, pageWidth, pageHeight;
    };
    const Case cases[] = {
        {384, 559, 576, 384.0 / 576, 576, 838.5},  // A5 portrait
        {756, 576, 576, 1, 756, 576},              // Letter landscape
        {576, 756, 576, 1, 576, 756},              // Letter portrait: its own layout
        {468, 648, 504, 468.0 / 504, 504, 648 * 504.0 / 468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaWidth);
        platform::print::RecordingCanvas canvas;
        canvas.setPage(c.areaWidth, c.areaHeight, 18);
        canvas.fitWidth(c.layoutWidth);
        EXPECT_DOUBLE_EQ(canvas.scale(), c.scale);
        EXPECT_DOUBLE_EQ(canvas.pageWidth(), c.pageWidth);
        EXPECT_DOUBLE_EQ(canvas.pageHeight(), c.pageHeight);
        platform::print::Font font;
        font.size = 10;
        canvas.setFont(font);
        canvas.textOut(540, 700, "Total");
        canvas.moveTo(36, 710);
        canvas.lineTo(540, 710);
        ASSERT_EQ(canvas.calls().size(), 2u);
        const auto& text = canvas.calls()[0];
        EXPECT_DOUBLE_EQ(text.x, 540 * c.scale);
        EXPECT_DOUBLE_EQ(text.y, 700 * c.scale);
        EXPECT_DOUBLE_EQ(text.font.size, 10 * c.scale);
        EXPECT_DOUBLE_EQ(text.boxRight, (540 + 25) * c.scale);
        EXPECT_DOUBLE_EQ(canvas.calls()[1].x2, 540 * c.scale);
        // The layout goes on measuring in its own points.
        EXPECT_DOUBLE_EQ(canvas.textWidth("Total"), 25);
        EXPECT_DOUBLE_EQ(canvas.penX(), 540);
    }
}
