#include "lumatag/app/barcode_road.h"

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
    if (prefs.at(1) != "1" && !setupPassed) return result;
    context.progress.clearPictureArea();
    result.done = openAddressList(context);
    result.terminate = context.commandLine.hasArguments();
    return result;
}

}  // namespace lumatag::app
