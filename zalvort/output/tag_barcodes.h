#pragma once
#include <cstdint>
#include <string_view>

#include "platform/print/canvas.h"

// The barcodes of tray and sack tags drawn on a printed page. The symbol's
// origin is in device pixels; every bar edge lies at the origin plus its
// distance in points times the canvas's scale, rounded (halves to even). Each
// edge is then within half a pixel of where it belongs and no rounding error is
// carried along the symbol, so bar and space widths keep their ratios at 300
// dpi as well as at 600.
namespace zalvort::output {

// Where the next bar goes: the symbol's origin in device pixels from the page's
// top-left corner, and the distance the pen has moved right of it, in points.
struct BarPen {
    std::int64_t x = 0;
    std::int64_t y = 0;
    double along = 0;
};

// Bar height of both symbologies, in points.
inline constexpr double tagBarHeight = 52;

// One bar of the given kind ("narrow", "wide", or a Code 128 module width "1"
// to "4") at the pen, 52 pt high; the pen moves right by the bar's advance.
// An unknown kind draws nothing and leaves the pen.
void drawBar(platform::print::Canvas& canvas, BarPen& pen, std::string_view kind);

// A complete Code 128 subset C symbol of the digits (Start C, the pairs, the
// check value, Stop) with its top-left corner at (x, y), in near-black; the
// brush is white afterwards. Digits of odd count or with another character
// would give a false symbol: nothing is drawn and the result is false.
bool drawCode128C(platform::print::Canvas& canvas, std::string_view digits, std::int64_t x,
                  std::int64_t y);

// A complete Interleaved 2 of 5 symbol (no check digit) with its top-left
// corner at (x, y), in black; the brush is white afterwards. Same refusal as
// drawCode128C.
bool drawI2of5(platform::print::Canvas& canvas, std::string_view digits, std::int64_t x,
               std::int64_t y);

}  // namespace zalvort::output
