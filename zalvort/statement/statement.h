#pragma once
#include <string>
#include <string_view>

#include "zalvort/settings/table_registry.h"
#include "zalvort/statement/statement_page_one.h"
#include "zalvort/statement/statement_run.h"

namespace zalvort::prices {

FormFamily formFamily(std::string_view mailCategoryCode);

// The page-1 and page-2 image names of a mailing.
struct StatementPageNames {
    std::string page1, page2;
};
StatementPageNames statementPageNames(std::string_view mailCategoryCode,
                                      std::string_view priceCategory);

// The form part that carries the postage ("A.", "B.", "D and E.", ...) and
// the offsets from point 27 of its marks.
struct PartLetter {
    std::string letter;
    std::vector<int> markOffsets;
};
PartLetter partLetter(std::string_view mailCategoryCode);

// Pieces over 3.3 ounces of Standard Mail are priced by the pound.
bool poundRatedStatement(const StatementSettings& settings);
PageSection pageSection(std::string_view mailCategoryCode, bool poundRated);

// The CASS date boxes: month, day, "20" and the two-digit year.
std::string cassDateText(const platform::text::TextList& statement);
// The mailing date as typed when it is a date not before today, else today.
std::string mailingDateText(std::string_view typed, std::string_view today);
// The advertising percentage as its four boxes read it: "5" gives "05.00".
std::string normalisedAdvertisingPercentage(std::string text);

// The version line of page 1, with the zone chart's stamp on a Periodicals
// statement whose chart has one; and the footer of the later pages.
std::string pageOneVersionLine(const TableLists& tables, bool periodicals);
std::string laterPageVersionLine(bool periodicals);

// Reads and checks everything the run converts or loads, computes the page
// section's lines and checks every page image the copies will draw. Throws a
// UserError naming the file, the line and where to correct it.
void prepareStatement(StatementRun& run, const StatementSections& sections);

// Draws page 1's values (the image is drawn by the page step).
void printPageOne(StatementCopy& copy);

// The postage statement of the current sort result: asks or takes the
// after-sort choice, then prints each copy as a job of its own.
void printStatement(Session& session, const StatementSections& sections = statementSections());

inline constexpr std::string_view statementCaption = "Ready to print postage statement.";
inline constexpr std::string_view statementJobTitle = "Zalvort Postage Statement";

}  // namespace zalvort::prices
