#pragma once
#include <cstdlib>
#include <string>

namespace zvtest {

// While it lives, another program appends `bytes` to a file at the last
// moment before a new file takes its place (made where there is none), in
// this test program, when it links tests/support/last_moment_edit.cpp, and in
// the programs it starts, when `preload` names that module
// (zv_last_moment_edit) to preload into them.
class LastMomentEdit {
  public:
    explicit LastMomentEdit(const std::string& bytes, const char* preload = nullptr)
        : preloads_(preload != nullptr) {
        ::setenv("ZV_EDIT_BEFORE_REPLACE", bytes.c_str(), 1);
        if (preload) ::setenv("LD_PRELOAD", preload, 1);
    }
    ~LastMomentEdit() {
        ::unsetenv("ZV_EDIT_BEFORE_REPLACE");
        if (preloads_) ::unsetenv("LD_PRELOAD");
    }
    LastMomentEdit(const LastMomentEdit&) = delete;
    LastMomentEdit& operator=(const LastMomentEdit&) = delete;

  private:
    bool preloads_;
};

// While it lives, the file system cannot exchange two names atomically, in
// the same places.
class RefusedExchange {
  public:
    explicit RefusedExchange(const char* preload = nullptr) : preloads_(preload != nullptr) {
        ::setenv("ZV_REFUSE_EXCHANGE", "1", 1);
        if (preload) ::setenv("LD_PRELOAD", preload, 1);
    }
    ~RefusedExchange() {
        ::unsetenv("ZV_REFUSE_EXCHANGE");
        if (preloads_) ::unsetenv("LD_PRELOAD");
    }
    RefusedExchange(const RefusedExchange&) = delete;
    RefusedExchange& operator=(const RefusedExchange&) = delete;

  private:
    bool preloads_;
};

}  // namespace zvtest
