// The block layout as the decoder reads it: the 29-bit floats, the band indices, the groups with
// their runs, magnitudes and signs, and the longest block a transform length can produce.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "block_bit_reader.h"
#include "block_coefficients.h"
#include "block_layout.h"
#include "block_writer.h"

namespace quor::test {
namespace {

using audiocoder::BlockFields;
using audiocoder::MaxBlockBytes;
using audiocoder::WriteBlock;

TEST(AudioCoderBlockWriter, RawFloatsReadBackAsWritten) {
  const float values[] = {0.0f,       1.0f,      -1.0f,      0.3f,        -0.000123f, 1000.3f,
                          -2097152.0f, 2097151.5f, 123456.78f, 8388607.0f, 0.5f,       -3.75f};
  for (const float x : values) {
    SCOPED_TRACE(x);
    const uint32_t field = audiocoder::RawFloatField(x);
    EXPECT_LT(field, 1u << 29);
    const float back = audio::RawCoefficientValue(field);
    EXPECT_NEAR(back, x, std::fabs(x) * 0x1p-22f + 0x1p-24f);
    if (x == std::round(x)) {
      EXPECT_EQ(back, x) << "whole numbers below 2^23 are exact";
    }
    EXPECT_EQ(std::signbit(back) && back != 0.0f, x < 0.0f);
  }
}

struct Decoded {
  std::vector<float> bins;
  size_t consumed = 0;
};

// The decoder's reading of a block with every band index 0 (scale 1): the coded values, the
// sine parts negated as the decoder stores them.
Decoded ReadBack(const std::vector<uint8_t>& block, uint32_t rate, uint32_t channels) {
  const audio::BlockLayout layout = *audio::MakeBlockLayout(rate, channels);
  audio::BlockBitReader reader(block.data(), block.data() + block.size());
  Decoded d;
  d.bins.assign(layout.length + 2, 0.0f);
  audio::ReadBlockBins(reader, layout, d.bins);
  d.consumed = static_cast<size_t>(reader.NextWord() - block.data());
  return d;
}

std::vector<uint8_t> Write(const std::vector<int16_t>& q, uint32_t bands, float dc = 0.0f, float nyquist = 0.0f) {
  const std::vector<uint8_t> indices(bands, 0);
  std::vector<uint8_t> out(MaxBlockBytes(static_cast<uint32_t>(q.size()), bands));
  const size_t length = WriteBlock({.dc = dc, .nyquist = nyquist, .bandIndices = indices, .quantised = q}, out);
  EXPECT_EQ(length % 4, 0u);
  out.resize(length);
  return out;
}

// Widths that vary group by group, runs of every length of the run table and beyond, and a
// last short group: the decoder reads back every value and stops where the block ends.
TEST(AudioCoderBlockWriter, GroupsAndRunsReadBackAsWritten) {
  struct Format {
    uint32_t rate, channels, bands;
  };
  std::mt19937 random(5);
  for (const Format f : {Format{44100, 2, 25}, Format{22050, 1, 23}, Format{11025, 1, 20}, Format{8000, 1, 18}}) {
    const uint32_t n = audio::MakeBlockLayout(f.rate, f.channels)->length;
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<int16_t> q(n, 0);
      // Stretches of groups sharing a width, 1 to 70 groups long.
      for (uint32_t i = 2; i < n;) {
        const uint32_t groups = 1 + random() % (trial % 2 == 0 ? 70 : 4);
        const int width = static_cast<int>(random() % 16);
        const uint32_t end = std::min(n, i + 8 * groups);
        for (; i < end; ++i) {
          if (width == 0) continue;
          const int32_t top = (1 << width) - 1;
          int32_t v = static_cast<int32_t>(random() % (top + 1));
          if (i % 8 == 2) v = top;  // each group reaches its width
          q[i] = static_cast<int16_t>(random() % 2 ? -v : v);
        }
      }
      const std::vector<uint8_t> block = Write(q, f.bands, -5.0f, 7.0f);
      const Decoded d = ReadBack(block, f.rate, f.channels);
      EXPECT_EQ(d.consumed, block.size());
      EXPECT_EQ(d.bins[0], -5.0f);
      EXPECT_EQ(d.bins[n], 7.0f);
      for (uint32_t i = 2; i < n; ++i) {
        const float expected = i % 2 == 0 ? q[i] : -q[i];
        ASSERT_EQ(d.bins[i], expected) << "value " << i << " of " << n;
      }
    }
  }
}

// Exact lengths: an all-zero block is one 9-bit run per 64 groups after the header; groups
// that alternate in width cost 5 bits each besides their values.
TEST(AudioCoderBlockWriter, RunChoiceGivesTheShortestHeaders) {
  struct Case {
    uint32_t n, bands;
    bool alternating;
    size_t bits;
  };
  const Case cases[] = {
      {512, 20, false, 58 + 8 * 20 + 9},            // 64 groups: one run of 64
      {4096, 25, false, 58 + 8 * 25 + 8 * 9},       // 512 groups: eight runs of 64
      {1024, 23, true, 58 + 8 * 23 + 128 * 5 + 64 * 8 * 2 - 2 * 2},  // widths 0, 1, 0, 1...: values of 1 bit and a sign
  };
  for (const Case& c : cases) {
    std::vector<int16_t> q(c.n, 0);
    if (c.alternating) {
      for (uint32_t i = 2; i < c.n; ++i) q[i] = ((i - 2) / 8) % 2 == 1 ? 1 : 0;
    }
    EXPECT_EQ(Write(q, c.bands).size(), (c.bits + 31) / 32 * 4) << c.n;
  }
}

// Values of 15 and 14 bits in alternating groups, as the coarsest full-scale content could give:
// more than 8192 bytes, all inside the bound the coder's output area is sized by.
TEST(AudioCoderBlockWriter, LongestBlocksFitTheBound) {
  std::vector<int16_t> q(4096);
  for (uint32_t i = 2; i < q.size(); ++i) q[i] = static_cast<int16_t>((((i - 2) / 8) % 2 ? 16383 : 32767) * (i % 3 ? 1 : -1));
  const std::vector<uint8_t> block = Write(q, 25);
  EXPECT_GT(block.size(), 8192u);
  EXPECT_LE(block.size(), MaxBlockBytes(4096, 25));
  const Decoded d = ReadBack(block, 44100, 2);
  EXPECT_EQ(d.consumed, block.size());
  EXPECT_EQ(d.bins[4095], -q[4095]);
}

}  // namespace
}  // namespace quor::test
