/*
 * Replaces the allocator the file code links against: jovmalloc records each block in a set and
 * fills it with 0xA5, and jovfree removes and frees it, aborting on a pointer it never gave or
 * already took back. LiveBlocks counts the set so tests can compare before and after, and
 * FailAllocationAfter arms a countdown that makes one later jovmalloc return null before disarming
 * itself.
 */
#include "test_memory.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "jov_strings.h"

namespace quor::test {
namespace {

// A function-local static is built on first use, so allocations made during other static
// initialization still find the set.
std::set<void*>& Blocks() {
  static std::set<void*> blocks;
  return blocks;
}
// -1 never fails; a positive value counts the successes left; 0 fails the next call.
int g_successesBeforeFailure = -1;

}  // namespace

std::size_t LiveBlocks() { return Blocks().size(); }

void FailAllocationAfter(int successes) { g_successesBeforeFailure = successes; }

}  // namespace quor::test

extern "C" {

void* QUOR_CALL jovmalloc(size_t bytes) {
  if (quor::test::g_successesBeforeFailure == 0) {
    quor::test::g_successesBeforeFailure = -1;
    return nullptr;
  }
  if (quor::test::g_successesBeforeFailure > 0) --quor::test::g_successesBeforeFailure;
  void* block = std::malloc(bytes);
  // A real malloc failure aborts, so only an armed failure ever returns null.
  if (!block) std::abort();
  std::memset(block, 0xA5, bytes);  // whatever the user reads before writing is visible
  quor::test::Blocks().insert(block);
  return block;
}

void QUOR_CALL jovfree(void* block) {
  if (!block) return;
  if (quor::test::Blocks().erase(block) != 1) std::abort();  // not ours, or freed twice
  std::free(block);
}

}  // extern "C"
