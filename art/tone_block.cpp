#include "tone_block.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace quor::art {
namespace {

// Bits packed from the least significant end of 32-bit little-endian words, the order in which
// audio blocks are read.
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

constexpr unsigned kBands = 23;       // critical bands below 11025 Hz
constexpr uint8_t kScaleIndex = 60;   // band scale 10^(0.0664 * 60): about 9600
constexpr int32_t kToneLevel = 10;    // 10 * 9600 * 2 / sqrt(1024): about 6000 at the peak
constexpr size_t kGroup = 8;          // coefficients per group

}  // namespace

std::vector<uint8_t> ToneBlock(uint32_t bin) {
  if (bin == 0 || bin >= kToneBlockTransform / 2) throw std::out_of_range("tone bin");
  // Coefficients 2j and 2j + 1 are bin j's cosine and sine; 0 and 1 are coded raw.
  int32_t q[kToneBlockTransform] = {};
  q[2 * bin] = kToneLevel;

  BitWriter out;
  out.Put(0, 29);  // raw coefficient 0: exponent, mantissa and sign all 0
  out.Put(0, 29);  // raw coefficient 1
  for (unsigned band = 0; band < kBands; ++band) out.Put(kScaleIndex, 8);
  // Groups of 8 (no run index), each as wide as its largest magnitude, the last one cut short.
  for (size_t i = 2; i < kToneBlockTransform; i += kGroup) {
    const size_t end = std::min(i + kGroup, size_t(kToneBlockTransform));
    uint32_t largest = 0;
    for (size_t k = i; k < end; ++k) largest = std::max(largest, uint32_t(std::abs(q[k])));
    const unsigned width = static_cast<unsigned>(std::bit_width(largest));
    out.Put(0, 1);
    out.Put(width, 4);
    if (width == 0) continue;
    for (size_t k = i; k < end; ++k) {
      out.Put(uint32_t(std::abs(q[k])), width);
      if (q[k] != 0) out.Put(q[k] < 0 ? 1 : 0, 1);
    }
  }
  return std::move(out).Finish();
}

}  // namespace quor::art
