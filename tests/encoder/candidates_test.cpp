// Candidate points of blocks and areas on small cases worked out by hand, and the pricing
// checked against what the writer really codes for every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "block_coder.h"
#include "candidate_series.h"
#include "candidates.h"
#include "run_tables.h"
#include "plane_fixture.h"
#include "point_compare.h"
#include "sad.h"

namespace {

using namespace quor::make;
using encodertest::OwnedPlane;

const Costs kCosts{435, 332, 1000, 13056, 2048, 2406, 1536, 500};

auto MeasureAgainst(const uint8_t* block) {
  return [block](const uint8_t image[64]) { return Sad8x8(image, 8, block, 8); };
}

// The samples in any order: the colours follow from the sorted ones.
std::array<uint8_t, 64> Block(std::initializer_list<std::pair<unsigned, uint8_t>> counts) {
  std::array<uint8_t, 64> b{};
  unsigned at = 0;
  for (auto [n, v] : counts)
    for (unsigned k = 0; k < n; ++k) b[(at++ * 29) % 64] = v;  // spread over the block
  return b;
}

TEST(FillAndPattern, ColoursAndSplitsByHand) {
  struct Case {
    std::array<uint8_t, 64> block;
    uint8_t fill;
    uint32_t fillDistortion;
    uint16_t pattern;
    uint32_t patternDistortion;
  };
  const Case cases[] = {
      // Two equal-cost splits (i = 20: 0 | 100; i = 44: 100 | 200, both 2000): the first stays.
      {Block({{20, 0}, {24, 100}, {20, 200}}), 100, 4000, 0 + 100 * 256, 2000},
      // An odd split i = 1: the lower colour is the mean of sorted samples 0 and 1, (0 + 50) / 2.
      {Block({{1, 0}, {63, 50}}), 50, 50, 25 + 50 * 256, 25},
      // An even split of two halves: lower sample 16, upper the mean of samples 47 and 48.
      {Block({{32, 10}, {32, 200}}), 105, 64 * 95, 10 + 200 * 256, 0},
  };
  for (const Case& c : cases) {
    uint8_t sorted[64];
    SortSamples(c.block.data(), sorted);
    EXPECT_EQ(FillColour(sorted), c.fill);
    EXPECT_EQ(SadFlat(c.block.data(), FillColour(sorted)), c.fillDistortion);
    Point p;
    ASSERT_TRUE(PatternPoint(c.block.data(), sorted, kCosts, MeasureAgainst(c.block.data()), p));
    EXPECT_EQ(p.parameter, c.pattern);
    EXPECT_EQ(p.distortion, c.patternDistortion);
    EXPECT_EQ(p.rate, kCosts.pattern + 2 * kCosts.colour);
  }
  const auto flat = Block({{64, 9}});
  uint8_t sorted[64];
  SortSamples(flat.data(), sorted);
  Point p;
  EXPECT_FALSE(PatternPoint(flat.data(), sorted, kCosts, MeasureAgainst(flat.data()), p));
}

// The sorted samples (plain and AVX2), the colours against the best split searched literally
// (every split between unequal samples, the costs summed sample by sample, the first of equal
// costs), and the mask against its definition, on blocks of two, three, few and many values.
TEST(FillAndPattern, ColoursAndMaskFollowTheirDefinitions) {
  std::mt19937 random(31);
  for (unsigned trial = 0; trial < 20000; ++trial) {
    uint8_t block[64];
    const unsigned values = std::array{2u, 3u, 7u, 256u}[trial % 4];
    const unsigned base = random() % 256, step = 1 + random() % 60;
    for (uint8_t& v : block) v = uint8_t(std::min<unsigned>(255, base + unsigned(random() % values) * step));
    uint8_t sorted[64], plain[64], avx2[64];
    SortSamples(block, sorted);
    SortSamplesPlain(block, plain);
    ASSERT_TRUE(std::is_sorted(plain, plain + 64) && std::is_permutation(plain, plain + 64, block));
    ASSERT_TRUE(std::equal(sorted, sorted + 64, plain)) << "trial " << trial;
    if (SortSamplesAvx2(block, avx2)) {
      ASSERT_TRUE(std::equal(avx2, avx2 + 64, plain)) << "trial " << trial;
    }
    uint8_t lower = 0, upper = 0;
    const bool some = ChoosePatternColours(sorted, lower, upper);
    ASSERT_EQ(some, sorted[0] != sorted[63]);
    if (!some) continue;
    uint32_t best = UINT32_MAX;
    unsigned expectLower = 0, expectUpper = 0;
    for (unsigned i = 1; i < 64; ++i) {
      if (sorted[i - 1] == sorted[i]) continue;
      const unsigned low = i % 2 ? (sorted[i / 2] + sorted[i / 2 + 1]) / 2 : sorted[i / 2];
      const unsigned middle = i + (63 - i) / 2;
      const unsigned high = i % 2 ? sorted[middle] : (sorted[middle] + sorted[middle + 1]) / 2;
      uint32_t cost = 0;
      for (unsigned k = 0; k < 64; ++k) cost += uint32_t(std::abs(int(sorted[k]) - int(k < i ? low : high)));
      if (cost < best) best = cost, expectLower = low, expectUpper = high;
    }
    ASSERT_EQ(lower, expectLower) << "trial " << trial;
    ASSERT_EQ(upper, expectUpper) << "trial " << trial;
    for (const auto& [first, second] : {std::pair{lower, upper}, std::pair{upper, lower}, std::pair{block[0], block[1]}}) {
      uint64_t expected = 0;
      for (unsigned k = 0; k < 64; ++k)
        if (!(std::abs(int(block[k]) - first) < std::abs(int(block[k]) - second))) expected |= uint64_t(1) << k;
      ASSERT_EQ(PatternMask(block, first, second), expected) << "trial " << trial;
    }
  }
}

// Row-constant blocks run best along the rows (scan 7), column-constant ones down the columns
// (scan 0, also the first of equals). Along scan 7 the rows 0, 10, ..., 70 give two thresholds:
// T = 0 (eight runs of 8, lossless) and T = 10 (four segments of 16 with medians 5, 25, 45, 65).
TEST(RunPoints, ScanChoiceAndThresholdSeriesByHand) {
  uint8_t rows[64], columns[64];
  for (unsigned i = 0; i < 64; ++i) {
    rows[i] = uint8_t(i / 8 * 10);
    columns[i] = uint8_t(i % 8 * 10);
  }
  EXPECT_EQ(ChooseRunScan(rows), 7u);
  EXPECT_EQ(ChooseRunScan(columns), 0u);
  Point points[kMaxRunPoints];
  const unsigned n = RunPoints(rows, kCosts, MeasureAgainst(rows), points);
  const uint32_t run = kCosts.colour + kCosts.runLength + 256;
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(points[0].parameter, 7 * 256 + 10);
  EXPECT_EQ(points[0].rate, 4 * run + 1024);
  EXPECT_EQ(points[0].distortion, 64u * 5);
  EXPECT_EQ(points[1].parameter, 7 * 256 + 0);
  EXPECT_EQ(points[1].rate, 8 * run + 1024);
  EXPECT_EQ(points[1].distortion, 0u);
}

TEST(RunPoints, PricingOfSmoothedSequences) {
  const uint32_t c2 = kCosts.colour, c7 = kCosts.runLength;
  // 20 ones (runs of 16 and 4), 2 3 4 (a literal ending before the repeat), 9 9, then 39 distinct
  // values: literals of 16, 16 and 7.
  uint8_t a[64];
  unsigned at = 0;
  for (unsigned k = 0; k < 20; ++k) a[at++] = 1;
  for (uint8_t v : {2, 3, 4, 9, 9}) a[at++] = v;
  for (uint8_t v = 10; at < 64; ++v) a[at++] = v;
  EXPECT_EQ(RunRate(a, kCosts), 1024 + 3 * (c2 + c7 + 256) + 42 * c2 + 4 * (c7 + 256));
  // 63 zeros end in runs of 16, 16, 16 and 15, leaving position 63 to one more colour.
  uint8_t b[64] = {};
  b[63] = 5;
  EXPECT_EQ(RunRate(b, kCosts), 1024 + 4 * (c2 + c7 + 256) + c2);
  RunSegment segments[63];
  ASSERT_EQ(CutRuns(b, segments), 4u);
  EXPECT_EQ(segments[3].length, 15);
}

// The rate priced from pieces of equal values (listed, or counted while smoothing) and the
// smoothing's distortion agree with cutting the smoothed sequence position by position and
// summing its differences.
TEST(RunPoints, PiecesPriceAsTheSequenceDoes) {
  std::mt19937 random(21);
  for (unsigned trial = 0; trial < 2000; ++trial) {
    uint8_t along[64];
    for (unsigned k = 0; k < 64;) {
      const uint8_t v = uint8_t(random() % (trial % 3 == 0 ? 3 : 40));
      for (unsigned n = 1 + random() % (trial % 2 ? 2 : 20); n > 0 && k < 64; --n) along[k++] = v;
    }
    RunSmoother smoother(along);
    for (unsigned t = trial % 7; t < 256;) {
      RunSmoother::Piece pieces[64];
      unsigned count;
      uint32_t distortion;
      const unsigned next = smoother.Smooth(t, pieces, count, distortion);
      uint8_t smoothed[64];
      uint32_t sum = 0;
      for (unsigned p = 0, k = 0; p < count; ++p)
        for (unsigned n = 0; n < pieces[p].length; ++n, ++k) {
          smoothed[k] = pieces[p].value;
          sum += uint32_t(std::abs(int(along[k]) - int(smoothed[k])));
        }
      ASSERT_EQ(RunRate(pieces, count, kCosts), RunRate(smoothed, kCosts)) << "trial " << trial << " t " << t;
      ASSERT_EQ(distortion, sum);
      uint32_t rate, rated;
      ASSERT_EQ(smoother.Smooth(t, kCosts, rate, rated), next);
      ASSERT_EQ(rate, RunRate(smoothed, kCosts)) << "trial " << trial << " t " << t;
      ASSERT_EQ(rated, sum);
      ASSERT_GT(next, t);
      t = next;
    }
  }
}

// The smoother (and the writer's single smoothing) against smoothing as defined, segment by
// segment from scratch: greedy segments of at most 16 samples whose range stays within t, each
// its median, and the next threshold the smallest range that ended a segment. Sequences of long
// runs, short runs, ramps and noise, at thresholds in any order (each start's knowledge is kept
// between them).
TEST(RunPoints, SmoothingFollowsItsDefinition) {
  std::mt19937 random(5);
  for (unsigned trial = 0; trial < 3000; ++trial) {
    uint8_t along[64];
    const unsigned spread = std::array{2u, 9u, 60u, 256u}[trial % 4];
    for (unsigned k = 0; k < 64;) {
      const uint8_t v = uint8_t(trial % 5 == 0 ? k * 4 + random() % 3 : random() % spread);
      for (unsigned n = 1 + random() % (trial % 3 ? 3 : 24); n > 0 && k < 64; --n) along[k++] = v;
    }
    RunSmoother smoother(along);
    for (unsigned step = 0; step < 12; ++step) {
      const unsigned t = step == 0 ? 255 : step == 1 ? 0 : random() % 256;
      uint8_t expected[64];
      uint32_t expectedDistortion = 0;
      unsigned expectedNext = 256;
      for (unsigned i = 0; i < 64;) {
        unsigned n = 1;
        auto range = [&](unsigned length) {
          const auto [lo, hi] = std::minmax_element(along + i, along + i + length);
          return unsigned(*hi - *lo);
        };
        while (n < 16 && i + n < 64 && range(n + 1) <= t) ++n;
        if (n < 16 && i + n < 64) expectedNext = std::min(expectedNext, range(n + 1));
        uint8_t sorted[16];
        std::copy(along + i, along + i + n, sorted);
        std::sort(sorted, sorted + n);
        const uint8_t median = n % 2 ? sorted[n / 2] : uint8_t((sorted[n / 2 - 1] + sorted[n / 2]) / 2);
        for (unsigned k = i; k < i + n; ++k) {
          expected[k] = median;
          expectedDistortion += uint32_t(std::abs(int(along[k]) - int(median)));
        }
        i += n;
      }
      uint8_t smoothed[64];
      uint32_t distortion = 0;
      const unsigned next = smoother.Smooth(t, smoothed, &distortion);
      ASSERT_TRUE(std::equal(smoothed, smoothed + 64, expected)) << "trial " << trial << " t " << t;
      ASSERT_EQ(distortion, expectedDistortion) << "trial " << trial << " t " << t;
      ASSERT_EQ(next, expectedNext) << "trial " << trial << " t " << t;
      // The writer's one smoothing without tables.
      uint8_t once[64];
      uint32_t onceDistortion = 0;
      ASSERT_EQ(SmoothAlong(along, t, once, &onceDistortion), expectedNext) << "trial " << trial << " t " << t;
      ASSERT_TRUE(std::equal(once, once + 64, expected)) << "trial " << trial << " t " << t;
      ASSERT_EQ(onceDistortion, expectedDistortion) << "trial " << trial << " t " << t;
    }
  }
}

// The SSE2 and AVX2 segment tables and lengths equal the plain ones, byte for byte, on sequences
// of every kind (long runs, ramps, extremes, noise), padding included.
TEST(RunPoints, SimdSegmentTablesEqualThePlainOnes) {
  std::mt19937 random(8);
  for (unsigned trial = 0; trial < 2000; ++trial) {
    uint8_t along[80];
    for (unsigned k = 0; k < 80;) {
      const uint8_t v = uint8_t(trial % 4 == 0 ? (random() & 1) * 255 : trial % 4 == 1 ? k * 3 : random());
      for (unsigned n = 1 + random() % (trial % 3 ? 2 : 20); n > 0 && k < 80; --n) along[k++] = v;
    }
    RunTables plain, simd;
    BuildRunTablesPlain(along, plain);
    auto same = [&] {
      return std::memcmp(plain.range, simd.range, sizeof plain.range) == 0 &&
             std::memcmp(plain.median, simd.median, sizeof plain.median) == 0 &&
             std::memcmp(plain.sad, simd.sad, sizeof plain.sad) == 0 &&
             std::memcmp(plain.byLength, simd.byLength, sizeof plain.byLength) == 0;
    };
#if defined(__SSE2__)
    std::memset(&simd, 0xA5, sizeof simd);
    BuildRunTablesSse2(along, simd);
    ASSERT_TRUE(same()) << "SSE2, trial " << trial;
#endif
    std::memset(&simd, 0xA5, sizeof simd);
    if (BuildRunTablesAvx2(along, simd)) {
      ASSERT_TRUE(same()) << "AVX2, trial " << trial;
    }
    // Segment lengths at thresholds from 0 to 255, every form alike.
    for (const unsigned t : {0u, 1u, unsigned(random() % 256), 254u, 255u}) {
      uint8_t a[64], b[64];
      SegmentLengthsPlain(plain, t, a);
#if defined(__SSE2__)
      SegmentLengthsSse2(plain, t, b);
      ASSERT_EQ(0, std::memcmp(a, b, 64)) << "SSE2, trial " << trial << " t " << t;
#endif
      if (SegmentLengthsAvx2(plain, t, b)) {
        ASSERT_EQ(0, std::memcmp(a, b, 64)) << "AVX2, trial " << trial << " t " << t;
      }
    }
  }
}

// The AVX2 scan choice equals the plain one on blocks of every kind: flat, rows, columns,
// gradients, two colours, noise and noise in few values (many equal costs, where the first
// must win).
TEST(RunPoints, Avx2ScanChoiceEqualsThePlainOne) {
  unsigned scan;
  uint8_t probe[64] = {};
  if (!ChooseRunScanAvx2(probe, scan)) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(13);
  for (unsigned trial = 0; trial < 20000; ++trial) {
    uint8_t block[64];
    const unsigned a = random() % 256, b = random() % 256;
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned r = i / 8, c = i % 8;
      switch (trial % 7) {
        case 0: block[i] = uint8_t(a); break;
        case 1: block[i] = uint8_t(a + r * b); break;
        case 2: block[i] = uint8_t(a + c * b); break;
        case 3: block[i] = uint8_t(a + r * 3 + c * 5); break;
        case 4: block[i] = uint8_t(random() % 2 ? a : b); break;
        case 5: block[i] = uint8_t(random()); break;
        default: block[i] = uint8_t(a + random() % 3); break;
      }
    }
    ASSERT_TRUE(ChooseRunScanAvx2(block, scan));
    ASSERT_EQ(scan, ChooseRunScanPlain(block)) << "trial " << trial;
  }
}

