// Draws our own facsimiles of the public USPS postage statement forms PS 3600-FCM,
// PS 3541, PS 3602-R and PS 3602-N as grey page images, and writes each form's
// layout file. Every box is placed from the same positions the statement prints
// its values at: the layout points written here, the page-1 mark offsets and the
// line rows of the statement code, so a value always lands in its box.
//
//   zv-make-forms OUTPUT_FOLDER
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/print/font_metrics.h"
#include "zalvort/statement/form_layout.h"
#include "zalvort/statement/periodicals_form.h"
#include "zalvort/statement/statement_page_one.h"
#include "zalvort/statement/statement_pages.h"
#include "zalvort/statement/statement_printing.h"
#include "zalvort/statement/statement_run.h"

namespace fs = std::filesystem;
using zalvort::prices::FormFamily;
using zalvort::prices::PageOneMarks;
using zalvort::prices::PointOffset;
namespace pform = zalvort::prices::periodicals_form;

namespace {

// Output resolution of the PNG pages. Every point is dpi / 72 pixels, here 300 / 72 ≈ 4.17.
constexpr double dpi = 300;
// Page size in points before the form shift is taken off, so a form point x is drawn only when
// formShift <= x <= formShift + 577.
constexpr double imageWidth = 577, imageHeight = 751;  // points
// The statement draws the image from (1, 1) and each value 8.4 points up and
// left of its form position, so form position (x, y) is image point
// (x - 9.4, y - 9.4).
constexpr double formShift = 1 + zalvort::prices::pageMargin;

// Grey levels for the Grayscale8 page, from 0 (black) to 255 (white, the blank page). Lines,
// captions and box outlines use the darker values; the shades fill the bands behind headings.
constexpr int black = 0, ink = 40, rule = 90, shade = 225, lightShade = 240;

// Tells text() how its x anchors the string: Left starts at x, Right ends at x, Center puts the
// string's middle on x.
enum class Align { Left, Right, Center };

using Shape = zalvort::prices::FormShape;

// A page drawn in form positions (points from the form's top-left corner).
class Sheet {
  public:
    // Sets up a white 300 dpi grey page and a painter that takes form points. The order matters:
    // the image is set to 72 dpi (2835 dots per metre) before the painter begins, so font metrics
    // come out in points. The scale is applied before the translate, so the shift is in points.
    // Form point x lands on pixel (x - formShift) * 300 / 72. Page size: 577 * 300 / 72 = 2404.17,
    // rounded up to 2405 pixels wide; 751 points gives 3130 pixels high.
    Sheet()
        : image_(static_cast<int>(std::ceil(imageWidth * dpi / 72)),
                 static_cast<int>(std::ceil(imageHeight * dpi / 72)), QImage::Format_Grayscale8) {
        // A new QImage's pixels are not set, so the page is painted white before anything is drawn
        // on it.
        image_.fill(255);
        // At 72 dots per inch a font's point size is its size in painter units,
        // which the scale below turns into 300 dpi pixels.
        image_.setDotsPerMeterX(2835);
        image_.setDotsPerMeterY(2835);
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        painter_.scale(dpi / 72, dpi / 72);
        painter_.translate(-formShift, -formShift);
    }

    // Draws one line of text with its top at `top` and records its box. Qt measures the advance
    // width w at 72 dpi, so w is in points. The alignment then picks the left edge: Right at x =
    // 578 with w = 100 starts at 478. The baseline sits at top + ascent. The recorded box comes
    // from the statement's own font metrics (faceTextBox), so the layout checks see the text as
    // the statement measures it.
    void text(double x, double top, const std::string& s, double size, bool bold = false,
              Align align = Align::Left, int grey = black) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(size);
        font.setBold(bold);
        painter_.setFont(font);
        painter_.setPen(QColor(grey, grey, grey));
        QFontMetricsF m(font, &image_);
        QString q = QString::fromStdString(s);
        double w = m.horizontalAdvance(q);
        double left = align == Align::Left ? x : align == Align::Right ? x - w : x - w / 2;
        painter_.drawText(QPointF(left, top + m.ascent()), q);
        // The shape list uses platform::print font metrics, fed the same size, boldness, left edge
        // and measured width.
        platform::print::Font face;
        face.size = size;
        face.bold = bold;
        const auto box = platform::print::faceTextBox(face, left, top, s, w);
        shapes_.push_back({Shape::Kind::Text, box.left, box.top, box.right, box.bottom, s});
    }
    // Several lines of small print inside a width.
    double paragraph(double x, double top, double width, const std::string& s, double size) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(size);
        painter_.setFont(font);
        painter_.setPen(QColor(black, black, black));
        QFontMetricsF m(font, &image_);
        QRectF bounds = m.boundingRect(QRectF(x, top, width, 400),
                                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                       QString::fromStdString(s));
        painter_.drawText(QRectF(x, top, width, bounds.height() + 1),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                          QString::fromStdString(s));
        shapes_.push_back(
            {Shape::Kind::Text, x, top, x + bounds.width(), top + bounds.height(), "(paragraph)"});
        return top + bounds.height();
    }
    // Draws only the outline (no brush). The recorded kind defaults to Box; figure() passes Figure
    // so value boxes can be told apart in the shapes file.
    void rect(double x1, double y1, double x2, double y2, double width = 0.6, int grey = ink,
              Shape::Kind kind = Shape::Kind::Box) {
        painter_.setPen(QPen(QColor(grey, grey, grey), width));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
        shapes_.push_back({kind, x1, y1, x2, y2, {}});
    }
    // The box a value of the statement is printed into.
    void figure(double x1, double y1, double x2, double y2, double width = 0.6) {
        rect(x1, y1, x2, y2, width, ink, Shape::Kind::Figure);
    }
    // Solid fill with no outline, recorded as a Band; callers draw a rect over it afterwards for
    // the border.
    void fill(double x1, double y1, double x2, double y2, int grey) {
        painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), QColor(grey, grey, grey));
        shapes_.push_back({Shape::Kind::Band, x1, y1, x2, y2, {}});
    }
    // A rule from (x1, y1) to (x2, y2); dotted switches the pen to Qt's dot pattern. The shape
    // records the two ends rather than a box.
    void line(double x1, double y1, double x2, double y2, double width = 0.5, int grey = rule,
              bool dotted = false) {
        QPen pen(QColor(grey, grey, grey), width);
        if (dotted) pen.setStyle(Qt::DotLine);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        shapes_.push_back({Shape::Kind::Rule, x1, y1, x2, y2, {}});
    }
    // The image, and beside it what it shows for the statement to fit its
    // figures into and for the layout checks.
    void save(const fs::path& path) {
        writeShapes(fs::path(path).replace_extension(".shapes.txt"));
        painter_.end();
        image_.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        image_.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        if (!image_.save(QString::fromStdString(path.string()), "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            std::exit(1);
        }
    }

  private:
    // Writes one CRLF line per shape, in drawing order: kind, four coordinates with two decimals,
    // and for text the string itself. stem() is applied twice to strip both extensions:
    // "3602r_p1.shapes.txt" gives the header name "3602r_p1".
    void writeShapes(const fs::path& path) const {
        // Indexed by the shape kind's numeric value, so this order has to match the order of
        // FormShape::Kind.
        static const char* names[] = {"figure", "box", "band", "rule", "text"};
        std::ofstream out(path, std::ios::binary);
        out << path.stem().stem().string()
            << ": the shapes of the page in form points (left top right bottom, a rule's ends)"
            << "\r\n";
        // snprintf truncates rather than overflows if a line would exceed 127 characters; the text
        // of a Text shape is written separately after it.
        char line[128];
        for (const Shape& shape : shapes_) {
            std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f %.2f",
                          names[static_cast<int>(shape.kind)], shape.x1, shape.y1, shape.x2,
                          shape.y2);
            out << line;
            if (shape.kind == Shape::Kind::Text) out << ' ' << shape.text;
            out << "\r\n";
        }
    }

    // image_ is declared before painter_, so it exists when the constructor body begins painting
    // on it.
    QImage image_;
    QPainter painter_;
    // Every drawing call appends exactly one shape, so the shapes file lists the page in the order
    // it was drawn.
    std::vector<Shape> shapes_;
};

