/*
 * Computes each band's allowed noise by spreading every band's energy and tonal energy over all
 * bands, deriving a tonality from their ratio, lowering by an offset in decibels, weighting, and
 * flooring.
 */
#include "masking_threshold.h"

#include <algorithm>
#include <cmath>

namespace quor::audiocoder {

std::array<double, kMaxBands> MaskingThresholds(const BandEnergies& bands, const BandLayout& layout, uint32_t level) {
  std::array<double, kMaxBands> thresholds{};
  const int count = static_cast<int>(layout.bandCount);
  // Level 0 gives divisor 1 and level 3 gives 2, so higher levels shrink the offset and raise
  // thresholds.
  const double divisor = level / 3.0 + 1.0;
  // Hearing factor: level 0 gives 1/9, level 1 gives 3/9, level 3 gives 7/9, and level 4 and above
  // give 1.
  const double hearing = (level < 4 ? 2.0 * level + 1.0 : 9.0) / 9.0;
  for (int k = 0; k < count; ++k) {
    double energy = 0.0, tonal = 0.0;
    for (int j = 0; j < count; ++j) {
      const double spread = Spread(k - j);
      energy += bands.energy[j] * spread;
      tonal += bands.tonal[j] * spread;
    }
    const double tonality = energy > 0.0 ? std::clamp(tonal / energy, 0.0, 1.0) : 0.0;
    const double offset = (tonality * (k + 14.5) + (1.0 - tonality) * 5.5 + 25.0) / divisor;
    double threshold = 0.0;
    if (energy > 0.0) {
      const double decibels = 10.0 * std::log10(energy);
      // Energy below the offset leaves 0 and the floor wins; at 40 dB with a 30 dB offset, 10
      // times the weight.
      if (decibels >= offset) threshold = std::pow(10.0, (decibels - offset) / 10.0) * layout.weights[k];
    }
    thresholds[k] = std::max(threshold, layout.floors[k] * hearing);
  }
  return thresholds;
}

}  // namespace quor::audiocoder
