/*
 * Prices a plane's colour values once per frame. SetColourCost estimates c2 from the entropy of
 * the samples that changed, plus the carried correction. CorrectColourCost turns the writer's real
 * figures into the next correction. colourBits holds the correction before SetColourCost and the
 * bits after it, so the two calls must alternate around each frame's write.
 */
#include "colour_cost.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "entropy.h"

namespace quor::make {

void SetColourCost(QuorPlaneStats& stats, Plane source, Plane previous, bool key) {
  Histogram histogram{};
  uint64_t n = 0;
  const size_t size = size_t(source.width) * source.height;
  const uint8_t* s = source.data;
  for (size_t i = 0; i < size; ++i) {
    const int before = i ? s[i - 1] : s[0] - 1;
    if (s[i] == before) continue;
    if (!key && std::abs(int(s[i]) - int(previous.data[i])) <= 1) continue;
    ++histogram[s[i]];
    ++n;
  }
  // Example: 100 counted samples with 50 bytes of entropy give b = 50 * 2048 / 100 = 1024, which
  // is 4 bits per colour.
  const int64_t b = n ? int64_t(EntropyBytes(histogram) * 2048 / n) : int64_t(stats.colourMinimum);
  const int64_t correction = stats.colourBits;  // between frames this word holds the correction
  const int64_t c2 = std::clamp<int64_t>(b + correction, stats.colourMinimum, stats.colourMaximum);
  stats.cost[kCostColour] = uint32_t(c2);
  stats.appliedCorrection = int32_t(c2 - b);
  stats.colourBits = int32_t(c2 / 256);
  stats.colourCount = 1;
}

void CorrectColourCost(QuorPlaneStats& stats) {
  const int64_t count = stats.colourCount ? stats.colourCount : 1;
  const int64_t perColour = int64_t(stats.colourBits) * 256 / count;
  const int64_t correction = perColour + stats.appliedCorrection - int64_t(stats.cost[kCostColour]);
  stats.colourBits = int32_t(std::clamp<int64_t>(correction, INT32_MIN, INT32_MAX));
}

}  // namespace quor::make
