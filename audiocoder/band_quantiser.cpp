#include "band_quantiser.h"

#include <cassert>

#include "coder_tables.h"

namespace quor::audiocoder {

double QuantisationNoise(std::span<const float> values, uint32_t index) {
  const float step = kQuantiserSteps[index];
  const float reciprocal = 1.0f / step;
  float noise = 0.0f;
  for (const float x : values) {
    const float error = x - static_cast<float>(QuantiseValue(x, reciprocal)) * step;
    noise += error * error;
  }
  return noise;
}

uint32_t SearchBandIndex(std::span<const float> values, double threshold) {
  uint32_t low = 0, high = 256, probe = 128;
  uint32_t chosen = 0;
  double chosenNoise = 0.0;
  // Probe 0 is left out: it is reached only when no probe qualified, and the answer is 0 then
  // whether it qualifies or not.
  while (probe != 0) {
    const double noise = QuantisationNoise(values, probe);
    if (noise <= threshold) {
      if (noise >= chosenNoise) {
        chosen = probe;
        chosenNoise = noise;
      }
      low = probe;
    } else {
      high = probe;
    }
    const uint32_t next = (low + high) / 2;
    if (next == probe) break;
    probe = next;
  }
  return chosen;
}

void QuantiseBand(std::span<const float> values, uint32_t index, std::span<int16_t> quantised) {
  assert(quantised.size() >= values.size());
  const float reciprocal = 1.0f / kQuantiserSteps[index];
  for (size_t i = 0; i < values.size(); ++i) quantised[i] = static_cast<int16_t>(QuantiseValue(values[i], reciprocal));
}

}  // namespace quor::audiocoder
