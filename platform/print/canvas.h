#pragma once
#include <string>
#include <string_view>

namespace platform::print {

struct Font {
    std::string face = "Arial";  // Arial is drawn with Liberation Sans, which has its metrics
    double size = 10;            // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Width of the letters in percent of the face's own: below 100 the text is
    // set condensed, where a smaller size alone would not fit it.
    double stretch = 100;
};

// A printed page, drawn in points (1/72 inch) from the page's top-left corner.
// Device pixels are points x printScaleX across and x printScaleY down, each
// coordinate rounded half to even; backends do that rounding.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual double printScaleX() const = 0;  // device pixels per point, across
    virtual double printScaleY() const = 0;  // device pixels per point, down

    virtual void setFont(const Font& font) = 0;
    virtual const Font& font() const = 0;
    // Text with its top-left corner at (x, y); the pen moves to the text's end.
    virtual void textOut(double x, double y, std::string_view text) = 0;
    virtual double textWidth(std::string_view text) const = 0;   // points, current font
    virtual double textHeight(std::string_view text) const = 0;  // points, current font
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void setPenWidth(double points) = 0;
    // Lines drawn after this are dotted (cut marks on tag stock) or solid.
    virtual void setPenDotted(bool dotted) { (void)dotted; }
    virtual void rectangle(double left, double top, double right, double bottom) = 0;
    virtual void fillRect(double left, double top, double right, double bottom) = 0;
    // A rectangle outline whose corners are quarters of an ellipse
    // `cornerWidth` x `cornerHeight` points. A backend without curves draws
    // the plain rectangle.
    virtual void roundRect(double left, double top, double right, double bottom, double cornerWidth,
                           double cornerHeight) {
        (void)cornerWidth, (void)cornerHeight;
        rectangle(left, top, right, bottom);
    }
    // Colour of the brush that fillRect uses, 0-255 each. The tag barcodes set
    // their near-black and then white again; a backend without colours may
    // ignore it.
    virtual void setBrushColor(int red, int green, int blue) { (void)red, (void)green, (void)blue; }
    // An image file stretched into the rectangle.
    virtual void drawImage(double left, double top, double right, double bottom,
                           const std::string& imagePath) = 0;
    virtual double penX() const = 0;
    virtual double penY() const = 0;

    // The printable area in points of the layout, and how far its left and
    // top edges lie inside the paper's (the margins, in points of the paper).
    // A canvas that does not know its page answers for a US Letter sheet
    // printed to the edge.
    virtual double pageWidth() const { return 612; }
    virtual double pageHeight() const { return 792; }
    virtual double printingOffsetX() const { return 0; }
    virtual double printingOffsetY() const { return 0; }

    // The layout drawn from now on needs `width` points across. On a narrower
    // printable area all of it is drawn smaller, by the area's width over
    // `width`, so nothing passes the right margin; pageWidth() is then `width`
    // and pageHeight() the area's height in the same smaller points, which is
    // what a page break is measured against. A wide enough area draws at full
    // size. Called before anything is drawn on the page; a later call takes
    // the place of an earlier one.
    virtual void fitWidth(double width) { (void)width; }
};

// The current font made to fit `text` into `width` points: smaller down to
// `smallest` points, then condensed at that size. Sizes step by tenths of a
// point so a figure never ends past its box. A text that fits keeps the font.
Font fittedFont(Canvas& canvas, std::string_view text, double width, double smallest = 6);

// Draws `text` ending at `right` (its top at `y` for the current size) in the
// current font fitted into `width`; a smaller size keeps the baseline of the
// current one. The current font is left as it was.
void rightFitted(Canvas& canvas, double right, double y, std::string_view text, double width);
// The same, starting at `left`.
void leftFitted(Canvas& canvas, double left, double y, std::string_view text, double width);

// A position in points as device pixels: rounded to the nearest pixel, halves
// to even, each coordinate on its own.
long toDevice(double points, double scale);

}  // namespace platform::print
