#include "zalvort/setup/setup_preferences.h"

namespace zalvort::setup {

using platform::text::TextList;

PrefForm::PrefForm(TableLists& tables, Mode mode) : tables_(tables) {
    caption = "Preferences";
    header = "Zalvort Options";
    note = "These settings determine how Zalvort operates. ";
    helpPage = "Help/prefs.html";
    setMode(mode);
    // The & marks the accelerator letter of the next button's new caption.
    nextBtn.caption = "Fi&nish";
    rejectRpt = RadioGroup(
        "Print a listing of rejected zips as part of the Mail Preparation Instructions report?",
        {"Yes", "No"});
    PrefOutput = RadioGroup(
        "How should Zalvort save the sorting information?",
        {"Save sorting fields in my file (Access, Excel) or put my list in sorted order (csv, "
         "text, ascii)",
         "Save sorting fields only in a separate file (Filemaker Pro)",
         "Don't save anything. Just create printouts."});
    prefStandard = RadioGroup("If you selected \"separate file\", what should that file be named?",
                              {"Name it \"ZvSort1.txt\".", "Stop and let me name it each time."});
    OutFormat = RadioGroup("In what format should the separate file be saved?",
                           {"Ascii comma-delimited", "Ascii tab-delimited"});
    zip9only = RadioGroup(
        "If this mailing is barcoded, should Zalvort reject addresses that do not have 9-digit "
        "zips?",
        {"Yes", "No"});
    // Each radio group picks its item from the stored value through choose.
    const TextList& prefs = tables.list(table::prefs);
    rejectRpt.choose(prefs.at(1));
    PrefOutput.choose(prefs.at(2));
    prefStandard.choose(prefs.at(3));
    OutFormat.choose(prefs.at(4));
    zip9only.choose(prefs.at(5));
}

void PrefForm::store() {
    TextList lines = tables_.list(table::prefs);
    // Padding to the required count first lets a short prefs.dat still receive all five lines;
    // other lines are kept.
    lines.padTo(requiredLineCount(table::prefs));
    lines.set(1, rejectRpt.stored());
    lines.set(2, PrefOutput.stored());
    lines.set(3, prefStandard.stored());
    lines.set(4, OutFormat.stored());
    lines.set(5, zip9only.stored());
    commitSettings(tables_, table::prefs, std::move(lines));
}

// Returns whatever runUntilValid returns for this form.
int preferencesStep(TableLists& tables, platform::ui::Ui& ui, Mode mode) {
    PrefForm form(tables, mode);
    return runUntilValid(ui, form);
}

}  // namespace zalvort::setup
