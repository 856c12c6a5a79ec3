#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/print/page_fit.h"
#include "zalvort/session/print_run.h"

namespace platform::print {
class Canvas;
class PrintJob;
}  // namespace platform::print

namespace zalvort {
struct Session;
}

namespace zalvort::output {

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

// Sets the scale factors and the page state for a copy that begins on `job`,
// laid out `layoutWidth` points across: a narrower printable area draws it
// smaller (see Canvas::fitWidth).
void beginCopy(Session& session, platform::print::PrintJob& job,
               double layoutWidth = platform::print::reportLayoutWidth);

// Starts the next page of the current report: "sort" (instructions or
// verification report heading), "sacks" (tags: no heading, top margin from the
// paper edge) or any other text as the heading (postal lists).
void printPageHeader(Session& session, platform::print::PrintJob& job, std::string_view kind);

// The reports chosen after a sort, as one run on one page counter.
void printAfterSort(Session& session);

// Whether a sort that does not stop (NOSTOP, NOWARN) prints anything after it:
// the preferences tick at least one report.
bool printsAfterSort(const Session& session);

inline constexpr std::string_view afterSortCaption = "Sorting is complete. Ready to print reports.";

}  // namespace zalvort::output
