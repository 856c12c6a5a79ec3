/*
 * Builds and prints tray and sack tags from a finished sort. printTags decides whether to print,
 * then lays the containers from 1 two to a row, 144 points deep, starting new pages through
 * mayBeginPage. Each tag goes through TagPrinter::printContainer: tag fills a TagFace from the
 * container's label, level, content identifier and mailer settings, and tagLayout picks the table
 * for the style before drawTagFace draws it. When the barcode digits fail a check, the tag prints
 * without a barcode and the reason is recorded once per container; problemReport sums these up
 * after printing.
 */
#include "zalvort/output/tags.h"

#include <algorithm>

#include "platform/print/print_job.h"
#include "platform/text/numbers.h"
#include "zalvort/output/printout.h"
#include "zalvort/session/session.h"

namespace zalvort::output {

using platform::print::Canvas;
using platform::text::isDigits;

namespace {

// Only the exact type "S" counts as a sack; any other type is a tray.
bool isSack(std::string_view containerType) {
    return containerType == "S";
}

// Pads with leading zeros up to the width and leaves longer numbers whole. Example: 42 at width 5
// gives "00042".
std::string leftPadded(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Only the length is checked here; tag() rejects mailer IDs that are not all digits on its own.
bool sixDigitId(std::string_view mailerId) {
    return mailerId.size() == 6;
}

}  // namespace

std::string containerNoun(std::string_view containerType) {
    return isSack(containerType) ? " sack" : " tray";
}

ContainerLabel splitContainerLabel(std::string_view label) {
    ContainerLabel parts;
    std::string_view line = label;
    if (auto star = label.find('*'); star != std::string_view::npos) {
        line = label.substr(0, star);
        parts.secondLine = std::string(label.substr(star + 1));
    }
    // Positions as the label rule counts them, from 1. A line too short for
    // the rule (an empty or hand-edited label) has no destination.
    const std::size_t n = line.size();
    auto at = [&](std::size_t position) { return line[position - 1]; };
    // Case one: the fourth character from the end is not a blank, so the last five are the
    // destination. Example: "NEW YORK NY 10001" gives "10001" and first line "NEW YORK NY". Case
    // two: the fifth from the end is not '!', so the last three are the destination. Example:
    // "DALLAS TX 752" gives "752".
    if (n >= 5 && at(n - 3) != ' ') {
        parts.destination = std::string(line.substr(n - 5));
    } else if (n >= 5 && at(n - 4) != '!') {
        parts.destination = std::string(line.substr(n - 3));
    } else if (n >= 8) {
        parts.destination = std::string(line.substr(n - 8, 3));
    }
    // With no destination, the whole text before '*' is the first line.
    if (parts.destination.empty()) {
        parts.firstLine = std::string(line);
        return parts;
    }
    // The destination's length plus one is cut from the end. If the last kept character is '!', it
    // and the four before it go too, clamped at zero. Example: "AB 123! XYZ" takes "123" by the
    // third rule, keeps 7 characters, sees '!', and leaves "AB".
    std::size_t keep = n - std::min(n, parts.destination.size() + 1);
    if (keep > 0 && line[keep - 1] == '!') keep -= std::min<std::size_t>(keep, 5);
    parts.firstLine = std::string(line.substr(0, keep));
    return parts;
}

std::string labelFirstLine(std::string_view label) {
    return splitContainerLabel(label).firstLine;
}

std::string labelDestination(std::string_view label) {
    return splitContainerLabel(label).destination;
}

// A 3-character destination is padded with "00" before the code is appended. Example: "752" and
// "12345" give "7520012345", the 10 digits the two-inch tag wants.
std::string tagDigits(std::string_view destination, std::string_view cinCode) {
    std::string digits(destination);
    if (digits.size() == 3) digits += "00";
    digits += cinCode;
    return digits;
}

std::string tagContentLine(std::string_view cinVerbage, std::string_view secondLine) {
    std::string line(cinVerbage);
    if (!secondLine.empty()) line += " " + std::string(secondLine);
    return line;
}

// The serial is container + firstTrayNumber - 1, wrapped into 1 to the limit: 99999999 for a
// six-character mailer ID and 99999 otherwise. Example: limit 99999, container 5 and first 99999
// give 100003, which wraps to 100002 % 99999 + 1 = 4.
long long tagSerial(int container, long long firstTrayNumber, std::string_view mailerId) {
    const long long limit = sixDigitId(mailerId) ? 99999999 : 99999;
    const long long value = container + firstTrayNumber - 1;
    return value > limit ? (value - 1) % limit + 1 : value;
}

// Takes the first 8 tag digits, then the 10th if there is one (the 9th is skipped), then the
// mailer ID, then the serial. A six-character ID gets the serial padded to 8 plus "1"; any other
// gets it padded to 5 plus "8". From 10 tag digits that makes 9 + 6 + 9 or 9 + 9 + 6 = 24 digits.
std::string trayBarcodeDigits(std::string_view tagDigits, std::string_view mailerId,
                              long long serial) {
    std::string digits(tagDigits.substr(0, 8));
    if (tagDigits.size() >= 10) digits += tagDigits[9];
    digits += mailerId;
    if (sixDigitId(mailerId)) {
        digits += leftPadded(serial, 8) + "1";
    } else {
        digits += leftPadded(serial, 5) + "8";
    }
    return digits;
}

// Groups as 9 digits, the mailer ID's length, then the rest, separated by blanks. IDs of other
// lengths, or digits too short for a third group, stay ungrouped. Example: 24 digits with a
// 6-digit ID print as groups of 9, 6 and 9.
std::string groupedBarcodeText(std::string_view digits, std::string_view mailerId) {
    std::size_t first = 9, second = 0;
    if (mailerId.size() == 6) {
        second = 6;
    } else if (mailerId.size() == 9) {
        second = 9;
    } else {
        return std::string(digits);
    }
    if (digits.size() <= first + second) return std::string(digits);
    return std::string(digits.substr(0, first)) + " " + std::string(digits.substr(first, second)) +
           " " + std::string(digits.substr(first + second));
}

// The tables are built once on first use and returned by reference. Item fields follow TagItem's
// order (kind, field, x, y, step, align, sizeLine, size, literal, stockOnly); layout fields follow
// TagLayout's (items, frame width and height, stockDrop, cut width and height).
const TagLayout& tagLayout(TagStyle style) {
    using K = TagItemKind;
    using F = TagField;
    using A = TagAlign;
    // The destination is stepped with y 0 and aligned top-right, which is what lets drawTagFace
    // cut the left line short of it. The number line is one point smaller than its font line.
    static const TagLayout twoInch{
        {
            {K::Text, F::LeftLine, 14.4, 7, false, A::TopLeft, 2, 0},
            {K::Text, F::Destination, 239.04, 0, true, A::TopRight, 3, 0},
            {K::Text, F::ContentLine, 14.4, 15, true, A::TopLeft, 2, 0},
            {K::I2of5, F::Digits, 15.48, 27, true},
            {K::Text, F::BarcodeText, 28.8, 63, true, A::TopLeft, 4, 0},
            {K::Text, F::PlaceLine, 162, 0, true, A::CentredAcross, 4, 0},
            {K::Text, F::NumberLine, 15.48, 14, true, A::TopLeft, 4, -1},
        },
        252,
        144,
        4,
    };
    // The barcode comes first at the far left and the texts start at 105.84. The cut marks and
    // "cut" label are stock-only, and this is the only layout here that sets cut sizes.
    static const TagLayout oneInch{
        {
            {K::I2of5, F::Digits, 12.24, 5},
            {K::Text, F::LeftLine, 105.84, 9, false, A::TopLeft, 5, 0},
            {K::Text, F::Destination, 233.28, 0, true, A::TopRight, 6, 0},
            {K::Text, F::ContentLine, 105.84, 13, true, A::TopLeft, 5, 0},
            {K::Text, F::PlaceLine, 105.84, 13, true, A::TopLeft, 5, 0},
            {K::Text, F::NumberLine, 105.84, 13, true, A::TopLeft, 5, -1},
            {K::CutMarks, F::Literal, 0, 17, true, A::TopLeft, 0, 0, {}, true},
            {K::Text, F::Literal, 108, 5, true, A::TopLeft, 0, 8, "cut", true},
        },
        238.5,
        69.12,
        4,
        237.6,
        69,
    };
    // All sizes are fixed (sizeLine 0), every y is absolute, there is no stockDrop and nothing is
    // stock-only, so this tag sits at the same place on stock and on plain paper.
    static const TagLayout intelligent{
        {
            {K::Text, F::LeftLine, 15.7536, 18.1008, false, A::LeftMiddle, 0, 8},
            {K::Text, F::ContentLine, 15.7536, 26.1072, false, A::LeftMiddle, 0, 8},
            {K::Text, F::MailerLine, 15.7536, 34.1136, false, A::LeftMiddle, 0, 6},
            {K::Text, F::MailerId, 137.2536, 34.1136, false, A::LeftMiddle, 0, 6},
            {K::Text, F::Destination, 204.7536, 16.0992, false, A::Centred, 0, 20},
            {K::Text, F::ServiceLine, 204.7536, 31.1112, false, A::Centred, 0, 14},
            {K::Code128C, F::Digits, 38.88, 48.9168},
            {K::Text, F::BarcodeText, 126, 114.9156, false, A::Centred, 0, 6},
            {K::Text, F::NumberLine, 15.48, 128.9156, false, A::TopLeft, 0, 5},
        },
        238.5,
        144,
    };
    // TwoInch, and any value not named here, falls through to the two-inch layout.
    switch (style) {
        case TagStyle::OneInchSack:
            return oneInch;
        case TagStyle::Intelligent:
            return intelligent;
        case TagStyle::TwoInch:
            break;
    }
    return twoInch;
}

// The intelligent tag is chosen when mailtype entry 12 is "1" and entry 11 is not, or when fonts
// entry 7 is anything but "0" or "1". Style "0" gives the one-inch tag for sacks; everything else,
// trays under "0" included, gets the two-inch tag.
TagStyle tagStyle(const Session& session, std::string_view containerType) {
    const TableLists& t = session.tables;
    const std::string& style = t.value(table::fonts, 7);
    const bool fullService =
        t.value(table::mailtype, 12) == "1" && t.value(table::mailtype, 11) != "1";
    if (fullService || (style != "0" && style != "1")) return TagStyle::Intelligent;
    if (isSack(containerType) && style == "0") return TagStyle::OneInchSack;
    return TagStyle::TwoInch;
}

// The facility name is fetched once per printer and reused on every tag's place line and mailer
// line.
TagPrinter::TagPrinter(Session& session, ReportRates& rates)
    : session_(session), rates_(rates), facility_(rates.entryFacilityName()) {}

TagPrinter::Tag TagPrinter::tag(Canvas& canvas, int container) {
    const presort::SortResult& r = session_.sortResult;
    // container indexes the sort result's per-container vectors directly; printContainer only
    // calls this for 1 to containerCount - 1.
    const auto c = static_cast<std::size_t>(container);
    const TableLists& t = session_.tables;
    const std::string& type = r.containerType[c];
    const std::string& level = r.containerLevel[c];
    Tag tag{tagStyle(session_, type), {}, {}};
    TagFace& f = tag.face;

    const ContainerLabel label = splitContainerLabel(r.containerLabel[c]);
    const std::string cin = rates_.cinCode(level);
    const std::string digits = tagDigits(label.destination, cin);
    f[TagField::LeftLine] = label.firstLine;
    f[TagField::Destination] = label.destination;
    f[TagField::ContentLine] = tagContentLine(rates_.cinVerbage(level), label.secondLine);
    f[TagField::PlaceLine] = facility_;
    const std::string number =
        std::to_string(container) + "   " + std::to_string(r.containerPieces[c]) + " pc";
    const std::string& mailerId = t.value(table::mailer, 7);

    // wanted is the digit count the style's barcode must have: 10 for two-inch, 8 for one-inch, 24
    // for intelligent.
    std::size_t wanted = 10;
    switch (tag.style) {
        case TagStyle::TwoInch:
            f[TagField::Digits] = digits;
            f[TagField::BarcodeText] = digits;
            f[TagField::NumberLine] = (isSack(type) ? "Sack # " : "Tray # ") + number;
            break;
        case TagStyle::OneInchSack:
            wanted = 8;
            // The one-inch sack barcode keeps at most the first 8 digits.
            f[TagField::Digits] = digits.substr(0, std::min<std::size_t>(8, digits.size()));
            f[TagField::NumberLine] = "Sack #" + number;
            break;
        case TagStyle::Intelligent: {
            wanted = 24;
            // Measured on the first intelligent tag and cached for the printer's life, since the
            // company and facility do not change between tags.
            if (!mailerLineSet_) {
                // The width is measured in the tag's own face at 6 points; the
                // canvas is put back as it was.
                const platform::print::Font before = canvas.font();
                platform::print::Font font;
                font.face = t.value(table::fonts, 1);
                font.size = 6;
                canvas.setFont(font);
                mailerLine_ = mailerLine(canvas, t.value(table::mailer, 5), facility_);
                canvas.setFont(before);
                mailerLineSet_ = true;
            }
            const long long first = session_.sortResult.firstTrayNumber;
            const std::string code =
                trayBarcodeDigits(digits, mailerId, tagSerial(container, first, mailerId));
            f[TagField::Digits] = code;
            f[TagField::BarcodeText] = groupedBarcodeText(code, mailerId);
            f[TagField::MailerLine] = mailerLine_;
            f[TagField::MailerId] = mailerId;
            static constexpr std::string_view automation[] = {"FAL", "SAL", "SAF", "SCOF",
                                                              "PAL", "PAF", "PCOF"};
            const std::string& code4 = session_.mailCategoryCode;
            // Only these mail category codes get "AUTO"; others leave the field empty, so nothing
            // prints there.
            if (std::find(std::begin(automation), std::end(automation), code4) !=
                std::end(automation))
                f[TagField::ServiceLine] = "AUTO";
            f[TagField::NumberLine] = (isSack(type) ? "Sack # " : "Tray # ") + number;
            break;
        }
    }

    // Why the barcode cannot be drawn, in the order a person would mend it.
    const std::string& encoded = f[TagField::Digits];
    // The checks run in order and the first failure wins, so a missing destination is reported
    // before a bad content code or mailer ID.
    if (label.destination.empty()) {
        tag.problem = "its label gives no destination";
    } else if (!isDigits(label.destination)) {
        tag.problem = "its destination \"" + label.destination + "\" is not all digits";
    } else if (cin.size() != 5 || !isDigits(cin)) {
        tag.problem = "level " + level + " has no 3-digit content identifier number";
    } else if (tag.style == TagStyle::Intelligent &&
               (!isDigits(mailerId) || (mailerId.size() != 6 && mailerId.size() != 9))) {
        tag.problem = "the USPS mailer ID \"" + mailerId + "\" is not 6 or 9 digits";
    } else if (encoded.size() != wanted || !isDigits(encoded)) {
        tag.problem = "its digits \"" + encoded + "\" cannot be encoded";
    }
    // Clearing the digits makes drawTagFace skip the barcode and return false; the texts are kept.
    if (!tag.problem.empty()) f[TagField::Digits].clear();
    return tag;
}

void TagPrinter::printContainer(Canvas& canvas, int container, int mode, std::string& bundleNoun) {
    (void)bundleNoun;
    // Returns quietly once printing has been stopped.
    if (session_.printRun.stopPrinting) return;
    // Containers are numbered from 1; 0 and numbers at or past containerCount are skipped.
    if (container < 1 || container >= session_.sortResult.containerCount) return;
    const Tag t = tag(canvas, container);
    const auto c = static_cast<std::size_t>(container);
    if (!t.problem.empty()) {
        // reported_ grows on demand, so each container's problem is recorded once even when later
        // copies print the tag again.
        if (reported_.size() <= c) reported_.resize(c + 1, false);
        if (!reported_[c]) {
            reported_[c] = true;
            const std::string& type = session_.sortResult.containerType[c];
            problems_.push_back((isSack(type) ? "Sack # " : "Tray # ") + std::to_string(container) +
                                ": " + t.problem);
        }
    }
    // Problems are collected even for pages outside the requested range; only pages in range are
    // drawn.
    if (!session_.printout.pageInRange) return;

    const TagLayout& layout = tagLayout(t.style);
    TagPlacement place;
    // The tag's top is wherever the caller left the pen.
    place.top = canvas.penY();
    // Mode 3 draws a framed tag off stock at a fixed left; modes 1 and 2 choose the stock column.
    place.onStock = mode != 3;
    place.fontFace = session_.tables.value(table::fonts, 1);
    // Font line sizes come from the fonts table; an entry parseDecimal cannot read falls back to
    // 10 points.
    place.sizeOfLine = [&](int line) {
        return platform::text::parseDecimal(
                   session_.tables.value(table::fonts, static_cast<std::size_t>(line)))
            .value_or(10);
    };
    if (mode == 3) {
        place.left = 155.52;
        canvas.rectangle(place.left, place.top, place.left + layout.frameWidth,
                         place.top + layout.frameHeight);
    } else {
        // Stock columns are measured from 58 points in from the paper's edge.
        place.left = tagColumnLeft(canvas, 58, mode);
    }
    drawTagFace(canvas, layout, t.face, place);
    // A default-constructed Font at 10 points is set after the tag, so the next tag and any page
    // header start from it.
    platform::print::Font arial;
    arial.size = 10;
    canvas.setFont(arial);
}

// Empty when every tag got its barcode; otherwise lists the first 20 problems and counts the rest.
// Example: 23 problems give 20 lines and "and 3 more.".
std::string TagPrinter::problemReport() const {
    if (problems_.empty()) return {};
    std::string text = "These tags were printed without a barcode:";
    constexpr std::size_t shown = 20;
    for (std::size_t i = 0; i < problems_.size() && i < shown; ++i) text += "\n" + problems_[i];
    if (problems_.size() > shown)
        text += "\nand " + std::to_string(problems_.size() - shown) + " more.";
    return text;
}

namespace {

// Only these category codes title the printout as sack tags.
bool sackMailing(std::string_view code) {
    static constexpr std::string_view sacks[] = {"SNAF", "SAF", "SCOF", "PNAF", "PAF", "PCOF"};
    return std::find(std::begin(sacks), std::end(sacks), code) != std::end(sacks);
}

}  // namespace

void printTags(Session& session, ReportRates& rates) {
    using platform::ui::Answer;
    using platform::ui::Buttons;
    using platform::ui::MessageKind;
    PrintRun& run = session.printRun;
    PrintFrame frame = session.printFrame();
    // After a sort, tags print only when the dialog asked for them. The tag-stock warning is
    // skipped when warnings are off or output goes to files; anything but OK ends here.
    if (run.printingAfterSort) {
        if (!run.dialog.TagReport) return;
        // Tags that go to a PDF file need no tag stock loaded first.
        if (!session.noWarn() && !session.printer.printsToFiles()) {
            Answer answer =
                session.ui.message(MessageKind::Information, platform::Beep::Exclamation,
                                   tagStockQuestion, Buttons::OkCancel, Answer::Ok);
            if (answer != Answer::Ok) return;
        }
    } else if (!decideToPrint(frame, false, tagsCaption)) {
        return;
    }

    // One TagPrinter serves every copy, so its cached mailer line and its problem list span all of
    // them.
    TagPrinter printer(session, rates);
    const std::string title =
        sackMailing(session.mailCategoryCode) ? "Zalvort Sack Tags" : "Zalvort Tray Tags";
    printCopies(frame, title, "tag printout", [&](platform::print::PrintJob& job) {
        Printout& p = session.printout;
        // Passes the end of the second tag column, worked out with the same 58-point margin
        // printContainer uses.
        beginCopy(session, job, tagColumnLeft(job.canvas(), 58, 2) + tagColumnWidth);
        p.instructionsKind = false;
        Canvas& canvas = job.canvas();
        canvas.moveTo(0, 0);
        // pageInRange is set here for the first page; printContainer reads it before drawing.
        p.pageInRange = run.pageCounter + 1 >= run.fromPage();
        printPageHeader(session, job, "sacks");
        platform::print::Font font = canvas.font();
        font.size = 10;
        canvas.setFont(font);

        const double rowLeft = canvas.penX();
        double rowTop = canvas.penY();
        int column = 1;
        std::string bundleNoun;
        // Containers are visited from 1, column 1 then column 2, and a row is 144 points deep.
        for (int j = 1; j < session.sortResult.containerCount && !run.stopPrinting; ++j) {
            // A row that would cross the page foot starts a new page with its header; if
            // mayBeginPage refuses, printing stops.
            if (rowTop + 144 > canvas.pageHeight()) {
                if (mayBeginPage(run)) {
                    printPageHeader(session, job, "sacks");
                    rowTop = canvas.penY();
                } else {
                    run.stopPrinting = true;
                }
            }
            // Tags on pages after toPage are not drawn, but the columns still advance.
            if (run.pageCounter <= run.toPage() && !run.stopPrinting) {
                canvas.moveTo(rowLeft, rowTop);
                printer.printContainer(canvas, j, column, bundleNoun);
            }
            // The pen goes back to the row's left after each tag, because printContainer takes its
            // top from the pen.
            canvas.moveTo(rowLeft, rowTop);
            if (column == 2) {
                rowTop += 144;
                column = 1;
            } else {
                column = 2;
            }
        }
    });
    // The report comes after all copies; any problem sets tagsWithoutBarcode and is shown as a
    // warning.
    const std::string report = printer.problemReport();
    if (!report.empty()) {
        run.tagsWithoutBarcode = true;
        session.ui.informDone(MessageKind::Warning, platform::Beep::Exclamation, report);
    }
}

}  // namespace zalvort::output
