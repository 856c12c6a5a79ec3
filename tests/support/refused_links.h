#pragma once
#include "tests/support/preloaded_setting.h"

namespace zvtest {

// While it lives, nameless files and hard links are refused, as on FAT, exFAT
// and many SMB mounts, in this test program, when it links
// tests/support/refused_links.cpp, and in the programs it starts, when
// `preload` names the refusing module (zv_refused_links) to preload into them.
class RefusedLinks : PreloadedSetting {
  public:
    explicit RefusedLinks(const char* preload = nullptr)
        : PreloadedSetting("ZV_REFUSE_LINKS", "1", preload) {}
};

}  // namespace zvtest
