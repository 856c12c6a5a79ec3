#pragma once
#include <string>
#include <vector>

#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

// The Tag Style and Fonts dialog (fonts.dat), a Settings menu command only.
class LabelFontsForm : public StepForm {
  public:
    // `printerFonts`: the font names of the current printer, in the printer's
    // order.
    LabelFontsForm(TableLists& tables, std::vector<std::string> printerFonts);
    std::string_view formType() const override { return "TLabelFontsDlg"; }

    ComboBox FontSelect;
    std::string trayGroup = "Tray Tag or 2\" Sack Tag:";
    Edit trayleftfont, trayrightfont, traybtmfont;
    std::string sackGroup = "1\" Sack Tag:";
    Edit sackleftfont, sackrightfont;
    RadioGroup SackTagSize;
    Edit firsttray;

    // The font name that would be stored: the chosen entry, or the stored name
    // when the printer offers none.
    std::string fontName() const;

    void validate(Faults& faults) override;
    void store() override;

  private:
    TableLists& tables_;
};

// The dialog: 1 when the entries were stored and fonts.dat written, 0 when
// cancelled.
int labelFontsDialog(TableLists& tables, platform::ui::Ui& ui,
                     std::vector<std::string> printerFonts);

inline constexpr std::string_view firstTrayInvalid =
    "The starting tray/sack serial number must be a number of up to 8 digits.";

}  // namespace zalvort::setup
