#pragma once
#include "zalvort/settings/table_registry.h"
#include "zalvort/setup/form_loop.h"

namespace zalvort::setup {

// The Preferences step (prefs.dat lines 1-5). It has nothing to validate.
class PrefForm : public StepForm {
  public:
    PrefForm(TableLists& tables, Mode mode);
    std::string_view formType() const override { return "TPrefDlog"; }

    RadioGroup rejectRpt;
    RadioGroup PrefOutput;
    RadioGroup prefStandard;
    RadioGroup OutFormat;
    RadioGroup zip9only;

    // The separate file's name and format matter only when the sorting
    // information goes to a separate file.
    void updatePrefChoice() { prefStandard.enabled = OutFormat.enabled = PrefOutput.index == 1; }
    void PrefOutputClick() { updatePrefChoice(); }

    void activate() override { updatePrefChoice(); }
    void validate(Faults&) override {}
    void store() override;

  private:
    TableLists& tables_;
};

int preferencesStep(TableLists& tables, platform::ui::Ui& ui, Mode mode);

}  // namespace zalvort::setup
