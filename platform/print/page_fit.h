#pragma once

namespace platform::print {

// The printable area of a US Letter portrait sheet with quarter-inch margins,
// in points: the page the postage statement's forms are laid out on.
inline constexpr double letterFormWidth = 576;
inline constexpr double letterFormHeight = 756;
inline constexpr double letterFormMargin = 18;

// The width the reports are laid out in: the printable width of that page.
// A narrower page draws them smaller (see Canvas::fitWidth).
inline constexpr double reportLayoutWidth = letterFormWidth;

// The scale a layout `layoutWidth` points wide is drawn at on a printable
// area `areaWidth` points wide: 1 where it fits, else as large as fits.
double widthScale(double areaWidth, double layoutWidth);

// Where a form goes on a printable area.
struct FormPlacement {
    // Turned a quarter clockwise, its top along the area's right edge: on the
    // sheet a printer turns a landscape page onto, the form stands upright.
    bool turned = false;
    double scale = 1;  // 1, or smaller where the form does not fit whole
};

// A form of `formWidth` x `formHeight` points on a printable area of `width` x
// `height` points: at its own size from the area's top-left corner where it
// fits, else as large as it fits, turned where that fits it larger (a portrait
// form on a landscape page), as a printer set to fit the page would print it.
FormPlacement placeForm(double formWidth, double formHeight, double width, double height);

}  // namespace platform::print
