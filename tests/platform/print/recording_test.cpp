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
