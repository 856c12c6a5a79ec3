#include "zalvort/output/services.h"

#include "zalvort/output/printout.h"

namespace zalvort::output {

void installOutputServices(Services& services) {
    services.printAfterSort = printAfterSort;
    // Not built yet, and so left empty: printInstructions (mail preparation
    // instructions and verification report), printTags, printQualReport,
    // printPostalList, writeBackSortResults.
}

}  // namespace zalvort::output
