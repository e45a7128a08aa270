// The motion search in AVX2: the sums of every displacement computed at once, eight horizontal
// displacements of a row per multiple-sum instruction, then the first smallest in the search
// order. The same vector as the plain search, which visits the same order and keeps the first
// strictly smaller sum.
#include <algorithm>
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

// The sums of one block against rows `rows` of the window (row stride kWindowStride), for `groups`
// groups of eight horizontal displacements; sums[row][displacement].
QUOR_AVX2 void Sums(const uint8_t* block, size_t stride, const uint8_t* window, unsigned rows, unsigned groups,
                    uint16_t (*sums)[8 * kGroups]) {
  __m256i source[8];
  for (unsigned r = 0; r < 8; ++r) {
    int64_t row;
    std::memcpy(&row, block + r * stride, 8);
    source[r] = _mm256_set1_epi64x(row);
  }
  for (unsigned ys = 0; ys < rows; ++ys)
    for (unsigned g = 0; g < groups; ++g) {
      __m256i sum = _mm256_setzero_si256();
      for (unsigned r = 0; r < 8; ++r) {
        const __m256i reference = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + (ys + r) * kWindowStride + 8 * g)));
        // Low half: samples 0-3 at displacements 0-7; high half: samples 4-7, four further on.
        sum = _mm256_add_epi16(sum, _mm256_mpsadbw_epu8(reference, source[r], 0x28));
      }
      const __m128i eight = _mm_add_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&sums[ys][8 * g]), eight);
    }
}

}  // namespace

bool SearchMotionAvx2(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy) {
  if (!BlockAvx2Available()) return false;
  range = std::clamp(range, 0, 31);
  const int xlo = std::max(-range, -int(x)), xhi = std::min(range, int(reference.width) - 8 - int(x));
  const int ylo = std::max(-range, -int(y)), yhi = std::min(range, int(reference.height) - 8 - int(y));
  const unsigned nx = unsigned(xhi - xlo + 1), ny = unsigned(yhi - ylo + 1), groups = (nx + 7) / 8;
  // The reference samples the displacements reach, with room for whole groups.
  alignas(32) uint8_t window[(kMaxSpan + 7) * kWindowStride];
  for (unsigned r = 0; r < ny + 7; ++r) {
    uint8_t* row = window + r * kWindowStride;
    std::memcpy(row, reference.At(uint32_t(int(x) + xlo), uint32_t(int(y) + ylo + int(r))), nx + 7);
    std::memset(row + nx + 7, 0, kWindowStride - (nx + 7));
  }
  alignas(32) uint16_t sums[kMaxSpan][8 * kGroups];
  Sums(source.At(x, y), source.width, window, ny, groups, sums);
  // The search order of one axis: 0, 1, ..., hi, then lo, ..., -1 (as indexes from lo).
  uint16_t best = UINT16_MAX;
  for (unsigned j = 0; j < ny; ++j)
    for (unsigned i = 0; i < nx; ++i) best = std::min(best, sums[j][i]);
  auto firstInRow = [&](unsigned j) -> int {
    for (unsigned i = unsigned(-xlo); i < nx; ++i)
      if (sums[j][i] == best) return int(i);
    for (unsigned i = 0; i < unsigned(-xlo); ++i)
      if (sums[j][i] == best) return int(i);
    return -1;
  };
  for (unsigned pass = 0; pass < 2; ++pass) {
    const unsigned from = pass == 0 ? unsigned(-ylo) : 0, to = pass == 0 ? ny : unsigned(-ylo);
    for (unsigned j = from; j < to; ++j) {
      const int i = firstInRow(j);
      if (i >= 0) {
        dx = int8_t(xlo + i);
        dy = int8_t(ylo + int(j));
        return true;
      }
    }
  }
  dx = dy = 0;  // not reached: the smallest sum is somewhere
  return true;
}

#else

bool SearchMotionAvx2(Plane, Plane, uint32_t, uint32_t, int, int8_t&, int8_t&) { return false; }

#endif

}  // namespace quor::make
