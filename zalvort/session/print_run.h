#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_job.h"
#include "platform/ui/ui.h"

namespace zalvort {

// The print dialog: printer, page range, copies and, after a sort, the reports
// to print. One instance lives for the whole program so the after-sort run can
// preset it and the reports can read it.
struct TPrintSelectDlog : platform::ui::Form {
    static constexpr std::string_view type = "TPrintSelectDlog";
    std::string_view formType() const override { return type; }
    std::string title() const override { return caption; }

    std::string caption = "Print Mail Preparation Instructions";
    std::string printerName;
    bool AllPages = true;
    bool SomePages = false;
    std::string FromPage, ToPage;
    int Copies = 0;                   // the item at the top of the list: 0 shows "1"
    bool ReportSelect = false;        // the group is shown (after a sort)
    bool reportBoxesVisible = false;  // SortReport, QualReport and TagReport are shown
    bool statement = false, SortReport = false, QualReport = false, TagReport = false;
    std::string CancelBtn = "Cancel";
    // Page Setup inside the dialog: runs the printer set-up and gives the name
    // of the printer then selected (empty function: no set-up available).
    std::function<std::string()> setup;

    static constexpr std::string_view noPrinterText = "Click Page Setup to select a printer";

    void FormActivate(const std::string& currentPrinter);
    void setupClick();
    void AllPagesClick() {
        AllPages = true;
        SomePages = false;
    }
    void SomePagesClick() {
        SomePages = true;
        AllPages = false;
    }
    void ToPageChange() { SomePagesClick(); }
    int copies() const { return Copies + 1; }
};

// The printing window: shows the page being printed and offers Cancel.
class PrintingWindow {
  public:
    virtual ~PrintingWindow() = default;
    // Sets the page label and shows the window without waiting.
    virtual void showPage(int page) = 0;
    virtual void close() = 0;
    // Lets the window system handle what is waiting; true when Cancel was
    // clicked since the last call (the window has then hidden itself).
    virtual bool processMessages() = 0;
};

// The printing window of a run without a screen: nothing to show or click.
class NoPrintingWindow : public PrintingWindow {
  public:
    void showPage(int) override {}
    void close() override {}
    bool processMessages() override { return false; }
};

class CollectedJobs;

// The state of the print run every report shares.
struct PrintRun {
    int pageCounter = 0;             // the page most recently begun in the run
    bool printingAfterSort = false;  // the reports after a sort print as one run
    // The person let the reports after the sort print (did not skip them) and
    // ticked at least one.
    bool reportsPrintedAfterSort = false;
    bool stopPrinting = false;  // the current copy draws nothing more
    bool cancelPrintRequested = false;
    // The current sheet of the current job holds a page of the range, so the
    // next page in the range needs a new sheet. A job never starts with an
    // empty sheet, even when a report of the after-sort run begins with a page
    // break.
    bool sheetInUse = false;
    // A statement of the run (or, without one, the instructions' postage
    // computation) left postage off its lines and said so: a keyword run
    // prints the rest and then reports a failure.
    bool statementIncomplete = false;
    // Tags of the run were printed without their barcode, and the warning
    // named them: a keyword run prints and writes back the rest, then fails.
    bool tagsWithoutBarcode = false;
    // The files the collected jobs went to are told in one box when they
    // end, not in one box each (a keyword run that shows its boxes).
    bool filesToldTogether = false;
    TPrintSelectDlog dialog;
    // While set, a job the printer lets overlap the next (a PDF file) is not
    // ended when its report is laid out but kept here, so that it is written
    // out while the next report is laid out.
    CollectedJobs* collecting = nullptr;

