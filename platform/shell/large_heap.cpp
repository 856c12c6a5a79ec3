#include "platform/shell/large_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform::shell {

namespace {

constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
constexpr int heapStep = 64 << 20;
// Blocks up to this size come from the heap (the allocator's largest setting).
constexpr int largestHeapBlock = 32 << 20;

}  // namespace

void prepareHeapForLargeLists() {
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, largestHeapBlock * 2);
    mallopt(M_TOP_PAD, heapStep);
    // One block larger than what is left makes the heap take its first step
    // now, so that the step can be advised.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // (volatile: a block nobody uses may otherwise be left out altogether)
    void* volatile block = std::malloc(1 << 20);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(block);
    if (after == static_cast<std::uintptr_t>(-1) || after <= before) return;
    const std::uintptr_t from = (before + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = after & ~(largePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace platform::shell
