#include "platform/text/child_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform::text {

namespace {

// The pages the process has mapped now, the first field of /proc/self/statm,
// in bytes; 0 when it cannot be read.
std::uintmax_t addressSpaceNow() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return read && pageSize > 0 ? pages * static_cast<std::uintmax_t>(pageSize) : 0;
}

}  // namespace

void limitReadingChildMemory(std::uintmax_t fileBytes) {
#if defined(ZV_ADDRESS_SANITIZER)
    (void)fileBytes;
#else
    const std::uintmax_t now = addressSpaceNow();
    if (now == 0) return;
    constexpr std::uintmax_t kFloor = std::uintmax_t{256} << 20;
    constexpr std::uintmax_t kMaxFileBytes = UINTMAX_MAX / 32;
    const std::uintmax_t more = std::max(kFloor, std::min(fileBytes, kMaxFileBytes) * 16);
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    const std::uintmax_t wanted = now + more;
    // A lower limit already set stays.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) return;
    limit.rlim_cur = static_cast<rlim_t>(wanted);
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace platform::text
