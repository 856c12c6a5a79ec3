#pragma once
// What a test needs of the machine it runs on that a clone of the project
// alone may lack: the Access fixtures of the shared folder beside the project
// (no program on Linux can make an Access file), and the permission to mount
// a small file system (root). CI has both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace zvtest {

// Whether the tests run on CI (CI=true), which must have everything a test
// needs.
inline bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace zvtest

// Ends a test that cannot run here for want of what `why` names (a streamed
// message): skipped, with why, where a person runs the tests; failed on CI,
// where a missing fixture or permission is a fault of the set-up. One
// statement, as GTEST_SKIP() is, so it stands after an `if` of its own.
#define ZV_SKIP_FOR_WANT_OF(why)                                                            \
    return ::testing::internal::AssertHelper(                                               \
               zvtest::onCi() ? ::testing::TestPartResult::kFatalFailure                    \
                              : ::testing::TestPartResult::kSkip,                           \
               __FILE__, __LINE__, zvtest::onCi() ? "CI lacks what this test needs" : "") = \
               ::testing::Message() << why
