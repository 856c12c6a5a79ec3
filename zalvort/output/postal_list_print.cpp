/*
 * Prints a postal sorting list as a report of its own: each label of the list with the ZIP
 * prefixes its chart assigns it on the left and the label text on the right. zipRangeTexts reads
 * the chart once and builds every label's range text. breakRangeText wraps each text to the width
 * of the ranges column. printSortingList then walks the labels, turning pages through mayBeginPage
 * and printPageHeader. It keeps its page state in session.printRun and session.printout, so ink
 * goes only on pages inside the chosen range.
 */
#include "zalvort/output/postal_list_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/print/print_job.h"
#include "platform/text/numbers.h"
#include "zalvort/output/printout.h"
#include "zalvort/presort/postal_charts.h"
#include "zalvort/presort/postal_list_editor.h"
#include "zalvort/session/session.h"

namespace zalvort::output {

using platform::text::TextList;

// Chart entry p (1 to 999) holds the label number of prefix p; its sign is dropped, so -4 and 4
// both mean label 4. The result always has at least one entry, so index 0 exists even when the
// list is empty.
std::vector<std::string> zipRangeTexts(const TextList& chart, std::size_t labelLines, int kind) {
    std::vector<std::string> texts(std::max<std::size_t>(labelLines, 1));
    // The OMX file stores each label's text ready-made: entry n of the chart becomes label n's
    // text, up to the shorter of the two lists.
    if (kind == presort::omxDestinationsKey) {
        for (std::size_t n = 1; n < texts.size() && n < chart.count(); ++n) texts[n] = chart.at(n);
        return texts;
    }
    // The end of the run each label has open, so the chart is read once.
    std::vector<int> runStart(texts.size(), 0), runEnd(texts.size(), 0);
    // A runStart of 0 means no run is open, which works because prefixes start at 1. A run 100 to
    // 102 is handed to appendZipRun and then closed.
    auto flush = [&](std::size_t label) {
        if (runStart[label] == 0) return;
        presort::appendZipRun(texts[label], runStart[label], runEnd[label]);
        runStart[label] = 0;
    };
    // Trace: prefixes 5, 6 and 7 name label 2, then 9 does too. 5 opens 5-5, 6 and 7 extend it to
    // 5-7, and 9 is not 8, so 5-7 is flushed and 9-9 opens.
    for (int p = 1; p <= 999 && static_cast<std::size_t>(p) < chart.count(); ++p) {
        auto value = platform::text::parseInt(chart.at(static_cast<std::size_t>(p)));
        if (!value) continue;
        const long long label = std::llabs(*value);
        // Unparsed entries, label 0 and numbers beyond the label count give no prefix.
        if (label == 0 || label >= static_cast<long long>(texts.size())) continue;
        const auto l = static_cast<std::size_t>(label);
        if (runStart[l] != 0 && runEnd[l] == p - 1) {
            runEnd[l] = p;
        } else {
            flush(l);
            runStart[l] = runEnd[l] = p;
        }
    }
    // Runs still open after the last chart entry are written here, in label order.
    for (std::size_t l = 1; l < texts.size(); ++l) flush(l);
    return texts;
}

// The column is half of the page width less 36 pt. A text 2.5 columns wide gets floor(2.5) = 2
// breaks, aimed at 1/3 and 2/3 of its characters. Each aim moves forward to the next comma and
// cuts after it.
std::vector<std::string> breakRangeText(const std::string& text,
                                        const platform::print::Canvas& canvas) {
    const double half = std::floor((canvas.pageWidth() - 36) / 2);
    const double width = canvas.textWidth(text);
    if (half <= 0 || width <= half) return {text};
    const std::size_t extra = static_cast<std::size_t>(width / half);
    const std::size_t length = text.size();
    std::vector<std::string> lines;
    std::size_t lineStart = 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        // The aim is never before the start of the current line, so lines stay in order and never
        // overlap.
        const std::size_t position = std::max(k * length / (extra + 1), lineStart);
        std::size_t cut = text.find(',', position);
        std::size_t next;
        if (cut == std::string::npos) {
            // With no comma after the aim, the cut falls at the aim itself and no character is
            // skipped.
            cut = next = position;
        } else {
            ++cut;
            next = cut < length && text[cut] == ' ' ? cut + 1 : cut;
        }
        // Two positions that find the same comma make one break; a stretch
        // without commas stays on its line.
        if (cut <= lineStart || cut >= length) continue;
        lines.push_back(text.substr(lineStart, cut - lineStart));
        lineStart = next;
    }
    // Whatever follows the last break becomes the final line; a text cut nowhere comes back whole.
    if (lineStart < length) lines.push_back(text.substr(lineStart));
    return lines;
}

