// The forward 8x8 transform of intra and inter blocks and its quantisation: the inverses of the
// decoder's dequantisation and inverse transform.
#pragma once

#include <cstdint>

namespace quor::make {

// An inter DC is clamped to this magnitude: a chunk's first DC carries a 10-bit magnitude.
inline constexpr int16_t kInterDcLimit = 1023;

// Forward multipliers by quantiser index and block position (row-major), intra and inter.
extern const uint32_t kIntraForward[16][64];
extern const uint32_t kInterForward[16][64];

// The unnormalised separable transform of 64 samples (or residuals), rows first with the inputs
// scaled by 256, then columns; output in block order (row = vertical frequency). Every product
// is 64-bit: strong edges overflow 32 bits.
void ForwardDct(const int32_t input[64], int64_t output[64]);

// The same of 8-bit samples, or of the differences source - prediction, held in 32 bits (their
// transform stays below 2^23 in magnitude).
void ForwardDct32(const uint8_t block[64], int32_t output[64]);
void ForwardDct32(const uint8_t block[64], const uint8_t prediction[64], int32_t output[64]);

// Quantises with multipliers `forward` (one row of the tables above): (c * F + 0x1FFFFFFF) >> 30.
// Returns true when every coefficient but the first is 0.
bool Quantise(const int64_t transform[64], const uint32_t forward[64], int16_t coefficients[64]);

}  // namespace quor::make
