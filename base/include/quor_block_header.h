// The layout of the libraries' allocated blocks: 64 bytes more than asked are obtained, and the
// block handed out starts 33 to 64 bytes in, on a multiple of 32. Just before it: the advance
// (1 byte), the origin (1 byte) and, for a block from a host's hook, the release hook in force
// when it was allocated (16 bytes before the block).
#pragma once

#include <cstdint>
#include <cstring>

namespace quor {

inline constexpr size_t kBlockOverhead = 64;
enum : uint8_t { kBlockFromDefault = 0, kBlockFromHook = 3 };

template <typename Release>
uint8_t* PlaceBlock(void* raw, uint8_t origin, Release release) {
  uint8_t* block = static_cast<uint8_t*>(raw) + (64 - reinterpret_cast<uintptr_t>(raw) % 32);
  block[-1] = static_cast<uint8_t>(block - static_cast<uint8_t*>(raw));
  block[-2] = origin;
  if (origin == kBlockFromHook) std::memcpy(block - 16, &release, sizeof release);
  return block;
}

inline void* RawOfBlock(void* block) {
  uint8_t* p = static_cast<uint8_t*>(block);
  return p - p[-1];
}

inline uint8_t OriginOfBlock(const void* block) { return static_cast<const uint8_t*>(block)[-2]; }

template <typename Release>
Release ReleaseOfBlock(const void* block) {
  Release release;
  std::memcpy(&release, static_cast<const uint8_t*>(block) - 16, sizeof release);
  return release;
}

}  // namespace quor
