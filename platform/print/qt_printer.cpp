#include "platform/print/qt_printer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/print/new_file.h"
#include "platform/print/page_fit.h"
#include "platform/text/errors.h"

namespace platform::print {

QString fromWindows1252(std::string_view bytes) {
    // 0x80-0x9F are the only bytes where Windows-1252 differs from Latin-1.
    static constexpr std::array<char16_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        out.append(c >= 0x80 && c <= 0x9F ? QChar(high[c - 0x80]) : QChar(c));
    }
    return out;
}

namespace {

QFont qtFont(const Font& f) {
    // Arial is the face the reports name; Liberation Sans has its metrics.
    QString family =
        f.face == "Arial" ? QStringLiteral("Liberation Sans") : QString::fromStdString(f.face);
    QFont font(family);
    // A family the system lacks falls back to a sans-serif face, as tags and
    // reports need, not to whatever the font system would pick.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(f.size > 0 ? f.size : 1);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    if (f.stretch != 100) font.setStretch(static_cast<int>(std::lround(f.stretch)));
    return font;
}

bool sameFont(const Font& a, const Font& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.stretch == b.stretch && a.face == b.face;
}

// Printable ASCII is laid out exactly as drawn text is, to the pixel and the
// advance; other bytes (soft hyphens, C1 controls, tabs) may not be.
bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Hashing of the texts a face has laid out, looked up by view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

// A face at one size on one device with the texts drawn in it. Reports draw
// the same captions, amounts and ZIP codes on page after page, and shaping a
// text is most of what drawing it costs: a text's advance is measured once,
// when it is first asked for, and a text drawn a second time is laid out once into glyph runs that
// every later drawing reuses. A text drawn once is drawn as it comes, which costs less than laying
// it out.
// A text's glyphs in the primary font of its face, placed as a laid-out line
// places them: plain data, which the thread that shaped them may hand to one
// that draws them.
struct Glyphs {
    QList<quint32> indexes;
    QList<QPointF> positions;
    double lineAscent = 0;
};

struct Face {
    struct Text {
        double advance = 0;  // device pixels, once measured
        bool measured = false;
        int drawn = 0;
        bool laidOut = false;
        double lineAscent = 0;
        QList<QGlyphRun> glyphs;
        std::shared_ptr<const Glyphs> shaped;  // null where the text is drawn as it comes
        bool shapedYet = false;
    };

    Face(const QFont& font, QPaintDevice& device) : qfont(font), metrics(qfont, &device) {}

    QFont qfont;
    QFontMetricsF metrics;
    QRawFont primaryFont;
    bool primaryRead = false;
    std::unordered_map<std::string, Text, TextHash, std::equal_to<>> texts;