// Areas reduce to the mean of each 2x2 group's two middle samples; area run points summed segment
// by segment over the 2x2 groups equal those measured on each smoothed image drawn doubled, and
// the doubled measure equals its plain definition.
TEST(RunPoints, AreaDistortionsSummedBySegmentEqualTheDoubledImages) {
  std::mt19937 random(17);
  for (unsigned trial = 0; trial < 300; ++trial) {
    uint8_t area[24 * 16];  // a 16x16 area in a plane 24 wide
    const unsigned spread = std::array{3u, 40u, 256u}[trial % 3];
    const unsigned base = random() % 200;
    for (unsigned i = 0; i < sizeof area; ++i) area[i] = uint8_t(base + (i % 24) * (trial % 4) + random() % spread);
    uint8_t reduced[64];
    ReduceArea(area, 24, reduced);
    for (unsigned k = 0; k < 64; ++k) {
      const uint8_t* p = area + (k / 8) * 2 * 24 + (k % 8) * 2;
      uint8_t four[4] = {p[0], p[1], p[24], p[25]};
      std::sort(four, four + 4);
      ASSERT_EQ(reduced[k], (four[1] + four[2]) / 2) << "trial " << trial << " sample " << k;
    }
    auto plain = [&](const uint8_t image[64]) {
      uint32_t sum = 0;
      for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) sum += uint32_t(std::abs(int(area[y * 24 + x]) - int(image[y / 2 * 8 + x / 2])));
      return sum;
    };
    ASSERT_EQ(SadDoubled(area, 24, reduced), plain(reduced));
    Point bySegment[kMaxRunPoints], byImage[kMaxRunPoints];
    const unsigned n = RunPoints(reduced, kCosts, DoubledArea{area, 24}, bySegment);
    ASSERT_EQ(n, RunPoints(reduced, kCosts, plain, byImage)) << "trial " << trial;
    for (unsigned k = 0; k < n; ++k) ASSERT_EQ(bySegment[k], byImage[k]) << "trial " << trial << " point " << k;
  }
}

