#pragma once
#include <string>

#include "zalvort/settings/mailer_id.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

// The Mailer Information step (mailer.dat): the entry post office and the
// mailer's names and USPS mailer ID. While the ZIP code is typed the three
// facilities that serve it are named from the postal charts and lists.
class MailerInfoForm : public StepForm {
  public:
    MailerInfoForm(TableLists& tables, Mode mode);
    std::string_view formType() const override { return "TMlrInfoDlog"; }

    Edit MlrCity;
    Edit MlrState;
    std::string stateHint = "(Two-Letter Abbreviation)";
    Edit MlrZip;
    std::string zipHint = "(All 5 digits required)";
    RadioGroup MlrSend;
    Edit MlrCompany;
    Edit JobID;
    Edit MailerID;
    std::string Memo1;

    // Names the facilities of a 5-digit ZIP code in the three MlrSend items;
    // anything else leaves them as they are. Run when the window is shown and
    // after every change of MlrZip.
    void MlrZipChange();

    void activate() override { MlrZipChange(); }
    void validate(Faults& faults) override;
    void store() override;

  private:
    TableLists& tables_;
};

int mailerInfoStep(TableLists& tables, platform::ui::Ui& ui, Mode mode);

// The text with every digit removed.
std::string stripDigits(std::string_view text);

// True when the mailing needs the USPS mailer ID: full-service barcodes on a
// barcoded mailing, or full-service tags.
bool mailerIdRequired(const TableLists& tables);

inline constexpr std::string_view zipTooShort = "Sorry, your zip code must have all 5 digits.";
inline constexpr std::string_view zipNotDigits = "Sorry, your zip code may only contain digits.";
using zalvort::mailerIdLength;
using zalvort::mailerIdMissing;
using zalvort::mailerIdNotDigits;

}  // namespace zalvort::setup
