// The psychoacoustic measures on hand-made spectra: tonality from the prediction of each bin's
// magnitude and phase, the history it leaves, and the thresholds with their level and floor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "band_layout.h"
#include "band_quantiser.h"
#include "coder_tables.h"
#include "masking_threshold.h"
#include "tonality.h"

namespace quor::test {
namespace {

using audiocoder::BandEnergies;
using audiocoder::BandLayout;
using audiocoder::BinHistory;

// One band of one bin, with its history.
struct OneBin {
  BandLayout layout;
  float a1 = 0, a2 = 0, p1 = 0, p2 = 0;
  OneBin() {
    layout.length = 2;
    layout.bandCount = 1;
    layout.edges[1] = 1;
  }
  BandEnergies Measure(float magnitude, float phase) {
    // The phase is atan2(-im, re).
    const std::vector<float> spectrum = {magnitude * std::cos(phase), -magnitude * std::sin(phase)};
    return audiocoder::MeasureBands(spectrum, layout, BinHistory{{&a1, 1}, {&a2, 1}, {&p1, 1}, {&p2, 1}});
  }
};

TEST(AudioCoderAnalysis, TonalityFromPredictedMagnitudeAndPhase) {
  const double noisy = -0.43 * std::log(0.5) - 0.29;
  struct Case {
    const char* what;
    float a1, a2, p1, p2;  // history
    float magnitude, phase;
    double tonality;
  };
  const Case cases[] = {
      {"no history: unpredictable", 0, 0, 0, 0, 10.0f, 0.0f, noisy},
      {"close to the prediction", 10, 10, 0.5f, 0.3f, 11.5f, 0.7f, -0.43 * std::log(1.5 / 21.5) - 0.29},
      {"off in phase too", 10, 10, 0.5f, 0.3f, 11.5f, 0.2f, -0.43 * std::log(std::sqrt(0.25 + 2.25) / 21.5) - 0.29},
      {"exactly predicted counts as noise", 10, 10, 0.5f, 0.3f, 10.0f, 0.7f, noisy},
      {"far off counts as noise", 10, 10, 0.5f, 0.3f, 40.0f, 0.7f, noisy},
      {"too quiet to judge", 0, 0, 0, 0, 1.0f, 0.0f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneBin bin;
    bin.a1 = c.a1, bin.a2 = c.a2, bin.p1 = c.p1, bin.p2 = c.p2;
    const BandEnergies e = bin.Measure(c.magnitude, c.phase);
    EXPECT_NEAR(e.energy[0], c.magnitude * c.magnitude, 1e-3 * c.magnitude * c.magnitude);
    EXPECT_NEAR(e.tonal[0], c.tonality * e.energy[0], 1e-4 * e.energy[0]);
    // The history moves on by one block.
    EXPECT_FLOAT_EQ(bin.a2, c.a1);
    EXPECT_FLOAT_EQ(bin.p2, c.p1);
    EXPECT_NEAR(bin.a1, c.magnitude, 1e-4 * c.magnitude);
    EXPECT_NEAR(bin.p1, c.phase, 1e-5);
  }
}

TEST(AudioCoderAnalysis, TinyPowerCountsAsFloorWithPhaseZero) {
  OneBin bin;
  bin.p1 = 1.0f;
  const BandEnergies e = bin.Measure(0.01f, 2.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(e.energy[0]), 0.0005f);
  EXPECT_EQ(bin.p1, 0.0f);
  EXPECT_FLOAT_EQ(bin.a1, std::sqrt(0.0005f));
}

// Without sound every band gets its hearing floor, which grows with the level up to level 4.
TEST(AudioCoderAnalysis, SilenceGetsTheHearingFloor) {
  const BandLayout layout = *audiocoder::MakeBandLayout(44100, 2);
  BandEnergies silent;
  for (uint32_t k = 0; k < layout.bandCount; ++k) silent.energy[k] = 0.0005 * (layout.edges[k + 1] - layout.edges[k]);
  const double h[] = {1, 3, 5, 7, 9, 9, 9};
  for (uint32_t level = 0; level < 7; ++level) {
    const auto thresholds = audiocoder::MaskingThresholds(silent, layout, level);
    for (uint32_t k = 0; k < layout.bandCount; ++k) {
      const double bins = layout.edges[k + 1] - layout.edges[k];
      EXPECT_DOUBLE_EQ(thresholds[k], std::pow(10.0, audiocoder::kHearingThresholdDb[k] / 10.0) * bins * h[level] / 9)
          << "level " << level << " band " << k;
    }
  }
}

// A loud band masks noise an offset below its level: 30.5 dB when it is noise, 25 + k + 14.5 dB
// when it is tonal, both divided by level / 3 + 1; its neighbours by the spreading.
TEST(AudioCoderAnalysis, ThresholdOffsetFollowsTonalityAndLevel) {
  const BandLayout layout = *audiocoder::MakeBandLayout(44100, 2);
  struct Case {
    double tonality;
    uint32_t level;
    double offsetDb;
  };
  for (const Case c : {Case{0.0, 0, 30.5}, Case{1.0, 0, 49.5}, Case{0.0, 3, 15.25}, Case{1.0, 6, 16.5}, Case{0.5, 1, 40.0 / (4.0 / 3.0)}}) {
    BandEnergies bands;
    bands.energy[10] = 1e8;
    bands.tonal[10] = c.tonality * 1e8;
    const auto thresholds = audiocoder::MaskingThresholds(bands, layout, c.level);
    EXPECT_NEAR(thresholds[10], std::pow(10.0, (80.0 - c.offsetDb) / 10.0) * layout.weights[10], thresholds[10] * 1e-6);
    const double spreadDb = 10.0 * std::log10(1e8 * 0.07875);
    // One band up, the tonal offset is 1 dB (before the level's divisor) larger.
    const double offset11 = c.offsetDb + c.tonality / (c.level / 3.0 + 1.0);
    const double expected11 = std::pow(10.0, (spreadDb - offset11) / 10.0) * layout.weights[11];
    EXPECT_NEAR(thresholds[11], std::max(expected11, layout.floors[11] * (c.level < 4 ? 2 * c.level + 1 : 9) / 9),
                thresholds[11] * 1e-6);
  }
}

// The search: the coarsest index whose noise stays within the threshold; 0 when none does.
TEST(AudioCoderAnalysis, BandSearch) {
  std::vector<float> values(40);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(1000.0 * std::sin(0.7 * i) + 13.3 * i);
  for (const double threshold : {50.0, 1e3, 1e5, 1e7, 1e9}) {
    const uint32_t index = audiocoder::SearchBandIndex(values, threshold);
    SCOPED_TRACE(threshold);
    ASSERT_GT(index, 0u);
    EXPECT_LE(audiocoder::QuantisationNoise(values, index), threshold);
    if (index < 255) {
      EXPECT_GT(audiocoder::QuantisationNoise(values, index + 1), threshold);
    }
  }
  EXPECT_EQ(audiocoder::SearchBandIndex(values, 0.0), 0u);
  EXPECT_EQ(audiocoder::SearchBandIndex(std::vector<float>(16, 0.0f), 0.0), 255u);
}

TEST(AudioCoderAnalysis, QuantisationRoundsHalfAwayAndSaturates) {
  struct Case {
    float x, reciprocal;
    int32_t q;
  };
  const Case cases[] = {{2.5f, 1.0f, 3},         {-2.5f, 1.0f, -3},       {2.4999f, 1.0f, 2},     {-0.5f, 1.0f, -1},
                        {0.49f, 1.0f, 0},        {40000.0f, 1.0f, 32767}, {-1e9f, 1.0f, -32767}, {32767.5f, 1.0f, 32767},
                        {10.0f, 0.25f, 3}};
  for (const Case& c : cases) EXPECT_EQ(audiocoder::QuantisedValue(c.x, c.reciprocal), static_cast<float>(c.q)) << c.x;
}

}  // namespace
}  // namespace quor::test
