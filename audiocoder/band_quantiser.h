// Quantisation of a band's values with the step of an 8-bit index, and the search for the
// coarsest index whose noise the band's threshold still allows.
#pragma once

#include <cstdint>
#include <span>

namespace quor::audiocoder {

inline constexpr int32_t kMaxQuantised = 32767;

// x times the step's single-precision reciprocal, rounded half away from zero, limited to
// -32767 .. 32767; a whole number as a float. Without branches, so that loops over it vectorise.
inline float QuantisedValue(float x, float reciprocal) {
  float y = x * reciprocal;
  // Anything beyond +-32768 ends at the limit anyway; inside, the integer conversion is exact.
  y = y < 32768.0f ? y : 32768.0f;
  y = y > -32768.0f ? y : -32768.0f;
  float v = static_cast<float>(static_cast<int32_t>(y));  // toward zero
  const float fraction = y - v;
  v += fraction >= 0.5f ? 1.0f : 0.0f;
  v -= fraction <= -0.5f ? 1.0f : 0.0f;
  v = v < static_cast<float>(kMaxQuantised) ? v : static_cast<float>(kMaxQuantised);
  return v > -static_cast<float>(kMaxQuantised) ? v : -static_cast<float>(kMaxQuantised);
}

// Sum of the squared differences between the values and their reconstructions at `index`.
double QuantisationNoise(std::span<const float> values, uint32_t index);

// The band index: a binary search over 0 .. 255 that remembers the probes whose noise is at
// most the threshold (a later one only when its noise is not below the one remembered) and
// moves up after them, down after the others; 0 when none qualifies. At most 8 probes.
uint32_t SearchBandIndex(std::span<const float> values, double threshold);

// The values quantised at `index`.
void QuantiseBand(std::span<const float> values, uint32_t index, std::span<int16_t> quantised);

}  // namespace quor::audiocoder
