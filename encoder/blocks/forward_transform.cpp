/*
 * Forward 8x8 transform of a block, or of its difference from a prediction, and its quantisation.
 * ForwardDct scales the samples by 256, runs Transform8 along each row and then down each column,
 * and keeps the row-major layout. ForwardDct32 feeds it unsigned samples or signed differences and
 * narrows the result to 32 bits. Quantise scales each value by its per-position multiplier and
 * reports whether every AC coefficient came out zero.
 */
#include "forward_transform.h"

namespace quor::make {
namespace {

// (x * m) >> 11 with an arithmetic shift.
inline int64_t Scale(int64_t x, int64_t m) { return (x * m) >> 11; }

// One 8-point transform of x[0], x[step], ..., x[7 * step] (already scaled) into y likewise.
inline void Transform8(const int64_t* x, int64_t* y, unsigned step) {
  const int64_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
  const int64_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];
  // Sums of mirrored pairs give the even outputs 0, 2, 4 and 6; the odd outputs come from d07, d16
  // and the middle differences x2 - x5 and x3 - x4.
  const int64_t s07 = x0 + x7, s16 = x1 + x6, s25 = x2 + x5, s34 = x3 + x4;
  y[0] = s07 + s16 + s25 + s34;
  y[4 * step] = s07 + s34 - s16 - s25;
  int64_t t = Scale(s07 + s16 - s34 - s25, 1448);
  y[2 * step] = s07 - s34 + t;
  y[6 * step] = s07 - s34 - t;
  const int64_t d07 = x0 - x7, d16 = x1 - x6;
  int64_t l = x2 + x3 - x5 - x4;
  t = Scale(x2 - x5 + d16, 1448);
  int64_t u = Scale(l - d07 - d16, 784);
  l = u + Scale(l, 1108);
  y[5 * step] = d07 + l - t;
  y[3 * step] = d07 - t - l;
  u = u + Scale(d07 + d16, 2676);
  y[1 * step] = d07 + t + u;
  y[7 * step] = d07 + t - u;
}

}  // namespace

void ForwardDct(const int32_t input[64], int64_t output[64]) {
  int64_t rows[64];
  // The factor 256 gives Scale's 11-bit shifts eight more bits of precision.
  for (unsigned i = 0; i < 64; ++i) rows[i] = int64_t(input[i]) * 256;
  int64_t afterRows[64];
  for (unsigned r = 0; r < 8; ++r) Transform8(rows + r * 8, afterRows + r * 8, 1);
  // The column pass reads and writes with step 8, so output[c + 8k] is the k-th column coefficient
  // of row-transformed column c.
  for (unsigned c = 0; c < 8; ++c) Transform8(afterRows + c, output + c, 8);
}

void ForwardDct32(const uint8_t block[64], int32_t output[64]) {
  int32_t input[64];
  for (unsigned i = 0; i < 64; ++i) input[i] = block[i];
  int64_t transform[64];
  ForwardDct(input, transform);
  for (unsigned i = 0; i < 64; ++i) output[i] = int32_t(transform[i]);
}

void ForwardDct32(const uint8_t block[64], const uint8_t prediction[64], int32_t output[64]) {
  int32_t input[64];
  for (unsigned i = 0; i < 64; ++i) input[i] = int32_t(block[i]) - int32_t(prediction[i]);
  int64_t transform[64];
  ForwardDct(input, transform);
  for (unsigned i = 0; i < 64; ++i) output[i] = int32_t(transform[i]);
}

bool Quantise(const int64_t transform[64], const uint32_t forward[64], int16_t coefficients[64]) {
  int32_t any = 0;
  // Each product is shifted down 30 bits after adding 2^29 - 1, which rounds to nearest with exact
  // halves going down: 3 * 2^29 gives (2^31 - 1) >> 30 = 1.
  for (unsigned i = 0; i < 64; ++i) {
    // Within +-32767 (which 8-bit inputs never reach) so that 15 bit planes always hold it.
    const int64_t v = (transform[i] * int64_t(forward[i]) + 0x1FFFFFFF) >> 30;
    coefficients[i] = int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v);
    // Position 0, the DC, is left out, so an all-AC-zero block returns true whatever its DC.
    if (i != 0) any |= coefficients[i];
  }
  return any == 0;
}

}  // namespace quor::make