    // Plain ASCII only (see plainAscii).
    Text& text(std::string_view ascii) {
        auto it = texts.find(ascii);
        if (it == texts.end()) {
            if (texts.size() >= maxTexts) texts.clear();
            it = texts.emplace(ascii, Text()).first;
        }
        return it->second;
    }
    double advance(std::string_view ascii) {
        Text& known = text(ascii);
        if (!known.measured) {
            known.advance = metrics.horizontalAdvance(latin1(ascii));
            known.measured = true;
        }
        return known.advance;
    }
    void layOut(std::string_view ascii, Text& text, QPaintDevice& device) const {
        QTextLayout layout(latin1(ascii), qfont, &device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        text.lineAscent = line.ascent();
        text.glyphs = layout.glyphRuns();
        text.laidOut = true;
    }
    // Null when the text does not come out as one run of the primary font.
    std::shared_ptr<const Glyphs> glyphsOf(std::string_view ascii, QPaintDevice& device) {
        Text& known = text(ascii);
        if (!known.shapedYet) {
            Text laidOut;
            layOut(ascii, laidOut, device);
            if (laidOut.glyphs.size() == 1 && laidOut.glyphs.front().rawFont() == primary(device)) {
                const QGlyphRun& run = laidOut.glyphs.front();
                known.shaped = std::make_shared<const Glyphs>(
                    Glyphs{run.glyphIndexes(), run.positions(), laidOut.lineAscent});
            }
            known.shapedYet = true;
        }
        return known.shaped;
    }
    // The face's own font as laid-out lines draw it.
    const QRawFont& primary(QPaintDevice& device) {
        if (!primaryRead) {
            Text probe;
            layOut("x", probe, device);
            if (!probe.glyphs.isEmpty()) primaryFont = probe.glyphs.front().rawFont();
            primaryRead = true;
        }
        return primaryFont;
    }
    static QString latin1(std::string_view ascii) {
        return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
    }

    // A list of 100,000 records has as many names; the texts worth keeping
    // repeat long before this many.
    static constexpr std::size_t maxTexts = 20000;
};

// The faces of the fonts a canvas is given, on one device. Reports switch
// between a handful of fonts for every line; the face a font was given is
// looked up before Qt is asked to describe it.
class Faces {
  public:
    explicit Faces(QPaintDevice& device) : device_(device) {}
    Face& of(const Font& font) {
        auto known = std::find_if(fontFaces_.begin(), fontFaces_.end(),
                                  [&](const auto& seen) { return sameFont(seen.first, font); });
        if (known != fontFaces_.end()) return *known->second;
        // Keyed by Qt's own description of the font, so every attribute that
        // makes a face differ makes another Face.
        const QFont qfont = qtFont(font);
        const QString key = qfont.key();
        auto it = faces_.find(key);
        if (it == faces_.end()) it = faces_.try_emplace(key, qfont, device_).first;
        fontFaces_.emplace_back(font, &it->second);
        return it->second;
    }

  private:
    QPaintDevice& device_;
    std::map<QString, Face> faces_;
    std::vector<std::pair<Font, Face*>> fontFaces_;
};

// What the fonts of a device drawn on by another thread ask of it: its
// resolution, read once before that thread began. Text is measured and shaped
// on this stand-in, so the device itself is touched by the drawing thread only.
class Resolution : public QPaintDevice {
  public:
    explicit Resolution(const QPaintDevice& device)
        : dpiX_(device.logicalDpiX()),
          dpiY_(device.logicalDpiY()),
          physicalDpiX_(device.physicalDpiX()),
          physicalDpiY_(device.physicalDpiY()) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmDpiX:
                return dpiX_;
            case PdmDpiY:
                return dpiY_;
            case PdmPhysicalDpiX:
                return physicalDpiX_;
            case PdmPhysicalDpiY:
                return physicalDpiY_;
            default:
                return QPaintDevice::metric(metric);
        }
    }

  private:
    int dpiX_, dpiY_, physicalDpiX_, physicalDpiY_;
};

// Whether a text is drawn from glyphs laid out once (see Face).
bool laidOutOnce(const Font& font, std::string_view text) {
    // Qt places the underline of laid-out glyphs a shade apart from that of
    // drawn text; such texts are drawn as they come.
    return !font.underline && plainAscii(text) && !text.empty();
}

// Where the pen stands, in points. Most texts are never followed on from where
// they end: the end of such a text is measured only when it is asked for.
class Pen {
  public:
    void moveTo(double x, double y) {
        after_.face = nullptr;
        x_ = x;
        y_ = y;
    }
    void afterText(Face& face, const Font& font, double x, double y, std::string_view text,
                   double scaleX) {
        y_ = y;
        if (laidOutOnce(font, text)) {
            after_.face = &face;
            after_.x = x;
            after_.scaleX = scaleX;
            after_.text.assign(text);
        } else {
            after_.face = nullptr;
            x_ = x + face.metrics.horizontalAdvance(fromWindows1252(text)) / scaleX;
        }
    }
    double x() const {
        if (after_.face) {
            x_ = after_.x + after_.face->advance(after_.text) / after_.scaleX;
            after_.face = nullptr;
        }
        return x_;
    }
    double y() const { return y_; }

  private:
    struct After {
        Face* face = nullptr;
        double x = 0, scaleX = 1;
        std::string text;
    };
    mutable double x_ = 0;
    double y_ = 0;
    mutable After after_;
};

