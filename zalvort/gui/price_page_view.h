#pragma once
#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/step_view.h"

namespace zalvort::gui {

// Registers the one window that shows any price page of the Rates menu.
void registerPriceViews(QtUi& ui, HelpOpener help);

}  // namespace zalvort::gui
