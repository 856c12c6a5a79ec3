#pragma once
#include <memory>

#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/step_view.h"

namespace zalvort::gui {

// The window of a setup form, laid out for its type; nothing for a form that
// is not a setup step.
std::unique_ptr<StepView> makeStepView(setup::StepForm& form, const HelpOpener& help,
                                       QWidget* parent);

// Registers the views of the six setup dialogs with the Ui.
void registerSetupViews(QtUi& ui, HelpOpener help);

}  // namespace zalvort::gui
