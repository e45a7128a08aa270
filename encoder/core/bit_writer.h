// Writing bitstreams as the decoder reads them: 32-bit little-endian words filled from the least
// significant end, the first bit written being bit 0 of the first word. The writer fills a
// buffer it is given and never writes past it; a write that does not fit marks it overflowed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace quor::make {

class BitWriter {
 public:
  BitWriter() = default;
  explicit BitWriter(std::span<uint8_t> buffer) : buffer_(buffer) {}

  // The low `n` bits of `value` (n <= 32), bit 0 first.
  void Put(uint32_t value, unsigned n) {
    accumulator_ |= uint64_t(value & Mask(n)) << fill_;
    fill_ += n;
    if (fill_ >= 32) FlushWord();
  }
  void PutBit(bool bit) { Put(bit ? 1u : 0u, 1); }
  // A magnitude of `n` bits, then a sign bit (1 = negative) when the magnitude is not 0.
  void PutSigned(int32_t value, unsigned n) {
    const uint32_t magnitude = uint32_t(value < 0 ? -value : value);
    Put(magnitude, n);
    if (magnitude != 0) PutBit(value < 0);
  }
  // `count` bits of a bitstream in the same layout, starting at bit `start` of `bits`.
  void Append(std::span<const uint8_t> bits, size_t start, size_t count) {
    while (count > 0) {
      const unsigned n = count < 32 ? unsigned(count) : 32;
      Put(ReadBits(bits, start, n), n);
      start += n;
      count -= n;
    }
  }
  // Zero bits up to the next 32-bit boundary.
  void PadToWord() {
    if (fill_ != 0) {
      fill_ = 32;
      FlushWord();
    }
  }

  size_t BitCount() const { return words_ * 32 + fill_; }
  bool Overflowed() const { return overflowed_; }
  // The written bytes (whole words only; call PadToWord first to include the last bits).
  std::span<const uint8_t> Bytes() const { return buffer_.first(words_ * 4); }

  // Up to 32 bits of `bits` at bit `start`, reading nothing past its end (missing bits are 0).
  static uint32_t ReadBits(std::span<const uint8_t> bits, size_t start, unsigned n) {
    const size_t byte = start / 8;
    uint64_t window = 0;
    if (byte + 8 <= bits.size()) {
      std::memcpy(&window, bits.data() + byte, 8);
      if constexpr (std::endian::native == std::endian::big) window = __builtin_bswap64(window);
    } else {
      for (size_t i = byte; i < bits.size() && i < byte + 8; ++i) window |= uint64_t(bits[i]) << (8 * (i - byte));
    }
    // n <= 32 and the offset is below 8, so the 64-bit window holds every bit asked for.
    return uint32_t((window >> (start % 8)) & Mask(n));
  }

 private:
  static constexpr uint64_t Mask(unsigned n) { return (uint64_t(1) << n) - 1; }

  void FlushWord() {
    const size_t at = words_ * 4;
    if (at + 4 <= buffer_.size()) {
      const uint32_t word = uint32_t(accumulator_);
      buffer_[at] = uint8_t(word);
      buffer_[at + 1] = uint8_t(word >> 8);
      buffer_[at + 2] = uint8_t(word >> 16);
      buffer_[at + 3] = uint8_t(word >> 24);
    } else {
      overflowed_ = true;
    }
    ++words_;
    accumulator_ >>= 32;
    fill_ -= 32;
  }

  std::span<uint8_t> buffer_;
  uint64_t accumulator_ = 0;
  unsigned fill_ = 0;  // bits in the accumulator, below 32 between calls
  size_t words_ = 0;   // whole words written (or, once overflowed, that would have been)
  bool overflowed_ = false;
};

// Counts the bits a coder would write, writing nothing.
struct BitCounter {
  size_t bits = 0;
  void Put(uint32_t, unsigned n) { bits += n; }
  void PutBit(bool) { ++bits; }
  size_t BitCount() const { return bits; }
};

}  // namespace quor::make
