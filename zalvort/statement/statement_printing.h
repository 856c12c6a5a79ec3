#pragma once
#include <optional>
#include <string_view>

#include "zalvort/statement/statement_run.h"

namespace zalvort::prices {

// The y of form line `formLine` of form part `formPart` ("A" to "J", "P",
// "PA"), or nothing for a line the forms do not have.
std::optional<int> statementLineY(const StatementSettings& settings, std::string_view formPart,
                                  int formLine);

// True when part `formPart` prints its lines in the pound-rated layout.
bool poundRatedLayout(const StatementSettings& settings, std::string_view formPart);

// Prints statement line k at `formLine` of `formPart` on the current page and
// returns the x of the part's second postage column. A line the part does not
// have prints nothing.
int printStatementLine(StatementCopy& copy, int k, int formLine, std::string_view formPart);

// Prints the total postage and how it was paid at the totals block of page 1.
void printPostageTotals(StatementCopy& copy, double total);

}  // namespace zalvort::prices
