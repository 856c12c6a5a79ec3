#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/setup/setup_controls.h"

namespace zalvort {
class TableLists;
}

namespace zalvort::setup {

// The faults of one validation pass. Each fault is told at once, with the
// exclamation beep and its own message, in the order the checks run; a notice
// may let the user accept the entries anyway.
class Faults {
  public:
    explicit Faults(platform::ui::Ui& ui) : ui_(ui) {}
    // A warning with OK; the entries are not valid.
    void add(std::string_view message);
    // A notice with OK and Cancel; Cancel makes the entries invalid. True for OK.
    bool confirm(std::string_view notice);
    // A warning with Retry and Ignore; Retry makes the entries invalid. True for
    // Ignore.
    bool retryOrIgnore(std::string_view warning);
    bool valid() const { return valid_; }

  private:
    platform::ui::Ui& ui_;
    bool valid_ = true;
};

// A setup dialog: its buttons, and the three things the loop asks of it.
class StepForm : public platform::ui::Form {
  public:
    std::string caption;   // the window title
    std::string header;    // the heading inside the window
    std::string note;      // the explanation under the heading
    std::string helpPage;  // opened from the program folder by the Help button
    Button backBtn{"&Back"};
    Button nextBtn{"&Next"};
    Button okBtn{"OK"};
    Button CancelBtn{"Cancel"};
    Button HelpBtn{"Help"};

    // The wizard shows Back and Next, the Settings menu OK only.
    void setMode(Mode mode, bool hasBack = true);

    std::string title() const override { return caption; }
    // Only a wizard reaches a step without a screen: a keyword run that
    // asks for none goes on with the settings as they are.
    std::string commandLineInstead() const override {
        return nextBtn.visible
                   ? "Give the keyword NOWARN instead to go on with the settings as they stand."
                   : "";
    }

    // What the window does each time it is shown.
    virtual void activate() {}
    // Checks the entries, telling every fault through `faults`.
    virtual void validate(Faults& faults) = 0;
    // Keeps valid entries: into the settings list and its file.
    virtual void store() = 0;
};

// The one "validate until valid" loop of every setup dialog: the form is shown
// through the Ui; Cancel (or closing it) ends with 0 and nothing stored; OK,
// Next and (where shown) Back validate the entries, and while a fault was found
// the form is shown again with the entries as they stand. Valid entries are
// stored, and the step's result is given: 1 for OK or Next, -1 for Back. A run
// without a person ends with 0 after the faults of the first pass were told.
int runUntilValid(platform::ui::Ui& ui, StepForm& form);

// The tag fonts dialogs of both programs: a font size is a whole number above
// zero, and the font a settings line names is chosen among the printer's (the
// first when none is equal, the last equal one when several are).
inline constexpr std::string_view fontSizeInvalid =
    "Each font size must have a numeric value greater than zero.";
bool validFontSize(const Edit& size);
void selectFont(ComboBox& fonts, const std::string& name);

// Keeps the valid entries of a settings file (zalvort's own, so it lives in
// zalvort_setup, not in the form library both programs link): the file is written whole first,
// and the list in memory takes them only when the file holds them, so memory and
// file both keep the last valid values.
void commitSettings(TableLists& tables, int n, platform::text::TextList lines);

}  // namespace zalvort::setup