// Boxes around the values the statement prints, by how it aligns them.
// A text drawn with its top at y stands from about y to y + 1.15 x its size.
void leftBox(Sheet& s, double x, double y, double width, double size = 10) {
    // With size 10 at (24, 68) and width 250, the box runs from (21, 65.5) to (274, 81): 2.5
    // points above the text top, 1.5 below its 11.5-point height, and 3 points of room to its
    // left.
    s.figure(x - 3, y - 2.5, x + width, y + size * 1.15 + 1.5);
}
// A money box whose cents start at x, with the cents column marked off.
void centsBox(Sheet& s, double x, double y, double width) {
    // Example: cents at x = 500, y = 310, width 80. The box spans 420 to 515 across and 307.5 to
    // 323 down, and the tick stands at 498.8, just left of the cents.
    s.figure(x - width, y - 2.5, x + 15, y + 13);
    // Ticks above and below the figure, so the line never runs through it.
    s.line(x - 1.2, y - 2.5, x - 1.2, y + 1, 0.5, rule);
    s.line(x - 1.2, y + 11.5, x - 1.2, y + 13, 0.5, rule);
    // The dollar sign sits 2 points inside the box's left edge in the rule grey, so it reads as a
    // printed label rather than a value.
    s.text(x - width + 2, y + 1, "$", 7, false, Align::Left, rule);
}
void digitBox(Sheet& s, double x, double y, double size = 10) {
    // One-digit box: at size 10 it is 0.8 + 5.6 + 1.2 = 7.6 points wide and 13 points tall,
    // starting 1.5 above the digit's top.
    s.figure(x - 0.8, y - 1.5, x + size * 0.56 + 1.2, y + size * 1.15 + 1);
}
// A check box around a mark "x" drawn with its top-left corner at (x, y),
// centred on the ink of a capital of that size so a smaller mark at the same
// corner falls inside too. Where two statements print their mark on one page
// `drop` points apart, at (x, y) and (x, y + drop), the box grows by the drop
// and stands midway, so each mark keeps the room it has in a box of its own.
void checkBox(Sheet& s, double x, double y, double size, double drop = 0) {
    // Worked example: a 12-point mark at (30, 60) with no drop gives centre (33, 66.72) and
    // half-side 5.04, a box from (27.96, 61.68) to (38.04, 71.76). With drop 1 at (31, 56), the
    // centre moves down half a point and the half-side grows to 5.54.
    const double cx = x + size * 0.25, cy = y + drop / 2 + size * 0.56;
    const double half = size * 0.42 + drop / 2;
    s.figure(cx - half, cy - half, cx + half, cy + half, 0.5);
}
void caption(Sheet& s, double x, double y, const std::string& text, double size = 5.5) {
    // Captions are drawn in the ink grey and default to 5.5 points, lighter and smaller than the
    // values the statement prints.
    s.text(x, y, text, size, false, Align::Left, ink);
}

// The layout points of one form, written to its layout file.
using Layout = std::array<zalvort::prices::LayoutPoint, 30>;

// What is needed to draw one form. The key names its layout file and page images; title and
// heading are the printed captions. family picks the page-one marks and labels, and nonprofit adds
// the authorization box on Standard forms.
struct Form {
    std::string key;    // layout file name
    std::string title;  // "PS Form 3602-R"
    std::string heading;
    FormFamily family;
    bool nonprofit = false;
    // Index 0 is never written to the layout file, so it is left at (0, 0). Points 1 to 29 are
    // what the statement reads.
    Layout layout{};
};

void writeLayout(const fs::path& dir, const Form& form) {
    // Writes "<key>.txt" with CRLF endings, opened in binary so the endings are kept as written.
    // After a title line comes each point's x and then its y, one number per line. For 3602r the
    // first two numbers are 24 and 68.
    std::ofstream out(dir / (form.key + ".txt"), std::ios::binary);
    out << form.title << " page 1: points 1 to 29, x then y, points from the form's top left"
        << "\r\n";
    // std::array's operator[] does not check bounds, so layoutPointCount must stay at or below 29
    // to fit the 30-entry array.
    for (int n = 1; n <= zalvort::prices::layoutPointCount; ++n)
        out << form.layout[n].x << "\r\n" << form.layout[n].y << "\r\n";
}

// Turns a point index plus an offset into a form position. On 3541, point 27 is (130, 266), so
// {27, 494 - 130, -5} gives (494, 261).
zalvort::prices::LayoutPoint at(const Form& f, const PointOffset& o) {
    const auto& p = f.layout[static_cast<std::size_t>(o.point)];
    return {p.x + o.dx, p.y + o.dy};
}

// A shaded bar across the page from 14 to 584 points. It holds the agency line and the form
// heading on the left, and the page title and page number right-aligned at 578.
void titleBar(Sheet& s, const Form& f, const std::string& pageTitle, int page) {
    s.fill(14, 14, 584, 42, shade);
    s.rect(14, 14, 584, 42, 1.0, black);
    s.text(20, 17, "UNITED STATES POSTAL SERVICE", 6.5, true);
    s.text(20, 26, f.heading, 12, true);
    s.text(578, 17, pageTitle, 7, true, Align::Right);
    s.text(578, 29, f.title + ", Page " + std::to_string(page) + " (facsimile)", 7.5, true,
           Align::Right);
}

void sectionBand(Sheet& s, double y, const std::string& text, double x1 = 14, double x2 = 584) {
    s.fill(x1, y, x2, y + 10, lightShade);
    s.rect(x1, y, x2, y + 10, 0.6, ink);
    s.text(x1 + 4, y + 1.5, text, 6.5, true);
}

void footer(Sheet& s, const Form& f) {
    // The footer follows layout point 25: on these forms y = 742, so the rule is at 738 and the
    // note's top at 742.
    const auto& p = f.layout[25];
    s.line(14, p.y - 4, 584, p.y - 4, 0.8, ink);
    s.text(584, p.y, f.title + " facsimile drawn from the public form", 6, false, Align::Right,
           ink);
}

// The marks of one set, each with its label to the right of its box.
void marks(Sheet& s, const Form& f, const std::vector<PointOffset>& places,
           const std::vector<std::string>& labels, double size, double labelSize = 5.5) {
    for (std::size_t i = 0; i < places.size() && i < labels.size(); ++i) {
        if (labels[i].empty()) continue;
        const auto p = at(f, places[i]);
        checkBox(s, p.x, p.y, size);
        caption(s, p.x + size * 0.8, p.y + size * 0.66 - labelSize * 0.6, labels[i], labelSize);
    }
}

