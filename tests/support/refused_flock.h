#pragma once
#include <cstdlib>

namespace zvtest {

// While it lives, flock on a file (a folder still locks) fails with ENOLCK in
// this test program, when it links tests/support/refused_flock.cpp, and in the
// programs it starts, when `preload` names the refusing module
// (zv_refused_flock) to preload into them.
class RefusedFlock {
  public:
    explicit RefusedFlock(const char* preload = nullptr) : preloads_(preload != nullptr) {
        ::setenv("ZV_REFUSE_FLOCK", "1", 1);
        if (preload) ::setenv("LD_PRELOAD", preload, 1);
    }
    ~RefusedFlock() {
        ::unsetenv("ZV_REFUSE_FLOCK");
        if (preloads_) ::unsetenv("LD_PRELOAD");
    }
    RefusedFlock(const RefusedFlock&) = delete;
    RefusedFlock& operator=(const RefusedFlock&) = delete;

  private:
    bool preloads_;
};

}  // namespace zvtest
