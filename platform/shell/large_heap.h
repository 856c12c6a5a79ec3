#pragma once

namespace platform::shell {

// Makes the heap fit for a list of 100,000 records: large blocks come from the
// heap and stay with it when freed (no mapping and unmapping per buffer), the
// heap grows in steps of 64 MiB, and those steps are backed by large pages
// where the system offers them on request. A sort of such a list touches some
// 40 MiB; taken a 4-KiB page at a time that costs some 10,000 page faults, each
// dear on a virtual machine. Called first thing in main; harmless where the
// allocator or the system does not take the advice.
void prepareHeapForLargeLists();

}  // namespace platform::shell
