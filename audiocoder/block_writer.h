// The layout of one compressed block: the DC and Nyquist terms as 29-bit floats, the band
// indices, then the quantised values 2 .. T - 1 in groups of 8 with run-length-grouped widths,
// packed from the least significant bit of 32-bit little-endian words and padded to a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quor::audiocoder {

// The 29-bit float: bits 0-4 the exponent e (bit length of round(|x|)), bits 5-27 the mantissa
// round(|x| x 2^(23 - e)), bit 28 the sign (1 = negative).
uint32_t RawFloatField(float value);

// Most bytes a block of length T with `bands` bands can take: every value at 15 bits with a
// sign, and every group of 8 with its own 5-bit header.
constexpr size_t MaxBlockBytes(uint32_t length, uint32_t bands) {
  const size_t values = length - 2;
  const size_t bits = 2 * 29 + 8 * size_t{bands} + 5 * ((values + 7) / 8) + 16 * values;
  return (bits + 31) / 32 * 4;
}

struct BlockFields {
  float dc = 0.0f, nyquist = 0.0f;
  std::span<const uint8_t> bandIndices;  // one per band
  std::span<const int16_t> quantised;    // T values; 0 and 1 are not written
};

// Writes the block into `out` (at least MaxBlockBytes) and returns its length, a multiple of 4.
size_t WriteBlock(const BlockFields& block, std::span<uint8_t> out);

}  // namespace quor::audiocoder
