// The library's memory: blocks from the host's hooks or the heap (jovmalloc, jovfree), and the
// grouped reservation that carves a session's or a frame's buffers out of one block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quormake.h"

namespace quor::make {

// Collects (size, destination) pairs, then takes one block for all of them: each destination
// receives its address in registration order, every part rounded up to 16 bytes.
class Reservation {
 public:
  static constexpr unsigned kMaxParts = 1024;

  // Registers a part; false when the list is full or the sizes no longer fit 32 bits.
  bool Add(size_t bytes, void** destination);
  template <typename T>
  bool Add(size_t count, T** destination) {
    return Add(count * sizeof(T), reinterpret_cast<void**>(destination));
  }
  // One block of `ownBytes` (rounded up to 16) followed by every part, from jovmalloc; null
  // when it cannot be had (the destinations are then left alone). The list is emptied.
  void* Take(size_t ownBytes);

 private:
  struct Part {
    size_t bytes;
    void** destination;
  };
  Part parts_[kMaxParts];
  unsigned count_ = 0;
  uint64_t total_ = 0;
  bool overflow_ = false;
};

inline constexpr size_t RoundUp16(size_t n) { return (n + 15) & ~size_t(15); }

}  // namespace quor::make
