#pragma once
#include <string>
#include <string_view>

namespace zalvort {
class TableLists;
struct Session;
}  // namespace zalvort

namespace zalvort::output {

struct ReportPage;

// The summary that opens every copy of the instructions and the verification
// report: the report head, then for the instructions the settings of the
// mailing, the rejected count, the postage form and totals and the postage
// computation (two more pages for Periodicals); for the verification report
// only the rejected ZIP codes' explanation and count. Starts on the job's
// current page, numbered by the run's pageCounter, and leaves the pen below
// its last line.
void printReportSummary(ReportPage& page);

// The part letters of the postage statement form under which the mailing's
// postage is entered ("A.", "D and E.", ...).
std::string formPartText(std::string_view mailCategoryCode);
// The mailing's category as the settings line names it.
std::string categoryName(std::string_view mailCategoryCode, const TableLists& tables);

// The name of the mailer's entry facility, as the container paragraphs, the
// tags and the qualification report print it: the postal list label of the
// entry ZIP code's SCF, ADC (Periodicals), ASF or NDC by mailer.dat line 4,
// with a leading "ADC ", "NDC " or "ASF " taken off for the last three; else
// the entry post office's city, state and ZIP code. Empty when the entry ZIP
// code has fewer than 5 characters. A label keeps its two print lines joined
// by "*".
std::string entryFacilityName(const TableLists& tables, std::string_view mailCategoryCode);
std::string entryFacilityName(const Session& session);

}  // namespace zalvort::output
