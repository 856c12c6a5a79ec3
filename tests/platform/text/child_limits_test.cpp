#include "platform/text/child_limits.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ZV_ADDRESS_SANITIZER
namespace {

// In a child bounded for a file of `fileBytes`: whether `allocation` bytes can
// be taken.
bool childCanTake(std::uintmax_t fileBytes, std::size_t allocation) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::text::limitReadingChildMemory(fileBytes);
        // Mapped, not touched: the bound is on the address space.
        static void* volatile block;
        block = std::malloc(allocation);
        _exit(block ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace
#endif

// A reading child may grow by at least 256 MiB, or 16 times its file when that
// is more, beyond what it inherited, and not much further.
TEST(ReadingChildMemory, GrowsBySixteenTimesItsFileAndNoMore) {
#ifdef ZV_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer needs the address space the bound would take away";
#else
    constexpr std::size_t mib = std::size_t{1} << 20;
    struct Case {
        std::uintmax_t fileBytes;
        std::size_t allocation;
        bool taken;
    };
    const Case cases[] = {
        {0, 200 * mib, true},        {0, 400 * mib, false},         {1 * mib, 200 * mib, true},
        {64 * mib, 900 * mib, true}, {64 * mib, 1200 * mib, false}, {1024 * mib, 1200 * mib, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(childCanTake(c.fileBytes, c.allocation), c.taken)
            << c.allocation / mib << " MiB for a file of " << c.fileBytes / mib << " MiB";
    }
#endif
}