// One digit box per offset, each placed through the form's layout points.
void digitBoxes(Sheet& s, const Form& f, const std::vector<PointOffset>& places) {
    for (const PointOffset& o : places) {
        const auto p = at(f, o);
        digitBox(s, p.x, p.y);
    }
}

// The top and bottom of the box of a figure at the top of a table row `above`
// points below the row before and `below` points above the next: centred on
// the ink of a 10-point figure, and a point clear of its neighbours' boxes so
// rows never share an edge.
std::pair<double, double> rowBox(double y, double below, double above = 14) {
    // Each half is capped at 6.5 points, and at half the gap to the neighbouring row less half a
    // point. Rows 14 apart give a box from y - 1 to y + 12, and the next row's box starts at y +
    // 13, one point clear. With `below` = 10, the bottom becomes y + 10.
    return {y + 5.5 - std::min(6.5, (above - 1) / 2), y + 5.5 + std::min(6.5, (below - 1) / 2)};
}

// A box for a right-aligned figure on a table row.
void figureBox(Sheet& s, double x, double y, double width, double below = 14, double above = 14) {
    // Right-aligned values end at x, so the box runs from `width` points left of x to 3 points
    // right of it.
    const auto [top, bottom] = rowBox(y, below, above);
    s.figure(x - width, top, x + 3, bottom);
}

// The rule under a row's label, from the page's edge to its first box.
void labelRule(Sheet& s, double y, double gap, double firstBoxLeft) {
    // Sits half a point under the row's box bottom and stops 4 points short of the leftmost box.
    // Gap 14 puts it at y + 12.5.
    const double half = std::min(6.5, (gap - 1) / 2);
    s.line(14, y + 5.5 + half + 0.5, firstBoxLeft - 4, y + 5.5 + half + 0.5, 0.4, rule);
}

// Page 1 of the Periodicals form: the summary of the postage by part, each
// amount right-aligned at its box's right edge.
void periodicalsSummary(Sheet& s) {
    // The rows are fixed positions, not layout points. Part subtotals stand in the 460 column;
    // In-County, Outside-County and grand totals stand in the 550 column.
    sectionBand(s, 300, "Postage Summary");
    const struct {
        double x, y;
        const char* label;
    } rows[] = {
        {550, 319, "In-County postage (Part A total)"},
        {460, 339, "Outside-County pound postage (Part B total)"},
        {460, 361, "Outside-County piece postage (Part C total)"},
        {460, 381, "Outside-County bundle charges (Part D total)"},
        {460, 402, "Outside-County container charges (Part E total)"},
        {460, 424, "Outside-County postage (Parts B to E)"},
        {460, 445, "5% discount (nonprofit, classroom, or with In-County copies)"},
        {460, 466, "Outside-County postage after the discount"},
        {460, 487, "Other charges"},
        {550, 509, "Outside-County total"},
        {550, 533, "Total postage (In-County and Outside-County)"},
    };
    for (const auto& r : rows) {
        // Each label ends 100 points left of its amount's end, 10 points before the 90-wide box.
        // Only the grand total row at y = 533 is bold.
        s.text(r.x - 100, r.y + 2, r.label, 6.5, r.y == 533, Align::Right);
        figureBox(s, r.x, r.y, 90);
    }
}

