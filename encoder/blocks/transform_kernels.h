// The inner steps of the intra and inter series, run once per quantiser: quantisation, the
// coefficients' exact coded bits, and the decoder's dequantisation and inverse
// transform. A plain set and an AVX2 set that give the same results for every input; the series
// take the active set once per block.
#pragma once

#include <cstdint>

namespace quor::make {

// A block (and the prediction its inter coefficients add to) as the kernels measure
// reconstructions against it, in the layout the kernel set prefers.
struct SadTarget {
  alignas(32) uint8_t block[64];
  alignas(32) uint8_t prediction[64];
  bool predicted = false;
};

struct TransformKernels {
  // The forward transform of 8-bit samples (prediction null) or of the differences block -
  // prediction, as ForwardDct computes it, held in 32 bits (it stays below 2^23 in magnitude).
  void (*forward)(const uint8_t block[64], const uint8_t* prediction, int32_t transform[64]);
  // (t * F + 0x1FFFFFFF) >> 30 of each coefficient, clamped to +-32767 (the forward transform of
  // 8-bit samples or differences stays below 2^23, so 32 bits hold it). Returns true when every
  // coefficient but the first is 0.
  bool (*quantise)(const int32_t transform[64], const uint32_t forward[64], int16_t coefficients[64]);
  // The exact bits CodeCoefficients writes for coefficients 1..63 (CoefficientBits).
  uint32_t (*bits)(const int16_t coefficients[64]);
  // The decoder's inverse transform of quantiser q (the inter tables when `inter`) before any
  // prediction is added: exactly what its IdctPut draws, or what its IdctAdd adds.
  void (*inverse)(const int16_t coefficients[64], unsigned q, bool inter, bool acZero, uint8_t pixels[64]);
  // The target of a block (and its prediction, or null), then the sum of absolute differences
  // of the block to the reconstruction: the inverse transform (added to the prediction modulo
  // 256 where there is one).
  void (*target)(const uint8_t block[64], const uint8_t* prediction, SadTarget& target);
  uint32_t (*inverseSad)(const int16_t coefficients[64], unsigned q, bool inter, bool acZero, const SadTarget& target);
  // One quantiser of a series in one call: quantise (an inter DC then clamped to
  // +-kInterDcLimit), count the coefficient bits and measure the reconstruction. Returns whether
  // every AC coefficient vanished; `bits` and `sad` are set either way.
  bool (*step)(const int32_t transform[64], unsigned q, bool inter, const SadTarget& target, uint32_t& bits,
               uint32_t& sad);
};

const TransformKernels& PlainTransformKernels();
// Null where the build or the processor has no AVX2.
const TransformKernels* Avx2TransformKernels();
// The AVX2 set where allowed and present, else the plain one.
const TransformKernels& ActiveTransformKernels();

}  // namespace quor::make