// One sample above a flat block: the AC coefficients vanish at q = 0 already, so there is no intra
// point, and exactly one inter point (q = 0, only the 4 bits of plane count).
TEST(TransformPoints, VanishingAcCoefficients) {
  uint8_t block[64], prediction[64];
  std::memset(block, 100, 64);
  std::memset(prediction, 100, 64);
  block[27] = 101;
  Point points[16];
  EXPECT_EQ(IntraPoints(block, kCosts, MeasureAgainst(block), points), 0u);
  ASSERT_EQ(InterPoints(block, prediction, kCosts, points), 1u);
  EXPECT_EQ(points[0].parameter, 0);
  EXPECT_EQ(points[0].rate, kCosts.interDc + 4 * 256 + 1024 + kCosts.motion);
  EXPECT_EQ(points[0].distortion, 1u);
}

// A residual of +240 everywhere has a DC of 1920 at q = 0, beyond the -1023..1023 that a chunk's
// first value carries: it is clamped to 1023 before pricing and measuring, which adds
// ((1023 x 65536 >> 11) + 127) >> 8 = 128 to the prediction.
TEST(TransformPoints, InterDcClampedToWhatAChunkCarries) {
  uint8_t block[64], prediction[64];
  std::memset(block, 250, 64);
  std::memset(prediction, 10, 64);
  Point points[16];
  ASSERT_EQ(InterPoints(block, prediction, kCosts, points), 1u);
  EXPECT_EQ(points[0].distortion, 64u * (250 - 138));
}