// Page 1: the parts every form shares.
void pageOne(Sheet& s, const Form& f) {
    // Checkbox and digit box offsets for this family; each is resolved against the layout points
    // through at().
    const PageOneMarks& m = zalvort::prices::pageOneMarks(f.family);
    // Most captions stand 9 points above their layout point and 3 to its left, lining up with the
    // box's left edge drawn by leftBox.
    const Layout& L = f.layout;
    const bool periodicals = f.family == FormFamily::Periodicals;
    titleBar(s, f, periodicals ? "Statement of Mailing - Periodicals" : "Postage Statement", 1);

    // Holder and mailing.
    sectionBand(s, 46, periodicals ? "Publication and Publisher" : "Permit Holder and Mailing");
    if (periodicals) {
        caption(s, L[1].x - 3, L[1].y - 9, "Name of permit holder (publisher)");
        leftBox(s, L[1].x, L[1].y, 250);
        caption(s, L[8].x - 3, L[8].y - 9, "Title of publication");
        leftBox(s, L[8].x, L[8].y, 250);
        caption(s, L[3].x - 3, L[3].y - 9, "Name and address of publisher");
        s.figure(L[3].x - 3, L[3].y - 2.5, L[3].x + 250, L[3].y + 37);
        caption(s, L[4].x - 3, L[4].y - 9, "Telephone and e-mail");
        leftBox(s, L[4].x, L[4].y, 250, 8);
        caption(s, L[6].x - 3, L[6].y - 9, "Office of original entry (city, state, ZIP)");
        s.figure(L[6].x - 3, L[6].y - 2.5, L[6].x + 135, L[6].y + 37);
        // The x offset is computed from point 27 so the mark always lands at x = 494 whatever
        // point 27 holds. With (130, 266), it is drawn at (494, 261).
        marks(s, f, {{27, 494 - L[27].x, -5}}, {"Original entry office"}, 10);
        caption(s, L[5].x - 50, L[5].y - 10, "Price category");
        marks(s, f, m.priceCategories, {"Regular", "Nonprofit", "Classroom", "Sci. of Agric."}, 8);
    } else {
        caption(s, L[1].x - 3, L[1].y - 9, "Name, address and e-mail of permit holder");
        s.figure(L[1].x - 3, L[1].y - 2.5, L[1].x + 260, L[1].y + 58);
        caption(s, L[2].x - 3, L[2].y - 9, "Telephone");
        leftBox(s, L[2].x, L[2].y, 120, 8);
        // The nonprofit authorization is drawn inside the holder box. For 3602-N the box bottom is
        // 68 + 58 = 126, and the authorization box starts at 113 - 2.5.
        if (f.nonprofit) {
            caption(s, L[1].x, L[1].y + 47.5, "Nonprofit authorization no.");
            leftBox(s, L[1].x + 80, L[1].y + 45, 100, 8);
        }
        caption(s, L[6].x - 3, L[6].y - 9, "Post office of mailing");
        leftBox(s, L[6].x, L[6].y, 140, 8);
        caption(s, L[8].x - 3, L[8].y - 9, "Postage payment method");
        marks(s, f, m.imprint, {"Permit imprint", "Meter", "Stamps"}, 8);
    }
    caption(s, L[7].x - 3, L[7].y - 9, "Permit number");
    leftBox(s, L[7].x, L[7].y, 90, 8);
    caption(s, L[9].x - 3, L[9].y - 9, "Processing category");
    // The labels follow the family's processing places; marks() stops at the shorter list, so
    // extra places or labels are not drawn.
    if (periodicals) {
        marks(s, f, m.processing, {"Letters", "Flats"}, 8);
    } else if (f.family == FormFamily::FirstClass) {
        marks(s, f, m.processing, {"Letters / cards", "Letters in sacks"}, 8);
    } else {
        marks(s, f, m.processing,
              {"Letters", "Flats", "Marketing parcels", "Machinable parcels", "Irregular parcels"},
              8, 5);
    }
    caption(s, L[10].x - 3, L[10].y - 9, "Date of mailing");
    leftBox(s, L[10].x, L[10].y, 70);

    // Weight, pieces and containers.
    sectionBand(s, L[11].y - 24, "Mailing Totals");
    caption(s, at(f, m.weightBoxes.front()).x - 3, L[11].y - 9, "Weight of a single piece (lbs.)");
    digitBoxes(s, f, m.weightBoxes);
    {
        // The decimal point stands before the four decimals.
        const std::size_t whole = periodicals ? 1 : f.family == FormFamily::FirstClass ? 1 : 0;
        const auto firstDecimal = at(f, m.weightBoxes[whole]);
        // The point is centred 2.9 points left of the first decimal box's value position, in the
        // gap before that box.
        s.text(firstDecimal.x - 2.9, L[11].y + 1, ".", 10, true, Align::Center);
    }
    caption(s, L[12].x - 3, L[12].y - 9, "Total pieces");
    leftBox(s, L[12].x, L[12].y, 60);
    if (!periodicals) {
        caption(s, L[13].x - 3, L[13].y - 9, "Total weight (lbs.)");
        leftBox(s, L[13].x, L[13].y, 70);
        // Standard and First-Class print four container counts. containerCounts[0] to [3] are
        // read, each labelled 68 points to its left.
        const std::vector<std::string> kinds = {"Sacks", "EMM trays", "1-ft trays", "2-ft trays"};
        caption(s, L[14].x - 70, L[14].y - 10, "Number of containers");
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const auto p = at(f, m.containerCounts[i]);
            caption(s, p.x - 68, p.y + 2, kinds[i], 6);
            leftBox(s, p.x, p.y, 36);
        }
    } else {
        caption(s, L[14].x - 3, L[14].y - 9, "Number of trays / sacks");
        // Periodicals prints only trays and sacks, then the advertising percentage. Its decimal
        // point stands before the third digit box and the percent sign 10 points past the fourth.
        const auto trays = at(f, m.containerCounts[0]), sacks = at(f, m.containerCounts[1]);
        leftBox(s, trays.x, trays.y, 32);
        leftBox(s, sacks.x, sacks.y, 32);
        caption(s, L[28].x - 3, L[28].y - 9, "Advertising percentage");
        digitBoxes(s, f, m.advertisingBoxes);
        const auto third = at(f, m.advertisingBoxes[2]);
        s.text(third.x - 4.5, L[28].y + 1, ".", 10, true, Align::Center);
        s.text(at(f, m.advertisingBoxes[3]).x + 10, L[28].y + 1, "%", 9);
    }
    caption(s, at(f, m.cassBoxes.front()).x - 3, L[16].y - 9,
            "Date of CASS certification (MM DD YYYY)");
    digitBoxes(s, f, m.cassBoxes);
    if (!periodicals) {
        // First-Class has the method label on one line to the left of point 28; Standard captions
        // it above.
        if (f.family == FormFamily::FirstClass) {
            s.text(L[28].x - 6, L[28].y + 2, "Move update method:", 6, false, Align::Right, ink);
        } else {
            caption(s, L[28].x - 3, L[28].y - 9, "Move update method");
        }
        marks(s, f, m.moveUpdate,
              {"Ancillary service", "FastForward", "NCOALink", "ACS", "Alternative", "Multiple",
               "OneCode ACS", "N/A (occupant)"},
              10, 5);
    }
    // The label for the part marks is at a fixed x of 40, on the row of layout point 27.
    caption(s, 40, L[27].y + 2, "Postage computed in part:", 6);
    {
        // One letter per part-mark place. On 3541, part A's mark is drawn at point 27 itself with
        // zero offset, and the part-mark places get only "B".
        std::vector<std::string> letters;
        if (f.family == FormFamily::FirstClass) {
            letters = {"A"};
        } else if (periodicals) {
            letters = {"B"};
            marks(s, f, {{27}}, {"A"}, 10, 6);
        } else {
            letters = {"A", "B", "D", "E", "G", "I", "J"};
        }
        marks(s, f, m.partMarks, letters, 10, 6);
    }

    if (periodicals) {
        periodicalsSummary(s);
    } else {
        // Postage.
        sectionBand(s, L[17].y - 24, "Postage");
        s.text(L[17].x - 84, L[17].y + 2, "Total postage (from the parts of this form)", 6.5, true,
               Align::Right);
        centsBox(s, L[17].x, L[17].y, 80);
        {
            const bool fc = f.family == FormFamily::FirstClass;
            // The three affixed-postage marks share point 18's row at x offsets 0, 46 and a third
            // offset that differs between First-Class and the other families.
            const std::vector<PointOffset> affixed = {{18}, {18, 46}, {18, fc ? 89 : 92}};
            caption(s, L[18].x - 3, L[18].y - 9, "Postage affixed to each piece");
            marks(s, f, affixed, {"Correct", "Lowest price", "Neither"}, 10, 5);
            caption(s, L[19].x - 3, L[19].y - 9, "Pieces affixed");
            leftBox(s, L[19].x, L[19].y, 60);
            caption(s, L[20].x - 3, L[20].y - 9, "Price affixed per piece");
            leftBox(s, L[20].x, L[20].y, 60);
            caption(s, L[21].x - 60, L[21].y - 9, "Postage affixed");
            centsBox(s, L[21].x, L[21].y, 70);
        }
        caption(s, L[22].x - 80, L[22].y - 9, "Additional postage paid through permit");
        centsBox(s, L[22].x, L[22].y, 80);
        // The extra permit number's label is right of x - 45 on the same line as point 29, not
        // above it.
        caption(s, L[29].x - 45, L[29].y + 2, "Permit no.", 6);
        leftBox(s, L[29].x, L[29].y, 60);
    }

    // Certification and signature.
    const double certTop = periodicals ? 556 : L[29].y + 26;
    sectionBand(s, certTop, "Certification");
    // The signature boxes come from points 23 and 24, not from this paragraph's returned bottom,
    // so the text's height does not move them.
    s.paragraph(
        20, certTop + 14, 560,
        "The signature of the mailer certifies that the mailing does not contain matter "
        "prohibited by law or postal regulation, that the mail and the statement meet all "
        "applicable standards and qualify for the prices and fees claimed, and that the mailer "
        "accepts liability for any postage deficiency. Anyone who furnishes false or misleading "
        "information on this form may be subject to criminal sanctions and civil penalties. "
        "This facsimile is printed by the mailer's presort program from the values of the "
        "sorted mailing; the mailer reviews it and signs it before the mailing is presented.",
        6.5);
    caption(s, L[23].x - 3, L[23].y - 9, "Signature / printed name of permit holder or agent");
    leftBox(s, L[23].x, L[23].y, 270, 8);
    caption(s, L[24].x - 3, L[24].y - 9, "Telephone");
    leftBox(s, L[24].x, L[24].y, 150, 8);
    sectionBand(s, L[24].y + 18, "USPS Use Only");
    // The USPS box spans from 28 points under point 24 to 8 above point 25. On these forms that is
    // 718 to 734, just above the footer rule at 738.
    s.rect(14, L[24].y + 28, 584, L[25].y - 8, 0.6, ink);
    caption(s, 20, L[24].y + 31, "Verifier's signature");
    caption(s, 300, L[24].y + 31, "Round stamp");
    footer(s, f);
}

