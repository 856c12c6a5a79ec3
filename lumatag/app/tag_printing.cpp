#include "lumatag/app/tag_printing.h"

#include <algorithm>
#include <cmath>

#include "platform/text/numbers.h"

namespace lumatag::app {

namespace {

using zalvort::output::TagAlign;
using zalvort::output::TagFace;
using zalvort::output::TagField;
using zalvort::output::TagItemKind;
using zalvort::output::TagLayout;

// True when the code equals one of the listed codes; an empty list gives false.
bool among(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// The mail type buttons by their Periodicals code: the qualifier does not
// change the tag's type.
int buttonCode(int code) {
    // Only codes 301-399 lose 100, so 305 is treated as 205, while 300 and 400 pass unchanged.
    return code > 300 && code < 400 ? code - 100 : code;
}

// The three layouts are built once as function statics and returned by reference, so the reference
// stays valid for the whole print run; a kind the switch does not name falls to the two-inch
// layout.
const TagLayout& layoutOf(TagKind kind) {
    using K = TagItemKind;
    using F = TagField;
    using A = TagAlign;
    static const TagLayout intelligent{{
        {K::Text, F::LeftLine, 15.7536, 18.1008, false, A::LeftMiddle, 0, 8},
        {K::Text, F::ContentLine, 15.7536, 26.1072, false, A::LeftMiddle, 0, 8},
        {K::Text, F::MailerLine, 15.7536, 34.1136, false, A::LeftMiddle, 0, 6},
        {K::Text, F::MailerId, 137.2536, 34.1136, false, A::LeftMiddle, 0, 6},
        {K::Text, F::Destination, 204.7536, 16.0992, false, A::Centred, 0, 20},
        {K::Text, F::ServiceLine, 204.7536, 31.1112, false, A::Centred, 0, 14},
        {K::Code128C, F::Digits, 42.48, 48.9168},
        {K::Text, F::BarcodeText, 126, 114.9156, false, A::Centred, 0, 6},
    }};
    static const TagLayout twoInch{
        {
            {K::Text, F::LeftLine, 14.4, 0, false, A::TopLeft, 2, 0},
            {K::Text, F::Destination, 239.04, 0, true, A::TopRight, 3, 0},
            {K::Text, F::ContentLine, 14.4, 15, true, A::TopLeft, 2, 0},
            {K::I2of5, F::Digits, 15.48, 27, true},
            {K::Text, F::BarcodeText, 28.8, 65, true, A::TopLeft, 4, 0},
            {K::Text, F::PlaceLine, 162, 0, true, A::CentredAcross, 4, 0},
        },
        0,
        0,
        11,
    };
    static const TagLayout oneInch{
        {
            {K::I2of5, F::Digits, 12.24, 5},
            {K::Text, F::LeftLine, 105.84, 9, false, A::TopLeft, 5, 0},
            {K::Text, F::Destination, 233.28, 0, true, A::TopRight, 6, 0},
            {K::Text, F::ContentLine, 105.84, 13, true, A::TopLeft, 5, 0},
            {K::Text, F::PlaceLine, 105.84, 27, true, A::TopLeft, 5, 0},
            {K::CutMarks, F::Literal, 0, 16, true},
            {K::Text, F::Literal, 108, 5, true, A::TopLeft, 0, 8, "cut"},
        },
        0,
        0,
        4,
        237.6,
        69,
    };
    switch (kind) {
        case TagKind::Intelligent:
            return intelligent;
        case TagKind::OneInch:
            return oneInch;
        case TagKind::TwoInch:
            break;
    }
    return twoInch;
}

using platform::text::trimmed;

// A fonts.dat size line that the file lacks or that is no number reads as
// the installed default.
double fontSize(const TextList& fonts, int line) {
    static constexpr double defaults[] = {0, 0, 14, 14, 10, 10, 10};
    const auto n = static_cast<std::size_t>(line);
    const double fallback = n < std::size(defaults) ? defaults[n] : 10;
    if (n >= fonts.count()) return fallback;
    const auto size = platform::text::parseDecimal(fonts.at(n));
    return size && *size > 0 ? *size : fallback;
}

// The carrier route "C043" written as "C 043".
std::string secondLineText(std::string_view second) {
    // Only a 4-character entry is split after its first character; any other length, empty
    // included, passes unchanged.
    if (second.size() == 4) return std::string(1, second[0]) + " " + std::string(second.substr(1));
    return std::string(second);
}

// Spaces the 24 digits for the readable line: a 6-digit mailer ID gives groups of 9, 6 and 9, a
// 9-digit one gives 9, 9 and 6. Any other digit count or mailer ID length leaves the digits
// unspaced.
std::string groupedDigits(const std::string& digits, std::size_t mailerIdLength) {
    if (digits.size() != 24) return digits;
    if (mailerIdLength == 6)
        return digits.substr(0, 9) + " " + digits.substr(9, 6) + " " + digits.substr(15);
    if (mailerIdLength == 9)
        return digits.substr(0, 9) + " " + digits.substr(9, 9) + " " + digits.substr(18);
    return digits;
}

// The vertical step between tag rows before printtags rounds it to whole device units.
constexpr double rowHeight = 144;

}  // namespace

TagKind tagKind(bool intelligent, int code, std::string_view sackTagSize) {
    // An intelligent tag always gets its own layout, whatever the code or sack size.
    if (intelligent) return TagKind::Intelligent;
    const int c = buttonCode(code);
    // Periodicals and News codes are tested by their 2xx code, so 305 counts as 205, a sack type;
    // it prints one inch with sackTagSize "0" and two inches with "1".
    const bool sackType = c == 7 || (c >= 104 && c <= 112) || (c >= 203 && c <= 208) || c == 401 ||
                          c == 402 || (c >= 501 && c <= 505);
    return sackType && sackTagSize == "0" ? TagKind::OneInch : TagKind::TwoInch;
}

std::string processingCode(bool intelligent, int code) {
    const int c = buttonCode(code);
    const bool automation = among(c, {3, 1, 5, 103, 101, 105, 202, 204});
    if (!intelligent) return automation ? "01" : "07";
    // Code 502 counts as automation only on intelligent tags: traditional 502 gives "07",
    // intelligent 502 gives "1".
    return automation || c == 502 ? "1" : "7";
}

std::string intelligentDigits(std::string_view barcodeZip, std::string_view cin, int code,
                              std::string_view mailerId, std::string_view trayNumber) {
    // A mailer ID of exactly 6 characters gives an 8-digit serial, and any other length gives 5.
    // Mailer ID "123456" with tray "42" yields serial "00000042" and a closing "1", so the total
    // is 5+3+1+6+8+1 = 24. A 9-digit ID gives 5+3+1+9+5+1 = 24. A tray number longer than the
    // serial is not cut.
    const std::size_t serialLength = mailerId.size() == 6 ? 8 : 5;
    std::string serial(trayNumber);
    if (serial.size() < serialLength) serial.insert(0, serialLength - serial.size(), '0');
    return std::string(barcodeZip) + std::string(cin) + processingCode(true, code) +
           std::string(mailerId) + serial + (serialLength == 8 ? "1" : "8");
}

void printtags(platform::print::PrintJob& job, const TtagsDlog& dialog, const Settings& settings) {
    platform::print::Canvas& canvas = job.canvas();
    const bool intelligent = dialog.intelligentStyle();
    const int code = dialog.mailTypeCode();
    const TextList& prefs = settings.prefsList;
    const TextList& fonts = settings.fontsList;
    const std::string sackTagSize = fonts.count() > 7 ? fonts.at(7) : "0";
    const TagKind kind = tagKind(intelligent, code, sackTagSize);
    const TagLayout& layout = layoutOf(kind);
    const std::string& mailerId = prefs.at(9);

    using zalvort::output::tagColumnLeft;
    constexpr double paperLeft = 54;
    // The canvas width is fitted to the right edge of the second column so that both tag columns
    // fit.
    canvas.fitWidth(tagColumnLeft(canvas, paperLeft, 2) + zalvort::output::tagColumnWidth);
    const double sy = canvas.printScaleY();
    const double offsetY = canvas.printingOffsetY();
    // The rows are measured from the paper's top, below a deep unprintable
    // margin from lower down, clear of the tag stock's header strip; never
    // above the printable area.
    const double pageTop = std::round(offsetY * sy) <= std::round(36 * sy) ? 36 : 180;
    // An offset larger than pageTop puts the first row at the top of the printable area rather
    // than above it.
    const double firstRowTop = std::max(0.0, pageTop - offsetY);
    // Rounding the step to whole device units keeps the rows from drifting: at a scale of 1.3, 144
    // becomes 187.2, rounds to 187, and gives a step of about 143.85.
    const double rowStep = std::round(rowHeight * sy) / sy;

    zalvort::output::TagPlacement place;
    place.fontFace = fonts.count() > 1 ? fonts.at(1) : "Arial";
    // Sizes are looked up per fonts.dat line as the layout asks for them, through fontSize and its
    // defaults.
    place.sizeOfLine = [&fonts](int line) { return fontSize(fonts, line); };
    // A row goes on the sheet when its tags end above the printable area's
    // foot, so no tag is cut.
    const double depth = zalvort::output::tagFaceDepth(canvas, layout, place);

    int sheetRow0 = 0;  // the first row of the current sheet
    // Dialog rows 1-10 pair up into five layout rows: odd rows go to the left column and even rows
    // to the right, so rows 3 and 4 share layout row 1.
    for (int n = 1; n <= 10; ++n) {
        const TagRow& row = dialog.rows[static_cast<std::size_t>(n - 1)];
        const TagContent* content = dialog.chosenContent(row);
        // A skipped row still keeps its slot, because rowIndex comes from n; an empty row 1 leaves
        // the left tag of the first row blank.
        if (row.dest.text.empty() || !content) continue;
        const int rowIndex = (n - 1) / 2;
        // The rowIndex > sheetRow0 test always draws the first row of a sheet, even if it is
        // deeper than the page, so no run of empty sheets can follow; the 1e-9 absorbs floating
        // rounding.
        if (firstRowTop + (rowIndex - sheetRow0) * rowStep + depth > canvas.pageHeight() + 1e-9 &&
            rowIndex > sheetRow0) {
            job.newPage();
            sheetRow0 = rowIndex;
        }
        const std::string top(trimmed(row.dest.text));
        // The destination splits at its last blank: "SCF 1A3" gives LeftLine "SCF" and zip "103",
        // since non-digits become '0', and barcodeZip "10300". With no blank the whole line is the
        // left line and the barcode ZIP is "00000".
        const auto blank = top.rfind(' ');
        TagFace face;
        face[TagField::LeftLine] = blank == std::string::npos ? top : top.substr(0, blank);
        std::string zipText = blank == std::string::npos ? "" : top.substr(blank + 1, 5);
        for (char& c : zipText)
            if (c < '0' || c > '9') c = '0';
        face[TagField::Destination] = zipText;
        std::string barcodeZip = zipText;
        barcodeZip.append(5 - barcodeZip.size(), '0');
        const std::string cin = tagContentCin(code, *content);
        std::string contentLine = tagContentLine(code, *content);
        const std::string& second = row.second.text;
        if (kind == TagKind::Intelligent) {
            // On intelligent tags a 1-character second entry joins the content line, a longer one
            // becomes the service line, and otherwise the listed automation codes print "AUTO".
            if (second.size() == 1) contentLine += " " + second;
            face[TagField::Digits] =
                intelligentDigits(barcodeZip, cin, code, mailerId, row.tray.text);
            face[TagField::BarcodeText] = groupedDigits(face[TagField::Digits], mailerId.size());
            face[TagField::MailerId] = mailerId;
            const int c = buttonCode(code);
            if (second.size() > 1)
                face[TagField::ServiceLine] = second;
            else if (among(c, {3, 5, 6, 103, 105, 106, 202, 204, 205, 502, 503}))
                face[TagField::ServiceLine] = "AUTO";
            platform::print::Font six = canvas.font();
            six.face = place.fontFace;
            six.size = 6;
            canvas.setFont(six);
            face[TagField::MailerLine] =
                zalvort::output::mailerLine(canvas, prefs.at(7), prefs.at(8));
        } else {
            if (!second.empty()) contentLine += " " + secondLineText(second);
            // The digits are 5 ZIP plus the 3-digit CIN, 8 on one-inch tags, and the 2-digit
            // processing code brings two-inch tags to 10.
            face[TagField::Digits] = barcodeZip + cin;
            if (kind == TagKind::TwoInch) face[TagField::Digits] += processingCode(false, code);
            face[TagField::BarcodeText] = face[TagField::Digits];
            face[TagField::PlaceLine] = prefs.at(8);
        }
        face[TagField::ContentLine] = contentLine;
        place.left = tagColumnLeft(canvas, paperLeft, n % 2 == 1 ? 1 : 2);
        place.top = firstRowTop + (rowIndex - sheetRow0) * rowStep;
        zalvort::output::drawTagFace(canvas, layout, face, place);
    }
}

bool PrintClick(platform::ui::Ui& ui, platform::print::Printer& printer, const TtagsDlog& dialog,
                const Settings& settings, TPrintDialog& printDialog) {
    // The print dialog appears only after the rows pass, and either refusal returns false with
    // nothing printed.
    if (!validateTagRows(dialog, settings.prefsList.at(9), ui)) return false;
    if (!printDialog.ask(ui)) return false;
    platform::ui::CursorScope hourglass(ui, platform::ui::Cursor::Wait);
    // A copies count below 1 still prints once.
    for (int copy = 0; copy < std::max(1, printDialog.copies); ++copy) {
        auto job = printer.beginJob("Tray/Sack Tags", "Tray-Sack Tags");
        printtags(*job, dialog, settings);
        const std::string file = job->end();
        // Each copy whose job end returns a non-empty file name is reported to the person by that
        // name.
        if (!file.empty())
            ui.informDone(platform::ui::MessageKind::Information, platform::Beep::None,
                          "The tags were saved as " + file + ".");
    }
    return true;
}

}  // namespace lumatag::app
