#include "run_tables.h"

#include <algorithm>

#include "block_isa.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor::make {
namespace {

inline uint8_t Median(const uint8_t* ordered, unsigned m) {
  return m % 2 ? ordered[m / 2] : uint8_t((ordered[m / 2 - 1] + ordered[m / 2]) / 2);
}

}  // namespace

void BuildRunTablesPlain(const uint8_t along[80], RunTables& tables) {
  for (unsigned i = 0; i < 64; ++i) {
    uint8_t lo = along[i], hi = along[i], ordered[16];
    for (unsigned m = 1; m <= 16; ++m) {
      const uint8_t v = along[i + m - 1];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      tables.range[i][m - 1] = i + m <= 64 ? uint8_t(hi - lo) : 255;
      tables.byLength[m - 1][i] = tables.range[i][m - 1];
      unsigned at = m - 1;
      for (; at > 0 && ordered[at - 1] > v; --at) ordered[at] = ordered[at - 1];
      ordered[at] = v;
      tables.median[m - 1][i] = Median(ordered, m);
      // The median lies between the two middle samples: the distances add up to the upper
      // half's sum less the lower half's.
      unsigned sad = 0;
      for (unsigned k = 0; k < m / 2; ++k) sad += ordered[m - 1 - k] - ordered[k];
      tables.sad[m - 1][i] = uint16_t(sad);
    }
  }
}

#if defined(__SSE2__)

namespace {

// Transposes 16 rows of 16 bytes.
void Transpose16(const __m128i in[16], __m128i out[16]) {
  __m128i a[16], b[16];
  for (unsigned k = 0; k < 8; ++k) {
    a[2 * k] = _mm_unpacklo_epi8(in[2 * k], in[2 * k + 1]);
    a[2 * k + 1] = _mm_unpackhi_epi8(in[2 * k], in[2 * k + 1]);
  }
  for (unsigned k = 0; k < 4; ++k)
    for (unsigned j = 0; j < 2; ++j) {
      b[4 * k + j] = _mm_unpacklo_epi16(a[4 * k + j], a[4 * k + j + 2]);
      b[4 * k + j + 2] = _mm_unpackhi_epi16(a[4 * k + j], a[4 * k + j + 2]);
    }
  for (unsigned k = 0; k < 2; ++k)
    for (unsigned j = 0; j < 4; ++j) {
      a[8 * k + j] = _mm_unpacklo_epi32(b[8 * k + j], b[8 * k + j + 4]);
      a[8 * k + j + 4] = _mm_unpackhi_epi32(b[8 * k + j], b[8 * k + j + 4]);
    }
  for (unsigned j = 0; j < 8; ++j) {
    b[j] = _mm_unpacklo_epi64(a[j], a[j + 8]);
    b[j + 8] = _mm_unpackhi_epi64(a[j], a[j + 8]);
  }
  // b[j] now holds output rows in the order the unpacks left them: row r sits at the index
  // with r's four bits reversed.
  for (unsigned r = 0; r < 16; ++r) {
    const unsigned at = ((r & 1) << 3) | ((r & 2) << 1) | ((r & 4) >> 1) | ((r & 8) >> 3);
    out[r] = b[at];
  }
}

}  // namespace

