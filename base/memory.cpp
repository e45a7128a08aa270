/*
 * Allocates zeroed 32-byte-aligned blocks, from the host's allocate hook when it answers and from
 * calloc otherwise. Each block is freed back to its origin through the header that PlaceBlock
 * writes before it.
 */
#include "quor_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "quor_block_header.h"

namespace {

std::atomic<QuorAllocateHook> g_allocate{nullptr};
std::atomic<QuorReleaseHook> g_release{nullptr};

}  // namespace

extern "C" void QuorSetMemoryHooks(QuorAllocateHook allocate, QuorReleaseHook release) {
  g_allocate = allocate;
  g_release = release;
}

// Blocks are zeroed: a hook's memory here, the heap's by calloc.
extern "C" void* QuorAlloc(size_t bytes) {
  // Also rejects sizes where adding the 64-byte overhead would overflow.
  if (bytes == 0 || bytes == 0xFFFFFFFFu || bytes > SIZE_MAX - quor::kBlockOverhead) return nullptr;
  const size_t total = bytes + quor::kBlockOverhead;
  uint8_t origin = quor::kBlockFromDefault;
  void* raw = nullptr;
  // Read before allocating and stored in the block, so QuorFree uses the hook in force then, even
  // after hooks change.
  const QuorReleaseHook release = g_release.load();
  if (QuorAllocateHook hook = g_allocate.load()) {
    raw = hook(total);
    // Null from the hook falls back to calloc below.
    if (raw == reinterpret_cast<void*>(UINTPTR_MAX)) return nullptr;
    if (raw) {
      std::memset(raw, 0, total);
      origin = quor::kBlockFromHook;
    }
  }
  if (!raw) raw = std::calloc(1, total);
  if (!raw) return nullptr;
  // If raw % 32 is 8, the block starts at raw + 56; if it is 0, at raw + 64.
  return quor::PlaceBlock(raw, origin, release);
}

extern "C" void QuorFree(void* block) {
  if (!block) return;
  void* raw = quor::RawOfBlock(block);
  if (quor::OriginOfBlock(block) == quor::kBlockFromHook) {
    // A hook block whose recorded release is null is left to the host.
    if (const auto release = quor::ReleaseOfBlock<QuorReleaseHook>(block)) release(raw);
    return;
  }
  std::free(raw);
}