// The list and its chart come from the pair table for `kind`. Page 1 is numbered here and its own
// heading is drawn, rather than by printPageHeader. Rows start at y 72.
void printSortingList(Session& session, int kind) {
    const presort::PostalListPair& pair = presort::postalListPair(kind);
    const std::string title(pair.printTitle);
    ReportJob report{title, "postal list", std::string(postalListCaption), false};
    runReport(session, report, [&](platform::print::PrintJob& job) {
        // The run works on copies, so what it prints is one state of the list.
        const TextList labels = session.tables.list(pair.list);
        const TextList chart = session.tables.list(pair.chart);
        const std::vector<std::string> ranges = zipRangeTexts(chart, labels.count(), kind);

        PrintRun& run = session.printRun;
        Printout& p = session.printout;
        run.pageCounter = 1;
        p.reportPageNumber = 1;
        // Page 1 is in range only when the range starts there; sheetInUse follows that.
        p.pageInRange = run.fromPage() <= 1;
        run.sheetInUse = p.pageInRange;
        session.printingWindow.showPage(1);

        platform::print::Canvas& canvas = job.canvas();
        platform::print::Font font = canvas.font();
        font.size = 12;
        font.bold = true;
        canvas.setFont(font);
        const std::string heading = title + " - " + (p.today ? p.today() : shortDateToday());
        if (p.pageInRange) {
            canvas.textOut((canvas.pageWidth() - canvas.textWidth(heading)) / 2, 36, heading);
        }
        font.bold = false;
        font.size = 10;
        canvas.setFont(font);
        canvas.moveTo(0, 72);

        for (std::size_t i = 1; i < labels.count() && !run.stopPrinting; ++i) {
            // A row needs 24 pt below the pen. When mayBeginPage refuses a new page, stopPrinting
            // ends the rows of this and every later copy of the run.
            if (canvas.penY() + 24 > canvas.pageHeight()) {
                if (!mayBeginPage(run)) {
                    run.stopPrinting = true;
                    break;
                }
                printPageHeader(session, job, title);
            }
            const double y = canvas.penY();
            // Decided after any page turn, so rows on pages before the range move the pen but
            // leave no ink.
            const bool draw = p.pageInRange && !run.stopPrinting;

            const std::string& range = ranges[i];
            const std::vector<std::string> lines =
                breakRangeText(range.empty() ? std::string(noZipsText) : range, canvas);
            for (std::size_t k = 0; k < lines.size(); ++k)
                if (draw) canvas.textOut(36, y + 12.0 * static_cast<double>(k), lines[k]);

            std::string label = labels.at(i);
            if (label.empty()) label = blankLabelText;
            // Kind 3 labels read "SCF …". Every kind but 1 splits at the first '*': the part after
            // it goes in the middle column, with "SCHEME " in front for kind 2.
            if (kind == 3) label = "SCF " + label;
            std::string first = label, second;
            if (kind != 1) {
                if (auto star = label.find('*'); star != std::string::npos) {
                    first = label.substr(0, star);
                    second = label.substr(star + 1);
                }
            }
            if (draw) {
                canvas.textOut(canvas.pageWidth() - 36 - canvas.textWidth(first), y, first);
                if (!second.empty()) {
                    canvas.textOut(std::floor((canvas.pageWidth() - 36) / 2), y,
                                   kind == 2 ? "SCHEME " + second : second);
                }
            }
            // The next row starts 24 pt down plus 12 pt for each extra range line: 3 range lines
            // put it 48 pt down.
            canvas.moveTo(36, y + 24 + 12.0 * static_cast<double>(lines.size() - 1));
        }
    });
}

}  // namespace zalvort::output
