/*
 * Runs the add-barcodes road: the Preferences dialog, then the setup dialog when the settings
 * choose Intelligent Mail, then the list is opened and barcoded. runAddBarcodesRoad builds the
 * dialogs, the picker and the progress on its own stack and hands them to AddBarcodestoaFile1Click
 * through a Road, so they live only for that one call.
 */
#include "lumatag/app/barcode_road.h"

#include "lumatag/app/barcode_progress.h"
#include "lumatag/app/barcode_writer.h"
#include "zalvort/input/table_picker.h"

namespace lumatag::app {

RoadResult AddBarcodestoaFile1Click(Road& road) {
    RoadContext& context = road.context;
    RoadResult result;
    if (!Preferences(context.ui, road.prefDlog)) return result;
    const TextList& prefs = context.settings.prefsList;
    bool setupPassed = false;
    if (prefs.at(1) == "0") {
        setupPassed = IMBSetup(context.ui, road.setupDlog);
        if (!setupPassed && context.commandLine.hasArguments()) result.terminate = true;
    }
    // With prefs entry 1 at "0" the road goes on only if setup passed; at "1" it goes on without
    // setup; any other value returns here.
    if (prefs.at(1) != "1" && !setupPassed) return result;
    context.progress.clearPictureArea();
    result.done = openAddressList(context);
    // The list is let go: the boxes kept back while it was held come up.
    context.ui.showHeldBack();
    result.terminate = context.commandLine.hasArguments();
    return result;
}

RoadResult runAddBarcodesRoad(platform::ui::Ui& ui, Settings& settings,
                              const CommandLine& commandLine) {
    zalvort::input::TTableDlog picker;
    BarcodeProgress progress(ui);
    TPrefDlog prefDlog(settings);
    TIMBSetUpDlog setupDlog(settings);
    Road road{RoadContext{ui, settings, commandLine, picker, progress,
                          [&](AddressList& list, const FieldRoles& roles) {
                              return addBarcodesToList(
                                  list, roles, BarcodeRun{ui, settings, commandLine, progress, {}});
                          }},
              prefDlog, setupDlog};
    return AddBarcodestoaFile1Click(road);
}

}  // namespace lumatag::app
