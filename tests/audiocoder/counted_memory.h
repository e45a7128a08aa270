// The test program's own jovmalloc and jovfree: blocks counted, and allocations made to fail.
#pragma once

#include <cstddef>

namespace quor::test {

struct MemoryCounts {
  size_t allocations = 0;  // successful jovmalloc calls so far
  size_t live = 0;         // blocks not yet freed
};
MemoryCounts CountedMemory();
// The next allocation fails (once).
void FailNextAllocation();

}  // namespace quor::test