// A later page: part heading, and one row per form line with its columns.
struct Column {
    int x;  // values end here (right-aligned)
    int width;
    std::string heading;
};

// One table of a later page. part is handed to statementLineY, and firstLine to lastLine is the
// inclusive range of form lines whose rows are drawn.
struct PartPage {
    std::string name;
    std::string part;  // the printing's form part
    std::string heading;
    std::vector<Column> columns;
    int firstLine, lastLine;
};

// Row positions come from the statement's own statementLineY, so each box lands where the
// statement prints that line. Lines it gives no position for are skipped. The table heading stands
// 20 points above the first row and the band 12 above that. Each row's box height is fitted to the
// spacing of its neighbours.
void partRows(Sheet& s, const Form& f, const PartPage& page) {
    zalvort::prices::StatementSettings settings;
    // Only the First-Class flag is set here; the rest of the settings keep their defaults when
    // asking for line positions.
    settings.firstClass = f.family == FormFamily::FirstClass;
    std::vector<int> ys;
    for (int line = page.firstLine; line <= page.lastLine; ++line) {
        auto y = zalvort::prices::statementLineY(settings, page.part, line);
        if (y) ys.push_back(*y);
    }
    // A part with no positioned lines draws nothing at all, not even its band.
    if (ys.empty()) return;
    const double top = ys.front() - 20;
    sectionBand(s, top - 12, page.heading);
    for (const Column& c : page.columns) {
        s.text(c.x + 1.5 - c.width / 2.0, top - 0.5, c.heading, 5, true, Align::Center, ink);
    }
    // Leftmost box edge, where the label rules stop. For the Standard columns it is the smaller of
    // rowPriceX - 40 and 240 (the Pieces box at 300 - 60).
    double firstBoxLeft = 584;
    for (const Column& c : page.columns)
        firstBoxLeft = std::min<double>(firstBoxLeft, c.x - c.width);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double y = ys[i];
        // Gap to the next and previous rows, capped at 14. Rows at 100 and 110 give a gap of 10,
        // so the first box ends at 110 and the second starts at 111.
        const double gap = i + 1 < ys.size() ? std::min(14.0, ys[i + 1] - y) : 14;
        const double above = i > 0 ? std::min(14.0, y - ys[i - 1]) : 14;
        labelRule(s, y, gap, firstBoxLeft);
        for (const Column& c : page.columns) figureBox(s, c.x, y, c.width, gap, above);
    }
    for (int line = page.firstLine; line <= page.lastLine; ++line) {
        auto y = zalvort::prices::statementLineY(settings, page.part, line);
        if (!y) continue;
        s.text(20, *y + 1.5, page.part.substr(0, 1) + std::to_string(line), 7, true);
    }
}

// The part mark boxes of a later page: where the page sections print their
// "x" (12 pt; a 9 pt mark at the same corner falls inside), and how far lower
// another category prints its mark on the same page.
struct MarkPlace {
    // Top-left corner of a 12-point part mark. drop is how much lower a second statement prints
    // its mark on the same page; checkBox widens the box by it.
    int x, y;
    int drop = 0;
};
using MarkPlaces = std::vector<MarkPlace>;

void partMarks(Sheet& s, const MarkPlaces& places) {
    // All page part marks use 12-point boxes, so a smaller mark printed at the same corner still
    // falls inside.
    for (const MarkPlace& p : places) checkBox(s, p.x, p.y, 12, p.drop);
}

// A box of a page's totals, where the page sections print a subtotal, the
// full-service count and discount or the net postage, captioned above.
struct TotalBox {
    // 'l' boxes run from 3 left of x to width right of it; any other value is treated as
    // right-aligned, ending 3 right of x.
    char align;  // 'r': values end at x, 'l': they start at x
    int x, y, width;
    std::string caption;
    bool captionLeft = false;  // beside the box where boxes stand too close for one above
    // Lets a box shrink its bottom when the next box sits closer than 14 points; its top always
    // assumes 14 points of room above.
    double below = 14;         // to the next box under it, where boxes stand close
};

void totalBoxes(Sheet& s, const std::vector<TotalBox>& boxes) {
    for (const TotalBox& b : boxes) {
        const double left = b.align == 'l' ? b.x : b.x - b.width;
        const auto [top, bottom] = rowBox(b.y, b.below);
        if (b.align == 'l') {
            // The First-Class page's {'r', 547, 420, 80, "", false, 13} shows the shrink: `below`
            // 13 caps the half at 6, so it ends at 431.5, half a point above the box at 433, whose
            // top is 432.
            s.figure(b.x - 3, top, b.x + b.width, bottom);
        } else {
            s.figure(b.x - b.width, top, b.x + 3, bottom);
        }
        if (b.captionLeft) {
            // A side caption ends 6 points left of the value's anchor edge, which for a
            // left-aligned box is 3 points before the box.
            s.text(left - 6, b.y + 2, b.caption, 5.5, false, Align::Right, ink);
        } else if (!b.caption.empty()) {
            caption(s, left - 3, b.y - 9, b.caption);
        }
    }
}

// Draws a later part page: title bar, part marks, each part's rows, then the total boxes and
// footer. Boxes come from the statement's line rows and the given fixed positions.
void laterPage(Sheet& s, const Form& f, int pageNumber, const std::vector<PartPage>& parts,
               const MarkPlaces& places, const std::vector<TotalBox>& boxes = {}) {
    titleBar(s, f, "Postage Statement", pageNumber);
    partMarks(s, places);
    for (const PartPage& p : parts) partRows(s, f, p);
    totalBoxes(s, boxes);
    footer(s, f);
}

// A page of fixed rows (the Periodicals bundle and container charges).
// Each row is labelled with its line of the form, as the postage computation
// cites it.
void chargeRows(Sheet& s, const Form& f, int pageNumber, const std::string& heading,
                const std::vector<double>& ys, std::vector<Column> columns,
                const MarkPlaces& places, const std::vector<std::string>& lines,
                const std::vector<std::string>& labels) {
    titleBar(s, f, "Statement of Mailing - Periodicals", pageNumber);
    partMarks(s, places);
    sectionBand(s, ys.front() - 30, heading);
    for (const Column& c : columns)
        s.text(c.x + 1.5 - c.width / 2.0, ys.front() - 16, c.heading, 5, true, Align::Center, ink);
    double firstBoxLeft = 584;
    for (const Column& c : columns) firstBoxLeft = std::min<double>(firstBoxLeft, c.x - c.width);
    int n = 0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double y = ys[i];
        const double gap = i + 1 < ys.size() ? std::min(14.0, ys[i + 1] - y) : 14;
        const double above = i > 0 ? std::min(14.0, y - ys[i - 1]) : 14;
        labelRule(s, y, gap, firstBoxLeft);
        if (n < static_cast<int>(lines.size()))
            s.text(20, y + 1.5, lines[static_cast<std::size_t>(n)], 7, true);
        if (n < static_cast<int>(labels.size()))
            s.text(40, y + 1.5, labels[static_cast<std::size_t>(n)], 6.5);
        ++n;
        for (const Column& c : columns) figureBox(s, c.x, y, c.width, gap, above);
    }
    footer(s, f);
}

