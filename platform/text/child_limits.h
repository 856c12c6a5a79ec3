#pragma once
#include <cstdint>

namespace platform::text {

// In a child just forked to run a library over a file that may be damaged: the
// child's address space may grow beyond what it inherited from its parent by
// max(256 MiB, 16 × the file's size) and no more, so a count in the file that
// the library trusts fails its allocation (the child ends, the parent names the
// file) instead of taking the machine's memory. Does nothing in a build with
// AddressSanitizer, whose shadow memory needs a vast address space.
void limitReadingChildMemory(std::uintmax_t fileBytes);

// The same bound for a reader that knows what a sound file of its kind needs:
// the address space may grow by `growth` bytes beyond what it inherited.
void limitChildGrowth(std::uintmax_t growth);

}  // namespace platform::text
