#include "zalvort/setup/setup_tag_fonts.h"

#include "platform/text/numbers.h"

namespace zalvort::setup {

using platform::text::TextList;

LabelFontsForm::LabelFontsForm(TableLists& tables, std::vector<std::string> printerFonts)
    : tables_(tables) {
    caption = "Label Fonts";
    header = "Set Tag Style and Fonts";
    note = "These settings determine how the tray and sack tags are printed.";
    helpPage = "Help/tagfonts.html";
    setMode(Mode::Menu, false);
    FontSelect.caption = "Select a font:";
    // The printer's list becomes the combo box items in the order given.
    FontSelect.items = std::move(printerFonts);
    SackTagSize = RadioGroup("Tag Size and Style", {"1\" High for Sacks, 2\" for Trays",
                                                    "2\" Normal Tags for Sacks and Trays",
                                                    "2\" IMB Full Service Tags for Sacks/Trays"});
    firsttray.caption = "Starting Tray/Sack Serial Number for Next Set of IMB Full Service Tags:";
    firsttray.maxLength = 8;

    const TextList& fonts = tables.list(table::fonts);
    // Picks the stored font name from the printer's list through selectFont.
    selectFont(FontSelect, fonts.at(1));
    trayleftfont.text = fonts.at(2);
    trayrightfont.text = fonts.at(3);
    traybtmfont.text = fonts.at(4);
    sackleftfont.text = fonts.at(5);
    sackrightfont.text = fonts.at(6);
    SackTagSize.choose(fonts.at(7));
    firsttray.text = fonts.at(8);
}

std::string LabelFontsForm::fontName() const {
    if (FontSelect.index >= 0 &&
        static_cast<std::size_t>(FontSelect.index) < FontSelect.items.size())
        return FontSelect.items[static_cast<std::size_t>(FontSelect.index)];
    return tables_.value(table::fonts, 1);
}

void LabelFontsForm::validate(Faults& faults) {
    for (const Edit* size :
         {&trayleftfont, &trayrightfont, &traybtmfont, &sackleftfont, &sackrightfont}) {
        if (!validFontSize(*size)) {
            faults.add(fontSizeInvalid);
            // Stops at the first bad size, so only one size fault is given and the serial is not
            // checked.
            return;
        }
    }
    // The tags print and count on this serial, so it must be a number.
    if (!platform::text::isDigits(firsttray.text) || firsttray.text.size() > 8)
        faults.add(firstTrayInvalid);
}

void LabelFontsForm::store() {
    TextList lines = tables_.list(table::fonts);
    lines.padTo(requiredLineCount(table::fonts));
    lines.set(1, fontName());
    lines.set(2, trayleftfont.text);
    lines.set(3, trayrightfont.text);
    lines.set(4, traybtmfont.text);
    lines.set(5, sackleftfont.text);
    lines.set(6, sackrightfont.text);
    lines.set(7, SackTagSize.stored());
    lines.set(8, firsttray.text);
    commitSettings(tables_, table::fonts, std::move(lines));
}

// The printer fonts are moved into the form, which stores on success; the result is
// runUntilValid's.
int labelFontsDialog(TableLists& tables, platform::ui::Ui& ui,
                     std::vector<std::string> printerFonts) {
    LabelFontsForm form(tables, std::move(printerFonts));
    return runUntilValid(ui, form);
}

}  // namespace zalvort::setup
