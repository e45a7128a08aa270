/*
 * Measures each band of one block. Bin powers are summed into the band energy, and each bin's
 * magnitude is weighted by a tonality index. The index depends on how far the bin's magnitude and
 * phase miss a linear prediction from the two previous blocks. Each bin's history is read before
 * it is overwritten, so the next call predicts from this block.
 */
#include "tonality.h"

#include <cmath>

namespace quor::audiocoder {
namespace {

constexpr float kPowerFloor = 0.0005f;
constexpr float kSmallMagnitude = 2.5f;  // per bin: below it nothing counts as tonal
constexpr float kNoisy = 0.5f;           // unpredictability of a bin taken as noise
constexpr float kTooSteady = 0.05f;

// -0.43 ln(m) - 0.29 for an unpredictability m in [0.05, 0.5].
inline float TonalityIndex(float m) { return -0.43f * std::log(m) - 0.29f; }

}  // namespace

BandEnergies MeasureBands(std::span<const float> spectrum, const BandLayout& layout, const BinHistory& history) {
  BandEnergies result;
  // The index is -0.43 ln 0.5 - 0.29, about 0.008; at m = 0.05 it is about 1.
  const float noisyIndex = TonalityIndex(kNoisy);
  for (uint32_t k = 0; k < layout.bandCount; ++k) {
    double energy = 0.0, magnitudes = 0.0, weighted = 0.0;
    for (uint32_t i = layout.edges[k]; i < layout.edges[k + 1]; ++i) {
      const float re = spectrum[2 * i];
      const float im = spectrum[2 * i + 1];
      float power = re * re + im * im;
      float phase = 0.0f;
      // Near-silent bins are raised to the floor and keep phase 0 instead of an angle of noise.
      if (power <= kPowerFloor) {
        power = kPowerFloor;
      } else {
        phase = std::atan2(-im, re);
      }
      const float magnitude = std::sqrt(power);
      const float a1 = history.magnitude1[i], p1 = history.phase1[i];
      // Straight-line extrapolation: a1 + (a1 - a2).
      const float predicted = 2.0f * a1 - history.magnitude2[i];
      const float predictedPhase = 2.0f * p1 - history.phase2[i];
      const float scale = magnitude + std::fabs(predicted);
      float index = noisyIndex;
      if (scale >= kSmallMagnitude) {
        const float dp = predictedPhase - phase, da = predicted - magnitude;
        const float m = std::sqrt(dp * dp + da * da) / scale;
        // Any m outside [0.05, 0.5], or a scale under 2.5, keeps the noisy index.
        if (m >= kTooSteady && m <= kNoisy) index = TonalityIndex(m);
      }
      history.magnitude2[i] = a1;
      history.magnitude1[i] = magnitude;
      history.phase2[i] = p1;
      history.phase1[i] = phase;
      energy += power;
      magnitudes += magnitude;
      weighted += magnitude * index;
    }
    const uint32_t bins = layout.edges[k + 1] - layout.edges[k];
    // A band averaging under 2.5 magnitude per bin counts as not tonal.
    const double tonality = magnitudes < kSmallMagnitude * bins ? 0.0 : weighted / magnitudes;
    result.energy[k] = energy;
    // Stored as tonality times energy so the masking step can spread it like energy and divide
    // back.
    result.tonal[k] = tonality * energy;
  }
  return result;
}

}  // namespace quor::audiocoder
