#pragma once
#include <cstdlib>
#include <string>

namespace zvtest {

// While it lives, the variable `name` holds `value` for this test program, and
// for the programs it starts; `preload`, when given, names a module of
// tests/support that those programs preload to read it.
class PreloadedSetting {
  public:
    PreloadedSetting(const char* name, const std::string& value, const char* preload)
        : name_(name), preloads_(preload != nullptr) {
        ::setenv(name, value.c_str(), 1);
        if (preload) ::setenv("LD_PRELOAD", preload, 1);
    }
    ~PreloadedSetting() {
        ::unsetenv(name_);
        if (preloads_) ::unsetenv("LD_PRELOAD");
    }
    PreloadedSetting(const PreloadedSetting&) = delete;
    PreloadedSetting& operator=(const PreloadedSetting&) = delete;

  private:
    const char* name_;
    bool preloads_;
};

}  // namespace zvtest
