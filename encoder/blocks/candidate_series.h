// The candidate series that 8x8 blocks and half-resolution 16x16 areas share: pattern, run and
// intra points of an 8x8 image. `measure(image)` gives the distortion of an 8x8 reconstruction
// (against the block itself, or doubled against the area). Rates leave out the block type.
#pragma once

#include <cstdint>
#include <type_traits>

#include "block_shapes.h"
#include "coefficient_coding.h"
#include "forward_transform.h"
#include "point_lists.h"
#include "records.h"
#include "sad.h"
#include "transform_kernels.h"
#include "video_link.h"

namespace quor::make {

inline constexpr unsigned kMaxRunPoints = 256;  // one per threshold 0..255 at most

// The measure of 8x8 blocks against themselves: the distortion of a run point is then the sum
// along the scan, known while smoothing.
struct SameBlock {
  const uint8_t* block;
  uint32_t operator()(const uint8_t image[64]) const { return Sad8x8(image, 8, block, 8); }
};

// The measure of a half-resolution image against the 16x16 area it stands for, doubled in both
// directions; run points read the area's 2x2 groups along their scan instead of drawing images.
struct DoubledArea {
  const uint8_t* area;
  size_t stride;
  uint32_t operator()(const uint8_t image[64]) const { return SadDoubled(area, stride, image); }
};

template <class Measure>
bool PatternPoint(const uint8_t block[64], const uint8_t sorted[64], const Costs& costs, Measure&& measure,
                  Point& point) {
  uint8_t lower, upper;
  if (!ChoosePatternColours(sorted, lower, upper)) return false;
  uint8_t image[64];
  PatternImage(PatternMask(block, lower, upper), lower, upper, image);
  point = {kPattern, uint16_t(lower + upper * 256), costs.pattern + 2 * costs.colour, measure(image)};
  return true;
}

// The run series over thresholds 0, then each next threshold, reduced to its non-dominated
// points. Returns their number (at most kMaxRunPoints). The measures SameBlock and DoubledArea
// are summed segment by segment; any other is applied to each smoothed image.
template <class Measure>
unsigned RunPoints(const uint8_t block[64], const Costs& costs, Measure&& measure, Point* points) {
  using Kind = std::decay_t<Measure>;
  const unsigned scan = ChooseRunScan(block);
  const uint8_t* order = video::kRunScan[scan];
  uint8_t along[64];
  for (unsigned k = 0; k < 64; ++k) along[k] = block[order[k]];
  // A segment's distortion is the sum over its positions, known while smoothing: against the
  // block itself, or against the area's 2x2 group of each position.
  uint8_t detail[256 + 16] = {};  // with room for the smoother's last 16-sample read
  if constexpr (std::is_same_v<Kind, DoubledArea>) {
    for (unsigned k = 0; k < 64; ++k) {
      const uint8_t* group = measure.area + 2 * (order[k] / 8) * measure.stride + 2 * (order[k] % 8);
      detail[4 * k] = group[0];
      detail[4 * k + 1] = group[1];
      detail[4 * k + 2] = group[measure.stride];
      detail[4 * k + 3] = group[measure.stride + 1];
    }
  }
  unsigned count = 0;
  RunSmoother smoother(along, std::is_same_v<Kind, DoubledArea> ? detail : nullptr);
  for (unsigned t = 0; t < 256;) {
    uint32_t rate, distortion;
    unsigned next;
    if constexpr (std::is_same_v<Kind, SameBlock> || std::is_same_v<Kind, DoubledArea>) {
      next = smoother.Smooth(t, costs, rate, distortion);
    } else {
      RunSmoother::Piece pieces[64];
      unsigned pieceCount;
      next = smoother.Smooth(t, pieces, pieceCount, distortion);
      uint8_t image[64];
      for (unsigned p = 0, k = 0; p < pieceCount; ++p)
        for (unsigned n = 0; n < pieces[p].length; ++n) image[order[k++]] = pieces[p].value;
      distortion = measure(image);
      rate = RunRate(pieces, pieceCount, costs);
    }
    points[count++] = {kRun, uint16_t(scan * 256 + t), rate, distortion};
    t = next;
  }
  return NonDominated({points, count});
}

// Intra points for q = 0, 1, ... until the AC coefficients vanish (that q gives none).
template <class Measure>
unsigned IntraPoints(const uint8_t block[64], const Costs& costs, Measure&& measure, Point* points) {
  const TransformKernels& kernels = ActiveTransformKernels();
  int32_t transform[64];
  kernels.forward(block, nullptr, transform);
  unsigned count = 0;
  if constexpr (std::is_same_v<std::decay_t<Measure>, SameBlock>) {
    SadTarget target;
    kernels.target(block, nullptr, target);
    for (unsigned q = 0; q < 16; ++q) {
      uint32_t bits, distortion;
      if (kernels.step(transform, q, false, target, bits, distortion)) break;
      points[count++] = {kIntra, uint16_t(q), costs.intraDc + bits * 256 + 1024, distortion};
    }
  } else {
    for (unsigned q = 0; q < 16; ++q) {
      int16_t coefficients[64];
      if (kernels.quantise(transform, kIntraForward[q], coefficients)) break;
      uint8_t image[64];
      kernels.inverse(coefficients, q, false, false, image);
      points[count++] = {kIntra, uint16_t(q), costs.intraDc + kernels.bits(coefficients) * 256 + 1024,
                         measure(image)};
    }
  }
  return count;
}

// The residue series: the residual (block - prediction, modulo 256) coded once, each event a
// point made from the residue decoded up to it (parameter: the event limit that stops there),
// until the reconstruction is exact or 128 points are made. None for a zero residual.
unsigned ResiduePoints(const uint8_t block[64], const uint8_t prediction[64], uint32_t predictionDistortion,
                       const Costs& costs, Point* points);

// Inter points for q = 0, 1, ... up to and including the first q whose AC coefficients vanish,
// on the plain difference block - prediction. The DC is clamped to -1023..1023, what a chunk's
// first value can carry, before the point is priced and measured.
unsigned InterPoints(const uint8_t block[64], const uint8_t prediction[64], const Costs& costs, Point* points);

}  // namespace quor::make
