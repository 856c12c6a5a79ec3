#pragma once
#include <cstddef>
#include <string>

#include "zalvort/settings/table_registry.h"

namespace zalvort::prices {

// rates.dat holds lines 0 to 433; every reader addresses it by line number.
inline constexpr std::size_t priceTableLines = 434;

// The price on line `line` of rates.dat, in dollars from 0 to 1,000. Blanks
// around the number are allowed; anything else is a UserError that names the file, the line and
// the page where the user can correct it.
double price(const TableLists& tables, int line);
// Whether a text reads as a price, by the same rule.
bool isPrice(const std::string& text);
// The text of the price on line `line` as the paper prints it: the price
// without the blanks around it, the figure price() reads. A line that is no
// price is price()'s UserError.
std::string printedPrice(const TableLists& tables, int line);

// Refuses a rates.dat that is shorter than its line map (a UserError naming
// the file), before anything reads or writes it.
void checkPriceTable(const TableLists& tables);

}  // namespace zalvort::prices
