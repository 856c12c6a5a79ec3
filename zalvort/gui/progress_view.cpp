/*
 * Paints the progress picture on the main window's teal surface. ProgressView holds three labels
 * and two ProgressImage widgets, placed at fixed design coordinates scaled by a factor, and
 * showProgress fills them from a ProgressState. A ProgressImage paints a list of ProgressShape in
 * its own unscaled coordinates by scaling the painter. stickerDrawing builds the sticker shapes as
 * percentages of a given size.
 */
#include "zalvort/gui/progress_view.h"

#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "zalvort/gui/qt_ui.h"

namespace zalvort::gui {

using input::ProgressShape;
using input::Rgb;
using Kind = ProgressShape::Kind;

namespace {

QColor toQColor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace

// Rounds to the nearest pixel, halves away from zero: 458 at scale 1.25 is 572.5, which gives 573.
int scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

// Position, size and font are given in design pixels and scaled. The font is kept at least 1
// pixel, and the label stays hidden until showProgress shows it.
QLabel* placedLabel(QWidget* parent, double scale, int x, int y, int w, int h, int fontPixels,
                    const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setGeometry(scaled(x, scale), scaled(y, scale), scaled(w, scale), scaled(h, scale));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(std::max(1, scaled(fontPixels, scale)));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->hide();
    return label;
}

// Coordinates are percentages of width and height: with width 125, x(12) is 15. The colour's low
// byte is red, the next green, the third blue.
std::vector<ProgressShape> stickerDrawing(std::uint32_t colour, int width, int height) {
    const double w = width / 100.0, h = height / 100.0;
    auto x = [&](int v) { return static_cast<int>(std::lround(v * w)); };
    auto y = [&](int v) { return static_cast<int>(std::lround(v * h)); };
    const Rgb sticker{static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF)};
    // Pen width 0 paints the fill alone, as a clear pen does.
    std::vector<ProgressShape> shapes{
        {Kind::Rectangle, {{x(12), y(25)}, {x(87), y(75)}}, input::colour::teal, {}, 0},
        {Kind::Rectangle, {{x(10), y(25)}, {x(90), y(75)}}, sticker, {}, 0},
    };
    // Vertical lines from 26% to 74% of the height, each drawn with a black pen 2 wide.
    for (int line : {46, 50, 54, 62, 68, 74, 82})
        shapes.push_back({Kind::Polyline,
                          {{x(line), y(26)}, {x(line), y(74)}},
                          sticker,
                          input::colour::black,
                          2});
    return shapes;
}

ProgressImage::ProgressImage(int width, int height, double scale, QWidget* parent)
    : QWidget(parent), width_(width), height_(height), scale_(scale) {
    // width_ and height_ keep the image's own coordinates, while the widget takes their scaled
    // size.
    resize(scaled(width, scale), scaled(height, scale));
}

void ProgressImage::setShapes(std::vector<ProgressShape> shapes) {
    shapes_ = std::move(shapes);
    update();
}

void ProgressImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The ground fills the whole widget before scaling, so no edge is left unpainted by rounding.
    painter.fillRect(rect(), toQColor(ground_));
    painter.scale(scale_, scale_);
    for (const ProgressShape& shape : shapes_) {
        if (shape.points.empty()) continue;
        QPen pen(toQColor(shape.pen));
        pen.setWidth(shape.penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        // A pen width of 0 means no outline.
        painter.setPen(shape.penWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(toQColor(shape.brush));
        QPolygon polygon;
        for (const auto& [px, py] : shape.points) polygon << QPoint(px, py);
        switch (shape.kind) {
            case Kind::Rectangle: {
                // A rectangle needs two corner points; with fewer it is skipped.
                if (polygon.size() < 2) break;
                // The second corner is the first pixel outside the rectangle.
                QRect box(polygon[0], polygon[1] - QPoint(1, 1));
                // The corners (10,25) and (90,75) cover x 10 to 89 and y 25 to 74, outlined with a
                // pen or filled without one.
                if (shape.penWidth > 0)
                    painter.drawRect(box);
                else
                    painter.fillRect(box.normalized(), toQColor(shape.brush));
                break;
            }
            case Kind::Polygon:
                painter.drawPolygon(polygon);
                break;
            case Kind::Polyline:
                painter.drawPolyline(polygon);
                break;
        }
    }
}

ProgressView::ProgressView(double scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    // The teal palette with auto-fill paints the whole surface behind the pictures.
    setAutoFillBackground(true);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, toQColor(input::colour::teal));
    setPalette(teal);

    // Image2 scales its 200 x 200 design units at paint time.
    Image2 = new ProgressImage(200, 200, scale, this);
    Image2->move(scaled(6, scale), scaled(43, scale));
    Image2->hide();
    // Image1 has scale 1.0 but a scaled size, so its width and height are screen pixels.
    Image1 = new ProgressImage(100, 100, 1.0, this);
    Image1->resize(scaled(100, scale), scaled(100, scale));
    Image1->move(scaled(261, scale), scaled(74, scale));
    Image1->hide();
    TopLabel = placedLabel(this, scale, 213, 40, 196, 16, 13, Qt::white);
    TopLabel->setObjectName(QStringLiteral("TopLabel"));
    // The sticker text sits over Image1, inside its area from (261,74) to (361,174).
    Stckr = placedLabel(this, scale, 270, 106, 33, 30, 32, Qt::black);
    Stckr->setObjectName(QStringLiteral("Stckr"));
    BottomLabel = placedLabel(this, scale, 213, 192, 196, 32, 13, Qt::white);
    BottomLabel->setObjectName(QStringLiteral("BottomLabel"));
    BottomLabel->setWordWrap(true);
}

void ProgressView::showProgress(const platform::ui::ProgressState& state) {
    TopLabel->setText(displayText(state.activity));
    BottomLabel->setText(
        displayText(state.preparation.empty() ? state.fileName : state.preparation));
    Stckr->setText(displayText(state.sticker));

    // The left image is drawn in its screen pixels, which the reading sheet
    // and the sticker scale to.
    std::vector<ProgressShape> left;
    const int w = Image1->width(), h = Image1->height();
    if (state.readingSheet) left = input::readingPictureDrawing(w, h);
    if (!state.sticker.empty()) {
        for (auto& shape : stickerDrawing(state.stickerColour, w, h))
            left.push_back(std::move(shape));
    }
    Image1->setShapes(std::move(left));
    // The step drawing is made in Image2's design units, which its painter scales.
    Image2->setShapes(
        input::progressStepDrawing(state.step, Image2->imageWidth(), Image2->imageHeight()));

    for (QWidget* part : {static_cast<QWidget*>(TopLabel), static_cast<QWidget*>(BottomLabel),
                          static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2)})
        part->setVisible(state.visible);
    // The sticker text appears only when there is a sticker to show.
    Stckr->setVisible(state.visible && !state.sticker.empty());
    // Raising keeps the sticker text above the image it overlays.
    Stckr->raise();
}

}  // namespace zalvort::gui