// The rows of a charge page from the form's table: where the statement prints
// them, their line and their label.
struct ChargePage {
    std::vector<double> ys;
    std::vector<std::string> lines, labels;
};

// Builds the rows from the form's table. bundles chooses the bundle row positions over the
// container row positions and adds " bundle" to each label, giving "<level> container, <second>
// bundle".
ChargePage chargePage(std::span<const pform::ChargeRow> rows, char part, bool bundles) {
    ChargePage page;
    for (const pform::ChargeRow& r : rows) {
        page.ys.push_back(bundles ? pform::bundleRowY(r.line) : pform::containerRowY(r.line));
        page.lines.push_back(pform::line(part, r.line));
        page.labels.push_back(std::string(r.containerLevel) + " container, " +
                              std::string(r.second) + (bundles ? " bundle" : ""));
    }
    return page;
}

// A total under a table: its box at the amount column and its label left.
void tableTotal(Sheet& s, double x, double y, const std::string& label) {
    // The label ends 90 points left of the amount's end, 10 points before the 80-wide box.
    s.text(x - 90, y + 1.5, label, 6.5, true, Align::Right);
    figureBox(s, x, y, 80);
}

// A row of figure boxes at the form line `line` of `part`, labelled with the
// line as the postage computation cites it.
void figureRow(Sheet& s, const std::string& part, int line, const std::string& caption,
               const std::vector<std::pair<int, int>>& boxes) {
    // Rows come from the Periodicals line positions. A line the statement does not position is
    // skipped without drawing anything.
    zalvort::prices::StatementSettings settings;
    settings.periodicals = true;
    const auto y = zalvort::prices::statementLineY(settings, part, line);
    if (!y) return;
    double gap = 14, above = 14;
    for (int next = line + 1; next <= line + 8; ++next) {
        if (const auto below = zalvort::prices::statementLineY(settings, part, next)) {
            gap = std::min<double>(gap, *below - *y);
            break;
        }
    }
    for (int before = line - 1; before >= line - 8 && before >= 1; --before) {
        if (const auto up = zalvort::prices::statementLineY(settings, part, before)) {
            above = std::min<double>(above, *y - *up);
            break;
        }
    }
    double firstBoxLeft = 584;
    for (const auto& [x, width] : boxes) firstBoxLeft = std::min<double>(firstBoxLeft, x - width);
    labelRule(s, *y, gap, firstBoxLeft);
    // The label starts with the line as the postage computation names it, followed by the caption.
    s.text(20, *y + 1.5, pform::line(pform::letterOf(part), line) + " " + caption, 6.5, false);
    for (const auto& [x, width] : boxes) figureBox(s, x, *y, width, gap, above);
}

void headings(Sheet& s, double y, const std::vector<std::pair<int, std::string>>& columns,
              int width = 50) {
    // Headings are centred over a box of the given width ending 3 points right of x, at x + 1.5 -
    // width / 2.
    for (const auto& [x, text] : columns)
        s.text(x + 1.5 - width / 2.0, y, text, 5, true, Align::Center, ink);
}

// The In-County page: pounds, the pieces by level and kind, the discount and
// the total, where the statement prints them.
void inCountyPage(Sheet& s, const Form& f) {
    // The In-County page is part A. Every row except the headings is placed through figureRow, so
    // each follows the statement's line rows.
    titleBar(s, f, "Statement of Mailing - Periodicals", 2);
    partMarks(s, {{30, 60}});
    sectionBand(s, 110, "Part A - In-County Prices");
    headings(s, 124,
             {{190, "Subscriber copies"},
              {250, "Other copies"},
              {325, "Total copies"},
              {395, "Pounds"},
              {558, "Charges"}});
    figureRow(s, "PA", pform::inCountyPoundsLine, "Pounds",
              {{190, 45}, {250, 45}, {325, 55}, {395, 50}, {558, 80}});
    figureRow(s, "PA", pform::inCountyPoundPostageLine, "Pound charges", {{558, 80}});
    headings(s, 208, {{300, "Pieces"}, {380, "Copies"}, {558, "Charges"}});
    const char* levels[] = {"Basic", "3-Digit", "5-Digit"};
    const char* kinds[] = {"nonbarcoded", "barcoded letters", "barcoded flats"};
    for (int level = 0; level < 3; ++level)
        for (int kind = 0; kind < 3; ++kind)
            figureRow(s, "PA", 4 + 3 * level + kind,
                      std::string(levels[level]) + ", " + kinds[kind],
                      {{300, 50}, {380, 50}, {558, 80}});
    figureRow(s, "PA", pform::inCountyPiecesLine, "Total pieces and piece charges",
              {{300, 50}, {380, 50}, {558, 80}});
    figureRow(s, "PA", pform::inCountyPieceChargesLine, "Piece charges", {{558, 80}});
    figureRow(s, "PA", pform::inCountyFullServiceLine, "Full-service discount (pieces)",
              {{420, 50}, {558, 80}});
    figureRow(s, "PA", pform::inCountySubtotalLine, "Piece charges after the discount",
              {{558, 80}});
    figureRow(s, "PA", pform::inCountyTotalLine, "Total In-County postage (Part A total)",
              {{558, 80}});
    footer(s, f);
}

// The Outside-County pound page: the table with advertising pounds above,
// the table without them below; a statement fills one of the two.
void poundPage(Sheet& s, const Form& f) {
    // Unlike the other pages, both tables sit at fixed positions: 14 points between rows, from 168
    // in the upper table and from 404 and 592 in the lower ones.
    titleBar(s, f, "Statement of Mailing - Periodicals", 3);
    partMarks(s, {{30, 60}});
    sectionBand(s, 140, "Part B - Outside-County Pound Charges, with advertising");
    headings(s, 156,
             {{150, "Subscriber copies"},
              {208, "Other copies"},
              {262, "Total copies"},
              {322, "Pounds"},
              {382, "Advertising pounds"},
              {558, "Advertising charges"}});
    const char* zones[] = {"Delivery SCF", "Delivery ADC", "Zones 1 & 2", "Zone 3", "Zone 4",
                           "Zone 5",       "Zone 6",       "Zone 7",      "Zone 8", "Total"};
    for (int r = 0; r <= 9; ++r) {
        const double y = 168 + 14 * r;
        s.text(20, y + 1.5, zones[r], 6.5, r == 9);
        // The Total row (r = 9) is bold and has no subscriber or other copy boxes, only totals,
        // pounds and charges.
        if (r < 9) {
            figureBox(s, 150, y, 40);
            figureBox(s, 208, y, 40);
        }
        for (const auto& [x, width] : {std::pair{262, 45}, {322, 45}, {382, 45}, {558, 80}})
            figureBox(s, x, y, width);
    }
    headings(s, 392,
             {{120, "Pounds"},
              {205, "Advertising pounds"},
              {320, "Nonadvertising pounds"},
              {558, "Nonadvertising charges"}});
    const char* entries[] = {"Delivery SCF", "Delivery ADC", "Other zones"};
    for (int r = 0; r < 3; ++r) {
        const double y = 404 + 14 * r;
        s.text(20, y + 1.5, entries[r], 6.5);
        for (const auto& [x, width] : {std::pair{120, 45}, {205, 45}, {320, 55}, {558, 80}})
            figureBox(s, x, y, width);
    }
    tableTotal(s, 558, 446, "Total nonadvertising pound charges");
    tableTotal(s, 558, 474, "Total pound charges");

    sectionBand(s, 562, "Part B - Outside-County Pound Charges, no advertising");
    headings(s, 578,
             {{160, "Subscriber copies"},
              {228, "Other copies"},
              {282, "Total copies"},
              {342, "Pounds"},
              {558, "Charges"}});
    for (int r = 0; r < 3; ++r) {
        const double y = 592 + 14 * r;
        s.text(20, y + 1.5, entries[r], 6.5);
        for (const auto& [x, width] :
             {std::pair{160, 45}, {228, 45}, {282, 45}, {342, 45}, {558, 80}})
            figureBox(s, x, y, width);
    }
    tableTotal(s, 558, 634, "Total nonadvertising pound charges");
    tableTotal(s, 558, 662, "Total pound charges");
    footer(s, f);
}

