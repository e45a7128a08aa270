/*
 * jovmalloc takes blocks from the host's allocate hook, or from malloc when the hook returns null.
 * Each block's header records where the block came from and which release hook was current at the
 * time. jovfree reads that record, so each block goes back the way it came even after the hooks
 * change. Reservation uses jovmalloc to carve many parts, each rounded up to 16 bytes, out of one
 * block.
 */
#include "memory_hooks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "quor_block_header.h"

namespace {

constexpr uintptr_t kRefused = ~uintptr_t(0);

std::atomic<JovAllocateProc> g_allocate{nullptr};
std::atomic<JovReleaseProc> g_release{nullptr};

}  // namespace

extern "C" void QUOR_CALL JovSetMemory(JovAllocateProc allocate, JovReleaseProc release) {
  g_allocate = allocate;
  g_release = release;
}

// Unlike the decoder's allocator, the blocks are not cleared.
extern "C" void* QUOR_CALL jovmalloc(uint32_t bytes) {
  if (bytes == 0 || bytes == 0xFFFFFFFFu) return nullptr;
  const size_t total = size_t(bytes) + quor::kBlockOverhead;
  uint8_t origin = quor::kBlockFromDefault;
  void* raw = nullptr;
  // The release hook is read before allocating, so the block records the pair in effect at that
  // moment.
  const JovReleaseProc release = g_release.load();
  if (const JovAllocateProc allocate = g_allocate.load()) {
    raw = allocate(uint32_t(total <= 0xFFFFFFFFu ? total : 0xFFFFFFFFu));
    // The hook can refuse outright with this sentinel, and then there is no fallback to malloc.
    if (reinterpret_cast<uintptr_t>(raw) == kRefused) return nullptr;
    if (raw) origin = quor::kBlockFromHook;
  }
  if (!raw) raw = std::malloc(total);
  if (!raw) return nullptr;
  return quor::PlaceBlock(raw, origin, release);
}

extern "C" void QUOR_CALL jovfree(void* pointer) {
  if (!pointer) return;
  void* raw = quor::RawOfBlock(pointer);
  if (quor::OriginOfBlock(pointer) == quor::kBlockFromHook) {
    // A hook block whose recorded release is null is not freed at all.
    if (const auto release = quor::ReleaseOfBlock<JovReleaseProc>(pointer)) release(raw);
    return;
  }
  std::free(raw);
}

namespace quor::make {

bool Reservation::Add(size_t bytes, void** destination) {
  // A full list sets overflow_, so the next Take fails instead of handing out too few parts.
  if (count_ == kMaxParts) return overflow_ = true, false;
  parts_[count_++] = {RoundUp16(bytes), destination};
  total_ += RoundUp16(bytes);
  return true;
}

void* Reservation::Take(size_t ownBytes) {
  const uint64_t total = total_ + RoundUp16(ownBytes);
  void* block = nullptr;
  // On overflow, or a total of 32 bits or more, no block is taken and no destination is written.
  if (!overflow_ && total < 0xFFFFFFFFu) block = jovmalloc(uint32_t(total));
  if (block) {
    // The parts start after the owner's own rounded bytes, in registration order.
    uint8_t* at = static_cast<uint8_t*>(block) + RoundUp16(ownBytes);
    for (unsigned i = 0; i < count_; ++i) {
      *parts_[i].destination = at;
      at += parts_[i].bytes;
    }
  }
  // The list is reset whether or not the block was had, so the next use starts empty.
  count_ = 0;
  total_ = 0;
  overflow_ = false;
  return block;
}

}  // namespace quor::make
