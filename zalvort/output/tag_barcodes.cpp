/*
 * Draws Code 128 subset C and Interleaved 2 of 5 symbols one bar at a time. Each symbol function
 * checks its digits, sets the brush, and walks a BarPen across the symbol: bars through drawBar,
 * spaces through advance. drawBar finds the bar's inked width and pen advance in barKinds and
 * turns origin-relative point distances into device pixels through edge.
 */
#include "zalvort/output/tag_barcodes.h"

#include <algorithm>
#include <string>

#include "platform/text/numbers.h"
#include "zalvort/output/code128.h"
#include "zalvort/output/i2of5.h"

namespace zalvort::output {

namespace {

using platform::print::Canvas;
using platform::text::roundHalfEven;

// drawBar finds a row by its kind string; width gives the right edge of the filled rectangle,
// advance the pen's move after it.
struct BarKind {
    std::string_view kind;
    double width;    // points
    double advance;  // points
};

// Code 128 module bars "1" and "2" are drawn narrower than their module, which
// leaves the printer's ink spread room; the wide ones fill it.
constexpr BarKind barKinds[] = {
    {"narrow", 1, 1}, {"wide", 3, 3}, {"1", 0.8, 1}, {"2", 1.9, 2}, {"3", 3, 3}, {"4", 4, 4},
};

// The device x of a point `along` points right of the pen's origin.
std::int64_t edge(const Canvas& canvas, const BarPen& pen, double along) {
    // Example: with printScaleX 25/3, along 10.5 gives 87.5, which rounds half to even to 88, so
    // the edge is pen.x + 88.
    return pen.x + roundHalfEven(along * canvas.printScaleX());
}

// Only the point distance grows; pixels are worked out afresh from the origin at the next edge.
void advance(BarPen& pen, double points) {
    pen.along += points;
}

// Both symbologies encode digits in pairs, so an odd count or any non-digit is refused; an empty
// view passes this test.
bool evenDigits(std::string_view digits) {
    return digits.size() % 2 == 0 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void drawBar(Canvas& canvas, BarPen& pen, std::string_view kind) {
    auto found = std::find_if(std::begin(barKinds), std::end(barKinds),
                              [&](const BarKind& k) { return k.kind == kind; });
    // An unknown kind returns before touching the canvas or moving the pen.
    if (found == std::end(barKinds)) return;
    const double sx = canvas.printScaleX();
    const double sy = canvas.printScaleY();
    const std::int64_t left = edge(canvas, pen, pen.along);
    // A printer too coarse for the narrowest bar still gets one pixel of it.
    const std::int64_t right = std::max(edge(canvas, pen, pen.along + found->width), left + 1);
    // The height is rounded once from tagBarHeight, so every bar in a symbol gets the same pixel
    // height.
    const std::int64_t height = roundHalfEven(tagBarHeight * sy);
    // The pixel edges are divided back by the scale for fillRect, so they land exactly on device
    // pixels.
    canvas.fillRect(static_cast<double>(left) / sx, static_cast<double>(pen.y) / sy,
                    static_cast<double>(right) / sx, static_cast<double>(pen.y + height) / sy);
    // The pen moves by the kind's advance, not its inked width, so a narrowed bar leaves its gap
    // in the space after it.
    advance(pen, found->advance);
}

bool drawCode128C(Canvas& canvas, std::string_view digits, std::int64_t x, std::int64_t y) {
    if (!evenDigits(digits)) return false;
    canvas.setBrushColor(17, 17, 17);
    BarPen pen{x, y};
    // The symbol string is read two characters at a time; an odd trailing character is skipped by
    // the loop bound.
    const std::string symbols = code128Symbols(digits);
    for (std::size_t s = 0; s + 1 < symbols.size(); s += 2) {
        const std::string pattern = code128Pattern(std::string_view(symbols).substr(s, 2));
        char previousBar = '0';
        for (std::size_t e = 0; e < pattern.size(); ++e) {
            const char width = pattern[e];
            // Even positions in a pattern are bars, drawn with their module digit as the kind; odd
            // positions are spaces.
            if (e % 2 == 0) {
                drawBar(canvas, pen, std::string_view(&pattern[e], 1));
                previousBar = width;
            } else if (width == '1') {
                // A one-module space after a full-width bar gives back what the
                // narrowed bars took.
                advance(pen, previousBar == '3' || previousBar == '4' ? 1.2 : 1.1);
            } else {
                // Wider spaces move their module count in points: '3' moves 3.
                advance(pen, width - '0');
            }
            pen.y = y;
        }
    }
    // The brush is left white for whatever the caller draws next.
    canvas.setBrushColor(255, 255, 255);
    return true;
}

bool drawI2of5(Canvas& canvas, std::string_view digits, std::int64_t x, std::int64_t y) {
    if (!evenDigits(digits)) return false;
    canvas.setBrushColor(0, 0, 0);
    BarPen pen{x, y};
    // Start pattern: narrow bar, narrow space, narrow bar, narrow space.
    drawBar(canvas, pen, "narrow");
    advance(pen, 1);
    drawBar(canvas, pen, "narrow");
    advance(pen, 1);
    // The digits are interleaved: the first of each pair gives the five bar widths, the second the
    // five space widths. A wide space moves 3 points and a narrow one 1.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::string bars = i2of5Pattern(digits[i]);
        const std::string spaces = i2of5Pattern(digits[i + 1]);
        for (int e = 0; e < 5; ++e) {
            drawBar(canvas, pen, bars[e] == 'W' ? "wide" : "narrow");
            advance(pen, spaces[e] == 'W' ? 3 : 1);
        }
    }
    // Stop pattern: wide bar, narrow space, narrow bar.
    drawBar(canvas, pen, "wide");
    advance(pen, 1);
    drawBar(canvas, pen, "narrow");
    canvas.setBrushColor(255, 255, 255);
    return true;
}

}  // namespace zalvort::output
