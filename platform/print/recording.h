#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/print/print_job.h"

namespace platform::print {

// One drawing call as the recording canvas kept it. Positions are in points.
struct DrawCall {
    enum class Op { Text, Line, Rectangle, Fill, Image, RoundRect };
    Op op;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    std::string text;  // the text, or the image path
    Font font;
    bool dotted = false;  // a line drawn with the dotted pen
    // A text's box by the metrics it was drawn with: its advance across, and
    // down from the top of its capitals to its baseline, or to the bottom of
    // its descenders when it has letters that reach below the line.
    double boxRight = 0, boxTop = 0, boxBottom = 0;
};

// How the recording canvas measures text. Fixed metrics keep expected
// positions simple to write down; the face's metrics are those of the font
// the Qt backend draws with, for checking what fits on paper.
enum class Metrics { Fixed, Face };

// A canvas that keeps every call. With fixed metrics (the default), so tests
// can assert on positions, a character is 0.5 x the point size wide (bold
// 0.55) and a line of text is 1.15 x the point size high; with the face's
// metrics, Liberation Sans's advance widths and heights. A layout drawn
// smaller to fit the width (fitWidth) is kept as it comes out on the page:
// positions, boxes and font sizes times the scale.
class RecordingCanvas : public Canvas {
  public:
    explicit RecordingCanvas(double scaleX = 600.0 / 72, double scaleY = 600.0 / 72,
                             Metrics metrics = Metrics::Fixed)
        : scaleX_(scaleX), scaleY_(scaleY), metrics_(metrics) {}

    double printScaleX() const override { return scaleX_; }
    double printScaleY() const override { return scaleY_; }
    void setFont(const Font& font) override { font_ = font; }
    const Font& font() const override { return font_; }
    void textOut(double x, double y, std::string_view text) override;
    double textWidth(std::string_view text) const override;
    double textHeight(std::string_view text) const override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void setPenWidth(double points) override { penWidth_ = points; }
    void setPenDotted(bool dotted) override { dotted_ = dotted; }
    void rectangle(double left, double top, double right, double bottom) override;
    void fillRect(double left, double top, double right, double bottom) override;
    // Kept as a RoundRect call; the corner size and pen width go into `text`
    // ("12x12 pen 2").
    void roundRect(double left, double top, double right, double bottom, double cornerWidth,
                   double cornerHeight) override;
    void drawImage(double left, double top, double right, double bottom,
                   const std::string& imagePath) override;
    double penX() const override { return penX_; }
    double penY() const override { return penY_; }
    double pageWidth() const override { return pageWidth_ / scale_; }
    double pageHeight() const override { return pageHeight_ / scale_; }
    double printingOffsetX() const override { return offsetX_; }
    double printingOffsetY() const override { return offsetY_; }
    void fitWidth(double width) override;
    // What the layout is drawn at: 1, or smaller (see fitWidth).
    double scale() const { return scale_; }

    void setPage(double width, double height, double offsetY, double offsetX = 18) {
        pageWidth_ = width;
        pageHeight_ = height;
        offsetY_ = offsetY;
        offsetX_ = offsetX;
        scale_ = 1;
    }
    std::vector<DrawCall>& calls() { return calls_; }
    const std::vector<DrawCall>& calls() const { return calls_; }

  private:
    // The call as it comes out on the page.
    void keep(DrawCall call);

    double scaleX_, scaleY_;
    Metrics metrics_;
    double scale_ = 1;
    Font font_;
    double penX_ = 0, penY_ = 0, penWidth_ = 1;
    bool dotted_ = false;
    double pageWidth_ = 576, pageHeight_ = 756, offsetY_ = 18, offsetX_ = 18;
    bool toFiles_ = false;
    std::string failingEnd_;
    std::vector<DrawCall> calls_;
};

// What a recorded job put on paper: its title, and the calls of each sheet.
struct RecordedJob {
    std::string title;
    std::string reportName;
    std::vector<std::vector<DrawCall>> sheets;
    bool ended = false;
    PageFit fit = PageFit::ChosenPage;
    // All texts drawn on a sheet, in order.
    std::vector<std::string> texts(std::size_t sheet) const;
};

// A printer that keeps its jobs in memory, for tests.
class RecordingPrinter : public Printer {
  public:
    std::string name() const override { return name_; }
    // The page set with setPage, whatever the job's fit, which it keeps.
    std::unique_ptr<PrintJob> beginJob(const std::string& title, const std::string& reportName,
                                       PageFit fit = PageFit::ChosenPage) override;

    void setName(std::string name) { name_ = std::move(name); }
    void setMetrics(Metrics metrics) { metrics_ = metrics; }
    void setPage(double width, double height, double offsetY, double offsetX = 18) {
        pageWidth_ = width;
        pageHeight_ = height;
        offsetY_ = offsetY;
        offsetX_ = offsetX;
    }
    // Jobs that go to files, as PDF files in a folder do: each job's end()
    // names "<report name>.pdf", or throws UserError for the report named in
    // failingEnd; such jobs may overlap.
    void printToFiles(std::string failingEnd = {}) {
        toFiles_ = true;
        failingEnd_ = std::move(failingEnd);
    }
    bool jobsMayOverlap() const override { return toFiles_; }
    bool printsToFiles() const override { return toFiles_; }
    const std::vector<RecordedJob>& jobs() const { return *jobs_; }
    // Sheets over all jobs.
    std::size_t sheetCount() const;

  private:
    std::string name_ = "Recorder";
    Metrics metrics_ = Metrics::Fixed;
    double pageWidth_ = 576, pageHeight_ = 756, offsetY_ = 18, offsetX_ = 18;
    bool toFiles_ = false;
    std::string failingEnd_;
    std::shared_ptr<std::vector<RecordedJob>> jobs_ = std::make_shared<std::vector<RecordedJob>>();
};

}  // namespace platform::print
