#pragma once
#include "lumatag/app/single_reply.h"
#include "platform/print/print_job.h"
#include "zalvort/gui/qt_ui.h"

namespace lumatag::gui {

// The single reply mail barcode dialog and its print dialog. The barcode's
// bars are painted from the model on every paint; Print runs the model's
// printing on `printer`.
void registerSingleReplyViews(zalvort::gui::QtUi& ui, platform::print::Printer& printer);

}  // namespace lumatag::gui