// Text widths and heights in points.
double textWidthOn(Face& face, std::string_view text, double scaleX) {
    const double advance = plainAscii(text) ? face.advance(text)
                                            : face.metrics.horizontalAdvance(fromWindows1252(text));
    return advance / scaleX;
}

// 32-bit pixels of a grey picture. Qt's own conversion takes a detour
// through premultiplied pixels on a pool of threads.
void greyToRgb32(const QImage& grey, QRgb* to) {
    const int width = grey.width(), height = grey.height();
    const qsizetype fromLine = grey.bytesPerLine();
    const uchar* from = grey.constBits();
    for (int y = 0; y < height; ++y, from += fromLine, to += width) {
        for (int x = 0; x < width; ++x) to[x] = qRgb(from[x], from[x], from[x]);
    }
}

// A canvas on a Qt paint device, in points. The painter is begun only when
// something is drawn or a page is turned, so a job that draws nothing puts no
// sheet on paper.
// A canvas of a page on a Qt device: the page's size, and where the pen stands.
class PageCanvas : public Canvas {
  public:
    PageCanvas(double pageWidth, double pageHeight, double offsetX, double offsetY)
        : pageWidth_(pageWidth), pageHeight_(pageHeight), offsetX_(offsetX), offsetY_(offsetY) {}

    double penX() const override { return pen_.x(); }
    double penY() const override { return pen_.y(); }
    double pageWidth() const override { return pageWidth_ / scale_; }
    double pageHeight() const override { return pageHeight_ / scale_; }
    double printingOffsetX() const override { return offsetX_; }
    double printingOffsetY() const override { return offsetY_; }

  protected:
    // The layout's scale for a layout `width` points across (see fitWidth).
    double fitScale(double width) {
        scale_ = widthScale(pageWidth_, width);
        return scale_;
    }
    Pen pen_;

  private:
    double pageWidth_, pageHeight_, offsetX_, offsetY_;
    double scale_ = 1;
};

// What a job's canvas draws on: the printable area it tells the printout
// (points), and how the device pixels of its drawing go onto the device's.
struct JobPage {
    double width = 0, height = 0, offsetX = 0, offsetY = 0;
    QTransform placement;
};

// The page of a job on a device of `dpiX` x `dpiY` laid out as `layout`.
JobPage jobPage(const QPageLayout& layout, PageFit fit, int dpiX, int dpiY) {
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    JobPage page{paint.width(), paint.height(), paint.left(), paint.top(), {}};
    if (fit != PageFit::LetterForm) return page;
    const FormPlacement place =
        placeForm(letterFormWidth, letterFormHeight, paint.width(), paint.height());
    if (!place.turned && place.scale == 1) return page;
    // The form's pixels to points, placed on the printable area in points,
    // then to the device's pixels.
    const double k = place.scale;
    const QTransform inPoints =
        place.turned ? QTransform(0, k, -k, 0, paint.width(), 0) : QTransform::fromScale(k, k);
    const double sx = dpiX / 72.0, sy = dpiY / 72.0;
    return {letterFormWidth, letterFormHeight, letterFormMargin, letterFormMargin,
            QTransform::fromScale(1 / sx, 1 / sy) * inPoints * QTransform::fromScale(sx, sy)};
}

class QtCanvas : public PageCanvas {
  public:
    QtCanvas(QPaintDevice& device, const JobPage& page)
        : PageCanvas(page.width, page.height, page.offsetX, page.offsetY),
          device_(device),
          pagePlacement_(page.placement),
          placement_(page.placement),
          faces_(device) {
        setFont(font_);
    }
    // The device's pixels of the layout are made smaller about the printable
    // area's corner; text is measured at the layout's own size, so it keeps
    // its place among the rest.
    void fitWidth(double width) override {
        const double scale = fitScale(width);
        placement_ = QTransform::fromScale(scale, scale) * pagePlacement_;
        if (painter_.isActive()) painter_.setWorldTransform(placement_);
    }
    ~QtCanvas() override { finish(); }

