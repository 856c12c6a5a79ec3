#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/canvas.h"

// The face of a tray or sack tag: texts, barcode and cut marks placed by a
// layout table. Both programs print their tags through drawTagFace, each with
// its own tables.
namespace zalvort::output {

// The texts a tag can carry; a layout names which of them it shows where.
enum class TagField {
    Literal,      // the item's own text ("cut")
    LeftLine,     // the destination's name (first print line)
    Destination,  // the destination ZIP or prefix
    ContentLine,
    MailerLine,
    MailerId,
    ServiceLine,  // "AUTO", a carrier route
    BarcodeText,  // the barcode's digits as printed under or beside it
    PlaceLine,    // the entry facility, or the mailer's city and state
    NumberLine,   // "Tray # 3   120 pc"
    Digits,       // the digits the barcode encodes
};
inline constexpr int tagFieldCount = 11;

enum class TagItemKind { Text, Code128C, I2of5, CutMarks };

// How a text sits on its point: top-left corner there, right end there,
// centred across (top there), centred across and down, or left edge there and
// centred down.
enum class TagAlign { TopLeft, TopRight, CentredAcross, Centred, LeftMiddle };

struct TagItem {
    TagItemKind kind = TagItemKind::Text;
    TagField field = TagField::Literal;
    double x = 0;  // points from the tag's left edge
    // Points from the tag's top, or with `step` below the previous item's y;
    // each step is rounded to device pixels by itself.
    double y = 0;
    bool step = false;
    TagAlign align = TagAlign::TopLeft;
    // The font size: `size` points, or when `sizeLine` is set the size the
    // settings give for that line plus `size`.
    int sizeLine = 0;
    double size = 0;
    std::string_view literal = {};
    bool stockOnly = false;  // drawn on tag stock only (cut marks)
};

// One tag style: its items, the frame drawn around it where it is shown as a
// picture, and how much lower its first texts sit on tag stock.
struct TagLayout {
    std::vector<TagItem> items;
    double frameWidth = 0, frameHeight = 0;
    double stockDrop = 0;  // added to the y of items placed from the top, on tag stock
    // For the cut marks: how far the dotted line runs across and up.
    double cutWidth = 0, cutHeight = 0;
};

struct TagFace {
    std::array<std::string, tagFieldCount> texts;
    std::string& operator[](TagField f) { return texts[static_cast<std::size_t>(f)]; }
    const std::string& operator[](TagField f) const { return texts[static_cast<std::size_t>(f)]; }
};

struct TagPlacement {
    double left = 0, top = 0;  // points on the canvas
    bool onStock = true;
    std::string fontFace;
    // The size the tag settings give for a font line.
    std::function<double(int line)> sizeOfLine;
};

// The company name cut so that it, the facility (or place) and the blanks fit the
// intelligent tag's 117.9 pt in 6-point type of the canvas's current face;
// upper case. "" when the name is empty or not even one letter fits.
std::string mailerLine(const platform::print::Canvas& canvas, std::string_view companyName,
                       std::string_view facilityName);

// Tag stock has two columns of tags, each this wide with its gap.
inline constexpr double tagColumnWidth = 252;

// The left edge of column 1 or 2 of tag stock whose first column stands
// `paperLeft` points from the paper's edge, on the canvas: measured from the
// paper's edge, moved in by a margin wider than that so no tag passes it.
double tagColumnLeft(const platform::print::Canvas& canvas, double paperLeft, int column);

// How far below its top the tag's lowest drawing reaches, in the fonts the
// placement gives: what must fit above the page foot for the tag to be whole.
double tagFaceDepth(platform::print::Canvas& canvas, const TagLayout& layout,
                    const TagPlacement& placement);

// Draws the tag. Returns false when the layout's barcode could not be drawn
// from the face's digits (the texts are drawn all the same).
bool drawTagFace(platform::print::Canvas& canvas, const TagLayout& layout, const TagFace& face,
                 const TagPlacement& placement);

}  // namespace zalvort::output
