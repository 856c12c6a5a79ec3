#pragma once
#include <string>
#include <string_view>

#include "lumatag/app/prefs_rules.h"
#include "lumatag/app/start_up.h"
#include "zalvort/setup/form_loop.h"

// The Preferences step of the add-barcodes road: the barcode type, where the
// barcodes go, the name of a barcodes-only file and the Postnet frame bar.
namespace lumatag::app {

using zalvort::setup::Edit;
using zalvort::setup::RadioGroup;

class TPrefDlog : public zalvort::setup::StepForm {
  public:
    explicit TPrefDlog(Settings& settings);

    std::string_view formType() const override { return "TPrefDlog"; }
    platform::ui::FormResult defaultButton() const override {
        return platform::ui::FormResult::Next;
    }

    RadioGroup BarcodeType{"What kind of barcodes are you using?",
                           {"Intelligent Mail Barcodes (IMBs)", "Postnet Barcodes"}};
    RadioGroup selectFile{"Where should barcodes be saved?",
                          {"Add them to my file.", "Create a separate file of barcodes only."}};
    RadioGroup FileName{"Name of barcodes-only file, if chosen:",
                        {"Name the file \"barcode.txt\".", "Ask for a file name."}};
    Edit leftBar;
    std::string postnetHeading = "For Postnet Barcodes Only:";
    std::string leftBarQuestion =
        "What character does your barcode font use as a \"frame bar\" at the beginning and end "
        "of each barcode?";
    std::string leftBarHint =
        "(A Postnet barcode font must be installed: none comes with Lumatag. Enter the frame "
        "bar character of the font you installed.)";
    std::string helpText;
    bool answeredByPerson = true;

    // Lines 1-4 of prefs.dat into the controls.
    void fill();
    void FormActivate();
    void selectFileClick();
    void BarcodeTypeClick();

    std::string summary() const override;
    void activate() override { FormActivate(); }
    void validate(zalvort::setup::Faults& faults) override;
    // Lines 1-4 into prefs.dat, waiting through `ui` for another run's hold.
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
};

// The Preferences step: fills the dialog, shows it until its entries pass and
// stores them. True when it closed with Next.
bool Preferences(platform::ui::Ui& ui, TPrefDlog& dialog);

}  // namespace lumatag::app
