#pragma once
#include <string_view>

#include "platform/print/canvas.h"

namespace platform::print {

// The vertical metrics of Liberation Sans, in ems: from the top of a line of
// text to its baseline, the height of a capital, and below the baseline.
inline constexpr double faceAscent = 1854.0 / 2048;
inline constexpr double faceCapHeight = 1409.0 / 2048;
inline constexpr double faceDescent = 434.0 / 2048;

// The width in points of `text` set in `font`, by the advance widths of the
// face that is drawn (no kerning).
double faceTextWidth(const Font& font, std::string_view text);

// Where `text`, `width` points across, drawn in `font` with its top-left
// corner at (left, top), puts ink: from the top of its capitals to its
// baseline, or to the bottom of its descenders when a letter reaches below.
struct TextBox {
    double left, top, right, bottom;
};
TextBox faceTextBox(const Font& font, double left, double top, std::string_view text, double width);

}  // namespace platform::print