// The Outside-County piece page: flats lines 1 to 16, letters 17 to 24, then
// the piece total, the nonadvertising adjustment and the full-service
// discount.
void piecePage(Sheet& s, const Form& f) {
    titleBar(s, f, "Statement of Mailing - Periodicals", 4);
    partMarks(s, {{30, 60}});
    sectionBand(s, 90, std::string("Part ") + pform::piecePart + " - Outside-County Piece Charges");
    headings(s, 106, {{284, "Pieces"}, {374, "Copies"}, {558, "Charges"}});
    const char* levels[] = {"Mixed ADC", "ADC", "3-Digit", "5-Digit"};
    for (int line = 1; line <= 24; ++line) {
        std::string label;
        if (line <= 16) {
            const int i = (line - 1) / 2 % 4;
            label = std::string(line <= 8 ? "Machinable flats, " : "Nonmachinable flats, ") +
                    levels[i] + (line % 2 ? ", barcoded" : ", nonbarcoded");
            if (line == 7) label += " (all barcoded 5-digit flats)";
        } else {
            label = std::string("Letters, ") + levels[(line - 17) / 2] +
                    (line % 2 ? ", barcoded" : ", nonbarcoded");
        }
        figureRow(s, "P", line, label, {{284, 50}, {374, 50}, {558, 80}});
    }
    figureRow(s, "P", pform::pieceSubtotalLine, "Total pieces and piece charges",
              {{284, 50}, {374, 50}, {558, 80}});
    figureRow(s, "P", pform::nonadvertisingLine, "Nonadvertising adjustment",
              {{202, 45}, {460, 80}});
    figureRow(s, "P", pform::pieceAdjustedLine, "Piece charges after the adjustment", {{558, 80}});
    figureRow(s, "P", pform::pieceFullServiceLine, "Full-service discount (pieces)",
              {{330, 50}, {558, 80}});
    figureRow(s, "P", pform::pieceTotalLine, "Outside-County piece charges (Part C total)",
              {{558, 80}});
    footer(s, f);
}

// 3602-R and 3602-N share this layout and differ only in key, titles and the nonprofit flag. The
// brace list fills indices 0 to 29 in order.
Form standardForm(bool nonprofit) {
    Form f;
    f.key = nonprofit ? "3602n" : "3602r";
    f.title = nonprofit ? "PS Form 3602-N" : "PS Form 3602-R";
    f.heading = nonprofit ? "Postage Statement - Standard Mail, Nonprofit"
                          : "Postage Statement - Standard Mail";
    f.family = FormFamily::Standard;
    f.nonprofit = nonprofit;
    f.layout = {{{0, 0},     {24, 68},   {24, 140},  {24, 68},   {24, 140},  {196, 0},
                 {318, 68},  {480, 68},  {318, 96},  {462, 96},  {318, 152}, {40, 190},
                 {120, 190}, {220, 190}, {520, 178}, {0, 0},     {40, 226},  {500, 310},
                 {40, 340},  {40, 372},  {150, 372}, {330, 372}, {500, 372}, {30, 690},
                 {330, 690}, {24, 742},  {24, 742},  {130, 270}, {40, 251},  {500, 390}}};
    return f;
}

// Starts from the 3602-R layout and moves only points 11, 28 and 27 to where First-Class prints
// those values.
Form firstClassForm() {
    Form f = standardForm(false);
    f.key = "3600f";
    f.title = "PS Form 3600-FCM";
    f.heading = "Postage Statement - First-Class Mail";
    f.family = FormFamily::FirstClass;
    f.layout[11] = {51, 190};
    f.layout[28] = {120, 245};
    f.layout[27] = {130, 272};
    return f;
}

