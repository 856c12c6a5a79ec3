/*
 * Builds one price page over a shared working copy of the rates list and runs the pages of a Rates
 * command. Each entry of boxes matches page.boxes at the same index. The constructor fills each
 * box from its line, store writes each box back, and editPrices commits the copy once the pages
 * stop.
 */
#include "zalvort/setup/rate_dlog.h"

#include "zalvort/prices/price_table.h"

namespace zalvort::setup {

TrateDlog::TrateDlog(const prices::PricePage& page, platform::text::TextList& prices)
    : page(page), prices_(prices) {
    caption = "Prices";
    header = page.header;
    helpPage = "Help/ratecharts.html";
    setMode(Mode::Menu);
    okBtn.caption = page.okCaption;
    for (const prices::PriceBox& b : page.boxes) {
        Edit e;
        e.caption = "Edit" + std::to_string(b.edit);
        e.text = prices_.at(static_cast<std::size_t>(b.line));
        boxes.push_back(std::move(e));
    }
}

Edit* TrateDlog::box(int edit) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (page.boxes[i].edit == edit) return &boxes[i];
    return nullptr;
}

std::string TrateDlog::boxName(std::size_t i) const {
    const prices::PriceBox& b = page.boxes[i];
    const prices::PriceGrid& grid = page.grids[static_cast<std::size_t>(b.grid)];
    const std::string& row = grid.rows[static_cast<std::size_t>(b.row)];
    std::string column = grid.columns[static_cast<std::size_t>(b.column)];
    for (const auto& group : grid.groups)
        if (b.column >= group.firstColumn && b.column < group.firstColumn + group.columns)
            column = group.label + " " + column;
    if (row.empty() && column.empty()) return "\"" + grid.title + "\"";
    return "in row \"" + row + "\", column \"" + column + "\"";
}

void TrateDlog::validate(Faults& faults) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!page.boxes[i].visible || prices::isPrice(boxes[i].text)) continue;
        // One warning is enough: the page shows again with the box as typed.
        faults.add("The box " + boxName(i) + " holds \"" + boxes[i].text +
                   "\", which is not a price from 0 to 1,000 dollars (line " +
                   std::to_string(page.boxes[i].line + 1) +
                   " of rates.dat). Type the price in dollars with a decimal point, for example "
                   "0.253.");
        return;
    }
}

void TrateDlog::store() {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        prices_.set(static_cast<std::size_t>(page.boxes[i].line), boxes[i].text);
}

void editPrices(TableLists& tables, platform::ui::Ui& ui, int command) {
    prices::checkPriceTable(tables);
    platform::text::TextList copy = tables.list(table::rates);
    for (const prices::PricePage& page : prices::pricePages(command)) {
        TrateDlog form(page, copy);
        // A Menu-mode page hides Back, so only Next or Cancel comes back here; the first Cancel
        // stops the pages, and the copy keeps what earlier pages stored.
        if (runUntilValid(ui, form) != stepNext) break;
    }
    commitSettings(tables, table::rates, std::move(copy));
}

}  // namespace zalvort::setup
