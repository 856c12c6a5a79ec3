#pragma once
#include <optional>
#include <string>

#include "zalvort/settings/short_date.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

using zalvort::CalendarDate;
using zalvort::localToday;
using zalvort::parseShortDate;
using zalvort::shortDateText;

// The Statement Information step (statement.dat): what the postage statement
// needs of the permit holder, the payment, CASS and the signer.
class StatementInfoForm : public StepForm {
  public:
    StatementInfoForm(TableLists& tables, Mode mode, CalendarDate today);
    std::string_view formType() const override { return "Tformdata"; }

    std::string holderCaption = "Permit holders's name and address:";
    Edit holder1, holder2, holder3;
    Edit holderp;
    Edit office;
    RadioGroup imprint;
    Edit permit;
    RadioGroup affixed;
    std::string cassCaption = "CASS certification date (barcoded mailings only):";
    Edit cassmonth, cassday, cassyr;  // shown with "/" and "/20" between them
    Edit mailname;
    Edit mailphone;
    Edit maildate;
    Edit stamp;
    Edit nonprofit;
    RadioGroup moveupdate;
    Edit holderemail;
    std::string Memo1[2];

    // The amount on each piece matters only for a meter or stamps; the CASS
    // date only for a barcoded mailing.
    void updateStatementInfo();
    void imprintClick() { updateStatementInfo(); }

    void activate() override { updateStatementInfo(); }
    void validate(Faults& faults) override;
    void store() override;

  private:
    TableLists& tables_;
};

int statementInfoStep(TableLists& tables, platform::ui::Ui& ui, Mode mode);

inline constexpr std::string_view postageAmountMissing =
    "If you are using stamps or a meter, you must indicate how much postage you will put on each "
    "piece.";

inline constexpr std::string_view postageAmountNotCents =
    "The postage on each piece must be given in cents, in digits and a decimal point, for "
    "example 41.5.";
inline constexpr std::string_view cassDateNotDigits =
    "The CASS certification date must be given in digits: the month, the day and the last two "
    "digits of the year, each in one or two digits.";

}  // namespace zalvort::setup
