#pragma once
#include <cstdlib>

namespace zvtest {

// While it lives, nameless files and hard links are refused, as on FAT, exFAT
// and many SMB mounts, in this test program, when it links
// tests/support/refused_links.cpp, and in the programs it starts, when
// `preload` names the refusing module (zv_refused_links) to preload into them.
class RefusedLinks {
  public:
    explicit RefusedLinks(const char* preload = nullptr) : preloads_(preload != nullptr) {
        ::setenv("ZV_REFUSE_LINKS", "1", 1);
        if (preload) ::setenv("LD_PRELOAD", preload, 1);
    }
    ~RefusedLinks() {
        ::unsetenv("ZV_REFUSE_LINKS");
        if (preloads_) ::unsetenv("LD_PRELOAD");
    }
    RefusedLinks(const RefusedLinks&) = delete;
    RefusedLinks& operator=(const RefusedLinks&) = delete;

  private:
    bool preloads_;
};

}  // namespace zvtest
