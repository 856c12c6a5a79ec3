#pragma once
#include <string>
#include <string_view>

#include "zalvort/output/report_rates.h"

namespace zalvort {
struct Session;
}

// The price qualification report, and for Periodicals the Outside County
// summaries and the USPS Bundle, Container and Zone Reports printed after it
// in the same job.
namespace zalvort::output {

void printQualReport(Session& session, ReportRates& rates);

inline constexpr std::string_view qualCaption = "Ready to print price qualification report.";
inline constexpr std::string_view qualJobTitle = "Zalvort Qualification Report";
inline constexpr std::string_view demonstrationLine =
    "THIS REPORT FOR DEMONSTRATION PURPOSES ONLY. - TOO FEW PIECES FOR PRESORT PRICES.";
// The newsletter page USPS acceptance staff are pointed to by the footnote on
// 3-digit origin containers.
inline constexpr std::string_view newsletterAddress = "http://blue.usps.gov/bma/newsletters.htm";
inline constexpr std::string_view zoneWarning =
    "WARNING: There is an error in your zone chart. Some zips not found!";
inline constexpr std::string_view zoneWarningHelp =
    "Please see the instructions in the Help file for entering your zone chart.";

// The sort line of a mail category code in the report headings ("" for a code
// without one). `pieceWeight` decides between the two parcel lines of SMKP.
std::string qualSortLine(std::string_view mailCategoryCode, double pieceWeight);

// The entry text of the USPS Container Report from a container-charge key:
// "5DSCF" gives "Dest SCF", "MOADC" "Origin ADC".
std::string containerEntryText(std::string_view containerRateCode);

}  // namespace zalvort::output
