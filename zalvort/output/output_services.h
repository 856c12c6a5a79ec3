#pragma once
#include "zalvort/session/services.h"

namespace zalvort::output {

// Puts the reports, tags and write-back of this folder into the services the
// commands call. A report not built yet stays empty: the after-sort run then
// prints nothing for it and goes on, and its menu command says it is not
// available.
void installOutputServices(Services& services);

}  // namespace zalvort::output
