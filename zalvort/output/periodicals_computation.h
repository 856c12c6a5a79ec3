#pragma once
#include <string>

#include "zalvort/output/report_page.h"

namespace zalvort::output {

// The outside-county pound prices (Part B) from the pen: by entry and zone
// with the advertising pounds, then the nonadvertising pounds. Clears and
// fills the session's zone counters and in-county totals. Gives the
// nonadvertising and the advertising pound postage joined by "/".
std::string printPoundPrices(ReportPage& page);

// The Periodicals postage computation from its heading at `headingY`: Part B
// on the summary page, Parts C and A on the next page, Parts D and E and the
// totals for the front of the form on the page after. A block that does not
// fit its page starts the next one.
void printPeriodicalsComputation(ReportPage& page, double headingY);

}  // namespace zalvort::output
