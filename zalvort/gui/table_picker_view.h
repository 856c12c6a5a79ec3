#pragma once
#include "zalvort/gui/qt_ui.h"
#include "zalvort/input/table_picker.h"

namespace zalvort::gui {

// The view of the table picker: the names as a one-column grid, the first
// highlighted; a double-click on a name, or Return on the highlighted one,
// chooses it and closes, Cancel or Escape closes without a choice. The model
// must have been activated (FormActivate) before.
platform::ui::FormResult showTablePicker(input::TTableDlog& model, QWidget* parent);

// Registers the view of the table picker with the Ui.
void registerTablePickerView(QtUi& ui);

}  // namespace zalvort::gui
