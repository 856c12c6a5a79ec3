#include "zalvort/output/printout.h"

#include <algorithm>
#include <ctime>

#include "platform/print/page_fit.h"
#include "platform/print/print_job.h"
#include "zalvort/session/session.h"

namespace zalvort::output {

std::string shortDateToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX reentrant form; tm_mon counts from 0 and tm_year from 1900, hence
    // the +1 and +1900.
    localtime_r(&now, &local);
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year + 1900);
}

void beginCopy(Session& session, platform::print::PrintJob& job, double layoutWidth) {
    // The canvas is fitted first, so the scale factors read next reflect the fitted layout.
    job.canvas().fitWidth(layoutWidth);
    Printout& p = session.printout;
    p.printScaleX = job.canvas().printScaleX();
    p.printScaleY = job.canvas().printScaleY();
    // Page 0 and out of range, so the first printPageHeader of the copy makes page 1. pageInRange
    // is only ever set true there, so this reset is what clears it between copies.
    p.reportPageNumber = 0;
    p.pageInRange = false;
}

bool runReport(Session& session, const ReportJob& report,
               const std::function<void(platform::print::PrintJob&)>& body) {
    PrintFrame frame = session.printFrame();
    // decideToPrint takes the report's check box after a sort, else its caption; a refusal prints
    // nothing and returns false.
    if (!decideToPrint(frame, report.checkBox, report.caption)) return false;
    printCopies(frame, report.title, report.reportName, [&](platform::print::PrintJob& job) {
        beginCopy(session, job);
        body(job);
    });
    return true;
}

void printPageHeader(Session& session, platform::print::PrintJob& job, std::string_view kind) {
    Printout& p = session.printout;
    PrintRun& run = session.printRun;
    PrintFrame frame = session.printFrame();
    // The page number is raised before the heading is drawn, so the heading shows the new page.
    // Once a page is in range, later pages keep pageInRange true.
    bool inRange = breakPage(frame, job);
    ++p.reportPageNumber;
    if (inRange) p.pageInRange = true;

    platform::print::Canvas& canvas = job.canvas();
    canvas.moveTo(0, 36);
    platform::print::Font font = canvas.font();
    double previousSize = font.size;
    font.italic = true;
    font.size = 12;
    canvas.setFont(font);

    if (kind == "sacks") {
        // Tags are placed from the paper's edge: below a deep unprintable
        // margin the first row starts lower so it clears the tag stock's
        // header strip.
        double offset = canvas.printingOffsetY();
        // With a printing offset of 50 pt the first row goes to 130; with 20 pt it goes to 16. The
        // result is never negative. In this branch the italic 12 pt size stays set after the call.
        canvas.moveTo(0, std::max(0.0, offset > 36 ? 180 - offset : 36 - offset));
    } else {
        std::string heading;
        if (kind == "sort") {
            heading = p.instructionsKind ? "Zalvort Mail Preparation Instructions"
                                         : "Zalvort Verification Report";
        } else {
            heading = std::string(kind);
        }
        heading += " - " + (p.today ? p.today() : shortDateToday()) + " - Page " +
                   std::to_string(p.reportPageNumber);
        if (p.pageInRange && !run.stopPrinting) {
            // The heading ends 36 pt from the right edge, on the line at y 36; the body then
            // starts at (36, 66).
            canvas.textOut(canvas.pageWidth() - 36 - canvas.textWidth(heading), 36, heading);
        }
        canvas.moveTo(36, 66);
        font.size = previousSize;
    }
    font.italic = false;
    canvas.setFont(font);
}

namespace {

bool ticked(const Session& s, std::size_t line) {
    return s.tables.value(table::prefs, line) == "t";
}

// While the reports after a sort print, the printer knows whether they are
// several, for as long as the run lasts, a failed one too.
class SeveralReports {
  public:
    // Tells the printer for the whole run whether more than one report follows. The destructor
    // resets it to false on every exit, an exception included.
    SeveralReports(platform::print::Printer& printer, bool several) : printer_(printer) {
        printer_.setSeveralReports(several);
    }
    ~SeveralReports() { printer_.setSeveralReports(false); }
    SeveralReports(const SeveralReports&) = delete;
    SeveralReports& operator=(const SeveralReports&) = delete;

  private:
    platform::print::Printer& printer_;
};

}  // namespace

