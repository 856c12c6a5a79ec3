#pragma once
#include "tests/support/preloaded_setting.h"

namespace zvtest {

// While it lives, flock on a file (a folder still locks) fails with ENOLCK in
// this test program, when it links tests/support/refused_flock.cpp, and in the
// programs it starts, when `preload` names the refusing module
// (zv_refused_flock) to preload into them.
class RefusedFlock : PreloadedSetting {
  public:
    explicit RefusedFlock(const char* preload = nullptr)
        : PreloadedSetting("ZV_REFUSE_FLOCK", "1", preload) {}
};

}  // namespace zvtest
