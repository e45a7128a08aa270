/*
 * Builds a block's layout: the length is SamplesPerChannel times channels and the overlap is T/16;
 * then each band edge is mapped from Hz to bins and given a spreading weight and a hearing floor.
 */
#include "band_layout.h"

#include <cmath>

namespace quor::audiocoder {

uint32_t SamplesPerChannel(uint32_t sampleRate) {
  if (sampleRate < 22050) return 512;
  if (sampleRate < 44100) return 1024;
  return 2048;
}

std::optional<BandLayout> MakeBandLayout(uint32_t sampleRate, uint32_t channels) {
  if (sampleRate == 0 || sampleRate > 0xFFFF || (channels != 1 && channels != 2)) return std::nullopt;
  BandLayout layout;
  layout.channels = channels;
  layout.length = SamplesPerChannel(sampleRate) * channels;
  layout.overlap = layout.length / 16;
  const uint32_t bins = layout.length / 2;
  // Bins span 0 .. half Hz: stereo 44100 gives T = 4096 and half = 44100, so 100 Hz lands at 2048
  // x 100 / 44100 = bin 4.
  const uint32_t half = (sampleRate * channels + 1) / 2;
  for (const uint32_t hz : kBandEdgeHz) {
    // Band edges at or above half are dropped.
    if (hz >= half) break;
    layout.edges[layout.bandCount++] = bins * hz / half;  // at most 2048 x 15500: fits 32 bits
  }
  layout.edges[layout.bandCount] = bins;

  const int count = static_cast<int>(layout.bandCount);
  for (int k = 0; k < count; ++k) {
    double spread = 0.0;
    for (int j = 0; j < count; ++j) spread += Spread(k - j);
    layout.weights[k] = static_cast<float>(1.0 / spread);
    const uint32_t width = layout.edges[k + 1] - layout.edges[k];
    layout.floors[k] = std::pow(10.0, kHearingThresholdDb[k] / 10.0) * width;
  }
  return layout;
}

}  // namespace quor::audiocoder
