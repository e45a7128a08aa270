// Bits packed from the least significant end of 32-bit little-endian words: the order in which
// video planes and audio blocks are read.
#pragma once

#include <cstdint>
#include <vector>

namespace quor::art {

class BitWriter {
 public:
  // Appends the low `count` bits (0..32) of `value`, bit 0 first.
  void Put(uint32_t value, unsigned count) {
    if (count < 32) value &= (1u << count) - 1;
    pending_ |= uint64_t(value) << used_;
    used_ += count;
    while (used_ >= 32) {
      PutWord(static_cast<uint32_t>(pending_));
      pending_ >>= 32;
      used_ -= 32;
    }
  }

  // The bits written so far, the last word padded with zero bits.
  std::vector<uint8_t> Finish() && {
    if (used_ != 0) PutWord(static_cast<uint32_t>(pending_));
    used_ = 0;
    pending_ = 0;
    return std::move(bytes_);
  }

 private:
  void PutWord(uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }

  std::vector<uint8_t> bytes_;
  uint64_t pending_ = 0;  // bits not yet in a whole word, from bit 0
  unsigned used_ = 0;     // 0..31 between calls
};

}  // namespace quor::art
