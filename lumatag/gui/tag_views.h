#pragma once
#include <functional>

#include "lumatag/app/tag_dialogs.h"
#include "zalvort/gui/qt_ui.h"

namespace lumatag::gui {

// The views of the tag road: Mail Type, Tag Information (its Print Tags
// button runs `print`) and Label Fonts.
void registerTagViews(zalvort::gui::QtUi& ui, std::function<void(app::TtagsDlog&)> print);

}  // namespace lumatag::gui