    double printScaleX() const override { return device_.logicalDpiX() / 72.0; }
    double printScaleY() const override { return device_.logicalDpiY() / 72.0; }
    void setFont(const Font& font) override {
        font_ = font;
        Face* face = &faces_.of(font);
        if (face_ == face) return;
        face_ = face;
        if (painter_.isActive()) painter_.setFont(face_->qfont);
    }
    const Font& font() const override { return font_; }
    void textOut(double x, double y, std::string_view text) override {
        begin();
        const QPointF baseline(px(x), py(y) + face_->metrics.ascent());
        if (laidOutOnce(font_, text)) {
            Face::Text& shaped = face_->text(text);
            if (++shaped.drawn == 2) face_->layOut(text, shaped, device_);
            if (shaped.laidOut) {
                const QPointF origin = baseline - QPointF(0, shaped.lineAscent);
                for (const QGlyphRun& run : shaped.glyphs) painter_.drawGlyphRun(origin, run);
            } else {
                painter_.drawText(baseline, Face::latin1(text));
            }
        } else {
            painter_.drawText(baseline, fromWindows1252(text));
        }
        pen_.afterText(*face_, font_, x, y, text, printScaleX());
    }
    // Glyphs shaped in this face on another thread; the pen is left alone.
    void drawGlyphs(double x, double y, const Glyphs& glyphs) {
        begin();
        const QPointF baseline(px(x), py(y) + face_->metrics.ascent());
        QGlyphRun run;
        run.setRawFont(face_->primary(device_));
        run.setGlyphIndexes(glyphs.indexes);
        run.setPositions(glyphs.positions);
        painter_.drawGlyphRun(baseline - QPointF(0, glyphs.lineAscent), run);
    }
    double textWidth(std::string_view text) const override {
        return textWidthOn(*face_, text, printScaleX());
    }
    double textHeight(std::string_view) const override {
        return face_->metrics.height() / printScaleY();
    }
    void moveTo(double x, double y) override { pen_.moveTo(x, y); }
    void lineTo(double x, double y) override {
        begin();
        painter_.setPen(pen());
        painter_.drawLine(QPointF(px(pen_.x()), py(pen_.y())), QPointF(px(x), py(y)));
        pen_.moveTo(x, y);
    }
    void setPenWidth(double points) override { penWidth_ = points; }
    void setPenDotted(bool dotted) override { dotted_ = dotted; }
    void rectangle(double left, double top, double right, double bottom) override {
        begin();
        painter_.setPen(pen());
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(QPointF(px(left), py(top)), QPointF(px(right), py(bottom))));
    }
    void roundRect(double left, double top, double right, double bottom, double cornerWidth,
                   double cornerHeight) override {
        begin();
        painter_.setPen(pen());
        painter_.setBrush(Qt::NoBrush);
        // Qt takes the corner radii; the canvas names the corner ellipse.
        painter_.drawRoundedRect(QRectF(QPointF(px(left), py(top)), QPointF(px(right), py(bottom))),
                                 cornerWidth * printScaleX() / 2, cornerHeight * printScaleY() / 2,
                                 Qt::AbsoluteSize);
    }
    void fillRect(double left, double top, double right, double bottom) override {
        begin();
        painter_.fillRect(QRectF(QPointF(px(left), py(top)), QPointF(px(right), py(bottom))),
                          Qt::black);
    }
    void drawImage(double left, double top, double right, double bottom,
                   const std::string& imagePath) override {
        drawImage(left, top, right, bottom, imagePath, QImage());
    }
    // With the picture read ahead from the file, or a null image.
    void drawImage(double left, double top, double right, double bottom,
                   const std::string& imagePath, const QImage& read) {
        const QImage& image = imageAt(imagePath, read);
        begin();
        painter_.drawImage(QRectF(QPointF(px(left), py(top)), QPointF(px(right), py(bottom))),
                           image);
    }

    void newPage(const std::function<bool()>& turn) {
        begin();
        turn();
        painter_.setWorldTransform(placement_);
    }
    bool started() const { return painter_.isActive(); }
    void finish() {
        if (painter_.isActive()) painter_.end();
    }

  private:
    void begin() {
        if (painter_.isActive()) return;
        if (!painter_.begin(&device_)) throw platform::UserError("The printer could not start.");
        painter_.setWorldTransform(placement_);
        painter_.setFont(face_->qfont);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    // A form image, read once per document. The device embeds an image once
    // per document when every page draws the same QImage, and it wants 32-bit
    // pixels. An opaque image needs no alpha channel, which spares the device
    // a pass over the pixels for a mask it would not write.
    //
    // A form page is a grey scan of a whole sheet, four times as large in
    // 32-bit pixels, and the device reads those only while it embeds the
    // picture: the grey pictures are kept, and each is spread into a buffer
    // of 32-bit pixels it shares with the others just before it is drawn.
    // Every grey picture keeps its own QImage on that buffer, so a page drawn
    // again is known to the device as the one it already holds.
    struct FormImage {
        QImage picture;          // as drawn, or the grey original
        QImage spread;           // 32-bit pixels of a grey original, on a shared buffer
        QRgb* pixels = nullptr;  // that buffer
    };
    const QImage& imageAt(const std::string& path, const QImage& read) {
        auto it = images_.find(path);
        if (it == images_.end()) {
            FormImage form{
                read.isNull() ? QImage(QString::fromStdString(path)) : read, {}, nullptr};
            QImage& image = form.picture;
            if (image.isNull()) throw platform::UserError("Cannot read the picture " + path + ".");
            if (image.format() == QImage::Format_Grayscale8) {
                const auto pixels = static_cast<std::size_t>(image.width()) * image.height();
                // A larger picture gets a buffer of its own; the pictures on
                // the smaller one keep it.
                if (pixels > spreadPixels_) {
                    spreadBuffers_.push_back(std::make_unique_for_overwrite<QRgb[]>(pixels));
                    spreadPixels_ = pixels;
                }
                form.pixels = spreadBuffers_.back().get();
                form.spread = QImage(reinterpret_cast<uchar*>(form.pixels), image.width(),
                                     image.height(), QImage::Format_RGB32);
                form.spread.setDotsPerMeterX(image.dotsPerMeterX());
                form.spread.setDotsPerMeterY(image.dotsPerMeterY());
                form.spread.setColorSpace(image.colorSpace());
            } else if (image.depth() != 1 && image.format() != QImage::Format_RGB32 &&
                       image.format() != QImage::Format_ARGB32) {
                image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                        : QImage::Format_RGB32);
            }
            it = images_.emplace(path, std::move(form)).first;
        }
        FormImage& form = it->second;
        if (!form.pixels) return form.picture;
        // Written past the QImage, which would count a change of its pixels
        // as another picture.
        greyToRgb32(form.picture, form.pixels);
        return form.spread;
    }
    QPen pen() const {
        QPen p(Qt::black);
        p.setWidth(std::max<int>(1, static_cast<int>(toDevice(penWidth_, printScaleX()))));
        if (dotted_) p.setStyle(Qt::DotLine);
        return p;
    }
    double px(double points) const { return static_cast<double>(toDevice(points, printScaleX())); }
    double py(double points) const { return static_cast<double>(toDevice(points, printScaleY())); }

    QPaintDevice& device_;
    QTransform pagePlacement_;
    QTransform placement_;
    QPainter painter_;
    Font font_;
    Faces faces_;
    Face* face_ = nullptr;
    std::unordered_map<std::string, FormImage> images_;
    std::vector<std::unique_ptr<QRgb[]>> spreadBuffers_;
    std::size_t spreadPixels_ = 0;
    // Until a report sets a width, lines are one device pixel wide, as a
    // printer's default pen draws them.
    double penWidth_ = 0;
    bool dotted_ = false;
};

