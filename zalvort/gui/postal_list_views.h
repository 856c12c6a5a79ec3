#pragma once
#include "zalvort/gui/qt_ui.h"
#include "zalvort/presort/postal_list_editor.h"
#include "zalvort/presort/zip_range_editor.h"

class QWidget;

namespace zalvort::gui {

// The views of the postal list editor and the ZIP-range editor: they show the
// model and pass every click and keystroke to its handlers.
platform::ui::FormResult showUpdateDlog(presort::TUpdateDlog& model, QWidget* parent, QtUi& ui);
platform::ui::FormResult showEditZips(presort::TEditZipsDlog& model, QWidget* parent);

// Registers both views with the Ui.
void registerPostalListViews(QtUi& ui);

}  // namespace zalvort::gui
