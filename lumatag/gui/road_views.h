#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "lumatag/app/verify_dlog.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/gui/step_view.h"

namespace lumatag::gui {

// The views of the road's dialogs: Preferences and the Intelligent Barcode
// Setup over the shared step window, the two field identification dialogs,
// and the table picker. `help` opens a page of lumatag's Help folder.
void registerRoadViews(zalvort::gui::QtUi& ui, zalvort::gui::HelpOpener help);

// The field identification dialog of either barcode type over its model.
platform::ui::FormResult showFieldIdentification(app::FieldIdentification& model,
                                                 const zalvort::gui::HelpOpener& help,
                                                 QWidget* parent);

}  // namespace lumatag::gui
