// Sums of absolute differences of 8x8 blocks, two rows per SSE2 step where the processor has it
// (every x86-64 does), eight samples at a time otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor::make {

#if defined(__SSE2__)
inline __m128i LoadTwoRows(const uint8_t* p, size_t stride) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
}
// SAD of two 8-sample rows of a and b.
inline uint32_t SadTwoRows(const uint8_t* a, size_t strideA, const uint8_t* b, size_t strideB) {
  const __m128i s = _mm_sad_epu8(LoadTwoRows(a, strideA), LoadTwoRows(b, strideB));
  return uint32_t(_mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4));
}
#else
inline uint32_t SadTwoRows(const uint8_t* a, size_t strideA, const uint8_t* b, size_t strideB) {
  uint32_t sum = 0;
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned c = 0; c < 8; ++c) {
      const int d = int(a[r * strideA + c]) - int(b[r * strideB + c]);
      sum += uint32_t(d < 0 ? -d : d);
    }
  return sum;
}
#endif

inline uint32_t Sad8x8(const uint8_t* a, size_t strideA, const uint8_t* b, size_t strideB) {
  uint32_t sum = 0;
  for (unsigned r = 0; r < 8; r += 2) sum += SadTwoRows(a + r * strideA, strideA, b + r * strideB, strideB);
  return sum;
}

// SAD of an 8x8 block against one colour.
inline uint32_t SadFlat(const uint8_t block[64], uint8_t colour) {
  uint8_t flat[16];
  std::memset(flat, colour, 16);
  uint32_t sum = 0;
  for (unsigned r = 0; r < 8; r += 2) sum += SadTwoRows(block + r * 8, 8, flat, 8);
  return sum;
}

// SAD of a 16x16 area (stride `stride`) against an 8x8 image doubled in both directions.
inline uint32_t SadDoubled(const uint8_t* area, size_t stride, const uint8_t image[64]) {
  uint32_t sum = 0;
#if defined(__SSE2__)
  __m128i total = _mm_setzero_si128();
  for (unsigned r = 0; r < 8; ++r) {
    const __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(image + r * 8));
    const __m128i line = _mm_unpacklo_epi8(row, row);  // each sample twice
    const uint8_t* p = area + 2 * r * stride;
    total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), line));
    total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), line));
  }
  sum = uint32_t(_mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4));
#else
  for (unsigned r = 0; r < 8; ++r) {
    uint8_t line[16];
    for (unsigned c = 0; c < 8; ++c) line[2 * c] = line[2 * c + 1] = image[r * 8 + c];
    for (unsigned half = 0; half < 2; ++half)
      sum += SadTwoRows(area + 2 * r * stride + 8 * half, stride, line + 8 * half, 0);
  }
#endif
  return sum;
}

}  // namespace quor::make
