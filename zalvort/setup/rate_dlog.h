#pragma once
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/prices/price_pages.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

// One price page, for whichever page descriptor it is given: the header, a box
// per bound line (`EditN`), and OK ("Next" or "Finish"), Cancel and Help. It
// edits a working copy of rates.dat, never the table itself.
class TrateDlog : public StepForm {
  public:
    TrateDlog(const prices::PricePage& page, platform::text::TextList& prices);
    std::string_view formType() const override { return "TrateDlog"; }

    const prices::PricePage& page;
    // One per box of the page, in its binding order.
    std::vector<Edit> boxes;
    Button& OKBtn = okBtn;

    Edit* box(int edit);
    const prices::PriceBox& descriptor(std::size_t i) const { return page.boxes[i]; }
    // The box's row and column labels, as a warning names it.
    std::string boxName(std::size_t i) const;

    // Every box the user sees must hold a price; hidden ones carry their lines
    // unchecked.
    void validate(Faults& faults) override;
    // Every box, hidden ones too, goes back into its line as typed.
    void store() override;

  private:
    platform::text::TextList& prices_;
};

// A Rates command: 0 Standard, 1 First-Class, 2 Periodicals. Shows the
// command's pages in turn on a copy of rates.dat until one is cancelled, then
// writes the whole copy to the file and makes it the table, also when nothing
// changed. A table shorter than its line map is refused before any page.
void editPrices(TableLists& tables, platform::ui::Ui& ui, int command);

}  // namespace zalvort::setup
