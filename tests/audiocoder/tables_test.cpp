// The coder's constant tables and block shapes: re-derived from their formulas, and the same as
// what the decoder reads blocks with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_tables.h"
#include "band_layout.h"
#include "block_layout.h"
#include "coder_tables.h"

namespace quor::test {
namespace {

using audiocoder::BandLayout;
using audiocoder::MakeBandLayout;

TEST(AudioCoderTables, QuantiserStepsFollowTheirFormulaAndMatchTheDecodersScales) {
  const double factor = static_cast<double>(0.0664f);
  for (int q = 0; q < 256; ++q) {
    SCOPED_TRACE(q);
    EXPECT_EQ(audiocoder::kQuantiserSteps[q], static_cast<float>(std::pow(10.0, factor * q)));
    EXPECT_EQ(audiocoder::kQuantiserSteps[q], audio::kBandScales[q]);
  }
}

TEST(AudioCoderTables, RunLengthsAndBandEdgesAreTheDecoders) {
  for (size_t i = 0; i < audiocoder::kRunLengthEighths.size(); ++i)
    EXPECT_EQ(audiocoder::kRunLengthEighths[i], audio::kRunLengthEighths[i]);
  for (size_t i = 0; i < audiocoder::kBandEdgeHz.size(); ++i) EXPECT_EQ(audiocoder::kBandEdgeHz[i], audio::kCriticalBandHz[i]);
}

// For every rate class and channel count: T, the overlap and the band edges from the edge
// frequencies, and the same bands as the decoder's (whose first boundary is 1, not 0).
TEST(AudioCoderTables, BandLayoutForEachRateAndChannelCount) {
  for (const uint32_t rate : {1000u, 8000u, 11025u, 16000u, 22050u, 32000u, 44100u, 48000u, 65535u}) {
    for (const uint32_t channels : {1u, 2u}) {
      SCOPED_TRACE(std::to_string(rate) + " x" + std::to_string(channels));
      const BandLayout layout = *MakeBandLayout(rate, channels);
      const uint32_t perChannel = rate >= 44100 ? 2048 : (rate >= 22050 ? 1024 : 512);
      EXPECT_EQ(layout.length, perChannel * channels);
      EXPECT_EQ(layout.overlap, layout.length / 16);
      const uint64_t half = (uint64_t{rate} * channels + 1) / 2;
      std::vector<uint32_t> edges;
      for (const uint32_t hz : audiocoder::kBandEdgeHz)
        if (hz < half) edges.push_back(static_cast<uint32_t>(uint64_t{layout.length / 2} * hz / half));
      edges.push_back(layout.length / 2);
      ASSERT_EQ(layout.bandCount + 1, edges.size());
      const audio::BlockLayout decoder = *audio::MakeBlockLayout(rate, channels);
      ASSERT_EQ(decoder.bandCount, layout.bandCount);
      EXPECT_EQ(layout.edges[0], 0u);
      for (uint32_t k = 0; k <= layout.bandCount; ++k) {
        EXPECT_EQ(layout.edges[k], edges[k]) << k;
        if (k > 0) {
          EXPECT_EQ(layout.edges[k], decoder.boundaries[k]) << k;
          EXPECT_GT(layout.edges[k], layout.edges[k - 1]) << "every band holds a bin";
        }
      }
    }
  }
}

TEST(AudioCoderTables, KnownLayouts) {
  const BandLayout stereo = *MakeBandLayout(44100, 2);
  const std::vector<uint32_t> expected = {0,   4,   9,   13,  18,  23,  29,  35,  42,  50,  58,  68,  79,
                                          92,  107, 125, 146, 171, 204, 246, 297, 357, 441, 557, 719, 2048};
  EXPECT_EQ(std::vector<uint32_t>(stereo.edges.begin(), stereo.edges.begin() + 26), expected);
  EXPECT_EQ(MakeBandLayout(22050, 1)->bandCount, 23u);
  EXPECT_EQ(MakeBandLayout(11025, 1)->bandCount, 20u);
  EXPECT_EQ(MakeBandLayout(11025, 1)->edges[19], 246u);
  EXPECT_EQ(MakeBandLayout(11025, 1)->edges[20], 256u);
  const BandLayout narrow = *MakeBandLayout(8000, 1);
  EXPECT_EQ(narrow.bandCount, 18u);  // the edges below 4000 Hz
  EXPECT_EQ(narrow.length, 512u);
}

// A band's weight is 1 over the spreading it receives from all bands: an inner band gets all
// eleven terms, the first band only those from the bands above it (distance 0 down to -3).
TEST(AudioCoderTables, BandWeights) {
  const BandLayout layout = *MakeBandLayout(44100, 2);
  double all = 0.0;
  for (const float s : audiocoder::kSpread) all += s;
  EXPECT_FLOAT_EQ(layout.weights[10], static_cast<float>(1.0 / all));
  const double first = 1.0 + 0.13477 + 0.0010497 + 0.0000038;
  EXPECT_FLOAT_EQ(layout.weights[0], static_cast<float>(1.0 / first));
  EXPECT_GT(layout.weights[24], layout.weights[10]);
  EXPECT_DOUBLE_EQ(layout.floors[0], 1e6 * 4);  // 60 dB over bins 0..3
}

TEST(AudioCoderTables, RefusedFormats) {
  EXPECT_FALSE(MakeBandLayout(0, 1));
  EXPECT_FALSE(MakeBandLayout(65536, 1));
  EXPECT_FALSE(MakeBandLayout(44100, 0));
  EXPECT_FALSE(MakeBandLayout(44100, 3));
}

}  // namespace
}  // namespace quor::test
