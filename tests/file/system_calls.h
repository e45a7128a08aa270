// Counts of the files seam's reads, writes and seeks: the test program wraps those functions at
// link time.
#pragma once

namespace quor::test {

struct SystemCalls {
  int reads = 0;
  int writes = 0;
  int seeks = 0;
  bool operator==(const SystemCalls&) const = default;
};

// Counted since the last ResetSystemCalls.
SystemCalls CountedSystemCalls();
void ResetSystemCalls();

}  // namespace quor::test
