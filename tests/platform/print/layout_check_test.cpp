/*
 * Checks the print layout helpers against one fixed set of face metrics. A RecordingCanvas
 * measures and records each drawing call in that face. layoutFaults reads the recorded calls to
 * find texts that overlap each other, cross lines or boxes, or leave a 576 by 756 area. fittedFont
 * and rightFitted shrink a text, then condense it, to fit a width.
 */
#include <gtest/gtest.h>

#include "platform/print/font_metrics.h"
#include "platform/print/layout_check.h"
#include "platform/print/recording.h"

namespace {

using platform::print::Font;
using platform::print::Metrics;
using platform::print::RecordingCanvas;

// Every test starts from this canvas: a scale of 600/72 on both axes, Face metrics, and the
// default font at the given size, 9 points unless another is given.
RecordingCanvas faceCanvas(double size = 9) {
    RecordingCanvas canvas(600.0 / 72, 600.0 / 72, Metrics::Face);
    Font font;
    font.size = size;
    canvas.setFont(font);
    return canvas;
}

TEST(FaceMetrics, MeasureAsTheFaceIsDrawn) {
    RecordingCanvas canvas = faceCanvas(10);
    // Digits are 1139/2048 em, "." 569; the bold "M" 1706.
    EXPECT_NEAR(canvas.textWidth("20838.2400"), (9 * 1139 + 569) / 2048.0 * 10, 1e-9);
    Font bold = canvas.font();
    bold.bold = true;
    bold.stretch = 50;
    canvas.setFont(bold);
    EXPECT_NEAR(canvas.textWidth("M"), 1706 / 2048.0 * 10 * 0.5, 1e-9);
    canvas.textOut(100, 50, "Mg");
    const auto& call = canvas.calls().back();
    // A drawn text's box starts below the y given to textOut, at an offset in face units scaled by
    // size / 2048. The same offsets give each later row's box.
    EXPECT_NEAR(call.boxTop, 50 + (1854 - 1409) / 2048.0 * 10, 1e-9);
    EXPECT_NEAR(call.boxBottom, 50 + (1854 + 434) / 2048.0 * 10, 1e-9);  // "g" reaches below
}

// layoutFaults returns one message per fault. Each case must give exactly its count, and on a
// mismatch the case and its messages are printed.
TEST(LayoutCheck, FindsTextsOverEachOtherAndAcrossLines) {
    struct Case {
        const char* what;
        void (*draw)(RecordingCanvas&);
        std::size_t faults;
    };
    const std::vector<Case> cases = {
        {"two figures side by side",
         [](RecordingCanvas& c) {
             // At 9 points "19960" is 5 * 1139 / 2048 * 9 = 25.03 points wide, so it ends at
             // 125.03. That is clear of 130, but past a text starting at 120.
             c.textOut(100, 100, "19960");
             c.textOut(130, 100, "20838.24");
         },
         0},
        {"a figure running into the next column",
         [](RecordingCanvas& c) {
             c.textOut(100, 100, "19960");
             c.textOut(120, 100, "20838.24");
         },
         1},
        {"rows 11 points apart at 9 points",
         [](RecordingCanvas& c) {
             // Each box runs from y + 1.96 to y + 10.05 at 9 points, so the row at 111 starts at
             // 112.96, below the first row's bottom at 110.05.
             c.textOut(100, 100, "1234");
             c.textOut(100, 111, "5678");
         },
         0},
        {"a text inside its box, one crossing a rule",
         [](RecordingCanvas& c) {
             c.rectangle(95, 95, 160, 112);
             c.textOut(100, 98, "inside");
             c.moveTo(90, 135);
             c.lineTo(200, 135);
             c.textOut(100, 130, "struck");
         },
         1},
        {"a text half in a box and a text on a bar",
         [](RecordingCanvas& c) {
             c.rectangle(95, 95, 120, 112);
             c.textOut(100, 98, "too long for it");
             c.fillRect(300, 300, 302, 320);
             c.textOut(290, 305, "12345");
         },
         2},
        {"off the printable area",
         [](RecordingCanvas& c) {
             // "30197" ends near 585, past the width of 576, and the line at y 800 is below the
             // height of 756: two faults.
             c.textOut(560, 700, "30197");
             c.moveTo(0, 800);
             c.lineTo(10, 800);
         },
         2},
        {"blank texts and a diagonal that passes by",
         [](RecordingCanvas& c) {
             // Blank texts overlap without a fault. The diagonal is right of "xx" at the height of
             // its box.
             c.textOut(100, 100, "    ");
             c.textOut(101, 100, "    ");
             c.moveTo(100, 200);
             c.lineTo(150, 150);
             c.textOut(100, 150, "xx");
         },
         0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RecordingCanvas canvas = faceCanvas();
        cases[i].draw(canvas);
        // 576 by 756 is the printable area that cases are checked against.
        const auto faults = platform::print::layoutFaults(canvas.calls(), 576, 756);
        std::string said;
        for (const auto& f : faults) said += f + "\n";
        EXPECT_EQ(faults.size(), cases[i].faults) << i << " " << cases[i].what << "\n" << said;
    }
}

TEST(FittedText, ShrinksToSixPointsThenCondenses) {
    struct Case {
        const char* text;
        double size, width;
        double fittedSize, fittedStretch;  // 0: just check it fits
    };
    const std::vector<Case> cases = {
        {"19960", 9, 40, 9, 100},         // fits as it is
        {"20838.2400", 9, 40, 0, 100},    // smaller, not below 6
        {"12345678901234", 9, 40, 6, 0},  // 6 points is still too wide: condensed
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas = faceCanvas(c.size);
        const Font fitted = platform::print::fittedFont(canvas, c.text, c.width);
        EXPECT_LE(platform::print::faceTextWidth(fitted, c.text), c.width) << c.text;
        if (c.fittedSize != 0) {
            EXPECT_EQ(fitted.size, c.fittedSize) << c.text;
        } else {
            EXPECT_GE(fitted.size, 6) << c.text;
            EXPECT_LT(fitted.size, c.size) << c.text;
        }
        if (c.fittedStretch != 0) {
            EXPECT_EQ(fitted.stretch, c.fittedStretch) << c.text;
        } else {
            EXPECT_LT(fitted.stretch, 100) << c.text;
        }
        EXPECT_EQ(canvas.font().size, c.size) << "the canvas keeps its font";

        platform::print::rightFitted(canvas, 300, 100, c.text, c.width);
        const auto& call = canvas.calls().back();
        EXPECT_NEAR(call.boxRight, 300, 1e-9) << c.text;
        // The baseline stays where the full size would put it.
        EXPECT_NEAR(call.y + platform::print::faceAscent * call.font.size,
                    100 + platform::print::faceAscent * c.size, 1e-9)
            << c.text;
    }
}

}  // namespace