// A gentle residual: the inter series ends with the first q whose AC coefficients vanish, and
// that point is still made; a steep ramp keeps intra AC at every q.
TEST(TransformPoints, InterKeepsTheVanishingQIntraStopsBeforeIt) {
  uint8_t block[64], prediction[64], ramp[64];
  for (unsigned i = 0; i < 64; ++i) {
    prediction[i] = 100;
    block[i] = uint8_t(100 + (i % 8) / 2);
    ramp[i] = uint8_t(i * 4);
  }
  Point points[16];
  const unsigned n = InterPoints(block, prediction, kCosts, points);
  ASSERT_GT(n, 1u);
  ASSERT_LT(n, 16u);
  const uint32_t fixed = kCosts.interDc + 1024 + kCosts.motion;
  EXPECT_EQ(points[n - 1].rate, fixed + 4 * 256) << "the last point has no AC";
  for (unsigned i = 0; i + 1 < n; ++i) EXPECT_GT(points[i].rate, fixed + 4 * 256) << "q" << i << " has AC";
  EXPECT_EQ(IntraPoints(ramp, kCosts, MeasureAgainst(ramp), points), 16u);
}

TEST(ResiduePoints, OnePointPerEventWithItsLimit) {
  uint8_t block[64], prediction[64];
  std::memset(prediction, 100, 64);
  std::memcpy(block, prediction, 64);
  block[0] = 103;  // +3 at coded index 0: events after 9 and 13 bits (see the coding test)
  Point points[128];
  ASSERT_EQ(ResiduePoints(block, prediction, 3, kCosts, points), 2u);
  const uint32_t fixed = kCosts.motion + 1792;
  EXPECT_EQ(points[0].parameter, 0);
  EXPECT_EQ(points[0].rate, 9 * 256 + fixed);
  EXPECT_EQ(points[0].distortion, 1u);
  EXPECT_EQ(points[1].parameter, 1);
  EXPECT_EQ(points[1].rate, 13 * 256 + fixed);
  EXPECT_EQ(points[1].distortion, 0u);
  EXPECT_EQ(ResiduePoints(prediction, prediction, 0, kCosts, points), 0u) << "a zero residual has none";
  // A noisy residual needs far more than 128 events: the series stops at limit 127.
  std::mt19937 random(3);
  uint32_t distortion = 0;
  for (unsigned i = 0; i < 64; ++i) {
    block[i] = uint8_t(random());
    distortion += uint32_t(std::abs(int(block[i]) - 100));
  }
  ASSERT_EQ(ResiduePoints(block, prediction, distortion, kCosts, points), 128u);
  for (unsigned i = 0; i < 128; ++i) ASSERT_EQ(points[i].parameter, i);
}

