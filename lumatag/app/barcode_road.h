#pragma once
#include "lumatag/app/address_list.h"
#include "lumatag/app/imb_setup_dlog.h"
#include "lumatag/app/pref_dlog.h"

// The road "Add Barcodes to a File of Addresses": Preferences, the
// Intelligent Barcode Setup for Intelligent Mail, then the list.
namespace lumatag::app {

struct Road {
    RoadContext context;
    TPrefDlog& prefDlog;
    TIMBSetUpDlog& setupDlog;
};

struct RoadResult {
    bool done = false;       // the barcodes were added
    bool terminate = false;  // the program ends once the road returns
};

// A road started from the command line ends the program, except when its
// Preferences step was cancelled.
RoadResult AddBarcodestoaFile1Click(Road& road);

// The road with its own dialogs, progress and table picker, adding the
// barcodes into the list.
RoadResult runAddBarcodesRoad(platform::ui::Ui& ui, Settings& settings,
                              const CommandLine& commandLine);

}  // namespace lumatag::app