void BuildRunTablesSse2(const uint8_t along[80], RunTables& tables) {
  // Sixteen starts at a time, one per lane: each length adds the next sample of every start,
  // inserted into the starts' sorted columns by a min/max pass.
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (unsigned group = 0; group < 4; ++group) {
    const unsigned first = 16 * group;
    __m128i ordered[16], ranges[16];
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(along + first)), hi = lo;
    const __m128i zero = _mm_setzero_si128();
    __m128i totalLo = zero, totalHi = zero;  // the sums of each start's first m samples
    // Unrolled, so that every inner loop runs a fixed number of times.
#pragma GCC unroll 16
    for (unsigned m = 1; m <= 16; ++m) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(along + first + m - 1));
      lo = _mm_min_epu8(lo, x);
      hi = _mm_max_epu8(hi, x);
      // Lengths past the end: start first + lane with first + lane + m > 64.
      const __m128i past = _mm_cmpgt_epi8(lane, _mm_set1_epi8(char(64 - int(first) - int(m))));
      ranges[m - 1] = _mm_or_si128(_mm_sub_epi8(hi, lo), past);
      _mm_store_si128(reinterpret_cast<__m128i*>(&tables.byLength[m - 1][first]), ranges[m - 1]);
      totalLo = _mm_add_epi16(totalLo, _mm_unpacklo_epi8(x, zero));
      totalHi = _mm_add_epi16(totalHi, _mm_unpackhi_epi8(x, zero));
      for (unsigned k = 0; k + 1 < m; ++k) {
        const __m128i smaller = _mm_min_epu8(ordered[k], x);
        x = _mm_max_epu8(ordered[k], x);
        ordered[k] = smaller;
      }
      ordered[m - 1] = x;
      __m128i median;
      if (m % 2) {
        median = ordered[m / 2];
      } else {
        const __m128i a = ordered[m / 2 - 1], b = ordered[m / 2];
        // The mean rounded down: the rounded-up mean less the odd sums' carry.
        median = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(&tables.median[m - 1][first]), median);
      // Upper half less lower half: the total less twice the lower half, less the middle
      // sample of odd lengths.
      __m128i lowerLo = zero, lowerHi = zero;
      for (unsigned k = 0; k < m / 2; ++k) {
        lowerLo = _mm_add_epi16(lowerLo, _mm_unpacklo_epi8(ordered[k], zero));
        lowerHi = _mm_add_epi16(lowerHi, _mm_unpackhi_epi8(ordered[k], zero));
      }
      __m128i sadLo = _mm_sub_epi16(totalLo, _mm_add_epi16(lowerLo, lowerLo));
      __m128i sadHi = _mm_sub_epi16(totalHi, _mm_add_epi16(lowerHi, lowerHi));
      if (m % 2) {
        sadLo = _mm_sub_epi16(sadLo, _mm_unpacklo_epi8(ordered[m / 2], zero));
        sadHi = _mm_sub_epi16(sadHi, _mm_unpackhi_epi8(ordered[m / 2], zero));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(&tables.sad[m - 1][first]), sadLo);
      _mm_store_si128(reinterpret_cast<__m128i*>(&tables.sad[m - 1][first + 8]), sadHi);
    }
    __m128i byStart[16];
    Transpose16(ranges, byStart);
    for (unsigned s = 0; s < 16; ++s) _mm_store_si128(reinterpret_cast<__m128i*>(tables.range[first + s]), byStart[s]);
  }
}

#endif

void SegmentLengthsPlain(const RunTables& tables, unsigned t, uint8_t lengths[64]) {
  for (unsigned i = 0; i < 64; ++i) {
    unsigned n = 0;
    for (unsigned m = 1; m <= 16; ++m) n += tables.byLength[m - 1][i] <= t;
    lengths[i] = uint8_t(std::min(n, 64 - i));
  }
}

#if defined(__SSE2__)
void SegmentLengthsSse2(const RunTables& tables, unsigned t, uint8_t lengths[64]) {
  const __m128i threshold = _mm_set1_epi8(char(uint8_t(std::min(t, 255u))));
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (unsigned first = 0; first < 64; first += 16) {
    __m128i count = _mm_setzero_si128();
    for (unsigned m = 0; m < 16; ++m) {
      const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(&tables.byLength[m][first]));
      count = _mm_sub_epi8(count, _mm_cmpeq_epi8(_mm_max_epu8(r, threshold), threshold));  // within: +1
    }
    // At t = 255 the lengths past the end count too: the end caps them.
    const __m128i left = _mm_sub_epi8(_mm_set1_epi8(char(64 - first)), lane);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths + first), _mm_min_epu8(count, left));
  }
}
#endif

void SegmentLengths(const RunTables& tables, unsigned t, uint8_t lengths[64]) {
  if (BlockAvx2() && SegmentLengthsAvx2(tables, t, lengths)) return;
#if defined(__SSE2__)
  SegmentLengthsSse2(tables, t, lengths);
#else
  SegmentLengthsPlain(tables, t, lengths);
#endif
}

void BuildRunTables(const uint8_t along[80], RunTables& tables) {
  if (BlockAvx2() && BuildRunTablesAvx2(along, tables)) return;
#if defined(__SSE2__)
  BuildRunTablesSse2(along, tables);
#else
  BuildRunTablesPlain(along, tables);
#endif
}

}  // namespace quor::make
