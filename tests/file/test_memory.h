// The test program's own jovmalloc and jovfree (JovFile takes its memory from whatever the
// program links): the blocks out, and allocations made to fail.
#pragma once

#include <cstddef>

namespace quor::test {

std::size_t LiveBlocks();
// The allocation after the next `successes` ones fails once; -1 lets every one succeed.
void FailAllocationAfter(int successes);

}  // namespace quor::test
