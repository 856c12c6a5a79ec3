#pragma once
// What a form page image shows, as the recording canvas would have kept it,
// for the layout checks.
#include <vector>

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

}  // namespace zvtest
