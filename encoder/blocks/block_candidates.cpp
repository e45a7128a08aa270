// The candidates of an 8x8 block, in the order skip, fill, pattern, runs, intra by q, residue by
// events, inter by q, motion, raw (the order decides ties), reduced to the lower convex hull and
// thinned to 32 points.
#include <algorithm>
#include <cstring>

#include "candidate_series.h"
#include "block_shapes.h"
#include "candidates.h"
#include "sad.h"

namespace quor::make {
namespace {

constexpr unsigned kMaxCandidates = 3 + kMaxRunPoints + 16 + 128 + 16 + 2;

void Store(std::span<const Point> points, uint32_t blockTypeCost, PointList<kMaxBlockPoints>& list) {
  list.count = uint8_t(points.size());
  for (unsigned i = 0; i < points.size(); ++i) {
    list.points[i] = points[i];
    list.points[i].rate += blockTypeCost;
  }
}

// The residue points that distort less than every earlier one. Their rates rise from event to
// event, so each point dropped here costs no less and distorts no less than an earlier one that
// stays: it could never be a step of the hull, and the hull is the same without it.
unsigned KeepImproving(Point* points, unsigned count) {
  unsigned kept = 0;
  uint32_t least = UINT32_MAX;
  for (unsigned i = 0; i < count; ++i) {
    const Point p = points[i];
    const bool better = p.distortion < least;
    points[kept] = p;
    kept += better;
    least = better ? p.distortion : least;
  }
  return kept;
}

}  // namespace

void BlockCandidates(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                     BlockRecord& record) {
  uint8_t block[64];
  for (unsigned r = 0; r < 8; ++r) std::memcpy(block + r * 8, source.At(x, y + r), 8);
  // Per thread, so that no block pays for setting up several hundred points.
  thread_local Point points[kMaxCandidates];
  unsigned n = 0;
  if (!key) {
    const uint32_t d = Sad8x8(block, 8, reference.At(x, y), reference.width);
    points[n++] = {kSkip, 0, 0, d};
    if (d == 0) return Store({points, n}, costs.blockType, record.list);
  }
  uint8_t sorted[64];
  SortSamples(block, sorted);
  const uint8_t colour = FillColour(sorted);
  const uint32_t fillDistortion = SadFlat(block, colour);
  points[n++] = {kFill, colour, costs.colour, fillDistortion};
  if (fillDistortion == 0) return Store({points, n}, costs.blockType, record.list);

  const SameBlock measure{block};
  if (PatternPoint(block, sorted, costs, measure, points[n])) ++n;
  n += RunPoints(block, costs, measure, points + n);
  n += IntraPoints(block, costs, measure, points + n);
  if (!key) {
    uint8_t prediction[64];
    int8_t dx = record.dx, dy = record.dy;
    KeepInside(reference, x, y, dx, dy);
    const uint8_t* displaced = reference.At(uint32_t(int(x) + dx), uint32_t(int(y) + dy));
    for (unsigned r = 0; r < 8; ++r) std::memcpy(prediction + r * 8, displaced + size_t(r) * reference.width, 8);
    const uint32_t motionDistortion = Sad8x8(prediction, 8, block, 8);
    n += KeepImproving(points + n, ResiduePoints(block, prediction, motionDistortion, costs, points + n));
    n += InterPoints(block, prediction, costs, points + n);
    points[n++] = {kMotion, 0, costs.motion, motionDistortion};
  }
  points[n++] = {kRaw, 0, 64 * costs.colour, 0};
  n = LowerConvexHull({points, n});
  n = Thin({points, n}, kMaxBlockPoints);
  Store({points, n}, costs.blockType, record.list);
}

}  // namespace quor::make
