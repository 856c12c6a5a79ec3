#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform::print {
class Canvas;
class PrintJob;
}  // namespace platform::print

namespace zalvort {
struct Session;
}

namespace zalvort::output {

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

// Today's date as the running heading shows it: month/day/year, no leading
// zeros ("1/22/2012").
std::string shortDateToday();

// A report of the printing module as its driver names it.
struct ReportJob {
    std::string title;       // the print job's title
    std::string reportName;  // names a PDF printout
    std::string caption;     // the print dialog's caption when printed alone
    bool checkBox = false;   // its check box, when printed after a sort
};

// The driver frame every report of the module shares: the decision (its check
// box after a sort, else the caption and the range question), then each copy
// with its page state set up; `body` lays out one copy, turning its pages with
// printPageHeader and drawing only while pageInRange. Returns false when the
// report was not printed.
bool runReport(Session& session, const ReportJob& report,
               const std::function<void(platform::print::PrintJob&)>& body);

// Sets the scale factors and the page state for a copy that begins on `job`.
void beginCopy(Session& session, platform::print::PrintJob& job);

// Starts the next page of the current report: "sort" (instructions or
// verification report heading), "sacks" (tags: no heading, top margin from the
// paper edge) or any other text as the heading (postal lists).
void printPageHeader(Session& session, platform::print::PrintJob& job, std::string_view kind);

// The reports chosen after a sort, as one run on one page counter.
void printAfterSort(Session& session);

inline constexpr std::string_view afterSortCaption = "Sorting is complete. Ready to print reports.";

}  // namespace zalvort::output
