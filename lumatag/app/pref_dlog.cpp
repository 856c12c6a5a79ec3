#include "lumatag/app/pref_dlog.h"

namespace lumatag::app {

TPrefDlog::TPrefDlog(Settings& settings) : settings_(settings) {
    caption = "Preferences";
    header = "Lumatag Options";
    setMode(zalvort::setup::Mode::Wizard, false);
    HelpBtn.visible = false;
    // The font draws the frame bar for a single character.
    leftBar.maxLength = 1;
    helpText =
        "Lumatag can add Intelligent Mail barcodes (IMBs) or the older Postnet barcodes to every "
        "address of your mailing list.\r\n\r\n"
        "The barcodes can go into your file itself, into a field you name or a new one, or into "
        "a separate file that holds only the barcodes, one line per address in the order of your "
        "list. The separate file is named \"barcode.txt\" unless you ask to name it yourself.\r\n"
        "\r\n"
        "Postnet barcodes are printed with a barcode font. Each barcode begins and ends with a "
        "frame bar, which the font draws for one character: enter that character here.";
}

void TPrefDlog::fill() {
    const TextList& prefs = settings_.prefsList;
    BarcodeType.choose(prefs.at(1));
    selectFile.choose(prefs.at(2));
    FileName.choose(prefs.at(3));
    leftBar.text = prefs.at(4);
}

void TPrefDlog::FormActivate() {
    // Both handlers run on activation so the enabled states match what fill loaded, before any
    // click.
    selectFileClick();
    BarcodeTypeClick();
}

void TPrefDlog::selectFileClick() {
    // The file-name choice matters only for a separate barcodes file (index 1).
    FileName.enabled = selectFile.index == 1;
}

void TPrefDlog::BarcodeTypeClick() {
    // The frame bar is used only by Postnet barcodes (index 1).
    leftBar.enabled = BarcodeType.index == 1;
}

void TPrefDlog::validate(zalvort::setup::Faults& faults) {
    if (const auto refusal = frameBarRefusal(leftBar.text)) faults.add(*refusal);
}

void TPrefDlog::store() {
    TextList& prefs = settings_.prefsList;
    prefs.set(1, BarcodeType.stored());
    prefs.set(2, selectFile.stored());
    prefs.set(3, FileName.stored());
    prefs.set(4, leftBar.text);
    // A run without a person keeps the command line's "into the list" in
    // memory only; a person's choice is saved as chosen.
    if (answeredByPerson) settings_.chosenByUser(2);
    saved_ = settings_.savePrefs(*ui_, {1, 2, 3, 4});
}

namespace {

std::string chosen(const RadioGroup& group) {
    const auto at = static_cast<std::size_t>(group.index);
    return group.index >= 0 && at < group.items.size() ? group.items[at] : "(none)";
}

}  // namespace

std::string TPrefDlog::summary() const {
    // The file-name line appears only when a separate file is chosen.
    return "  " + chosen(BarcodeType) + "\n  " + chosen(selectFile) + "\n  " +
           (selectFile.index == 1 ? chosen(FileName) + "\n  " : "") + "frame bar: \"" +
           leftBar.text + "\"\n";
}

bool Preferences(platform::ui::Ui& ui, TPrefDlog& dialog) {
    dialog.fill();
    dialog.answeredByPerson = ui.interactive();
    dialog.runsOn(ui);
    if (zalvort::setup::runUntilValid(ui, dialog) != zalvort::setup::stepNext) return false;
    if (!dialog.saved())
        ui.stopped("waiting for another Lumatag run to finish numbering mailpieces was given up");
    return dialog.saved();
}

}  // namespace lumatag::app
