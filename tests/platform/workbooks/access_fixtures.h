#pragma once
// Real Access files cannot be made on Linux; the tests read them from the
// shared fixtures folder beside the project when it is there.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/needed_here.h"

namespace zvtest {

inline std::filesystem::path accessFolder() {
    return std::filesystem::path(ZV_SHARED_DIR) / "fixtures/access";
}

}  // namespace zvtest

#define REQUIRE_ACCESS_FIXTURES()                                                       \
    if (!std::filesystem::is_directory(zvtest::accessFolder()))                         \
    ZV_SKIP_FOR_WANT_OF("Access fixtures not found at "                                 \
                        << zvtest::accessFolder().string()                              \
                        << " (no program on Linux can make an Access file; the shared " \
                           "folder beside the project holds them)")