TEST(BlockCandidates, UnchangedAndFlatBlocksHaveOnePoint) {
  OwnedPlane plane = encodertest::Picture(16, 16, 1);
  for (uint32_t y = 8; y < 16; ++y)
    for (uint32_t x = 8; x < 16; ++x) plane.At(x, y) = 77;
  BlockRecord record;
  BlockCandidates(plane.View(), plane.View(), 0, 0, false, kCosts, record);
  ASSERT_EQ(record.list.count, 1u);
  EXPECT_EQ(record.list.points[0].type, kSkip);
  EXPECT_EQ(record.list.points[0].rate, kCosts.blockType);
  EXPECT_EQ(record.list.points[0].distortion, 0u);
  BlockCandidates(plane.View(), plane.View(), 8, 8, true, kCosts, record);
  ASSERT_EQ(record.list.count, 1u);
  EXPECT_EQ(record.list.points[0].type, kFill);
  EXPECT_EQ(record.list.points[0].parameter, 77);
  EXPECT_EQ(record.list.points[0].rate, kCosts.blockType + kCosts.colour);
}

// Every point of every block, coded by the writer's first pass: the reconstruction's distortion is
// the point's, and for intra, inter and residue points the rate's bit part is the payload written.
TEST(Pricing, EveryPointIsWhatTheWriterCodes) {
  const OwnedPlane before = encodertest::Picture(64, 64, 5);
  const OwnedPlane source = encodertest::Shifted(before, 2, -3, 7, 6);
  unsigned checked[10] = {};
  for (const bool key : {true, false}) {
    for (uint32_t by = 0; by < 8; ++by)
      for (uint32_t bx = 0; bx < 8; ++bx) {
        BlockRecord record;
        if (!key) SearchMotion(source.View(), before.View(), bx * 8, by * 8, kMotionRange, record.dx, record.dy);
        if (by == 7 && bx < 2) {  // vectors off the plane: pulled inside alike by both sides
          record.dx = -20;
          record.dy = 30;
        }
        BlockCandidates(source.View(), before.View(), bx * 8, by * 8, key, kCosts, record);
        for (const Point& p : record.list.Points()) {
          OwnedPlane current(64, 64);
          PlaneStreams streams;
          std::vector<uint8_t> storage(1024);
          BitWriter payload(storage);
          BlockCoder coder(before.View(), source.View(), current.Mutable(), streams, payload);
          record.chosen = p;
          coder.CodeBlock(record, bx * 8, by * 8);
          ASSERT_EQ(Sad8x8(current.View().At(bx * 8, by * 8), 64, source.View().At(bx * 8, by * 8), 64), p.distortion)
              << "type " << int(p.type) << " parameter " << p.parameter << " block " << bx << "," << by;
          const uint32_t bits = uint32_t(payload.BitCount());
          // The bits that the rate prices exactly: the payload less its quantiser or event limit.
          uint32_t priced = bits;
          if (p.type == kIntra) priced = (p.rate - kCosts.blockType - kCosts.intraDc - 1024) / 256 + 4;
          if (p.type == kInter) priced = (p.rate - kCosts.blockType - kCosts.interDc - kCosts.motion - 1024) / 256 + 4;
          if (p.type == kResidue) priced = (p.rate - kCosts.blockType - kCosts.motion - 1792) / 256 + 7;
          EXPECT_EQ(priced, bits) << "type " << int(p.type) << " parameter " << p.parameter;
          ++checked[p.type];
        }
      }
  }
  for (const uint8_t type : {kSkip, kRun, kResidue, kIntra, kFill, kInter, kPattern, kRaw})
    EXPECT_GT(checked[type], 0u) << "no point of type " << int(type) << " was checked";
}

