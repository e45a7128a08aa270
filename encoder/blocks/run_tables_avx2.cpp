// The segment tables in AVX2: thirty-two starts per step, two 16 x 16 range transposes at once.
#include "block_isa.h"
#include "run_tables.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// Only x86 builds with GCC or Clang get the kernels, since they rest on the target attribute;
// elsewhere the stubs at the end report false.
#define QUOR_HAVE_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace quor::make {

#if QUOR_HAVE_AVX2_KERNELS

// Marked functions may use AVX2 whatever the build flags, so they must run only behind the
// BlockAvx2Available checks of the public entry points below.
#define QUOR_AVX2 __attribute__((target("avx2")))

namespace {

// Transposes 16 rows of 16 bytes in each 128-bit half.
QUOR_AVX2 inline void Transpose16(const __m256i in[16], __m256i out[16]) {
  // Interleaves rows 1, 2, 4 and 8 apart at 8, 16, 32 and 64 bits; the unpacks stay inside each
  // 128-bit half, so the two halves transpose separately.
  __m256i a[16], b[16];
  for (unsigned k = 0; k < 8; ++k) {
    a[2 * k] = _mm256_unpacklo_epi8(in[2 * k], in[2 * k + 1]);
    a[2 * k + 1] = _mm256_unpackhi_epi8(in[2 * k], in[2 * k + 1]);
  }
  for (unsigned k = 0; k < 4; ++k)
    for (unsigned j = 0; j < 2; ++j) {
      b[4 * k + j] = _mm256_unpacklo_epi16(a[4 * k + j], a[4 * k + j + 2]);
      b[4 * k + j + 2] = _mm256_unpackhi_epi16(a[4 * k + j], a[4 * k + j + 2]);
    }
  for (unsigned k = 0; k < 2; ++k)
    for (unsigned j = 0; j < 4; ++j) {
      a[8 * k + j] = _mm256_unpacklo_epi32(b[8 * k + j], b[8 * k + j + 4]);
      a[8 * k + j + 4] = _mm256_unpackhi_epi32(b[8 * k + j], b[8 * k + j + 4]);
    }
  for (unsigned j = 0; j < 8; ++j) {
    b[j] = _mm256_unpacklo_epi64(a[j], a[j + 8]);
    b[j + 8] = _mm256_unpackhi_epi64(a[j], a[j + 8]);
  }
  // Row r sits at the index with r's four bits reversed.
  for (unsigned r = 0; r < 16; ++r) out[r] = b[((r & 1) << 3) | ((r & 2) << 1) | ((r & 4) >> 1) | ((r & 8) >> 3)];
}

// Lane j stands for start first + j; each inner step adds one sample to every segment, with lo and
// hi the running minimum and maximum.
QUOR_AVX2 void BuildAvx2(const uint8_t along[80], RunTables& tables) {
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i zero = _mm256_setzero_si256(), low = _mm256_set1_epi8(1);
  for (unsigned first = 0; first < 64; first += 32) {
    __m256i ordered[16], ranges[16];
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(along + first)), hi = lo;
    __m256i totalLo = zero, totalHi = zero;  // 16-bit sums, starts 0-7 and 16-23 / 8-15 and 24-31
    // Unrolled, so that every inner loop runs a fixed number of times.
#pragma GCC unroll 16
    for (unsigned m = 1; m <= 16; ++m) {
      // The last load spans bytes 47 to 78, hence the spare bytes in `along`.
      __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(along + first + m - 1));
      lo = _mm256_min_epu8(lo, x);
      hi = _mm256_max_epu8(hi, x);
      // All ones where start + m > 64: for first = 32 and m = 16, lanes 17 to 31 (starts 49 to 63)
      // get 255, while start 48 ends at sample 63 and keeps its range. The bound stays in 16..63,
      // so the signed compare is exact.
      const __m256i past = _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(char(64 - int(first) - int(m))));
      ranges[m - 1] = _mm256_or_si256(_mm256_sub_epi8(hi, lo), past);
      _mm256_store_si256(reinterpret_cast<__m256i*>(&tables.byLength[m - 1][first]), ranges[m - 1]);
      // At most 16 * 255 = 4080, so the 16-bit sums never overflow.
      totalLo = _mm256_add_epi16(totalLo, _mm256_unpacklo_epi8(x, zero));
      totalHi = _mm256_add_epi16(totalHi, _mm256_unpackhi_epi8(x, zero));
      // Insertion: the new sample sinks through the sorted ordered[0..m-2], each step keeping the
      // smaller and carrying the larger, so ordered[0..m-1] stays ascending.
      for (unsigned k = 0; k + 1 < m; ++k) {
        const __m256i smaller = _mm256_min_epu8(ordered[k], x);
        x = _mm256_max_epu8(ordered[k], x);
        ordered[k] = smaller;
      }
      ordered[m - 1] = x;
      __m256i median;
      if (m % 2) {
        median = ordered[m / 2];
      } else {
        const __m256i a = ordered[m / 2 - 1], b = ordered[m / 2];
        // The average rounds up; taking off the low bit of a xor b rounds down: a = 3, b = 6 gives
        // 5 - 1 = 4.
        median = _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), low));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(&tables.median[m - 1][first]), median);
      // For sorted samples the distances to the median sum to the upper half less the lower half:
      // the total less twice the m / 2 smallest, and for odd m less the middle one too; 2, 5, 9
      // gives 16 - 4 - 5 = 7.
      __m256i lowerLo = zero, lowerHi = zero;
      for (unsigned k = 0; k < m / 2; ++k) {
        lowerLo = _mm256_add_epi16(lowerLo, _mm256_unpacklo_epi8(ordered[k], zero));
        lowerHi = _mm256_add_epi16(lowerHi, _mm256_unpackhi_epi8(ordered[k], zero));
      }
      __m256i sadLo = _mm256_sub_epi16(totalLo, _mm256_add_epi16(lowerLo, lowerLo));
      __m256i sadHi = _mm256_sub_epi16(totalHi, _mm256_add_epi16(lowerHi, lowerHi));
      if (m % 2) {
        sadLo = _mm256_sub_epi16(sadLo, _mm256_unpacklo_epi8(ordered[m / 2], zero));
        sadHi = _mm256_sub_epi16(sadHi, _mm256_unpackhi_epi8(ordered[m / 2], zero));
      }
      // 0x20 joins the low halves (starts 0-15 of this group), 0x31 the high halves (starts
      // 16-31), restoring start order.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(&tables.sad[m - 1][first]), _mm256_permute2x128_si256(sadLo, sadHi, 0x20));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(&tables.sad[m - 1][first + 16]), _mm256_permute2x128_si256(sadLo, sadHi, 0x31));
    }
    __m256i byStart[16];
    // Turns lengths-by-row into starts-by-row; the high half holds the starts from first + 16 on.
    Transpose16(ranges, byStart);
    for (unsigned s = 0; s < 16; ++s) {
      _mm_store_si128(reinterpret_cast<__m128i*>(tables.range[first + s]), _mm256_castsi256_si128(byStart[s]));
      _mm_store_si128(reinterpret_cast<__m128i*>(tables.range[first + 16 + s]), _mm256_extracti128_si256(byStart[s], 1));
    }
  }
}

