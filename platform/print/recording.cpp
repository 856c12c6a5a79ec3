/*
 * Records drawing calls in memory instead of putting them on paper, so tests can check layouts.
 * RecordingPrinter::beginJob appends a RecordedJob to a list it shares with the RecordingJob it
 * returns. That job draws on its own RecordingCanvas, and each newPage or end copies the canvas's
 * calls into the job's sheets. Every canvas call passes through keep, which multiplies coordinates
 * and font size by the fit-to-width scale, so the recorded values are those that come out on the
 * page.
 */
#include "platform/print/recording.h"

#include "platform/print/font_metrics.h"
#include "platform/print/page_fit.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"

namespace platform::print {

// Scales points to device units and rounds to a whole number; at 600/72 units per point, 9 points
// gives 75.
long toDevice(double points, double scale) {
    return static_cast<long>(platform::text::roundHalfEven(points * scale));
}

// With fixed metrics, 10-point plain "abc" at stretch 100 gets a box 15 wide and 11.5 high,
// running down from y.
void RecordingCanvas::textOut(double x, double y, std::string_view text) {
    DrawCall call{DrawCall::Op::Text, x, y, x, y, std::string(text), font_};
    call.boxRight = x + textWidth(text);
    if (metrics_ == Metrics::Face) {
        const TextBox box = faceTextBox(font_, x, y, text, call.boxRight - x);
        call.boxTop = box.top;
        call.boxBottom = box.bottom;
    } else {
        call.boxTop = y;
        call.boxBottom = y + textHeight(text);
    }
    keep(std::move(call));
    // The pen is left at the text's end in layout coordinates, because keep scales only the stored
    // copy of the call.
    penX_ = x + textWidth(text);
    penY_ = y;
}

// Counts bytes, not characters: 4 bytes at 10 points, bold, stretch 100 give 4 x 10 x 0.55 = 22.
double RecordingCanvas::textWidth(std::string_view text) const {
    if (metrics_ == Metrics::Face) return faceTextWidth(font_, text);
    return static_cast<double>(text.size()) * font_.size * (font_.bold ? 0.55 : 0.5) *
           font_.stretch / 100;
}

// The text is not looked at; fixed 12-point text is 13.8 high whatever it holds.
double RecordingCanvas::textHeight(std::string_view) const {
    if (metrics_ == Metrics::Face) return (faceAscent + faceDescent) * font_.size;
    return font_.size * 1.15;
}

void RecordingCanvas::moveTo(double x, double y) {
    penX_ = x;
    penY_ = y;
}

// Joins the pen's last position to (x, y) with the dotted state current now, then moves the pen
// there, so a moveTo followed by several lineTo calls records a connected path.
void RecordingCanvas::lineTo(double x, double y) {
    keep({DrawCall::Op::Line, penX_, penY_, x, y, {}, font_, dotted_});
    penX_ = x;
    penY_ = y;
}

void RecordingCanvas::rectangle(double left, double top, double right, double bottom) {
    keep({DrawCall::Op::Rectangle, left, top, right, bottom, {}, font_});
}

void RecordingCanvas::fillRect(double left, double top, double right, double bottom) {
    keep({DrawCall::Op::Fill, left, top, right, bottom, {}, font_});
}

void RecordingCanvas::roundRect(double left, double top, double right, double bottom,
                                double cornerWidth, double cornerHeight) {
    // Only round rectangles record the pen width, taken as set at the time of the call.
    keep({DrawCall::Op::RoundRect, left, top, right, bottom,
          platform::text::formatShortest(cornerWidth) + "x" +
              platform::text::formatShortest(cornerHeight) + " pen " +
              platform::text::formatShortest(penWidth_),
          font_});
}

void RecordingCanvas::drawImage(double left, double top, double right, double bottom,
                                const std::string& imagePath) {
    keep({DrawCall::Op::Image, left, top, right, bottom, imagePath, font_});
}

// pageWidth() then reports the page divided by this scale, so the layout sees a wider page;
// setPage puts the scale back to 1.
void RecordingCanvas::fitWidth(double width) {
    scale_ = widthScale(pageWidth_, width);
}

// At a scale of 0.5, text at x = 100 in 10 points is kept at x = 50 in 5 points.
void RecordingCanvas::keep(DrawCall call) {
    if (scale_ != 1) {
        for (double* at :
             {&call.x, &call.y, &call.x2, &call.y2, &call.boxRight, &call.boxTop, &call.boxBottom})
            *at *= scale_;
        call.font.size *= scale_;
    }
    calls_.push_back(std::move(call));
}

std::vector<std::string> RecordedJob::texts(std::size_t sheet) const {
    std::vector<std::string> out;
    // at throws std::out_of_range for a sheet past the last.
    for (const DrawCall& c : sheets.at(sheet))
        if (c.op == DrawCall::Op::Text) out.push_back(c.text);
    return out;
}

namespace {

// The recorded job keeps the first sheet open until something is drawn on it,
// so a job that draws nothing leaves no sheet, as on paper.
class RecordingJob : public PrintJob {
  public:
    RecordingJob(std::shared_ptr<std::vector<RecordedJob>> jobs, std::size_t index, double width,
                 double height, double offsetY, double offsetX, Metrics metrics, std::string file,
                 bool failsAtEnd)
        : jobs_(std::move(jobs)),
          index_(index),
          canvas_(600.0 / 72, 600.0 / 72, metrics),
          file_(std::move(file)),
          failsAtEnd_(failsAtEnd) {
        canvas_.setPage(width, height, offsetY, offsetX);
    }
    // Ends a job left open so its last sheet is still kept; the UserError of a job set to fail is
    // swallowed, because a destructor must not throw.
    ~RecordingJob() override {
        if (ended_) return;
        try {
            end();
        } catch (const UserError&) {
        }
    }
    Canvas& canvas() override { return canvas_; }
    // A forced flush keeps the sheet even when nothing was drawn on it.
    void newPage() override {
        flush(true);
        canvas_.calls().clear();
    }
    std::string end() override {
        flush(false);
        (*jobs_)[index_].ended = true;
        // Set before the possible throw, so the destructor never runs end a second time.
        ended_ = true;
        if (failsAtEnd_) throw UserError("The " + file_ + " could not be written.");
        return file_;
    }

  private:
    // A sheet is kept when forced, when it holds calls, or when newPage opened it. Drawing on one
    // page, calling newPage, then end with nothing more drawn gives two sheets, the second empty.
    void flush(bool force) {
        if (force || !canvas_.calls().empty() || started_) {
            (*jobs_)[index_].sheets.push_back(canvas_.calls());
            started_ = force;
        }
    }
    std::shared_ptr<std::vector<RecordedJob>> jobs_;
    std::size_t index_;
    RecordingCanvas canvas_;
    std::string file_;
    bool failsAtEnd_;
    bool ended_ = false;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<PrintJob> RecordingPrinter::beginJob(const std::string& title,
                                                     const std::string& reportName, PageFit fit) {
    // The job holds an index, not a pointer, since later push_back calls may move the vector's
    // elements.
    jobs_->push_back({title, reportName, {}, false, fit});
    return std::make_unique<RecordingJob>(
        jobs_, jobs_->size() - 1, pageWidth_, pageHeight_, offsetY_, offsetX_, metrics_,
        toFiles_ ? reportName + ".pdf" : std::string(), toFiles_ && reportName == failingEnd_);
}

// Adds up the sheets of every job, ended or not.
std::size_t RecordingPrinter::sheetCount() const {
    std::size_t n = 0;
    for (const auto& j : *jobs_) n += j.sheets.size();
    return n;
}

}  // namespace platform::print