// A canvas whose drawing is done on a thread of its own, in the order it was
// asked for: writing the document (compressing each page) costs as much as
// working out the reports, and goes on while the next lines are worked out.
// Texts are measured and shaped here, on faces of this thread made for the
// device's resolution (never on the device, which only the drawing thread
// touches), and handed over as glyphs. A picture is read from its file on a
// further thread as soon as it is asked for. A failure of the drawing is
// thrown from the next call that hands drawing over, or from finish().
class PipedCanvas : public PageCanvas {
  public:
    PipedCanvas(QPaintDevice& device, const JobPage& page, std::function<bool()> turn)
        : PageCanvas(page.width, page.height, page.offsetX, page.offsetY),
          device_(device),
          page_(page),
          resolution_(device),
          faces_(resolution_),
          turn_(std::move(turn)),
          scaleX_(resolution_.logicalDpiX() / 72.0),
          scaleY_(resolution_.logicalDpiY() / 72.0) {
        setFont(font_);
    }
    ~PipedCanvas() override {
        // A job given up midway is not drawn to its end.
        batch_.clear();
        failed_ = true;
        try {
            finish();
        } catch (...) {
            // The job was given up; what failed in drawing it is of no account.
        }
    }

    double printScaleX() const override { return scaleX_; }
    double printScaleY() const override { return scaleY_; }
    void setFont(const Font& font) override {
        font_ = font;
        face_ = &faces_.of(font);
        add<SetFont>(font);
    }
    const Font& font() const override { return font_; }
    void textOut(double x, double y, std::string_view text) override {
        std::shared_ptr<const Glyphs> glyphs;
        if (laidOutOnce(font_, text)) glyphs = face_->glyphsOf(text, resolution_);
        if (glyphs) {
            add<GlyphsOut>(x, y, std::move(glyphs));
        } else {
            add<TextOut>(x, y, std::string(text));
        }
        pen_.afterText(*face_, font_, x, y, text, scaleX_);
    }
    double textWidth(std::string_view text) const override {
        return textWidthOn(*face_, text, scaleX_);
    }
    double textHeight(std::string_view) const override { return face_->metrics.height() / scaleY_; }
    void moveTo(double x, double y) override { pen_.moveTo(x, y); }
    void lineTo(double x, double y) override {
        // From where this side has the pen, which the drawing side does not
        // know after a text it did not measure.
        add<LineTo>(pen_.x(), pen_.y(), x, y);
        pen_.moveTo(x, y);
    }
    void setPenWidth(double points) override { add<PenWidth>(points); }
    void setPenDotted(bool dotted) override { add<PenDotted>(dotted); }
    void fitWidth(double width) override {
        fitScale(width);
        add<FitWidth>(width);
    }
    void rectangle(double left, double top, double right, double bottom) override {
        add<Rectangle>(left, top, right, bottom);
    }
    void roundRect(double left, double top, double right, double bottom, double cornerWidth,
                   double cornerHeight) override {
        add<RoundRect>(left, top, right, bottom, cornerWidth, cornerHeight);
    }
    void fillRect(double left, double top, double right, double bottom) override {
        add<FillRect>(left, top, right, bottom);
    }
    void drawImage(double left, double top, double right, double bottom,
                   const std::string& imagePath) override {
        auto read = pictures_.find(imagePath);
        if (read == pictures_.end()) {
            read = pictures_
                       .emplace(imagePath, std::async(std::launch::async,
                                                      [path = QString::fromStdString(imagePath)] {
                                                          return QImage(path);
                                                      })
                                               .share())
                       .first;
        }
        add<DrawImage>(left, top, right, bottom, imagePath, read->second);
    }

