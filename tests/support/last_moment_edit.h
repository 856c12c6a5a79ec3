#pragma once
#include <string>

#include "tests/support/preloaded_setting.h"

namespace zvtest {

// While it lives, another program appends `bytes` to a file at the last
// moment before a new file takes its place (made where there is none), in
// this test program, when it links tests/support/last_moment_edit.cpp, and in
// the programs it starts, when `preload` names that module
// (zv_last_moment_edit) to preload into them.
class LastMomentEdit : PreloadedSetting {
  public:
    explicit LastMomentEdit(const std::string& bytes, const char* preload = nullptr)
        : PreloadedSetting("ZV_EDIT_BEFORE_REPLACE", bytes, preload) {}
};

// While it lives, the file system cannot exchange two names atomically, in
// the same places.
class RefusedExchange : PreloadedSetting {
  public:
    explicit RefusedExchange(const char* preload = nullptr)
        : PreloadedSetting("ZV_REFUSE_EXCHANGE", "1", preload) {}
};

// While it lives, another program saves `bytes` by rename (a whole new file
// renamed over the name) at the name a file is exchanged with, just before
// the `exchange`-th exchange from now, in the same places.
class SaveByRenameBeforeExchange : PreloadedSetting {
  public:
    SaveByRenameBeforeExchange(int exchange, const std::string& bytes,
                               const char* preload = nullptr)
        : PreloadedSetting("ZV_SAVE_BEFORE_EXCHANGE", std::to_string(exchange) + ":" + bytes,
                           preload) {}
};

// While it lives, another program writes `bytes` over the start of the file
// at the name a file is exchanged with, in place, as fast as the file
// system's clock cannot tell (the file keeps its identity and its time, and
// its size where `bytes` are no longer than it), just before the
// `exchange`-th exchange from now, in the same places.
class EditInPlaceBeforeExchange : PreloadedSetting {
  public:
    EditInPlaceBeforeExchange(int exchange, const std::string& bytes, const char* preload = nullptr)
        : PreloadedSetting("ZV_EDIT_BEFORE_EXCHANGE", std::to_string(exchange) + ":" + bytes,
                           preload) {}
};

// While it lives, another program moves the file at the name a file was
// exchanged with away, to that name with ".moved" added, just after the
// `exchange`-th exchange from now, in the same places.
class MoveAwayAfterExchange : PreloadedSetting {
  public:
    explicit MoveAwayAfterExchange(int exchange, const char* preload = nullptr)
        : PreloadedSetting("ZV_MOVE_AFTER_EXCHANGE", std::to_string(exchange) + ":", preload) {}
};

// While it lives, the `exchange`-th exchange of two names from now fails with
// an input/output error, in the same places.
class FailedExchange : PreloadedSetting {
  public:
    explicit FailedExchange(int exchange, const char* preload = nullptr)
        : PreloadedSetting("ZV_FAIL_EXCHANGE", std::to_string(exchange) + ":", preload) {}
};

// While it lives, no file can be linked or renamed to a kept name ("LIST
// (kept).txt"): each try fails with an input/output error, in the same
// places.
class RefusedKeptNames : PreloadedSetting {
  public:
    explicit RefusedKeptNames(const char* preload = nullptr)
        : PreloadedSetting("ZV_FAIL_KEPT", "1", preload) {}
};

}  // namespace zvtest
