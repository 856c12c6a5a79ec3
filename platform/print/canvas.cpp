/*
 * Fits text into a width by shrinking the current font and, at the smallest size, condensing it,
 * then draws the text left- or right-aligned. fittedFont measures each candidate by setting it on
 * the canvas and reading textWidth, then puts the original font back. drawFitted relies on that,
 * then sets the fitted font itself to draw.
 */
#include "platform/print/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/print/font_metrics.h"

namespace platform::print {

namespace {

double widthIn(Canvas& canvas, const Font& font, std::string_view text) {
    canvas.setFont(font);
    return canvas.textWidth(text);
}

double tenthsDown(double points) {
    return std::floor(points * 10 + 1e-9) / 10;
}

}  // namespace

Font fittedFont(Canvas& canvas, std::string_view text, double width, double smallest) {
    const Font original = canvas.font();
    const double natural = canvas.textWidth(text);
    if (natural <= width || natural <= 0 || width <= 0) return original;
    Font fitted = original;
    // A device's widths are not quite proportional to the size (hinting), so
    // the proportional guess is stepped down until it fits.
    fitted.size = std::max(smallest, tenthsDown(original.size * width / natural));
    while (fitted.size > smallest && widthIn(canvas, fitted, text) > width)
        fitted.size = std::max(smallest, tenthsDown(fitted.size - 0.1));
    fitted.size = std::min(fitted.size, original.size);
    if (widthIn(canvas, fitted, text) > width) {
        const double atSmallest = widthIn(canvas, fitted, text);
        fitted.stretch = std::max(1.0, std::floor(fitted.stretch * width / atSmallest));
        while (fitted.stretch > 1 && widthIn(canvas, fitted, text) > width) fitted.stretch -= 1;
    }
    canvas.setFont(original);
    return fitted;
}

namespace {

void drawFitted(Canvas& canvas, double x, double y, std::string_view text, double width,
                bool alignRight) {
    const Font original = canvas.font();
    const Font fitted = fittedFont(canvas, text, width);
    canvas.setFont(fitted);
    const double left = alignRight ? x - canvas.textWidth(text) : x;
    // Lowering the text by the difference in ascent keeps the baseline: a 10 pt line fitted to 8
    // pt moves down 2 x faceAscent points.
    canvas.textOut(left, y + (original.size - fitted.size) * faceAscent, text);
    canvas.setFont(original);
}

}  // namespace

void rightFitted(Canvas& canvas, double right, double y, std::string_view text, double width) {
    drawFitted(canvas, right, y, text, width, true);
}

void leftFitted(Canvas& canvas, double left, double y, std::string_view text, double width) {
    drawFitted(canvas, left, y, text, width, false);
}

}  // namespace platform::print
