/*
 * Supplies the coder's jovmalloc and jovfree for the test program. It keeps a set of live blocks
 * and a count of successful allocations, which CountedMemory reports, and a one-shot failure flag
 * that FailNextAllocation sets.
 */
#include "counted_memory.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "coder_memory.h"

namespace quor::test {
namespace {

std::set<void*>& Blocks() {
  static std::set<void*> blocks;
  return blocks;
}
size_t g_allocations = 0;
bool g_failNext = false;

}  // namespace

MemoryCounts CountedMemory() { return {g_allocations, Blocks().size()}; }

void FailNextAllocation() { g_failNext = true; }

}  // namespace quor::test

extern "C" {

void* QUOR_CALL jovmalloc(size_t bytes) {
  if (quor::test::g_failNext) {
    quor::test::g_failNext = false;
    return nullptr;
  }
  // The size is rounded up to a multiple of 32, as aligned_alloc requires; for example, 100 bytes
  // becomes 128.
  void* block = std::aligned_alloc(32, (bytes + 31) & ~size_t{31});
  if (!block) std::abort();
  std::memset(block, 0xA5, bytes);  // whatever the coder reads before writing shows
  quor::test::Blocks().insert(block);
  ++quor::test::g_allocations;
  return block;
}

void QUOR_CALL jovfree(void* block) {
  if (!block) return;
  if (quor::test::Blocks().erase(block) != 1) std::abort();  // not ours, or freed twice
  std::free(block);
}

}  // extern "C"
