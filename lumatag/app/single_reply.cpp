#include "lumatag/app/single_reply.h"

#include <algorithm>
#include <cmath>

#include "lumatag/app/postnet.h"
#include "lumatag/imb/tracking_code.h"
#include "platform/text/numbers.h"

namespace lumatag::imb {

namespace {

// An empty ID fails, so closing with the field empty leaves the stored ID as it was.
bool validMailerId(std::string_view id) {
    return (id.size() == 6 || id.size() == 9) && platform::text::isDigits(id);
}

// A choice line of prefs.dat that names no item reads as the installed
// default, the first item.
void chooseOrFirst(RadioGroup& group, const app::TextList& prefs, std::size_t line) {
    // A negative index after choose means the stored text matched no item.
    group.choose(prefs.at(line));
    if (group.index < 0) group.index = 0;
}

// Each digit gives five bars, two of them long (L). The digit must be '0' to '9', because it
// indexes the table directly: '7' gives "LSSSL".
std::string_view postnetBars(char digit) {
    static constexpr std::string_view bars[10] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                                  "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
    return bars[digit - '0'];
}

// Indexes 2 and up (Permit, Courtesy and Metered Reply) take a delivery point; Business and
// Qualified Business Reply do not.
bool dpUsed(int replyType) {
    return replyType >= 2;
}

// Bar k is drawn on the form at x = 68 + 3k, so bar 10 is at x 98.
constexpr int formLeft = 68, formPitch = 3;

}  // namespace

TsingleDlog::TsingleDlog(app::Settings& settings) : settings_(settings) {
    mailerID.maxLength = 9;
    Zip.maxLength = 5;
    Zip4.maxLength = 4;
    dp.maxLength = 2;
    dp.upperCase = true;
    // Print stays off until CreateCode builds a valid code.
    Print.enabled = false;
}

void TsingleDlog::FormActivate() {
    // While ready_ is false, change handlers fired by loading the fields build nothing; the
    // CreateCode at the end builds once.
    ready_ = false;
    const app::TextList& prefs = settings_.prefsList;
    chooseOrFirst(BarcodeType, prefs, 16);
    chooseOrFirst(ReplyType, prefs, 17);
    mailerID.text = prefs.at(9);
    confirm.checked = prefs.at(18) == "t";
    clearSingleCode();
    ready_ = true;
    CreateCode();
}

void TsingleDlog::FormClose(platform::ui::Ui& ui) {
    app::TextList& prefs = settings_.prefsList;
    // A mailer ID half typed, or mistyped, would replace the one the barcode
    // setup shares: only a valid one is kept.
    if (validMailerId(mailerID.text)) prefs.set(9, mailerID.text);
    prefs.set(16, BarcodeType.stored());
    prefs.set(17, ReplyType.stored());
    prefs.set(18, confirm.checked ? "t" : "f");
    for (std::size_t line : {9, 16, 17, 18}) settings_.chosenByUser(line);
    // The held folder lets only these four lines be written over the file as it is on disk, so
    // lines another run changed stay. A wait that is given up saves nothing.
    settings_.savePrefs(ui, {9, 16, 17, 18});
}

void TsingleDlog::updateSingleChoices() {
    // Postnet carries no mailer ID or Confirm flag, so those controls are disabled.
    const bool isPostnet = BarcodeType.index == postnet;
    mailerID.enabled = !isPostnet;
    confirm.enabled = !isPostnet;
    // No barcode font comes with the program: the person installs one of the kind.
    copyinfo = isPostnet ? "To copy, copy the set of characters from the"
                         : "To copy, copy the set of 65 letters from the";
    copyinfo +=
        " \"barcode characters\" box, paste them into your document, then change their "
        "font to a ";
    copyinfo += isPostnet ? "Postnet" : "USPS Intelligent Mail";
    copyinfo += " barcode font. Such a font does not come with Lumatag: it must be installed.";
    copyinfoWidth = 401;
    dp.enabled = dpUsed(ReplyType.index);
}

void TsingleDlog::clearSingleCode() {
    const bool wasReady = ready_;
    // The three edits are cleared without a rebuild per field. CreateCode then sets ready_ to true
    // whatever it was before.
    ready_ = false;
    Zip.text.clear();
    Zip4.text.clear();
    dp.text.clear();
    updateSingleChoices();
    ready_ = wasReady;
    // With the ZIP fields empty, inputsValid fails, so this clears the barcode and turns Print
    // off.
    CreateCode();
    focus = "Zip";
}

bool TsingleDlog::inputsValid() const {
    if (BarcodeType.index != postnet && !validMailerId(mailerID.text)) return false;
    // Both parts must be complete, for example "12345" and "6789", making nine digits in all.
    if (Zip.text.size() != 5 || Zip4.text.size() != 4) return false;
    if (!platform::text::isDigits(Zip.text) || !platform::text::isDigits(Zip4.text)) return false;
    if (dpUsed(ReplyType.index) && (dp.text.size() != 2 || !platform::text::isDigits(dp.text)))
        return false;
    return true;
}

void TsingleDlog::CreateCode() {
    // Every earlier result is cleared first, so an invalid input never leaves a stale code
    // printable.
    ready_ = false;
    pattern_.clear();
    Barcode.text.clear();
    Print.enabled = false;
    // Stale text in dp is ignored when the reply type takes no delivery point.
    const std::string deliveryPoint = dpUsed(ReplyType.index) ? dp.text : std::string();
    if (inputsValid()) {
        if (BarcodeType.index == postnet) {
            barcodeFont = "MS Sans Serif";
            const std::string& frame = settings_.prefsList.at(4);
            Barcode.text = app::postnetText(frame, Zip.text + Zip4.text, deliveryPoint);
            // One frame bar at each end whatever the frame-bar text is, so an
            // empty or longer text still prints a code the scanners frame.
            const std::string digits =
                Barcode.text.substr(frame.size(), Barcode.text.size() - 2 * frame.size());
            pattern_ = "L";
            for (char digit : digits) pattern_ += postnetBars(digit);
            pattern_ += "L";
            Print.enabled = true;
        } else {
            barcodeFont = "Liberation Sans Narrow";
            // The typed mailer ID makes the code; prefs.dat takes it only at
            // closing, and only when valid.
            app::TextList prefs = settings_.prefsList;
            prefs.set(9, mailerID.text);
            const ImbEncoding encoding =
                encodeIMB(prefs, Zip.text + Zip4.text, deliveryPoint, "", "", "y",
                          SingleReplyChoice{ReplyType.index, confirm.checked});
            // A failed encoding leaves the barcode empty and Print off.
            if (encoding.ok()) {
                Barcode.text = encoding.imbBarLetters;
                Print.enabled = true;
            }
        }
    }
    ready_ = true;
}

std::vector<FormBar> TsingleDlog::formBars() const {
    std::vector<FormBar> bars;
    if (Barcode.text.empty()) return bars;
    if (BarcodeType.index == postnet) {
        for (std::size_t k = 0; k < pattern_.size(); ++k)
            bars.push_back(
                {formLeft + formPitch * static_cast<int>(k), pattern_[k] == 'L' ? 237 : 242, 246});
        return bars;
    }
    for (std::size_t i = 0; i < Barcode.text.size(); ++i) {
        const int x = formLeft + formPitch * static_cast<int>(i);
        // The letters follow the Intelligent Mail bar states: A is an ascender, D a descender, F
        // full and T a tracker. Any other character draws nothing at its place.
        switch (Barcode.text[i]) {
            case 'A':
                bars.push_back({x, 239, 246});
                break;
            case 'D':
                bars.push_back({x, 242, 249});
                break;
            case 'F':
                bars.push_back({x, 239, 249});
                break;
            case 'T':
                bars.push_back({x, 242, 246});
                break;
            default:
                break;
        }
    }
    return bars;
}

void drawSingleCode(platform::print::Canvas& canvas, std::string_view barcodeText,
                    std::string_view postnetPattern, bool postnet) {
    const double sx = canvas.printScaleX(), sy = canvas.printScaleY();
    auto R = [](double v) { return std::lround(v); };
    // Scales are device pixels per point. At 600 dpi (sx about 8.33), the width is lround(11.67) =
    // 12 pixels, and bar 1 sits at x = 600 + lround(27.08) = 627.
    const long width = std::max(1L, R(1.4 * sx));
    // The baseline is one inch (72 pt) down. Postnet bars rise from it, and Intelligent Mail bars
    // reach above and below it.
    const long y0 = R(72 * sy);
    // Every edge is a whole device pixel: the canvas gets points that round
    // back to exactly those pixels.
    auto bar = [&](std::size_t k, long top, long bottom) {
        const long x = R(72 * sx) + R(static_cast<double>(k) * 3.25 * sx);
        const long left = x - width / 2;
        // Dividing back by the scale gives points that land exactly on the rounded pixel edges.
        canvas.fillRect(static_cast<double>(left) / sx, static_cast<double>(top) / sy,
                        static_cast<double>(left + width) / sx, static_cast<double>(bottom) / sy);
    };
    if (postnet) {
        for (std::size_t k = 0; k < postnetPattern.size(); ++k)
            bar(k, y0 - R((postnetPattern[k] == 'L' ? 9.0 : 3.6) * sy), y0);
        return;
    }
    // Every bar passes through a tracker band 1.692 pt above and 1.764 pt below the baseline. A
    // and F rise 5.256 pt, while D and F drop 5.256 pt.
    const long ascend = R(5.256 * sy), track = R(1.692 * sy), descend = R(1.764 * sy);
    const long fullDescend = R(5.256 * sy);
    for (std::size_t k = 0; k < barcodeText.size(); ++k) {
        switch (barcodeText[k]) {
            case 'A':
                bar(k, y0 - ascend, y0 + descend);
                break;
            case 'T':
                bar(k, y0 - track, y0 + descend);
                break;
            case 'D':
                bar(k, y0 - track, y0 + fullDescend);
                break;
            case 'F':
                bar(k, y0 - ascend, y0 + fullDescend);
                break;
            default:
                break;
        }
    }
}

bool TsingleDlog::printCode(platform::ui::Ui& ui, platform::print::Printer& printer) {
    if (!Print.enabled || Barcode.text.empty()) return false;
    if (!PrintDialog1.ask(ui)) return false;
    platform::ui::CursorScope hourglass(ui, platform::ui::Cursor::Wait);
    const bool isPostnet = BarcodeType.index == postnet;
    // At least one copy is printed even if the dialog holds zero or less, and each copy is a
    // separate job.
    for (int copy = 0; copy < std::max(1, PrintDialog1.copies); ++copy) {
        auto job = printer.beginJob("Print Single Barcode", "Single Barcode");
        drawSingleCode(job->canvas(), Barcode.text, pattern_, isPostnet);
        const std::string file = job->end();
        // A non-empty name from end() means the job was written to a file, which the user is told
        // about.
        if (!file.empty())
            ui.informDone(platform::ui::MessageKind::Information, platform::Beep::None,
                          "The barcode was saved as " + file + ".");
    }
    return true;
}

void OneAddressataTime1Click(platform::ui::Ui& ui, TsingleDlog& dialog) {
    // Activation loads the settings before the run, and closing saves them after it.
    dialog.FormActivate();
    ui.run(dialog);
    dialog.FormClose(ui);
}

}  // namespace lumatag::imb