    // The range boxes as page numbers; askPrintRange leaves whole numbers in
    // them, and a box still blank counts as 1 and 9999.
    int fromPage() const;
    int toPage() const;
};

// The page state of the printing module, one for the whole program: the
// instructions, verification report, tags, postal lists and summary pages all
// read and move it.
struct Printout {
    bool instructionsKind = false;  // the Mail Preparation Instructions are printing
    bool pageInRange = false;       // the current page is drawn
    int reportPageNumber = 0;       // the page number of the running heading
    double printScaleX = 0, printScaleY = 0;
    int pieceCountColumn = 0;
    std::string formPartText;
    // Today's date in the short date format, for the running heading.
    std::function<std::string()> today;
};

// The page state of the qualification report and the USPS reports that
// follow it: kept apart from the printing module's, by the same rules.
struct Qual {
    bool pageInRange = false;   // the current page is drawn
    int qualPageNumber = 0;     // pages begun in the current copy
    int subReportPageBase = 0;  // qualPageNumber when a USPS report began
    double printScaleX = 0, printScaleY = 0;
};

// What a report needs to print: the run state, the printer, the printing
// window and the Ui.
struct PrintFrame {
    PrintRun& run;
    platform::print::Printer& printer;
    PrintingWindow& window;
    platform::ui::Ui& ui;
};

// Shows the print dialog until the entry is accepted. Returns 1 for Print with
// a valid range (the boxes then hold whole numbers), 0 for Cancel.
int askPrintRange(PrintFrame& frame);

inline constexpr std::string_view fromAboveToMessage =
    "\"From\" page cannot be higher than \"To\" page.";
inline constexpr std::string_view pageNumberMessage =
    "Page numbers must be whole numbers, such as 1 or 12.";

// Step one of every report: after a sort the report's check box decides;
// printed alone, the report sets the dialog caption and asks for the range.
bool decideToPrint(PrintFrame& frame, bool checkBox, std::string_view caption);

// The copies of one report. `body` lays out one copy on the job; between
// copies the job ends and the printing window closes; after a cancel no
// further copy starts. Each copy starts at page 1 when the report prints
// alone, or at the page after the run's last one after a sort. `title` is the
// job title, `reportName` names a PDF; `fit` says what the pages are laid out
// for (the page chosen in Page Setup, unless named).
void printCopies(PrintFrame& frame, const std::string& title, const std::string& reportName,
                 platform::print::PageFit fit,
                 const std::function<void(platform::print::PrintJob&)>& body);
void printCopies(PrintFrame& frame, const std::string& title, const std::string& reportName,
                 const std::function<void(platform::print::PrintJob&)>& body);

// Keeps the jobs of the reports printed within its life open (see
// PrintRun::collecting) until end() ends them in the order they began, each
// with its message as printCopies gives it; every job is ended, even after one
// failed, and the first failure is thrown once all are. When a report failed
// the destructor ends them: what the reports before it printed still goes
// where it was sent, and the report's failure goes on.
class CollectedJobs {
  public:
    explicit CollectedJobs(PrintFrame& frame);
    ~CollectedJobs();
    CollectedJobs(const CollectedJobs&) = delete;
    CollectedJobs& operator=(const CollectedJobs&) = delete;
    void keep(std::unique_ptr<platform::print::PrintJob> job, const std::string& reportName);
    void end();

  private:
    struct OpenJob {
        std::unique_ptr<platform::print::PrintJob> job;
        std::string reportName;
    };
    PrintFrame& frame_;
    CollectedJobs* outer_;
    std::vector<OpenJob> jobs_;
};

// When a Cancel in the printing window takes effect: at the next page, or
// only after the copy being printed (the postage statement finishes the form
// it began).
enum class CancelTakes { NextPage, NextCopy };

// The page break before every page of a report: sees a cancel, starts a new
// sheet when the finished page was drawn, counts the page and shows it in the
// printing window. Returns true when the new page lies in the range. Once the
// run has reached the To page it begins no page and stops the copy.
bool breakPage(PrintFrame& frame, platform::print::PrintJob& job,
               CancelTakes cancel = CancelTakes::NextPage);

// No page may begin once the run has reached the To page.
inline bool mayBeginPage(const PrintRun& run) {
    return run.pageCounter < run.toPage();
}

}  // namespace zalvort
