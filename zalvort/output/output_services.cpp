/*
 * Fills the Services table with this folder's output functions. The after-sort print and the
 * instructions go in directly; the postal list, tags and qualification report are wrapped in
 * lambdas that adapt the command's arguments.
 */
#include "zalvort/output/output_services.h"

#include "zalvort/output/instructions.h"
#include "zalvort/output/postal_list_print.h"
#include "zalvort/output/printout.h"
#include "zalvort/output/qual_report.h"
#include "zalvort/output/session_rates.h"
#include "zalvort/output/tags.h"
#include "zalvort/presort/postal_list_editor.h"

namespace zalvort::output {

void installOutputServices(Services& services) {
    services.printAfterSort = printAfterSort;
    services.printInstructions = printInstructions;
    // The menu item indexes postalListPairs; at() throws std::out_of_range for an item past the
    // end.
    services.printPostalList = [](Session& session, int item) {
        printSortingList(session,
                         presort::postalListPairs().at(static_cast<std::size_t>(item)).key);
    };
    services.printTags = [](Session& session) {
        // A fresh SessionRates is built from the session on each call, so tags and report use its
        // rates at print time.
        SessionRates rates(session);
        printTags(session, rates);
    };
    services.printQualReport = [](Session& session) {
        SessionRates rates(session);
        printQualReport(session, rates);
    };
    // writeBackSortResults is installed by wiring.cpp beside the list writers.
}

}  // namespace zalvort::output
