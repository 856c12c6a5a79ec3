/*
 * Lays out one tag face from a TagLayout table. drawTagFace walks the items in order and keeps the
 * device y of the previous item, so a stepped item adds its own rounded offset and the others are
 * placed from the tag's top. It draws barcodes through tag_barcodes, dotted cut marks, and texts
 * aligned on their point, cutting the first line short of a right-aligned destination on the same
 * row. tagFaceDepth walks the same items without drawing to find how low they reach. mailerLine
 * fits a company name into a width by halving, and tagColumnLeft places the two stock columns.
 */
#include "zalvort/output/tag_face.h"

#include <algorithm>
#include <optional>

#include "platform/text/numbers.h"
#include "zalvort/output/tag_barcodes.h"

namespace zalvort::output {

using platform::text::roundHalfEven;

namespace {

// Only ASCII a to z are raised; every other byte, UTF-8 sequences included, passes unchanged.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::string mailerLine(const platform::print::Canvas& canvas, std::string_view companyName,
                       std::string_view facilityName) {
    const std::string facility(facilityName);
    // The upper-cased prefix, a blank, the facility and a trailing blank are measured in the
    // canvas's current font. The test is strictly below 117.9 points, so exactly 117.9 does not
    // fit.
    auto fits = [&](std::size_t length) {
        return canvas.textWidth(upperAscii(companyName.substr(0, length)) + " " + facility + " ") <
               117.9;
    };
    // Widths grow with the length, so the longest prefix that fits is found by
    // halving.
    std::size_t low = 0, high = companyName.size();
    // Lengths above high are known not to fit, and mid rounds up so that low moves whenever mid
    // fits. Example: for a 10-letter name whose longest fitting prefix is 6, the steps go 5 fits,
    // 8 fails, 6 fits, 7 fails, giving 6.
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Zero means the name is empty or not one letter fits, so nothing is shown rather than the
    // facility alone.
    if (low == 0) return {};
    // The whole line is upper-cased, the facility included.
    return upperAscii(std::string(companyName.substr(0, low)) + " " + facility);
}

// Subtracting the printer's offset turns a distance from the paper's edge into canvas points,
// clamped at 0; any column but 2 gives the first. Example: paperLeft 58 with an offset of 18 gives
// 40, and column 2 gives 292.
double tagColumnLeft(const platform::print::Canvas& canvas, double paperLeft, int column) {
    const double first = std::max(0.0, paperLeft - canvas.printingOffsetX());
    return column == 2 ? first + tagColumnWidth : first;
}

double tagFaceDepth(platform::print::Canvas& canvas, const TagLayout& layout,
                    const TagPlacement& placement) {
    // The caller's font is restored after the loop, because measuring sets the canvas font for
    // each text item.
    const platform::print::Font original = canvas.font();
    platform::print::Font font = original;
    font.face = placement.fontFace;
    // y and depth are points from the tag's top. The final allowance is one device pixel per item,
    // counting skipped items too: for example, 9 items at a scale of 25/6 add 2.16 points.
    double y = 0, depth = 0;
    for (const TagItem& item : layout.items) {
        if (item.stockOnly && !placement.onStock) continue;
        // Same placement rule as drawTagFace but without per-step rounding: a stepped item adds to
        // the last y, any other starts from the top plus stockDrop on stock.
        y = item.step ? y + item.y : item.y + (placement.onStock ? layout.stockDrop : 0);
        double bottom = y;
        // Barcodes reach tagBarHeight below their point; cut marks add nothing, since their line
        // runs up from the point.
        if (item.kind == TagItemKind::Code128C || item.kind == TagItemKind::I2of5) {
            bottom += tagBarHeight;
        } else if (item.kind == TagItemKind::Text) {
            font.size = item.sizeLine != 0 && placement.sizeOfLine
                            ? placement.sizeOfLine(item.sizeLine) + item.size
                            : item.size;
            canvas.setFont(font);
            // Measured on "Xg" so every text of a size gets the same height, capital and descender
            // included, whatever the actual words.
            const double height = canvas.textHeight("Xg");
            const bool centredDown =
                item.align == TagAlign::Centred || item.align == TagAlign::LeftMiddle;
            // Centred and LeftMiddle texts sit half their height above the point, so only half
            // extends below it.
            bottom += centredDown ? height / 2 : height;
        }
        depth = std::max(depth, bottom);
    }
    canvas.setFont(original);
    // Each step of the drawing is rounded to a device pixel by itself.
    return depth + static_cast<double>(layout.items.size()) / canvas.printScaleY();
}

bool drawTagFace(platform::print::Canvas& canvas, const TagLayout& layout, const TagFace& face,
                 const TagPlacement& placement) {
    const double sx = canvas.printScaleX();
    const double sy = canvas.printScaleY();
    // The tag's origin is rounded to pixels once; each item then rounds its own offset from it, as
    // BarPen does for bars.
    const std::int64_t left = roundHalfEven(placement.left * sx);
    const std::int64_t top = roundHalfEven(placement.top * sy);
    std::int64_t rowY = top;  // device y of the previous item
    // Starts true, so a layout with no barcode item reports success; any barcode item that fails
    // sets it false for the rest of the tag.
    bool barcodeDrawn = true;
    // Starts from the canvas's current font; only the face and size change per item, and the
    // canvas is left in the last text's font.
    platform::print::Font font = canvas.font();
    font.face = placement.fontFace;
    auto sizeOf = [&](const TagItem& item) {
        return item.sizeLine != 0 && placement.sizeOfLine
                   ? placement.sizeOfLine(item.sizeLine) + item.size
                   : item.size;
    };
    // Where a right-aligned destination on the same row begins: the first
    // line is cut to end before it, so the destination stays whole.
    auto destinationLeft = [&](std::size_t at) -> std::optional<double> {
        // Only the very next item is checked. It counts as on the same row only when it is a
        // stepped, top-right destination text with y 0; an empty destination leaves the first line
        // uncut.
        if (at + 1 >= layout.items.size()) return std::nullopt;
        const TagItem& next = layout.items[at + 1];
        const std::string& destination = face[TagField::Destination];
        if (next.kind != TagItemKind::Text || next.field != TagField::Destination ||
            next.align != TagAlign::TopRight || !next.step || next.y != 0 || destination.empty())
            return std::nullopt;
        platform::print::Font destinationFont = font;
        destinationFont.size = sizeOf(next);
        // The canvas font is set to the destination's size to measure it; the caller sets the
        // first line's font right after this returns.
        canvas.setFont(destinationFont);
        // The destination's right end, rounded to pixels the same way its own draw will be,
        // converted back to points.
        const auto end = static_cast<double>(left + roundHalfEven(next.x * sx)) / sx;
        return end - canvas.textWidth(destination);
    };

    for (std::size_t at = 0; at < layout.items.size(); ++at) {
        const TagItem& item = layout.items[at];
        if (item.stockOnly && !placement.onStock) continue;
        // Stepped items add their own rounded step to the previous device y; any other item is
        // placed from the rounded top, with stockDrop on stock.
        if (item.step) {
            rowY += roundHalfEven(item.y * sy);
        } else {
            const double drop = placement.onStock ? layout.stockDrop : 0;
            rowY = top + roundHalfEven((item.y + drop) * sy);
        }
        const std::int64_t x = left + roundHalfEven(item.x * sx);
        const double xPoints = static_cast<double>(x) / sx;
        const double yPoints = static_cast<double>(rowY) / sy;
        const std::string& digits = face[TagField::Digits];
        switch (item.kind) {
            // A tag without digits to encode gets no symbol at all, not an empty
            // one.
            case TagItemKind::Code128C:
                // drawCode128C also refuses odd or non-digit strings. Either way the texts are
                // still drawn and the result becomes false.
                if (digits.empty() || !drawCode128C(canvas, digits, x, rowY)) barcodeDrawn = false;
                break;
            case TagItemKind::I2of5:
                if (digits.empty() || !drawI2of5(canvas, digits, x, rowY)) barcodeDrawn = false;
                break;
            // A dotted line runs right along the row for cutWidth and then up by cutHeight; the
            // pen goes back to solid for the items after.
            case TagItemKind::CutMarks:
                canvas.setPenDotted(true);
                canvas.moveTo(xPoints, yPoints);
                canvas.lineTo(xPoints + layout.cutWidth, yPoints);
                canvas.lineTo(xPoints + layout.cutWidth, yPoints - layout.cutHeight);
                canvas.setPenDotted(false);
                break;
            case TagItemKind::Text: {
                // Literal items print their own text and others read their field from the face; an
                // empty text draws nothing.
                std::string text =
                    item.field == TagField::Literal ? std::string(item.literal) : face[item.field];
                if (text.empty()) break;
                const std::optional<double> cutAt =
                    item.field == TagField::LeftLine ? destinationLeft(at) : std::nullopt;
                font.size = sizeOf(item);
                canvas.setFont(font);
                if (cutAt) {
                    // Characters are dropped one at a time until the line ends at least 4 points
                    // before the destination, then trailing blanks go; if nothing is left, the
                    // line is skipped.
                    while (!text.empty() && xPoints + canvas.textWidth(text) > *cutAt - 4)
                        text.pop_back();
                    while (!text.empty() && text.back() == ' ') text.pop_back();
                    if (text.empty()) break;
                }
                const double width = canvas.textWidth(text);
                const double height = canvas.textHeight(text);
                double tx = xPoints, ty = yPoints;
                // Alignment moves the top-left corner that textOut takes, using this text's own
                // width and height.
                switch (item.align) {
                    case TagAlign::TopLeft:
                        break;
                    case TagAlign::TopRight:
                        tx -= width;
                        break;
                    case TagAlign::CentredAcross:
                        tx -= width / 2;
                        break;
                    case TagAlign::Centred:
                        tx -= width / 2;
                        ty -= height / 2;
                        break;
                    case TagAlign::LeftMiddle:
                        ty -= height / 2;
                        break;
                }
                canvas.textOut(tx, ty, text);
                break;
            }
        }
    }
    // False when any barcode item had no digits or its drawer refused them.
    return barcodeDrawn;
}

}  // namespace zalvort::output
