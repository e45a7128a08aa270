// The shape of a track's blocks for the coder: transform length, overlap, the critical bands in
// transform bins and what each band's threshold needs from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "coder_tables.h"

namespace quor::audiocoder {

struct BandLayout {
  uint32_t channels = 0;
  uint32_t length = 0;   // T: samples per block over all channels
  uint32_t overlap = 0;  // T / 16
  uint32_t bandCount = 0;
  // Band k covers the bins edges[k] .. edges[k + 1] - 1; edges[0] = 0, edges[bandCount] = T / 2.
  std::array<uint32_t, kMaxBands + 1> edges{};
  // 1 / sum over the bands j of spread(k - j).
  std::array<float, kMaxBands> weights{};
  // The hearing floor at h = 9: 10^(threshold_k / 10) x bins in band k.
  std::array<double, kMaxBands> floors{};
};

// Samples per channel in one block: 512 below 22050 Hz, 2048 from 44100 Hz on, else 1024.
uint32_t SamplesPerChannel(uint32_t sampleRate);

// The layout for (rate, channels); empty for a rate of 0 or above 65535 (a track's format word
// holds 16 bits of rate) or a channel count other than 1 or 2.
std::optional<BandLayout> MakeBandLayout(uint32_t sampleRate, uint32_t channels);

}  // namespace quor::audiocoder
