#pragma once
#include <string>

#include "zalvort/settings/piece_weight.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"
#include "zalvort/setup/version_check.h"

namespace zalvort::setup {

// The Mail Categories step (mailtype.dat): class, price category, size, weight,
// trays and sacks, machinability and barcoding, kept to the combinations the
// presort and the prices know by the chain of enabling rules.
class MailTypeForm : public StepForm {
  public:
    MailTypeForm(TableLists& tables, Mode mode);
    std::string_view formType() const override { return "TMailTypeDlog"; }

    RadioGroup Mailclass;
    RadioGroup pricecat;
    RadioGroup Sizecat;
    RadioGroup WtMin;  // item 0: the threshold the rules name; item 1: the weight in PcWt
    Edit PcWt;
    Edit stack;
    std::string stackCaption;
    RadioGroup TrayType;
    Edit sackMax;
    std::string Label3;  // the caption of sackMax
    RadioGroup machsort;
    RadioGroup Barcoding;
    RadioGroup BarcodeType;
    // Class, size, weight or machinability differ from what was stored; once
    // set it stays set for this showing of the step.
    bool changed = false;

    // The click handlers: the view sets the control, then calls its handler.
    void MailClassClick() { updateClassChoice(); }
    void pricecatClick() { updatePriceChoice(); }
    void SizecatClick() { updateSizeChoice(); }
    void BarcodingClick() { updateBarcodingChoice(); }
    void machsortClick() { updateWeightChoice(); }
    void PcWtEnter() { WtMin.index = 1; }

    // The rule chain; each rule ends by running the next.
    void updateClassChoice();
    void updatePriceChoice();
    void updateSizeChoice();
    void updateBarcodingChoice();
    void updateWeightChoice();
    void setWeightChoice(std::string_view mode);
    void setContainerChoice(std::string_view mode);
    void enableStackCount(bool on) { stack.enabled = on; }

    void activate() override { updateClassChoice(); }
    void validate(Faults& faults) override;
    void store() override;

    // The lines the form would store, for the loop and for tests.
    platform::text::TextList entries() const;

  private:
    const std::string& line(std::size_t n) const { return tables_.value(table::mailtype, n); }
    TableLists& tables_;
};

// The step, in the wizard (Next) or from the Settings menu (OK): 1 when the
// entries were stored and mailtype.dat written, 0 when cancelled. A stored
// Periodicals mailing has its zone-chart stamp checked online.
int mailCategoriesStep(TableLists& tables, platform::ui::Ui& ui, Mode mode,
                       const OnlineSite& site = {});

// The pieces of one stack 5 inches high shown again from the stored tray
// capacity (line 7) and tray type (line 8).
std::string stackFromCapacity(const std::string& line7, const std::string& line8);
// Lines 7 and 6 from a stack count of digits: the pieces that fill 21 inches of
// a 2-foot tray (21.75 for EMM trays) and those of a full tray.
std::string trayCapacity(const std::string& stack, bool emm);
std::string fullTrayMinimum(const std::string& stack, bool emm);

inline constexpr std::string_view stackMissing =
    "\"Pieces in a stack 5\" high\" must be filled in.";
inline constexpr std::string_view sackMissing =
    "\"Maximum pounds to place in any sack\" must be filled in.";
inline constexpr std::string_view sackOver70 =
    "Maximum pounds to place in any sack cannot exceed 70 pounds.";
inline constexpr std::string_view flatsSackUnder35 =
    "Maximum pounds to place in a flats sack must be at least 35 pounds.";
inline constexpr std::string_view parcelsSackUnder25 =
    "Maximum pounds to place in a parcels sack must be at least 25 pounds.";
inline constexpr std::string_view weightNotKept =
    "The weight box holds what is not a weight in ounces: clear it, or enter a weight in digits "
    "and \".\", up to 1,120 ounces.";
// The step's refusals of an entered weight, which every start checks too.
using zalvort::firstClassOver35;
using zalvort::parcelUnder35;
using zalvort::periodicalFlatsOver20;
using zalvort::periodicalFlatsOver70;
using zalvort::periodicalLettersOver35;
using zalvort::standardLettersOver35;
using zalvort::standardNot16;
using zalvort::weightBad;
using zalvort::weightMissing;
using zalvort::weightOverFullSack;
inline constexpr std::string_view parcelUnder5Notice =
    "A machinable parcel under 5 oz. must be a paperboard or fiberboard box, from 1.5 to 3 inches "
    "thick, 6 to 7 inches long, and 3.5 to 5 inches high. If your parcel does not meet these "
    "requirements, please change the setting to irregular. Click OK to continue, or Cancel to "
    "return to the screen to change your setting.";
inline constexpr std::string_view parcelUnder6Notice =
    "A machinable parcel weighing at least 5 oz. but less than 6 oz. must be from 3/4 to 6 inches "
    "thick, 6 to 12 inches long, and 3.5 to 9 inches high. If your parcel does not meet these "
    "requirements, please change the setting to irregular. Click OK to continue, or Cancel to "
    "return to the screen to change your setting.";

}  // namespace zalvort::setup