TEST(Pricing, EveryAreaPointIsWhatTheWriterCodes) {
  const OwnedPlane before = encodertest::Picture(64, 64, 9);
  const OwnedPlane source = encodertest::Shifted(before, 1, 0, 3, 4);
  unsigned checked[10] = {};
  for (const bool key : {true, false})
    for (uint32_t y = 0; y < 64; y += 16)
      for (uint32_t x = 0; x < 64; x += 16) {
        AreaRecord area;
        AreaCandidates(source.View(), before.View(), x, y, key, kCosts, area);
        for (const Point& p : area.list.Points()) {
          OwnedPlane current(64, 64);
          PlaneStreams streams;
          std::vector<uint8_t> storage(1024);
          BitWriter payload(storage);
          BlockCoder coder(before.View(), source.View(), current.Mutable(), streams, payload);
          coder.CodeArea(p.type, p.parameter, x, y);
          uint32_t sad = 0;
          for (unsigned r = 0; r < 16; r += 8)
            for (unsigned c = 0; c < 16; c += 8)
              sad += Sad8x8(current.View().At(x + c, y + r), 64, source.View().At(x + c, y + r), 64);
          ASSERT_EQ(sad, p.distortion) << "sub-type " << int(p.type) << " at " << x << "," << y;
          const uint32_t extra = 2 * kCosts.blockType + kCosts.subType;
          const uint32_t bits = uint32_t(payload.BitCount());
          const uint32_t priced = p.type == kIntra ? (p.rate - extra - kCosts.intraDc - 1024) / 256 + 4 : bits;
          EXPECT_EQ(priced, bits) << "sub-type " << int(p.type) << " parameter " << p.parameter;
          ++checked[p.type];
        }
      }
  for (const uint8_t type : {kRun, kIntra, kFill, kPattern, kRaw})
    EXPECT_GT(checked[type], 0u) << "no area point of type " << int(type) << " was checked";
}

// An area whose previous reconstruction already is its reduced block doubled has no points.
TEST(AreaCandidates, NothingToGainWhereThePreviousPictureIsTheReducedArea) {
  OwnedPlane source = encodertest::Picture(32, 32, 4);
  OwnedPlane previous(32, 32);
  uint8_t reduced[64];
  ReduceArea(source.View().At(16, 16), 32, reduced);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) previous.At(16 + x, 16 + y) = reduced[(y / 2) * 8 + x / 2];
  AreaRecord area;
  AreaCandidates(source.View(), previous.View(), 16, 16, false, kCosts, area);
  EXPECT_EQ(area.list.count, 0u);
  AreaCandidates(source.View(), previous.View(), 16, 16, true, kCosts, area);
  EXPECT_GT(area.list.count, 0u);
  EXPECT_LE(area.list.count, kMaxAreaPoints);
}

}  // namespace
