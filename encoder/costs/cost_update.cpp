/*
 * Refreshes each history-backed price after a frame: its history drops the oldest entry, and the
 * price becomes the four frames' average bits per value in 1/256 bit.
 */
#include "cost_update.h"

#include <algorithm>

namespace quor::make {

void UpdateCosts(QuorPlaneStats& stats) {
  for (unsigned c = 0; c < 8; ++c) {
    CostHistory* h = HistoryOf(stats, CostIndex(c));
    if (!h) continue;  // the colour cost follows its own rule
    uint64_t bits = 0, counts = 0;
    for (unsigned i = 0; i < 4; ++i) {
      if (i < 3) {
        h->bits[i] = h->bits[i + 1];
        h->counts[i] = h->counts[i + 1];
      }
      bits += h->bits[i];
      counts += h->counts[i];
    }
    // Example: four entries of 17 bits over 10 values give 256 * 68 / 40 = 435.
    const uint64_t cost = counts ? 256 * bits / counts : h->maximum;
    stats.cost[c] = uint32_t(std::clamp<uint64_t>(cost, h->minimum, h->maximum));
  }
}

}  // namespace quor::make
