/*
 * Quantises spectral band values at the step of an 8-bit index: QuantisationNoise sums the squared
 * error, SearchBandIndex probes indices with it against a threshold, and QuantiseBand writes the
 * int16 values at the chosen index. With SSE2, runs of 8 values go through FourWide and the
 * remainder through the scalar QuantisedValue; without SSE2, every value takes the scalar path.
 */
#include "band_quantiser.h"

#include <cassert>

#include "coder_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor::audiocoder {
namespace {

#if defined(__SSE2__)
// QuantisedValue on four values at once, operation for operation the same.
struct FourWide {
  __m128 reciprocal, high = _mm_set1_ps(32768.0f), low = _mm_set1_ps(-32768.0f), half = _mm_set1_ps(0.5f),
                     minusHalf = _mm_set1_ps(-0.5f), one = _mm_set1_ps(1.0f),
                     top = _mm_set1_ps(static_cast<float>(kMaxQuantised)),
                     bottom = _mm_set1_ps(-static_cast<float>(kMaxQuantised));
  explicit FourWide(float r) : reciprocal(_mm_set1_ps(r)) {}

  __m128 Quantised(__m128 x) const {
    __m128 y = _mm_mul_ps(x, reciprocal);
    y = _mm_max_ps(_mm_min_ps(y, high), low);
    // Truncates toward zero, then the fraction adds or takes away one: 2.5 gives 3 and -2.5 gives
    // -3, as in the scalar code.
    __m128 v = _mm_cvtepi32_ps(_mm_cvttps_epi32(y));
    const __m128 fraction = _mm_sub_ps(y, v);
    v = _mm_add_ps(v, _mm_and_ps(_mm_cmpge_ps(fraction, half), one));
    v = _mm_sub_ps(v, _mm_and_ps(_mm_cmple_ps(fraction, minusHalf), one));
    return _mm_max_ps(_mm_min_ps(v, top), bottom);
  }
};
#endif

}  // namespace

double QuantisationNoise(std::span<const float> values, uint32_t index) {
  const float step = kQuantiserSteps[index];
  const float reciprocal = 1.0f / step;
  const size_t size = values.size();
  size_t i = 0;
  double noise = 0.0;
#if defined(__SSE2__)
  const FourWide four(reciprocal);
  const __m128 steps = _mm_set1_ps(step);
  __m128 sum0 = _mm_setzero_ps(), sum1 = _mm_setzero_ps();
  // Two float accumulators take 8 values per pass; their lanes are added in double afterwards, so
  // sums can differ slightly from an all-scalar run.
  for (; i + 8 <= size; i += 8) {
    const __m128 x0 = _mm_loadu_ps(&values[i]), x1 = _mm_loadu_ps(&values[i + 4]);
    const __m128 e0 = _mm_sub_ps(x0, _mm_mul_ps(four.Quantised(x0), steps));
    const __m128 e1 = _mm_sub_ps(x1, _mm_mul_ps(four.Quantised(x1), steps));
    sum0 = _mm_add_ps(sum0, _mm_mul_ps(e0, e0));
    sum1 = _mm_add_ps(sum1, _mm_mul_ps(e1, e1));
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, _mm_add_ps(sum0, sum1));
  noise = static_cast<double>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
  // Handles the tail of fewer than 8 values, or every value without SSE2.
  for (; i < size; ++i) {
    const float error = values[i] - QuantisedValue(values[i], reciprocal) * step;
    noise += error * error;
  }
  return noise;
}

uint32_t SearchBandIndex(std::span<const float> values, double threshold) {
  // Probes start at 128; for instance, a qualifying 254 moves to (254 + 256) / 2 = 255, and a
  // qualifying 255 ends the search there.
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
  size_t i = 0;
#if defined(__SSE2__)
  const FourWide four(reciprocal);
  for (; i + 8 <= values.size(); i += 8) {
    // The floats are already whole numbers within ±32767, so the conversion is exact and the
    // saturating pack leaves them unchanged.
    const __m128i low = _mm_cvtps_epi32(four.Quantised(_mm_loadu_ps(&values[i])));
    const __m128i high = _mm_cvtps_epi32(four.Quantised(_mm_loadu_ps(&values[i + 4])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&quantised[i]), _mm_packs_epi32(low, high));
  }
#endif
  for (; i < values.size(); ++i) quantised[i] = static_cast<int16_t>(QuantisedValue(values[i], reciprocal));
}

}  // namespace quor::audiocoder
