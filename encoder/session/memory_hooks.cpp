#include "memory_hooks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kFromHeap = 0;
constexpr uint8_t kFromHook = 3;
constexpr uintptr_t kRefused = ~uintptr_t(0);

std::atomic<JovAllocateProc> g_allocate{nullptr};
std::atomic<JovReleaseProc> g_release{nullptr};

}  // namespace

extern "C" void QUOR_CALL JovSetMemory(JovAllocateProc allocate, JovReleaseProc release) {
  g_allocate = allocate;
  g_release = release;
}

// The raw block is 64 bytes larger than asked; the block handed out starts 33..64 bytes into it
// on a multiple of 32. Before it: the advance (1 byte), the origin (1 byte) and, for blocks of
// the host's hook, the release hook current at allocation (a pointer, 16 bytes before).
extern "C" void* QUOR_CALL jovmalloc(uint32_t bytes) {
  if (bytes == 0 || bytes == 0xFFFFFFFFu) return nullptr;
  const size_t total = size_t(bytes) + 64;
  uint8_t origin = kFromHeap;
  void* raw = nullptr;
  const JovReleaseProc release = g_release.load();
  if (const JovAllocateProc allocate = g_allocate.load()) {
    raw = allocate(uint32_t(total <= 0xFFFFFFFFu ? total : 0xFFFFFFFFu));
    if (reinterpret_cast<uintptr_t>(raw) == kRefused) return nullptr;
    if (raw) origin = kFromHook;
  }
  if (!raw) raw = std::malloc(total);
  if (!raw) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t advance = 64 - start % 32;
  uint8_t* block = static_cast<uint8_t*>(raw) + advance;
  block[-1] = uint8_t(advance);
  block[-2] = origin;
  if (origin == kFromHook) std::memcpy(block - 16, &release, sizeof release);
  return block;
}

extern "C" void QUOR_CALL jovfree(void* pointer) {
  if (!pointer) return;
  uint8_t* block = static_cast<uint8_t*>(pointer);
  void* raw = block - block[-1];
  if (block[-2] == kFromHook) {
    JovReleaseProc release;
    std::memcpy(&release, block - 16, sizeof release);
    if (release) release(raw);
    return;
  }
  std::free(raw);
}

namespace quor::make {

bool Reservation::Add(size_t bytes, void** destination) {
  if (count_ == kMaxParts) return overflow_ = true, false;
  parts_[count_++] = {RoundUp16(bytes), destination};
  total_ += RoundUp16(bytes);
  return true;
}

void* Reservation::Take(size_t ownBytes) {
  const uint64_t total = total_ + RoundUp16(ownBytes);
  void* block = nullptr;
  if (!overflow_ && total < 0xFFFFFFFFu) block = jovmalloc(uint32_t(total));
  if (block) {
    uint8_t* at = static_cast<uint8_t*>(block) + RoundUp16(ownBytes);
    for (unsigned i = 0; i < count_; ++i) {
      *parts_[i].destination = at;
      at += parts_[i].bytes;
    }
  }
  count_ = 0;
  total_ = 0;
  overflow_ = false;
  return block;
}

}  // namespace quor::make
