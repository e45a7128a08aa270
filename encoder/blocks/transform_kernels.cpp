/*
 * Provides the portable kernel set, each entry a thin layer over the shared forward transform, the
 * decoder's IdctPut and IdctAdd, and Sad8x8, and picks the set the series run with. The step
 * chains quantisation, the inter DC clamp, the bit count and the reconstruction's SAD against a
 * target kept in plain row order.
 */
#include "transform_kernels.h"

#include <algorithm>
#include <cstring>

#include "block_isa.h"
#include "coefficient_coding.h"
#include "forward_transform.h"
#include "sad.h"
#include "video_link.h"

namespace quor::make {
namespace {

void ForwardPlain(const uint8_t block[64], const uint8_t* prediction, int32_t transform[64]) {
  if (prediction) {
    ForwardDct32(block, prediction, transform);
  } else {
    ForwardDct32(block, transform);
  }
}

bool QuantisePlain(const int32_t transform[64], const uint32_t forward[64], int16_t coefficients[64]) {
  int32_t any = 0;
  for (unsigned i = 0; i < 64; ++i) {
    // 0x1FFFFFFF is just under half of 2^30, so the shift rounds to nearest with ties downward: a
    // product of 1.5 * 2^30 gives 1, and -0.5 * 2^30 gives -1.
    const int64_t v = (int64_t(transform[i]) * int64_t(forward[i]) + 0x1FFFFFFF) >> 30;
    coefficients[i] = int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v);
    if (i != 0) any |= coefficients[i];
  }
  return any == 0;
}

void InversePlain(const int16_t coefficients[64], unsigned q, bool inter, bool acZero, uint8_t pixels[64]) {
  if (inter) {
    // An all-zero prediction makes IdctAdd yield only what it would add; the real prediction is
    // added afterwards, modulo 256.
    static constexpr uint8_t kZero[64] = {};
    video::IdctAdd(pixels, 8, coefficients, q, kZero, acZero);
  } else {
    video::IdctPut(pixels, 8, coefficients, q, acZero);
  }
}

void TargetPlain(const uint8_t block[64], const uint8_t* prediction, SadTarget& target) {
  std::memcpy(target.block, block, 64);
  target.predicted = prediction != nullptr;
  if (prediction) std::memcpy(target.prediction, prediction, 64);
}

uint32_t InverseSadPlain(const int16_t coefficients[64], unsigned q, bool inter, bool acZero, const SadTarget& target) {
  uint8_t image[64];
  InversePlain(coefficients, q, inter, acZero, image);
  if (target.predicted)
    for (unsigned i = 0; i < 64; ++i) image[i] = uint8_t(image[i] + target.prediction[i]);
  return Sad8x8(image, 8, target.block, 8);
}

bool StepPlain(const int32_t transform[64], unsigned q, bool inter, const SadTarget& target, uint32_t& bits,
               uint32_t& sad) {
  int16_t coefficients[64];
  // acZero is taken before the DC clamp, which only touches coefficient 0, so it still holds after
  // it.
  const bool acZero = QuantisePlain(transform, inter ? kInterForward[q] : kIntraForward[q], coefficients);
  if (inter) coefficients[0] = std::clamp<int16_t>(coefficients[0], -kInterDcLimit, kInterDcLimit);
  bits = CoefficientBits(coefficients);
  sad = InverseSadPlain(coefficients, q, inter, acZero, target);
  return acZero;
}

}  // namespace

const TransformKernels& PlainTransformKernels() {
  // The pointers follow the field order of TransformKernels.
  static constexpr TransformKernels kernels{ForwardPlain, QuantisePlain, CoefficientBits, InversePlain, TargetPlain, InverseSadPlain, StepPlain};
  return kernels;
}

const TransformKernels& ActiveTransformKernels() {
  if (BlockAvx2())
    if (const TransformKernels* avx2 = Avx2TransformKernels()) return *avx2;
  return PlainTransformKernels();
}

}  // namespace quor::make
