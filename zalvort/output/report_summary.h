#pragma once
#include <string>
#include <string_view>

namespace zalvort {
class TableLists;
struct Session;
}  // namespace zalvort

namespace zalvort::output {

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
