// Constant data of the audio coder.
#pragma once

#include <array>
#include <cstdint>

namespace quor::audiocoder {

inline constexpr uint32_t kMaxBands = 25;

// Lower edges of the critical bands in Hz, ascending.
extern const std::array<uint32_t, kMaxBands> kBandEdgeHz;

// Absolute hearing threshold of each critical band in dB.
extern const std::array<uint8_t, kMaxBands> kHearingThresholdDb;

// How much of a band's energy masks another band at distance d = target - source, for d from
// kSpreadFirst to kSpreadFirst + kSpread.size() - 1; nothing outside that range.
inline constexpr int kSpreadFirst = -3;
extern const std::array<float, 11> kSpread;

// Group lengths selectable by a 4-bit run index, in units of 8 values.
extern const std::array<uint8_t, 16> kRunLengthEighths;

// Quantiser step of each 8-bit band index.
extern const std::array<float, 256> kQuantiserSteps;

// spread(d), 0 outside the table.
inline float Spread(int distance) {
  const int at = distance - kSpreadFirst;
  return at >= 0 && at < static_cast<int>(kSpread.size()) ? kSpread[at] : 0.0f;
}

}  // namespace quor::audiocoder
