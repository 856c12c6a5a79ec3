#pragma once
#include <string_view>

#include "platform/print/print_job.h"
#include "zalvort/output/printout.h"
#include "zalvort/session/session.h"

namespace zalvort::output {

// The page a report of the printing module lays out: draws only while the
// page is in the range and printing goes on, and turns the page before a
// block that would reach past the printable area.
struct ReportPage {
    Session& session;
    platform::print::PrintJob& job;
    platform::print::Canvas& canvas = job.canvas();

    bool draw() const { return session.printout.pageInRange && !session.printRun.stopPrinting; }
    bool stopped() const { return session.printRun.stopPrinting; }

    // Before a block `height` points high: starts the next page when the
    // block would pass the page foot, or stops the copy at the To page.
    // Returns false when printing has stopped.
    bool roomFor(double height) {
        if (canvas.penY() + height > canvas.pageHeight()) nextPage();
        return !stopped();
    }
    // The room a line of text takes in the current font, descenders and all.
    double lineHeight() const { return canvas.font().size * 1.15; }
    // The top of a line `height` points high meant at `y` on this page:
    // there when it ends above the page foot, else at the top of the next
    // page (or nowhere, once printing has stopped). The lines after it are
    // then placed from where it went.
    double lineAt(double y, double height) {
        if (y + height > canvas.pageHeight() && !stopped()) {
            nextPage();
            return canvas.penY();
        }
        return y;
    }
    // The same for a line `down` points below the pen.
    double lineBelow(double down, double height) { return lineAt(canvas.penY() + down, height); }
    // Starts the next "sort" page, or stops the copy at the To page.
    void nextPage() {
        if (mayBeginPage(session.printRun)) {
            printPageHeader(session, job, "sort");
        } else {
            session.printRun.stopPrinting = true;
        }
    }

    void setFont(double size, bool bold = false, bool italic = false) {
        platform::print::Font font = canvas.font();
        font.face = "Arial";
        font.size = size;
        font.bold = bold;
        font.italic = italic;
        canvas.setFont(font);
    }
    void text(double x, double y, std::string_view s) {
        if (draw()) canvas.textOut(x, y, s);
    }
    // Text whose right end lies at x.
    void rightText(double x, double y, std::string_view s) {
        if (draw()) canvas.textOut(x - canvas.textWidth(s), y, s);
    }
    // Text whose part up to and including its decimal point ends at x; a text
    // without a point ends at x.
    void decimalText(double x, double y, std::string_view s) {
        if (!draw()) return;
        const auto point = s.find('.');
        const std::string_view head = point == std::string_view::npos ? s : s.substr(0, point + 1);
        canvas.textOut(x - canvas.textWidth(head), y, s);
    }
    void rule(double x1, double x2, double y) {
        if (!draw()) return;
        const double penX = canvas.penX(), penY = canvas.penY();
        canvas.moveTo(x1, y);
        canvas.lineTo(x2, y);
        canvas.moveTo(penX, penY);
    }
};

}  // namespace zalvort::output
