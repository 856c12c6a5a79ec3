/*
 * Reads prices from rates.dat by line number and turns a line that is no price into a UserError
 * that says where to correct it. price() checks the table's length first, then reads the line
 * through keptPriceText and parseDecimal. printedPrice() relies on price() for that check. The
 * error text looks up pageEditingLine so it can name the Rates page and command that edit the
 * line.
 */
#include "zalvort/prices/price_table.h"

#include <optional>
#include <string_view>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/prices/price_pages.h"

namespace zalvort::prices {

namespace {

// Gives nothing when keptPriceText refuses the text, which price() then reports; otherwise the
// decimal read of the kept text.
std::optional<double> readPrice(std::string_view text) {
    const std::optional<std::string> kept = keptPriceText(text);
    if (!kept) return std::nullopt;
    return platform::text::parseDecimal(*kept);
}

}  // namespace

bool isPrice(const std::string& text) {
    return isPriceText(text);
}

double price(const TableLists& tables, int line) {
    checkPriceTable(tables);
    const std::string& text = tables.value(table::rates, static_cast<std::size_t>(line));
    if (auto value = readPrice(text)) return *value;
    std::string message = "Line " + std::to_string(line + 1) + " of rates.dat holds \"" + text +
                          "\", which is not a price from 0 to 1,000 dollars.";
    if (PricePageRef ref = pageEditingLine(line); ref.page) {
        message += " Correct it on the page \"" + ref.page->header + "\" of Rates, " +
                   std::string(priceCommandCaption(ref.command)) + ".";
    } else {
        message += " No price page shows this line; restore rates.dat from the installed copy.";
    }
    throw platform::UserError(message, platform::Beep::Hand);
}

std::string printedPrice(const TableLists& tables, int line) {
    (void)price(tables, line);
    return *keptPriceText(tables.value(table::rates, static_cast<std::size_t>(line)));
}

void checkPriceTable(const TableLists& tables) {
    const std::size_t lines = tables.list(table::rates).count();
    if (lines >= priceTableLines) return;
    throw platform::UserError("The price table rates.dat has " + std::to_string(lines) +
                                  " lines, but needs " + std::to_string(priceTableLines) +
                                  " (lines 0 to 433). Restore it from the installed copy.",
                              platform::Beep::Hand);
}

}  // namespace zalvort::prices