    void newPage() {
        add<NewPage>();
        handOver();
    }
    // Waits for the drawing to be done; whether it put a sheet on paper.
    bool finish() {
        handOver();
        if (!worker_.joinable()) return false;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_one();
        worker_.join();
        rethrowFailure();
        return started_;
    }

  private:
    struct SetFont {
        Font font;
    };
    struct TextOut {
        double x = 0, y = 0;
        std::string text;
    };
    struct GlyphsOut {
        double x = 0, y = 0;
        std::shared_ptr<const Glyphs> glyphs;
    };
    struct LineTo {
        double fromX = 0, fromY = 0, x = 0, y = 0;
    };
    struct PenWidth {
        double points = 0;
    };
    struct PenDotted {
        bool dotted = false;
    };
    struct FitWidth {
        double width = 0;
    };
    struct Rectangle {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    struct RoundRect {
        double left = 0, top = 0, right = 0, bottom = 0, cornerWidth = 0, cornerHeight = 0;
    };
    struct FillRect {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    struct DrawImage {
        double left = 0, top = 0, right = 0, bottom = 0;
        std::string path;
        std::shared_future<QImage> read;
    };
    struct NewPage {};
    using Step = std::variant<SetFont, TextOut, GlyphsOut, LineTo, PenWidth, PenDotted, FitWidth,
                              Rectangle, RoundRect, FillRect, DrawImage, NewPage>;

