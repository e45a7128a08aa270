// The candidates of a 16x16 area coded at half resolution: fill (of the whole area), pattern,
// runs, intra and raw of the area reduced to 8x8, each measured doubled against the area;
// reduced to the non-dominated points and thinned to 31.
#include <algorithm>
#include <cstring>

#include "candidate_series.h"
#include "candidates.h"
#include "sad.h"

namespace quor::make {
namespace {

constexpr unsigned kMaxAreaCandidates = 2 + kMaxRunPoints + 16 + 1;

// The value at place k (from 0) of the samples in order, from the count of each value.
unsigned Place(const uint16_t count[256], unsigned k) {
  unsigned v = 0, seen = count[0];
  while (seen <= k) seen += count[++v];
  return v;
}

}  // namespace

void AreaCandidates(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                    AreaRecord& record) {
  record.list.count = 0;
  const uint8_t* area = source.At(x, y);
  const size_t stride = source.width;
  uint8_t reduced[64];
  ReduceArea(area, stride, reduced);
  if (!key) {
    // Nothing to gain where the previous reconstruction already is this reduced block doubled.
    bool same = true;
    for (unsigned r = 0; r < 16 && same; ++r) {
      const uint8_t* previous = reference.At(x, y + r);
      for (unsigned c = 0; c < 16; ++c) same &= previous[c] == reduced[(r / 2) * 8 + c / 2];
    }
    if (same) return;
  }
  thread_local Point points[kMaxAreaCandidates];  // per thread: no area sets them up again
  unsigned n = 0;
  {
    // The mean of the two middle samples (127 and 128 in order), from the counts of each value
    // (kept in four tables while counting, so that runs of one value do not wait on each other).
    uint16_t counts[4][256] = {};
    for (unsigned r = 0; r < 16; ++r)
      for (unsigned c = 0; c < 16; ++c) ++counts[c % 4][area[r * stride + c]];
    uint16_t count[256];
    for (unsigned v = 0; v < 256; ++v) count[v] = uint16_t(counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v]);
    const uint8_t colour = uint8_t((Place(count, 127) + Place(count, 128)) / 2);
    uint8_t flat[64];
    std::memset(flat, colour, 64);
    points[n++] = {kFill, colour, costs.colour, SadDoubled(area, stride, flat)};
  }
  if (points[0].distortion != 0) {
    const DoubledArea measure{area, stride};
    uint8_t sorted[64];
    SortSamples(reduced, sorted);
    if (PatternPoint(reduced, sorted, costs, measure, points[n])) ++n;
    n += RunPoints(reduced, costs, measure, points + n);
    n += IntraPoints(reduced, costs, measure, points + n);
    points[n++] = {kRaw, 0, 64 * costs.colour, measure(reduced)};
    n = NonDominated({points, n});
    n = Thin({points, n}, kMaxAreaPoints);
  }
  // Every area point also pays two block types (the area's and the one below) and a sub-type.
  const uint32_t extra = 2 * costs.blockType + costs.subType;
  record.list.count = uint8_t(n);
  for (unsigned i = 0; i < n; ++i) {
    record.list.points[i] = points[i];
    record.list.points[i].rate += extra;
  }
}

}  // namespace quor::make
