// The motion search in AVX2: the sums of every displacement computed at once, eight horizontal
// displacements of a row per multiple-sum instruction, then the first smallest in the search
// order. The same vector as the plain search, which visits the same order and keeps the first
// strictly smaller sum.
#include <algorithm>
#include <bit>
#include <cstring>

#include "block_isa.h"
#include "candidates.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_HAVE_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace quor::make {

#if QUOR_HAVE_AVX2_KERNELS

#define QUOR_AVX2 __attribute__((target("avx2")))

namespace {

constexpr unsigned kMaxSpan = 2 * 31 + 1;  // displacements per axis
constexpr unsigned kGroups = (kMaxSpan + 7) / 8;
constexpr unsigned kWindowStride = 8 * kGroups + 16;

// The sums of one block against rows `rows` of the window (row stride kWindowStride), for the
// `span` horizontal displacements (in groups of eight); sums[row][displacement], those past the
// span set to the largest value. Returns the smallest sum.
QUOR_AVX2 uint16_t Sums(const uint8_t* block, size_t stride, const uint8_t* window, unsigned rows, unsigned span,
                        uint16_t (*sums)[8 * kGroups]) {
  __m256i source[8];
  for (unsigned r = 0; r < 8; ++r) {
    int64_t row;
    std::memcpy(&row, block + r * stride, 8);
    source[r] = _mm256_set1_epi64x(row);
  }
  const unsigned groups = (span + 7) / 8;
  // The last group's displacements past the span.
  const __m128i past = _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(short(span - 8 * (groups - 1) - 1)));
  __m128i least = _mm_set1_epi16(-1);
  for (unsigned ys = 0; ys < rows; ++ys)
    for (unsigned g = 0; g < groups; ++g) {
      __m256i sum = _mm256_setzero_si256();
      for (unsigned r = 0; r < 8; ++r) {
        const __m256i reference = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + (ys + r) * kWindowStride + 8 * g)));
        // Low half: samples 0-3 at displacements 0-7; high half: samples 4-7, four further on.
        sum = _mm256_add_epi16(sum, _mm256_mpsadbw_epu8(reference, source[r], 0x28));
      }
      __m128i eight = _mm_add_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
      if (g + 1 == groups) eight = _mm_or_si128(eight, past);
      least = _mm_min_epu16(least, eight);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&sums[ys][8 * g]), eight);
    }
  return uint16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(least)));
}

// Bit i set where sums[i] equals `value`, over `groups` groups of eight.
QUOR_AVX2 uint64_t Matches(const uint16_t* sums, unsigned groups, uint16_t value) {
  const __m128i v = _mm_set1_epi16(short(value));
  uint64_t bits = 0;
  for (unsigned g = 0; g < groups; ++g) {
    const __m128i equal = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 8 * g)), v);
    bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(equal, equal))) & 255u) << (8 * g);
  }
  return bits;
}

}  // namespace

bool SearchMotionAvx2(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy) {
  if (!BlockAvx2Available()) return false;
  range = std::clamp(range, 0, 31);
  const int xlo = std::max(-range, -int(x)), xhi = std::min(range, int(reference.width) - 8 - int(x));
  const int ylo = std::max(-range, -int(y)), yhi = std::min(range, int(reference.height) - 8 - int(y));
  const unsigned nx = unsigned(xhi - xlo + 1), ny = unsigned(yhi - ylo + 1), groups = (nx + 7) / 8;
  // The reference samples the displacements reach; the samples that whole groups read past
  // them are zero (their sums are set aside).
  alignas(32) uint8_t window[(kMaxSpan + 7) * kWindowStride];
  const unsigned read = 8 * groups + 8;
  for (unsigned r = 0; r < ny + 7; ++r) {
    uint8_t* row = window + r * kWindowStride;
    std::memcpy(row, reference.At(uint32_t(int(x) + xlo), uint32_t(int(y) + ylo + int(r))), nx + 7);
    std::memset(row + nx + 7, 0, read - (nx + 7));
  }
  alignas(32) uint16_t sums[kMaxSpan][8 * kGroups];
  const uint16_t best = Sums(source.At(x, y), source.width, window, ny, nx, sums);
  // The first smallest in the search order: rows 0, 1, ..., hi, then lo, ..., -1, and within a
  // row columns in the same order (indexes from lo; displacement 0 at index -lo).
  const unsigned zeroX = unsigned(-xlo), zeroY = unsigned(-ylo);
  for (unsigned pass = 0; pass < 2; ++pass) {
    const unsigned from = pass == 0 ? zeroY : 0, to = pass == 0 ? ny : zeroY;
    for (unsigned j = from; j < to; ++j) {
      const uint64_t match = Matches(sums[j], groups, best);
      if (!match) continue;
      const uint64_t ahead = match >> zeroX;  // columns 0, 1, ..., hi
      const unsigned i = ahead ? zeroX + unsigned(std::countr_zero(ahead)) : unsigned(std::countr_zero(match));
      dx = int8_t(xlo + int(i));
      dy = int8_t(ylo + int(j));
      return true;
    }
  }
  dx = dy = 0;  // not reached: the smallest sum is somewhere
  return true;
}

#else

bool SearchMotionAvx2(Plane, Plane, uint32_t, uint32_t, int, int8_t&, int8_t&) { return false; }

#endif

}  // namespace quor::make