bool printsAfterSort(const Session& session) {
    return session.sortsWithoutStopping() &&
           (ticked(session, 6) || ticked(session, 7) || ticked(session, 8) || ticked(session, 9));
}

void printAfterSort(Session& session) {
    PrintRun& run = session.printRun;
    TPrintSelectDlog& d = run.dialog;
    d.ReportSelect = true;
    d.reportBoxesVisible = true;
    d.caption = std::string(afterSortCaption);
    d.CancelBtn = "Skip Printing";
    // The dialog's boxes start from the saved preferences. After a stopping sort the user may
    // change them in askPrintRange, and an answer other than 1 prints nothing.
    d.statement = ticked(session, 6);
    d.SortReport = ticked(session, 7);
    d.QualReport = ticked(session, 8);
    d.TagReport = ticked(session, 9);

    bool print = true;
    if (session.sortsWithoutStopping()) {
        d.FromPage = "1";
        d.ToPage = "9999";
    } else {
        PrintFrame frame = session.printFrame();
        print = askPrintRange(frame) == 1;
    }
    d.ReportSelect = false;
    d.reportBoxesVisible = false;
    d.CancelBtn = "Cancel";
    run.reportsPrintedAfterSort =
        print && (d.statement || d.SortReport || d.QualReport || d.TagReport);
    if (!print) return;

    run.printingAfterSort = true;
    run.pageCounter = 0;
    session.printout.reportPageNumber = 0;
    TableLists& tables = session.tables;
    // The choices are saved back before anything prints, because every ticked() call below reads
    // these lines rather than the dialog.
    tables.setValue(table::prefs, 6, d.statement ? "t" : "f");
    tables.setValue(table::prefs, 7, d.SortReport ? "t" : "f");
    tables.setValue(table::prefs, 8, d.QualReport ? "t" : "f");
    tables.setValue(table::prefs, 9, d.TagReport ? "t" : "f");
    tables.save(table::prefs);

    // A report not built yet prints nothing; the run goes on with the next.
    // Whoever pressed Print is told, rather than left waiting for paper.
    const Services& services = session.services;
    if (!session.sortsWithoutStopping()) {
        std::vector<std::string> missing;
        auto note = [&](std::size_t line, bool built, const char* name) {
            if (ticked(session, line) && !built) missing.emplace_back(name);
        };
        note(6, bool(services.printStatement), "the postage statement");
        note(7, bool(services.printInstructions), "the mail preparation instructions");
        note(8, bool(services.printQualReport), "the price qualification report");
        note(9, bool(services.printTags), "the tray/sack tags");
        if (!missing.empty()) {
            std::string names;
            for (std::size_t i = 0; i < missing.size(); ++i)
                names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
            session.ui.informDone(platform::ui::MessageKind::Information, platform::Beep::Asterisk,
                                  "This version of Zalvort cannot print " + names +
                                      " yet, so nothing was printed for them.");
        }
    }
    // Each report's file is written out while the next is laid out. A NOSTOP
    // run that shows its boxes says where the files went once, at the end
    // (a NOWARN run shows none of them).
    run.filesToldTogether = session.commandLine.keyword == "NOSTOP" && session.ui.interactive();
    PrintFrame frame = session.printFrame();
    // Counts only reports that are ticked and have a printing service, so `several` matches what
    // will really print.
    const int reports = int(ticked(session, 6) && services.printStatement) +
                        int(ticked(session, 7) && services.printInstructions) +
                        int(ticked(session, 8) && services.printQualReport) +
                        int(ticked(session, 9) && services.printTags);
    SeveralReports several(frame.printer, reports > 1);
    CollectedJobs jobs(frame);
    if (ticked(session, 6) && services.printStatement) services.printStatement(session);
    // Later reports start only while mayBeginPage allows another page; it is asked only for a
    // ticked report, and before the service check.
    if (ticked(session, 7) && mayBeginPage(run) && services.printInstructions)
        services.printInstructions(session, 1);
    if (ticked(session, 8) && mayBeginPage(run) && services.printQualReport)
        services.printQualReport(session);
    if (ticked(session, 9) && mayBeginPage(run) && services.printTags) services.printTags(session);
    // Ends the collected jobs while `several` still holds; its destructor then clears the
    // printer's flag.
    jobs.end();
}

}  // namespace zalvort::output