    // Steps are handed over in batches, and the drawing is kept at most a
    // few batches behind.
    static constexpr std::size_t batchSteps = 2048;
    static constexpr std::size_t batchesAhead = 16;

    template <class Kind, class... Fields>
    void add(Fields&&... fields) {
        batch_.emplace_back(std::in_place_type<Kind>, std::forward<Fields>(fields)...);
        if (batch_.size() >= batchSteps) handOver();
    }
    void handOver() {
        if (batch_.empty()) return;
        if (!worker_.joinable()) worker_ = std::thread([this] { draw(); });
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return batches_.size() < batchesAhead; });
        if (failed_) {
            batch_.clear();
            rethrowFailure();
            return;
        }
        batches_.push_back(std::move(batch_));
        batch_.clear();
        lock.unlock();
        ready_.notify_one();
    }
    // Once: what follows a failure is not drawn.
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    void draw() {
        QtCanvas canvas(device_, page_);
        for (;;) {
            std::vector<Step> steps;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return !batches_.empty() || closing_; });
                if (batches_.empty()) break;
                steps = std::move(batches_.front());
                batches_.pop_front();
            }
            room_.notify_one();
            if (failed_) continue;
            try {
                for (Step& step : steps) std::visit([&](auto& s) { take(canvas, s); }, step);
            } catch (...) {
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                failed_ = true;
            }
        }
        started_ = canvas.started();
        try {
            canvas.finish();
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            failed_ = true;
        }
    }
    void take(QtCanvas& c, SetFont& s) { c.setFont(s.font); }
    void take(QtCanvas& c, TextOut& s) { c.textOut(s.x, s.y, s.text); }
    void take(QtCanvas& c, GlyphsOut& s) { c.drawGlyphs(s.x, s.y, *s.glyphs); }
    void take(QtCanvas& c, LineTo& s) {
        c.moveTo(s.fromX, s.fromY);
        c.lineTo(s.x, s.y);
    }
    void take(QtCanvas& c, PenWidth& s) { c.setPenWidth(s.points); }
    void take(QtCanvas& c, PenDotted& s) { c.setPenDotted(s.dotted); }
    void take(QtCanvas& c, FitWidth& s) { c.fitWidth(s.width); }
    void take(QtCanvas& c, Rectangle& s) { c.rectangle(s.left, s.top, s.right, s.bottom); }
    void take(QtCanvas& c, RoundRect& s) {
        c.roundRect(s.left, s.top, s.right, s.bottom, s.cornerWidth, s.cornerHeight);
    }
    void take(QtCanvas& c, FillRect& s) { c.fillRect(s.left, s.top, s.right, s.bottom); }
    void take(QtCanvas& c, DrawImage& s) {
        c.drawImage(s.left, s.top, s.right, s.bottom, s.path, s.read.get());
    }
    void take(QtCanvas& c, NewPage&) { c.newPage(turn_); }

    QPaintDevice& device_;  // the drawing thread's alone
    JobPage page_;
    Resolution resolution_;
    Faces faces_;
    Face* face_ = nullptr;
    Font font_;
    std::function<bool()> turn_;
    double scaleX_, scaleY_;
    std::unordered_map<std::string, std::shared_future<QImage>> pictures_;
    std::vector<Step> batch_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::vector<Step>> batches_;
    bool closing_ = false;
    std::atomic<bool> failed_ = false;
    std::exception_ptr failure_;
    bool started_ = false;
};

