#include "platform/text/child_limits.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform::text {

#ifndef ZV_ADDRESS_SANITIZER
namespace {

// The process's address space in bytes now: a forked child holds every mapping
// of its parent, which is no part of what its reading may take. 0 when it
// cannot be told.
std::uintmax_t currentAddressSpace() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    const std::uintmax_t pages = std::strtoumax(text, nullptr, 10);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? pages * static_cast<std::uintmax_t>(pageSize) : 0;
}

}  // namespace
#endif

void limitReadingChildMemory(std::uintmax_t fileBytes) {
    constexpr std::uintmax_t least = std::uintmax_t{256} << 20;
    constexpr std::uintmax_t most = std::numeric_limits<rlim_t>::max() / 2;
    limitChildGrowth(fileBytes >= most / 16 ? most : std::max(least, 16 * fileBytes));
}

void limitChildGrowth(std::uintmax_t growth) {
#ifdef ZV_ADDRESS_SANITIZER
    (void)growth;
#else
    const std::uintmax_t inherited = currentAddressSpace();
    if (inherited == 0) return;  // no sound limit without it
    constexpr std::uintmax_t most = std::numeric_limits<rlim_t>::max() / 2;
    growth = std::min(growth, most);
    const std::uintmax_t wanted = inherited >= most - growth ? most : inherited + growth;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= wanted) return;
    limit.rlim_cur = static_cast<rlim_t>(wanted);
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > limit.rlim_cur)
        limit.rlim_max = limit.rlim_cur;
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace platform::text
