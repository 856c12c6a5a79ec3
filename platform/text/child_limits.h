#pragma once
#include <cstdint>

namespace platform::text {

// In a child just forked to read a file that may be damaged: bounds the
// child's address space to what it holds now (a forked child inherits every
// mapping of its parent) plus max(256 MiB, 16 x the file's size), so a count
// in the file that asks for more makes an allocation fail in the child
// instead of growing it over the machine. Under AddressSanitizer, whose
// shadow memory needs the address space unbounded, nothing is limited.
void limitReadingChildMemory(std::uintmax_t fileBytes);

}  // namespace platform::text
