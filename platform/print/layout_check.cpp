/*
 * Checks one recorded sheet of draw calls in three passes and returns a sentence for each fault.
 * The first pass flags any call except an image whose box leaves the page, and collects the
 * non-blank texts. The second sorts those texts by left edge and compares each with the texts that
 * start before it ends. The third tests every line, rectangle and bar against each text.
 */
#include "platform/print/layout_check.h"

#include <algorithm>
#include <cstdio>

namespace platform::print {

namespace {

struct Box {
    double left, top, right, bottom;
};

// A text uses the box recorded with it; any other call spans its two corners in either order, so a
// line drawn right to left gives the same box.
Box boxOf(const DrawCall& c) {
    if (c.op == DrawCall::Op::Text) return {c.x, c.boxTop, c.boxRight, c.boxBottom};
    return {std::min(c.x, c.x2), std::min(c.y, c.y2), std::max(c.x, c.x2), std::max(c.y, c.y2)};
}

// A positive slack demands that much overlap on both axes; a negative one, as in the third pass,
// also accepts boxes that come within that distance of each other.
bool overlap(const Box& a, const Box& b, double slack) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > slack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > slack;
}

bool inside(const Box& inner, const Box& outer, double slack) {
    return inner.left >= outer.left - slack && inner.right <= outer.right + slack &&
           inner.top >= outer.top - slack && inner.bottom <= outer.bottom + slack;
}

// True when the segment from (x1, y1) to (x2, y2) passes through the box
// shrunk by `slack` on every side (Liang-Barsky clipping).
bool segmentCrosses(double x1, double y1, double x2, double y2, const Box& b, double slack) {
    // Shrinking lets a line that only grazes a text's edge pass, and a box too thin to shrink is
    // never crossed.
    const double left = b.left + slack, right = b.right - slack;
    const double top = b.top + slack, bottom = b.bottom - slack;
    if (left >= right || top >= bottom) return false;
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // t is where the segment meets this edge, as a fraction of the way from (x1, y1) to (x2,
        // y2). Entering edges raise t0 and leaving edges lower t1. For example, (0,5) to (10,5)
        // against the box 2..4 across and 0..10 down gives t0 0.2 and t1 0.4, so the segment
        // crosses.
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

std::string describe(const DrawCall& c) {
    char where[96];
    const Box b = boxOf(c);
    std::snprintf(where, sizeof where, " (%.1f,%.1f)-(%.1f,%.1f)", b.left, b.top, b.right,
                  b.bottom);
    switch (c.op) {
        case DrawCall::Op::Text: {
            char size[32];
            std::snprintf(size, sizeof size, " %.1f pt", c.font.size);
            return "text \"" + c.text + "\"" + size + where;
        }
        case DrawCall::Op::Line:
            return std::string("line") + where;
        case DrawCall::Op::Rectangle:
        case DrawCall::Op::RoundRect:
            return std::string("box") + where;
        case DrawCall::Op::Fill:
            return std::string("bar") + where;
        case DrawCall::Op::Image:
            return "image " + c.text + where;
    }
    return where;
}

}  // namespace

std::vector<std::string> layoutFaults(const std::vector<DrawCall>& sheet, double pageWidth,
                                      double pageHeight, double slack) {
    std::vector<std::string> faults;
    const Box page{0, 0, pageWidth, pageHeight};
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        const DrawCall& c = sheet[i];
        // Blank texts put no ink on paper, so they are neither checked nor kept for the overlap
        // passes.
        if (c.op == DrawCall::Op::Text && c.text.find_first_not_of(' ') == std::string::npos)
            continue;
        // An image is placed where the form says, margins and all; what it
        // shows is checked by what it is drawn from.
        if (c.op != DrawCall::Op::Image && !inside(boxOf(c), page, slack))
            faults.push_back(describe(c) + " lies outside the printable area");
        if (c.op == DrawCall::Op::Text) texts.push_back(i);
    }
    // Texts by their left edge, so each is compared only with those that
    // start before it ends.
    std::sort(texts.begin(), texts.end(),
              [&](std::size_t a, std::size_t b) { return sheet[a].x < sheet[b].x; });
    // Because the texts are sorted by x, the inner loop can stop at the first text starting at or
    // past a's right edge; with a slack not below zero, none after it can overlap a.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box a = boxOf(sheet[texts[i]]);
        for (std::size_t j = i + 1; j < texts.size() && sheet[texts[j]].x < a.right; ++j) {
            const DrawCall& b = sheet[texts[j]];
            // The same text drawn twice in the same place is one on paper.
            const DrawCall& first = sheet[texts[i]];
            if (b.text == first.text && b.x == first.x && b.y == first.y &&
                b.font.size == first.font.size)
                continue;
            if (overlap(a, boxOf(b), slack))
                faults.push_back(describe(sheet[texts[i]]) + " and " + describe(sheet[texts[j]]) +
                                 " overlap");
        }
    }
    for (const DrawCall& c : sheet) {
        if (c.op == DrawCall::Op::Text || c.op == DrawCall::Op::Image) continue;
        const Box shape = boxOf(c);
        for (std::size_t t : texts) {
            const Box text = boxOf(sheet[t]);
            if (!overlap(shape, text, -slack)) continue;
            bool crossed = false;
            if (c.op == DrawCall::Op::Line) {
                crossed = segmentCrosses(c.x, c.y, c.x2, c.y2, text, slack);
            } else if (c.op == DrawCall::Op::Fill) {
                // A bar crosses a text it overlaps unless the text lies wholly within it.
                crossed = overlap(shape, text, slack) && !inside(text, shape, slack);
            } else if (!inside(text, shape, 0)) {
                const Box& s = shape;
                crossed = segmentCrosses(s.left, s.top, s.right, s.top, text, slack) ||
                          segmentCrosses(s.left, s.bottom, s.right, s.bottom, text, slack) ||
                          segmentCrosses(s.left, s.top, s.left, s.bottom, text, slack) ||
                          segmentCrosses(s.right, s.top, s.right, s.bottom, text, slack);
            }
            if (crossed) faults.push_back(describe(sheet[t]) + " is crossed by " + describe(c));
        }
    }
    return faults;
}

}  // namespace platform::print
