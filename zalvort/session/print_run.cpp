/*
 * Runs the print dialog and drives the copies and page breaks that every report shares through one
 * PrintRun. askPrintRange accepts the range boxes or shows a warning and asks again. printCopies
 * lays out each copy through breakPage, which counts pages against the From and To numbers. Each
 * job is then either ended at once or handed to the innermost CollectedJobs, which ends them later
 * in the order they began.
 */
#include "zalvort/session/print_run.h"

#include <exception>
#include <utility>

#include "platform/text/numbers.h"

namespace zalvort {

using platform::Beep;
using platform::ui::FormResult;
using platform::ui::MessageKind;

namespace {

// A page box as a page number: digits only, from 1, small enough for an int.
std::optional<int> pageNumber(const std::string& text) {
    // The nine-digit limit keeps the parsed value within int. "0" and "000" parse to 0 and are
    // rejected below.
    if (!platform::text::isDigits(text) || text.size() > 9) return std::nullopt;
    int page = static_cast<int>(platform::text::parseIntOr(text, 0));
    if (page < 1) return std::nullopt;
    return page;
}

}  // namespace

void TPrintSelectDlog::FormActivate(const std::string& currentPrinter) {
    // Each showing resets the range and copies, so a range shown after a warning starts blank,
    // with one copy.
    printerName = currentPrinter.empty() ? std::string(noPrinterText) : currentPrinter;
    FromPage.clear();
    ToPage.clear();
    AllPages = true;
    SomePages = false;
    Copies = 0;
}

void TPrintSelectDlog::setupClick() {
    if (!setup) return;
    std::string chosen = setup();
    printerName = chosen.empty() ? std::string(noPrinterText) : chosen;
}

int PrintRun::fromPage() const {
    // A blank or invalid box counts as page 1 here, and as 9999 in toPage.
    return pageNumber(dialog.FromPage).value_or(1);
}

int PrintRun::toPage() const {
    return pageNumber(dialog.ToPage).value_or(9999);
}

int askPrintRange(PrintFrame& frame) {
    TPrintSelectDlog& d = frame.run.dialog;
    // Each pass calls FormActivate again, so after a warning both boxes come back empty.
    for (;;) {
        d.FormActivate(frame.printer.name());
        if (frame.ui.run(d) != FormResult::Ok) return 0;
        if (d.AllPages) {
            // The boxes may still hold a range typed before All pages was
            // chosen; all pages means all of them.
            d.FromPage = "1";
            d.ToPage = "9999";
            return 1;
        }
        std::optional<int> from =
            d.FromPage.empty() ? std::optional<int>(1) : pageNumber(d.FromPage);
        std::optional<int> to = d.ToPage.empty() ? std::optional<int>(9999) : pageNumber(d.ToPage);
        if (!from || !to) {
            frame.ui.message(MessageKind::Warning, Beep::Exclamation, pageNumberMessage);
            continue;
        }
        // Checked only when both boxes were typed; a blank box already stands for 1 or 9999.
        if (!d.FromPage.empty() && !d.ToPage.empty() && *to < *from) {
            frame.ui.message(MessageKind::Warning, Beep::Exclamation, fromAboveToMessage);
            continue;
        }
        if (d.FromPage.empty()) d.FromPage = "1";
        if (d.ToPage.empty()) d.ToPage = "9999";
        return 1;
    }
}

bool decideToPrint(PrintFrame& frame, bool checkBox, std::string_view caption) {
    // In the after-sort run the dialog has already been answered, so only the report's check box
    // decides.
    if (frame.run.printingAfterSort) return checkBox;
    frame.run.dialog.caption = std::string(caption);
    return askPrintRange(frame) == 1;
}

namespace {

std::string whereItWent(const std::string& reportName, const std::string& file) {
    return "The " + reportName + " went to the file " + file + ".";
}

void tellWhereItWent(PrintFrame& frame, const std::string& reportName, const std::string& file) {
    if (file.empty()) return;
    frame.ui.informDone(MessageKind::Information, Beep::None, whereItWent(reportName, file));
}

}  // namespace

void printCopies(PrintFrame& frame, const std::string& title, const std::string& reportName,
                 const std::function<void(platform::print::PrintJob&)>& body) {
    printCopies(frame, title, reportName, platform::print::PageFit::ChosenPage, body);
}

void printCopies(PrintFrame& frame, const std::string& title, const std::string& reportName,
                 platform::print::PageFit fit,
                 const std::function<void(platform::print::PrintJob&)>& body) {
    PrintRun& run = frame.run;
    platform::ui::CursorScope hourglass(frame.ui, platform::ui::Cursor::Wait);
    run.cancelPrintRequested = false;
    // Printed alone a report numbers its pages from 1; after a sort it goes on
    // from the run's last page. Every copy starts from the same page.
    const int firstCounter = run.printingAfterSort ? run.pageCounter : 0;
    for (int copy = 1; copy <= run.dialog.copies(); ++copy) {
        run.pageCounter = firstCounter;
        run.stopPrinting = false;
        // Cleared so that the first page of each job goes on the job's opening sheet instead of
        // starting a new one.
        run.sheetInUse = false;
        std::unique_ptr<platform::print::PrintJob> job =
            frame.printer.beginJob(title, reportName, fit);
        platform::print::Font arial;
        arial.size = 12;
        job->canvas().setFont(arial);
        body(*job);
        // A job is kept open only when the printer lets jobs overlap; otherwise it ends now and
        // its file is told at once.
        if (run.collecting && frame.printer.jobsMayOverlap()) {
            run.collecting->keep(std::move(job), reportName);
            frame.window.close();
        } else {
            std::string file = job->end();
            frame.window.close();
            tellWhereItWent(frame, reportName, file);
        }
        // Checked after the copy is complete, so a cancel never leaves a copy half ended.
        if (run.cancelPrintRequested) break;
    }
}

CollectedJobs::CollectedJobs(PrintFrame& frame) : frame_(frame), outer_(frame.run.collecting) {
    // Collectors nest: the outer one is saved here and put back by end.
    frame_.run.collecting = this;
}

CollectedJobs::~CollectedJobs() {
    // Only after a failure are jobs left here; that failure is the one told.
    try {
        end();
    } catch (...) {
    }
}

void CollectedJobs::keep(std::unique_ptr<platform::print::PrintJob> job,
                         const std::string& reportName) {
    jobs_.push_back({std::move(job), reportName});
}

void CollectedJobs::end() {
    // Restored first, so that reports printed after end go to the outer collector, or are ended at
    // once.
    frame_.run.collecting = outer_;
    std::exception_ptr failure;
    std::string together;
    // Emptying jobs_ lets the destructor's call to end find nothing once end has already run.
    for (OpenJob& open : std::exchange(jobs_, {})) {
        try {
            const std::string file = open.job->end();
            open.job.reset();
            if (!frame_.run.filesToldTogether) {
                tellWhereItWent(frame_, open.reportName, file);
            } else if (!file.empty()) {
                together += (together.empty() ? "" : "\n") + whereItWent(open.reportName, file);
            }
        } catch (...) {
            // Only the first failure is kept; the later jobs are still ended.
            if (!failure) failure = std::current_exception();
        }
    }
    if (!together.empty()) frame_.ui.informDone(MessageKind::Information, Beep::None, together);
    if (failure) std::rethrow_exception(failure);
}

bool breakPage(PrintFrame& frame, platform::print::PrintJob& job, CancelTakes cancel) {
    PrintRun& run = frame.run;
    // With From 3 and To 5, the counter goes 1 and 2 unseen, then 3 draws, 4 and 5 each start a
    // new sheet, and the next call stops here.
    if (run.pageCounter >= run.toPage()) {
        // The range is used up: no page is begun past To, whatever the
        // report asked.
        run.stopPrinting = true;
        frame.window.close();
        return false;
    }
    if (run.cancelPrintRequested && cancel == CancelTakes::NextPage) run.stopPrinting = true;
    // A new sheet is started only when the page just finished was in range and drawn on.
    if (run.pageCounter >= run.fromPage() && !run.stopPrinting && run.sheetInUse) job.newPage();
    ++run.pageCounter;
    if (run.stopPrinting) {
        frame.window.close();
    } else {
        frame.window.showPage(run.pageCounter);
    }
    if (frame.window.processMessages()) run.cancelPrintRequested = true;
    // A cancel with CancelTakes::NextCopy leaves stopPrinting as it is, so the rest of the copy
    // still prints.
    bool inRange = run.pageCounter >= run.fromPage();
    if (inRange && !run.stopPrinting) run.sheetInUse = true;
    return inRange;
}

}  // namespace zalvort
