#pragma once
#include "zalvort/frame/services.h"

namespace zalvort {

// Puts the reader, the write-back and the start of the barcoding program into
// the services the commands call.
void wireCoreParts(Services& services);

}  // namespace zalvort
