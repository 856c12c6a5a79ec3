#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lumatag/app/print_dialog.h"
#include "lumatag/app/start_up.h"
#include "platform/print/print_job.h"
#include "platform/ui/ui.h"
#include "zalvort/setup/setup_controls.h"

// The single reply mail barcode: one Intelligent Mail or Postnet barcode built
// from a typed ZIP+4 while the user types, drawn on the form, given as
// characters for a barcode font, and printed one inch from the corner of the
// printable area.
namespace lumatag::imb {

using zalvort::setup::Button;
using zalvort::setup::CheckBox;
using zalvort::setup::Edit;
using zalvort::setup::RadioGroup;

// One bar as the form draws it, in form pixels: a vertical line at x from y
// `top` to y `bottom`.
struct FormBar {
    int x = 0, top = 0, bottom = 0;
    bool operator==(const FormBar&) const = default;
};

class TsingleDlog : public platform::ui::Form {
  public:
    explicit TsingleDlog(app::Settings& settings);

    static constexpr std::string_view type = "TsingleDlog";
    std::string_view formType() const override { return type; }
    std::string title() const override { return caption; }

    static constexpr int intelligentMail = 0, postnet = 1;

    std::string caption = "Create a Single Reply Mail Barcode";
    RadioGroup BarcodeType{"What kind of barcodes are you using?",
                           {"Intelligent Mail Barcodes (IMBs)", "Postnet Barcodes"}};
    RadioGroup ReplyType{"What type of reply mail are you sending?",
                         {"Business Reply", "Qualified Business Reply", "Permit Reply",
                          "Courtesy Reply", "Metered Reply"}};
    Edit mailerID{"9-digit or 6-digit USPS Mailer ID:", ""};
    CheckBox confirm{"Check if using Confirm service."};
    Edit Zip{"9-digit zip code:", ""};
    Edit Zip4{"-", ""};
    Edit dp{"2-digit Delivery-Point Code:", ""};
    Edit Barcode{"Barcode characters:", ""};
    std::string barcodeFont = "Liberation Sans Narrow";
    std::string copyinfo;
    int copyinfoWidth = 401;
    Button Print{"Print Code"};
    Button Close{"Close"};
    Button Clear{"Clear"};
    // Where the view puts the focus when it shows the form again.
    std::string focus;
    app::TPrintDialog PrintDialog1;

    void FormActivate();
    // Lines 9 and 16-18 into prefs.dat, waiting through `ui` for another
    // run's hold (a wait given up saves nothing).
    void FormClose(platform::ui::Ui& ui);
    void mailerIDChange() { rebuild(); }
    void ZipChange() { rebuild(); }
    void Zip4Change() { rebuild(); }
    void dpChange() { rebuild(); }
    void confirmClick() { rebuild(); }
    void BarcodeTypeClick() { clearSingleCode(); }
    void ReplyTypeClick() { clearSingleCode(); }
    void ClearClick() { clearSingleCode(); }

    void updateSingleChoices();
    void clearSingleCode();
    void CreateCode();

    // The bars of the current barcode in form pixels: the view redraws them on
    // every paint, as the form keeps no picture of them.
    std::vector<FormBar> formBars() const;
    const std::string& postnetPattern() const { return pattern_; }
    bool ready() const { return ready_; }

    // Asks for the copies, then prints each as a job of its own. False when
    // the print dialog was cancelled or there was nothing to print.
    bool printCode(platform::ui::Ui& ui, platform::print::Printer& printer);

  private:
    void rebuild() {
        if (ready_) CreateCode();
    }
    bool inputsValid() const;

    app::Settings& settings_;
    std::string pattern_;
    bool ready_ = false;
};

// The menu command: the dialog shown from activation to closing, which keeps
// its choices.
void OneAddressataTime1Click(platform::ui::Ui& ui, TsingleDlog& dialog);

// The bars of one copy, drawn on a printer page: filled bars 1.4 pt wide at a
// 3.25-pt pitch, each edge on a device pixel.
void drawSingleCode(platform::print::Canvas& canvas, std::string_view barcodeText,
                    std::string_view postnetPattern, bool postnet);

}  // namespace lumatag::imb
