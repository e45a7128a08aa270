#include "block_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "coder_tables.h"

namespace quor::audiocoder {
namespace {

constexpr uint32_t kGroupValues = 8;
constexpr uint32_t kMaxGroups = 4096 / kGroupValues;

// Least-significant-bit-first packing into little-endian 32-bit words.
class BitPacker {
 public:
  explicit BitPacker(std::span<uint8_t> out) : out_(out) {}

  void Put(uint32_t value, unsigned count) {  // the low `count` (0..32) bits of value
    buffer_ |= static_cast<uint64_t>(value) << bits_;
    bits_ += count;
    if (bits_ >= 32) {
      Store(static_cast<uint32_t>(buffer_));
      buffer_ >>= 32;
      bits_ -= 32;
    }
  }

  size_t Finish() {
    if (bits_ > 0) Store(static_cast<uint32_t>(buffer_));
    buffer_ = 0;
    bits_ = 0;
    return at_;
  }

 private:
  void Store(uint32_t word) {
    assert(at_ + 4 <= out_.size());
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    std::memcpy(out_.data() + at_, &word, 4);
    at_ += 4;
  }

  std::span<uint8_t> out_;
  size_t at_ = 0;
  uint64_t buffer_ = 0;
  unsigned bits_ = 0;
};

}  // namespace

uint32_t RawFloatField(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  // Spectra of 16-bit blocks stay far below 2^31; larger values are cut to the widest field.
  const double whole = std::min(std::round(magnitude), 2147483647.0);
  const unsigned exponent = static_cast<unsigned>(std::bit_width(static_cast<uint32_t>(whole)));
  const double scaled = std::round(std::ldexp(magnitude, 23 - static_cast<int>(exponent)));
  const uint32_t mantissa = static_cast<uint32_t>(std::min(scaled, 8388607.0));
  const uint32_t negative = value < 0.0f ? 1 : 0;
  return exponent | (mantissa << 5) | (negative << 28);
}

size_t WriteBlock(const BlockFields& block, std::span<uint8_t> out) {
  const std::span<const int16_t> q = block.quantised;
  const uint32_t length = static_cast<uint32_t>(q.size());
  assert(length >= 16 && length <= 4096);
  assert(out.size() >= MaxBlockBytes(length, static_cast<uint32_t>(block.bandIndices.size())));

  BitPacker bits(out);
  bits.Put(RawFloatField(block.dc), 29);
  bits.Put(RawFloatField(block.nyquist), 29);
  for (const uint8_t index : block.bandIndices) bits.Put(index, 8);

  // Widths of the groups of 8 from value 2 on (the last group may be shorter).
  const uint32_t groups = (length - 2 + kGroupValues - 1) / kGroupValues;
  uint8_t widths[kMaxGroups];
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t first = 2 + g * kGroupValues;
    const uint32_t end = std::min(first + kGroupValues, length);
    uint32_t largest = 0;
    for (uint32_t i = first; i < end; ++i) largest |= static_cast<uint32_t>(std::abs(q[i]));
    widths[g] = static_cast<uint8_t>(std::bit_width(largest));  // the OR has the largest's bit length
  }

  for (uint32_t g = 0; g < groups;) {
    const uint8_t width = widths[g];
    const uint32_t left = groups - g;
    uint32_t same = 1;
    while (same < left && widths[g + same] == width) ++same;
    // The longest run entry whose groups (as far as they exist, and at least 2) all share the
    // width; an entry reaching the end covers all that is left.
    int entry = -1;
    uint32_t covered = 1;
    for (int e = 0; e < static_cast<int>(kRunLengthEighths.size()); ++e) {
      const uint32_t span = std::min<uint32_t>(kRunLengthEighths[e], left);
      if (span < 2 || span > same) break;
      entry = e;
      covered = span;
      if (span == left) break;
    }
    if (entry < 0) {
      bits.Put(0, 1);
    } else {
      bits.Put(1, 1);
      bits.Put(static_cast<uint32_t>(entry), 4);
    }
    bits.Put(width, 4);
    const uint32_t first = 2 + g * kGroupValues;
    const uint32_t end = std::min(first + covered * kGroupValues, length);
    if (width != 0) {
      for (uint32_t i = first; i < end; ++i) {
        const int32_t v = q[i];
        const uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
        const uint32_t sign = v < 0 ? 1 : 0;
        bits.Put(magnitude | (sign << width), width + (magnitude != 0 ? 1 : 0));
      }
    }
    g += covered;
  }
  return bits.Finish();
}

}  // namespace quor::audiocoder
