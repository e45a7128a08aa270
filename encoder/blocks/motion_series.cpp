// The series of non-key blocks that start from the displaced reference block.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "candidate_series.h"
#include "sad.h"

namespace quor::make {

// The residue series: the residual coded once, each event a point made from the residue decoded
// up to it, until the reconstruction is exact or 128 points are made.
unsigned ResiduePoints(const uint8_t block[64], const uint8_t prediction[64], uint32_t predictionDistortion,
                       const Costs& costs, Point* points) {
  int8_t residual[64];
  bool any = false;
  for (unsigned i = 0; i < 64; ++i) {
    residual[i] = int8_t(uint8_t(block[i] - prediction[i]));
    any |= residual[i] != 0;
  }
  if (!any) return 0;
  uint8_t current[64];  // the reconstruction so far, block order
  std::memcpy(current, prediction, 64);
  uint32_t distortion = predictionDistortion;
  unsigned count = 0;
  bool done = false;
  BitCounter counter;
  CodeResidue(residual, counter, [&](unsigned k, uint8_t value, size_t bits) {
    if (done) return;
    const unsigned at = video::kCoefficientScan[k];
    const uint8_t rebuilt = uint8_t(prediction[at] + value);
    distortion = distortion - uint32_t(std::abs(int(block[at]) - int(current[at]))) +
                 uint32_t(std::abs(int(block[at]) - int(rebuilt)));
    current[at] = rebuilt;
    // The event limit that stops the decoder right after this event: the events before it.
    points[count] = {kResidue, uint16_t(count), uint32_t(bits) * 256 + costs.motion + 1792, distortion};
    ++count;
    done = distortion == 0 || count == 128;
  });
  return count;
}

// Inter points for q = 0, 1, ... up to and including the first q whose AC coefficients vanish.
// The DC is clamped to what a chunk's first value can carry (-1023..1023).
unsigned InterPoints(const uint8_t block[64], const uint8_t prediction[64], const Costs& costs, Point* points) {
  const TransformKernels& kernels = ActiveTransformKernels();
  int32_t transform[64];
  kernels.forward(block, prediction, transform);
  SadTarget target;
  kernels.target(block, prediction, target);
  unsigned count = 0;
  for (unsigned q = 0; q < 16; ++q) {
    uint32_t bits, distortion;
    const bool acZero = kernels.step(transform, q, true, target, bits, distortion);
    points[count++] = {kInter, uint16_t(q), costs.interDc + bits * 256 + 1024 + costs.motion, distortion};
    if (acZero) break;
  }
  return count;
}

}  // namespace quor::make