// Periodicals has its own positions for all points. Indices 0, 13 and 15 stay at (0, 0) and page
// one does not read them.
Form periodicalsForm() {
    Form f;
    f.key = "3541";
    f.title = "PS Form 3541";
    f.heading = "Statement of Mailing - Periodicals";
    f.family = FormFamily::Periodicals;
    f.layout = {{{0, 0},     {24, 68},  {24, 168},  {24, 120},  {24, 168},  {340, 68},
                 {318, 120}, {480, 94}, {24, 94},   {470, 128}, {318, 170}, {40, 212},
                 {150, 212}, {0, 0},    {260, 212}, {0, 0},     {40, 242},  {500, 318},
                 {40, 344},  {40, 376}, {150, 376}, {330, 376}, {500, 376}, {30, 690},
                 {330, 690}, {24, 742}, {24, 742},  {130, 266}, {400, 242}, {500, 394}}};
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument count other than one folder exits with status 2 before Qt starts.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv-make-forms OUTPUT_FOLDER\n");
        return 2;
    }
    // Fonts need an application; the offscreen platform needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before the application object exists, so Qt picks the offscreen
    // platform when it starts.
    QGuiApplication app(argc, argv);
    const fs::path out = argv[1];
    fs::create_directories(out);
    // Each page gets a fresh Sheet, so shapes never carry over between pages. Each page is saved
    // as "<name>.png" with its shapes file, and its name printed to stdout.
    auto draw = [&](const std::string& name, const std::function<void(Sheet&)>& body) {
        Sheet s;
        body(s);
        s.save(out / (name + ".png"));
        std::printf("%s.png\n", name.c_str());
    };

    // Columns of the parts, where the printing right-aligns its values. A
    // column's box runs from its width left of x to 3 points right of it; the
    // widths leave a point and a half between neighbouring boxes.
    // A piece-rated row's price box stands between its name and its pieces.
    const Column piecePrice{static_cast<int>(zalvort::prices::rowPriceX), 40, "Price"};
    const std::vector<Column> standardColumns = {
        piecePrice, {300, 60, "Pieces"}, {367, 60, "Postage"}, {559, 80, "Total postage"}};
    const std::vector<Column> partAColumns = {
        piecePrice, {300, 60, "Pieces"}, {367, 60, "Postage"}, {557, 80, "Total postage"}};
    const std::vector<Column> poundColumns = {{196, 40, "Price"},         {245, 44, "Pieces"},
                                              {285, 35, "Piece postage"}, {362, 60, "Pounds"},
                                              {403, 36, "Pound postage"}, {442, 34, "Postage"},
                                              {559, 80, "Total postage"}};
    // Copy of the pound columns with the total column at 557, matching part A's piece columns.
    std::vector<Column> partAPoundColumns = poundColumns;
    partAPoundColumns.back().x = 557;
    const std::vector<Column> partJColumns = {{196, 40, "Price"},         {246, 45, "Pieces"},
                                              {285, 34, "Piece postage"}, {361, 60, "Pounds"},
                                              {405, 39, "Pound postage"}, {443, 33, "Postage"},
                                              {559, 80, "Total postage"}};

    // Writes 3602r and 3602n, each with pages 1, 2, 3, 6, 7 and 10. Only 3602n also gets page 13.
    for (bool nonprofit : {false, true}) {
        const Form f = standardForm(nonprofit);
        writeLayout(out, f);
        const std::string k = f.key;
        draw(k + "_p1", [&](Sheet& s) { pageOne(s, f); });
        // The full-service block of the barcoded parts.
        auto fullService = [](int countX, int countY, int x, int discountY, int netY,
                              const std::string& part) {
            return std::vector<TotalBox>{{'l', countX, countY, 60, "Full-service IMb pieces"},
                                         {'r', x, discountY, 80, "Less full-service IMb discount"},
                                         {'r', x, netY, 80, "Net postage, part " + part}};
        };
        draw(k + "_p2", [&](Sheet& s) {
            std::vector<TotalBox> boxes = {{'r', 532, 530, 80, "Total postage, part A"}};
            // The full-service boxes are added after part A's total so all of them are drawn in
            // one totalBoxes pass.
            for (const TotalBox& b : fullService(362, 571, 532, 572, 598, "A")) boxes.push_back(b);
            laterPage(
                s, f, 2,
                {{k, "A", "Part A - Automation Letters", partAColumns, 1, 11},
                 {k, "A", "Part A - Automation Letters, pound-rated", partAPoundColumns, 12, 22}},
                {{31, 55}}, boxes);
        });
        draw(k + "_p3", [&](Sheet& s) {
            laterPage(
                s, f, 3,
                {{k, "B", "Part B - Nonautomation Letters", standardColumns, 1, 16},
                 {k, "B", "Part B - Nonautomation Letters, pound-rated", poundColumns, 17, 27}},
                {{30, 58}}, {{'r', 540, 633, 80, "Total postage, part B"}});
        });
        draw(k + "_p6", [&](Sheet& s) {
            std::vector<TotalBox> boxes = {{'r', 556, 526, 80, "Total postage, part D"}};
            for (const TotalBox& b : fullService(380, 563, 556, 564, 594, "D")) boxes.push_back(b);
            laterPage(s, f, 6,
                      {{k, "D", "Part D - Automation Flats", standardColumns, 1, 11},
                       {k, "D", "Part D - Automation Flats, pound-rated", poundColumns, 12, 22}},
                      {{31, 57}}, boxes);
        });
        // SNAF prints its part mark at (31, 56), SCOF's third page at (31, 57).
        draw(k + "_p7", [&](Sheet& s) {
            laterPage(s, f, 7,
                      {{k, "E", "Part E - Nonautomation Flats", standardColumns, 1, 11},
                       {k, "E", "Part E - Nonautomation Flats, pound-rated", poundColumns, 12, 22}},
                      {{31, 56, 1}}, {{'r', 559, 525, 80, "Total postage, part E"}});
        });
        draw(k + "_p10", [&](Sheet& s) {
            laterPage(s, f, 10,
                      {{k, "G", "Part G - Marketing Parcels", standardColumns, 1, 9},
                       {k, "G", "Part G - Marketing Parcels, pound-rated", poundColumns, 10, 18}},
                      {{32, 56}}, {{'r', 559, 497, 80, "Total postage, part G"}});
        });
        if (nonprofit) {
            draw(k + "_p13", [&](Sheet& s) {
                laterPage(
                    s, f, 13,
                    {{k, "I", "Part I - Machinable Parcels, pound-rated", poundColumns, 1, 7},
                     {k, "J", "Part J - Irregular Parcels", standardColumns, 1, 9},
                     {k, "J", "Part J - Irregular Parcels, pound-rated", partJColumns, 10, 18}},
                    {{33, 75}, {35, 313}},
                    {{'r', 559, 287, 80, "Total postage, part I"},
                     {'r', 559, 710, 80, "Total postage, part J"}});
            });
        }
    }

    // First-Class writes its layout as "3600f.txt" while its page images are named "3600fcm_p1"
    // and "3600fcm_p2".
    const Form fc = firstClassForm();
    writeLayout(out, fc);
    draw("3600fcm_p1", [&](Sheet& s) { pageOne(s, fc); });
    draw("3600fcm_p2", [&](Sheet& s) {
        laterPage(s, fc, 2,
                  {{"3600fcm",
                    "A",
                    "Part A - Presorted Automation Letters and Cards",
                    {{200, 40, "Price"},
                     {270, 50, "Pieces"},
                     {347, 60, "Postage"},
                     {547, 80, "Total postage"}},
                    1,
                    8}},
                  {{48, 70}},
                  {{'r', 547, 372, 80, "Total postage, part A"},
                   {'l', 390, 418, 60, "Full-service IMb cards: pieces, discount", true},
                   {'r', 547, 420, 80, "", false, 13},
                   {'l', 390, 432, 60, "Full-service IMb letters: pieces, discount", true},
                   {'r', 547, 433, 80, ""},
                   {'r', 547, 475, 80, "Less full-service IMb discount"},
                   {'r', 547, 500, 80, "Net postage, part A"}});
    });

    const Form pe = periodicalsForm();
    // 3541 gets six pages: page one, In-County, pound, piece, bundle and container charges.
    writeLayout(out, pe);
    draw("3541_p1", [&](Sheet& s) { pageOne(s, pe); });
    draw("3541_p2", [&](Sheet& s) { inCountyPage(s, pe); });
    draw("3541_p3", [&](Sheet& s) { poundPage(s, pe); });
    draw("3541_p4", [&](Sheet& s) { piecePage(s, pe); });
    {
        // The bundle page's rows, line names and labels come from the Periodicals form's bundle
        // table.
        const ChargePage bundles = chargePage(pform::bundleRows, pform::bundlePart, true);
        draw("3541_p5", [&](Sheet& s) {
            chargeRows(
                s, pe, 5,
                std::string("Part ") + pform::bundlePart + " - Outside-County Bundle Charges",
                bundles.ys, {{350, 60, "Bundles"}, {550, 80, "Charges"}}, {{30, 52}}, bundles.lines,
                bundles.labels);
            // The bundle total has a fixed position at y = 353, not one derived from the table
            // rows.
            tableTotal(s, 550, 353,
                       pform::line(pform::bundlePart, pform::bundleTotalLine) +
                           " Total bundle charges (Part D total)");
        });
        const ChargePage containers = chargePage(pform::containerRows, pform::containerPart, false);
        draw("3541_p6", [&](Sheet& s) {
            chargeRows(
                s, pe, 6,
                std::string("Part ") + pform::containerPart + " - Outside-County Container Charges",
                containers.ys, {{350, 60, "Containers"}, {550, 80, "Charges"}}, {{30, 60}},
                containers.lines, containers.labels);
            // The container total likewise has a fixed position, at y = 472.
            tableTotal(s, 550, 472,
                       pform::line(pform::containerPart, pform::containerTotalLine) +
                           " Total container charges (Part E total)");
        });
    }
    return 0;
}
