#pragma once
#include <string>
#include <string_view>

#include "lumatag/app/prefs_rules.h"
#include "lumatag/app/start_up.h"
#include "zalvort/setup/form_loop.h"

// The Intelligent Barcode Setup step: the choices every tracking code of the
// run carries, and where the serial numbers come from.
namespace lumatag::app {

using zalvort::setup::CheckBox;
using zalvort::setup::Edit;
using zalvort::setup::RadioGroup;

class TIMBSetUpDlog : public zalvort::setup::StepForm {
  public:
    explicit TIMBSetUpDlog(Settings& settings);

    std::string_view formType() const override { return "TIMBSetUpDlog"; }
    platform::ui::FormResult defaultButton() const override {
        return platform::ui::FormResult::Next;
    }

    static constexpr int boundPrinted = 3, periodicals = 2, fullService = 1, autoSequence = 0,
                         fixedNumber = 2;

    Edit MailerID;
    RadioGroup MailClass{"Choose your class of mail:",
                         {"First Class", "Standard Class", "Periodical Class", "Bound Printed"}};
    RadioGroup service{"Choose your IMB service option: ",
                       {"Basic Service", "Full Service", "Nonautomation"}};
    RadioGroup ACS{
        "Choose your address correction option:",
        {"No Address Corrections", "Manual Corrections", "ACS Address Svc (1-Code or Traditional)",
         "ACS Change Svc (1-Code or Traditional)"}};
    CheckBox confirm{"Check if using IMB Tracing or Confirm."};
    CheckBox OELs{"Check if mailng flats using OELs."};
    RadioGroup serialtype{"Choose your mailpiece serial number option:",
                          {"Auto sequence starting at:", "Use serial numbers already in my file.",
                           "No serials. Use                     for all records."}};
    Edit SerialNo;
    Edit fixedSerial;
    std::string mailerIdLabel = "Enter your USPS Mailer ID:";
    std::string Memo1;  // the help text

    // The controls from prefs.dat.
    void fill();
    void FormActivate();
    void MailClassClick() { updateIMBSetupChoices(); }
    void serviceClick() { updateIMBSetupChoices(); }
    void ACSClick();
    void updateIMBSetupChoices();

    std::string summary() const override;
    void activate() override { FormActivate(); }
    // Stops at the first failed check: each check assumes the ones before it
    // passed.
    void validate(zalvort::setup::Faults& faults) override;
    // Into prefs.dat, waiting through `ui` for another run's hold.
    void store() override;
    void runsOn(platform::ui::Ui& ui) {
        ui_ = &ui;
        saved_ = false;
    }
    // False when the person gave up waiting for another run: nothing saved.
    bool saved() const { return saved_; }

  private:
    Settings& settings_;
    platform::ui::Ui* ui_ = nullptr;
    bool saved_ = false;
    std::string shownSerial_;  // the next serial number as fill found it
    int lastClass_ = 0;
    int lastAcs_ = 0;
    bool lastConfirm_ = false;
};

// The whole step: the dialog filled from prefs.dat and shown until its entries
// pass; they are stored only then. True when it closed with Next.
bool IMBSetup(platform::ui::Ui& ui, TIMBSetUpDlog& dialog);

}  // namespace lumatag::app
