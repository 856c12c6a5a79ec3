#pragma once
// What a form page image shows, as the recording canvas would have kept it,
// for the layout checks.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/print/font_metrics.h"
#include "platform/print/recording.h"
#include "zalvort/statement/form_layout.h"

namespace zvtest {

// The shapes moved by (dx, dy) points: boxes as rectangles, bands as fills,
// rules as lines, texts with their boxes.
inline std::vector<platform::print::DrawCall> drawCallsOf(
    const std::vector<zalvort::prices::FormShape>& shapes, double dx = 0, double dy = 0) {
    using platform::print::DrawCall;
    using Kind = zalvort::prices::FormShape::Kind;
    std::vector<DrawCall> calls;
    for (const auto& s : shapes) {
        DrawCall c;
        c.op = s.kind == Kind::Rule   ? DrawCall::Op::Line
               : s.kind == Kind::Band ? DrawCall::Op::Fill
               : s.kind == Kind::Text ? DrawCall::Op::Text
                                      : DrawCall::Op::Rectangle;
        c.x = s.x1 + dx, c.y = s.y1 + dy, c.x2 = s.x2 + dx, c.y2 = s.y2 + dy;
        if (s.kind == Kind::Text) {
            c.text = "form: " + s.text;
            c.boxRight = c.x2, c.boxTop = c.y, c.boxBottom = c.y2;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

// The marks ("x", "X") of `sheet` printed into a figure box of the form page
// (its shapes moved by (dx, dy) points) whose ink comes closer than half a
// point to the box's edge: a mark off its box. A mark belongs to the box that
// holds its middle.
inline std::vector<std::string> markFaults(const std::vector<zalvort::prices::FormShape>& shapes,
                                           double dx, double dy,
                                           const std::vector<platform::print::DrawCall>& sheet) {
    using platform::print::DrawCall;
    constexpr double room = 0.5;
    std::vector<std::string> faults;
    for (const DrawCall& c : sheet) {
        if (c.op != DrawCall::Op::Text || (c.text != "x" && c.text != "X")) continue;
        // Measured as the face is drawn, whatever metrics the sheet was
        // recorded with. The box runs from the top of the capitals; a small
        // "x" has its ink from the x-height of the face.
        constexpr double faceXHeight = 1082.0 / 2048;
        const auto ink = platform::print::faceTextBox(
            c.font, c.x, c.y, c.text, platform::print::faceTextWidth(c.font, c.text));
        const double inkDrop =
            c.text == "x" ? (platform::print::faceCapHeight - faceXHeight) * c.font.size : 0;
        const double left = ink.left - dx, right = ink.right - dx;
        const double top = ink.top + inkDrop - dy, bottom = ink.bottom - dy;
        for (const auto& box : shapes) {
            const double middleX = (left + right) / 2, middleY = (top + bottom) / 2;
            if (box.kind != zalvort::prices::FormShape::Kind::Figure || middleX < box.x1 ||
                middleX > box.x2 || middleY < box.y1 || middleY > box.y2)
                continue;
            if (left - box.x1 >= room && box.x2 - right >= room && top - box.y1 >= room &&
                box.y2 - bottom >= room)
                continue;
            char text[160];
            std::snprintf(text, sizeof text,
                          "mark (%.2f,%.2f)-(%.2f,%.2f) stands within %.1f pt of the edge of its "
                          "box (%.2f,%.2f)-(%.2f,%.2f)",
                          left + dx, top + dy, right + dx, bottom + dy, room, box.x1 + dx,
                          box.y1 + dy, box.x2 + dx, box.y2 + dy);
            faults.push_back(text);
        }
    }
    return faults;
}

// The printed texts of `sheet` that bring a "$" of their own into a figure
// box where the form page (its shapes moved by (dx, dy) points) already
// prints one: on paper "$ $714.73". A text belongs to the box that holds its
// middle.
inline std::vector<std::string> secondSignFaults(
    const std::vector<zalvort::prices::FormShape>& shapes, double dx, double dy,
    const std::vector<platform::print::DrawCall>& sheet) {
    using platform::print::DrawCall;
    std::vector<std::string> faults;
    for (const auto& box : shapes) {
        if (box.kind != zalvort::prices::FormShape::Kind::Figure ||
            !zalvort::prices::printsCurrencySign(shapes, box))
            continue;
        for (const DrawCall& c : sheet) {
            if (c.op != DrawCall::Op::Text || c.text.find('$') == std::string::npos) continue;
            const double middleX = (c.x + c.boxRight) / 2 - dx;
            const double middleY = (c.boxTop + c.boxBottom) / 2 - dy;
            if (middleX < box.x1 || middleX > box.x2 || middleY < box.y1 || middleY > box.y2)
                continue;
            char where[96];
            std::snprintf(where, sizeof where, " (%.1f,%.1f)-(%.1f,%.1f)", box.x1 + dx, box.y1 + dy,
                          box.x2 + dx, box.y2 + dy);
            faults.push_back("text \"" + c.text + "\" prints a second \"$\" in the box" + where +
                             " whose form prints one");
        }
    }
    return faults;
}

}  // namespace zvtest