// A job on the shared printer.
class PrinterJob : public PrintJob {
  public:
    PrinterJob(QPrinter& printer, const std::string& title, PageFit fit) : printer_(printer) {
        printer_.setDocName(QString::fromStdString(title));
        canvas_ = std::make_unique<QtCanvas>(
            printer_,
            jobPage(printer_.pageLayout(), fit, printer_.logicalDpiX(), printer_.logicalDpiY()));
    }
    Canvas& canvas() override { return *canvas_; }
    void newPage() override {
        canvas_->newPage([&] { return printer_.newPage(); });
    }
    std::string end() override {
        bool wasStarted = canvas_->started();
        canvas_->finish();
        if (wasStarted && printer_.outputFormat() == QPrinter::PdfFormat)
            return printer_.outputFileName().toStdString();
        return {};
    }

  private:
    QPrinter& printer_;
    std::unique_ptr<QtCanvas> canvas_;
};

// A job that becomes a PDF file, in the printouts folder or where the person
// named one (see printoutName). The document is made in memory, and only one that holds a sheet
// becomes a file: a new one, named when it is written (see writeNewFile), so that the copies of one
// report begun in one second, or the jobs of another run, never write one file.
class FolderJob : public PrintJob {
  public:
    FolderJob(PrintoutName file, const std::string& title, const QPageLayout& layout, PageFit fit)
        : file_(std::move(file)), writer_(&buffer_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_.setTitle(QString::fromStdString(title));
        writer_.setCreator(QStringLiteral("Zalvort"));
        writer_.setResolution(600);
        writer_.setPageLayout(layout);
        canvas_ = std::make_unique<PipedCanvas>(
            writer_,
            jobPage(writer_.pageLayout(), fit, writer_.logicalDpiX(), writer_.logicalDpiY()),
            [this] { return writer_.newPage(); });
    }
    Canvas& canvas() override { return *canvas_; }
    void newPage() override { canvas_->newPage(); }
    std::string end() override {
        if (!canvas_->finish()) return {};
        const QByteArray& bytes = buffer_.data();
        return writeNewFile(
                   file_.folder, file_.stem, file_.extension,
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
            .string();
    }

  private:
    PrintoutName file_;
    QBuffer buffer_;
    QPdfWriter writer_;
    std::unique_ptr<PipedCanvas> canvas_;
};

}  // namespace

QtPrinter::QtPrinter(std::filesystem::path printoutsDir, bool usePrinters)
    : printoutsDir_(std::move(printoutsDir)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    toPrinter_ = usePrinters && !QPrinterInfo::availablePrinters().isEmpty();
    // The reports are laid out for US Letter whatever the locale, which would
    // offer A4 outside the United States. A printer that cannot print that
    // near the edge keeps margins of its own.
    printer_->setPageSize(QPageSize(QPageSize::Letter));
    printer_->setPageOrientation(QPageLayout::Portrait);
    printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

QtPrinter::~QtPrinter() = default;

std::string QtPrinter::name() const {
    if (!toPrinter_ && !namedFile_.empty())
        return "PDF file " + namedFile_.string() + std::string(namedFileRule);
    if (!toPrinter_) return "PDF files in " + printoutsDir_.string();
    return printer_->printerName().toStdString();
}

bool QtPrinter::printsToFiles() const {
    return !toPrinter_ || printer_->outputFormat() == QPrinter::PdfFormat;
}

void QtPrinter::printerChosen(const std::filesystem::path& namedFile) {
    // The PDF "printer" writes each job as a file of its own, never over one
    // already there (see FolderJob), wherever the person asked for it.
    toPrinter_ = printer_->outputFormat() != QPrinter::PdfFormat;
    namedFile_ = toPrinter_ ? std::filesystem::path() : namedFile;
}

std::unique_ptr<PrintJob> QtPrinter::beginJob(const std::string& title,
                                              const std::string& reportName, PageFit fit) {
    if (toPrinter_) return std::make_unique<PrinterJob>(*printer_, title, fit);
    std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
    PrintoutName file = printoutName(printoutsDir_, namedFile_, reportName, severalReports_, stamp);
    return std::make_unique<FolderJob>(std::move(file), title, printer_->pageLayout(), fit);
}

}  // namespace platform::print