QUOR_AVX2 void LengthsAvx2(const RunTables& tables, unsigned t, uint8_t lengths[64]) {
  const __m256i threshold = _mm256_set1_epi8(char(uint8_t(t < 255 ? t : 255)));
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  for (unsigned first = 0; first < 64; first += 32) {
    __m256i count = _mm256_setzero_si256();
    for (unsigned m = 0; m < 16; ++m) {
      const __m256i r = _mm256_load_si256(reinterpret_cast<const __m256i*>(&tables.byLength[m][first]));
      // A range is within t when max(range, t) equals t. Ranges never shrink as a segment grows
      // and those past the end are 255, so the count is the longest fitting length, and at least 1
      // since a single sample has range 0.
      count = _mm256_sub_epi8(count, _mm256_cmpeq_epi8(_mm256_max_epu8(r, threshold), threshold));  // within: +1
    }
    // At t = 255 the lengths past the end count too: the end caps them.
    const __m256i left = _mm256_sub_epi8(_mm256_set1_epi8(char(64 - first)), lane);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lengths + first), _mm256_min_epu8(count, left));
  }
}

}  // namespace

// Returns false without writing anything where the processor lacks AVX2.
bool SegmentLengthsAvx2(const RunTables& tables, unsigned t, uint8_t lengths[64]) {
  if (!BlockAvx2Available()) return false;
  LengthsAvx2(tables, t, lengths);
  return true;
}

bool BuildRunTablesAvx2(const uint8_t along[80], RunTables& tables) {
  if (!BlockAvx2Available()) return false;
  BuildAvx2(along, tables);
  return true;
}

#else

bool SegmentLengthsAvx2(const RunTables&, unsigned, uint8_t*) { return false; }
bool BuildRunTablesAvx2(const uint8_t*, RunTables&) { return false; }

#endif

}  // namespace quor::make
