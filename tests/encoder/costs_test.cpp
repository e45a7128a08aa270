// The entropy estimate, the per-frame cost update and the colour cost with its correction,
// on cases worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "colour_cost.h"
#include "cost_update.h"
#include "entropy.h"
#include "plane_stats.h"

namespace {

using namespace quor::make;

Histogram Counts(std::initializer_list<std::pair<int, uint32_t>> entries) {
  Histogram h{};
  for (auto [value, count] : entries) h[value] = count;
  return h;
}

TEST(Entropy, SmallHistograms) {
  struct Case {
    const char* what;
    Histogram histogram;
    uint64_t bytes;
  };
  Histogram eightOnce{}, allOnce{};
  for (int v = 0; v < 8; ++v) eightOnce[v * 3] = 1;
  for (int v = 0; v < 256; ++v) allOnce[v] = 1;
  const Case cases[] = {
      {"empty", Histogram{}, 0},
      {"one value", Counts({{7, 500}}), 0},
      {"two values once: 2 bits round down", Counts({{1, 1}, {2, 1}}), 0},
      {"halves: 1 bit each", Counts({{10, 32}, {20, 32}}), 8},
      {"eight values once: 3 bits each", eightOnce, 3},
      {"every value once: 8 bits each", allOnce, 256},
      // 48 * log2(4/3) + 16 * 2 = 51.92 bits = 6.49 bytes
      {"three quarters and a quarter", Counts({{0, 48}, {255, 16}}), 6},
      // 63 * log2(64/63) + 6 = 7.43 bits = 0.93 bytes
      {"one sample apart", Counts({{5, 63}, {6, 1}}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(EntropyBytes(c.histogram), c.bytes) << c.what;
}

TEST(Entropy, RareValuesCostAtMost32Bits) {
  // 100 values seen once among 2^33 + 98: each would take 33 bits, is priced at 32.
  Histogram h{};
  h[0] = h[1] = 0xFFFFFFFF;
  for (int v = 2; v < 102; ++v) h[v] = 1;
  EXPECT_EQ(EntropyBytes(h), 1073742242u);  // 1073742254 without the limit
}

TEST(CostUpdate, FreshRecordsPriceFromTheirStartingBits) {
  struct Case {
    PlaneKind kind;
    uint32_t cost[8];  // c2 is not updated here
  };
  const Case cases[] = {
      // Y: c0 = 256 * 4 * 17 / (4 * 10) = 435, c1 = 332, c3 = 13056, c4 = 2048, c5 = 2406, ...
      {PlaneKind::kLuma, {435, 332, 0, 13056, 2048, 2406, 1536, 896}},
      {PlaneKind::kChroma, {307, 256, 0, 14080, 2304, 2508, 1664, 896}},
      {PlaneKind::kAlpha, {332, 230, 0, 13056, 1792, 2355, 1459, 793}},
  };
  for (const Case& c : cases) {
    QuorPlaneStats s;
    InitPlaneStats(s, c.kind);
    UpdateCosts(s);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.cost[i], c.cost[i]) << "plane kind " << int(c.kind) << " c" << i;
  }
}

TEST(CostUpdate, HistoriesShiftAndCostsStayInBounds) {
  QuorPlaneStats s;
  InitPlaneStats(s, PlaneKind::kLuma);
  // The writer's entry joins the history; the update moves it down and keeps it as the newest.
  StoreFeedback(s, kCostBlockType, 30, 21);
  UpdateCosts(s);
  EXPECT_EQ(s.blockType.bits[2], 30u);
  EXPECT_EQ(s.blockType.bits[3], 30u);
  EXPECT_EQ(s.cost[kCostBlockType], 388u);  // 256 * (17 + 17 + 30 + 30) / (10 + 10 + 21 + 21)
  UpdateCosts(s);                          // no feedback this time
  EXPECT_EQ(s.cost[kCostBlockType], 375u);  // 256 * (17 + 30 * 3) / (10 + 21 * 3)

  StoreFeedback(s, kCostRunLength, 10, 100);  // 104 per value: below the minimum
  UpdateCosts(s);
  EXPECT_EQ(s.cost[kCostRunLength], 384u);
  StoreFeedback(s, kCostMotion, 5000, 11);  // far above the maximum
  UpdateCosts(s);
  EXPECT_EQ(s.cost[kCostMotion], 2560u);
}

// A plane of `width` x `height` from its samples in row-major order.
struct TestPlane {
  std::vector<uint8_t> samples;
  uint32_t width, height;
  Plane View() const { return {samples.data(), width, height}; }
};

TestPlane Flat(uint8_t value) { return {std::vector<uint8_t>(64, value), 8, 8}; }

TEST(ColourCost, KeyFrames) {
  struct Case {
    const char* what;
    TestPlane plane;
    int32_t correction;
    uint32_t c2;
    int32_t applied;
  };
  TestPlane ramp{{}, 8, 8}, steps{{}, 8, 8};
  for (int i = 0; i < 64; ++i) ramp.samples.push_back(uint8_t(i));
  // Each row 10r, ending in 10(r + 1): the next row starts with the value before it, so only the
  // first sample and every row's last one count (nine distinct values: 3.57 -> 4 bytes).
  for (int r = 0; r < 8; ++r) {
    for (int x = 0; x < 8; ++x) steps.samples.push_back(uint8_t(x == 7 ? 10 * (r + 1) : 10 * r));
  }
  const Case cases[] = {
      {"flat: n = 1, b = 0", Flat(50), 0, 640, 640},
      {"flat with a large correction", Flat(50), 3000, 2048, 2048},
      {"flat with a negative correction", Flat(50), -500, 640, 640},
      {"ramp: 64 values, b = 48 * 2048 / 64", ramp, 0, 1536, 0},
      {"ramp, corrected", ramp, -100, 1436, -100},
      {"rows read as one sequence: b = 4 * 2048 / 9", steps, 0, 910, 0},
  };
  for (const Case& c : cases) {
    QuorPlaneStats s;
    InitPlaneStats(s, PlaneKind::kLuma);
    s.colourBits = c.correction;
    SetColourCost(s, c.plane.View(), {}, true);
    EXPECT_EQ(s.cost[kCostColour], c.c2) << c.what;
    EXPECT_EQ(s.appliedCorrection, c.applied) << c.what;
    EXPECT_EQ(s.colourBits, int32_t(c.c2 / 256)) << c.what;
    EXPECT_EQ(s.colourCount, 1u) << c.what;
  }
}

TEST(ColourCost, NonKeyFramesCountOnlySamplesThatMovedByMoreThanOne) {
  TestPlane previous{{}, 8, 8}, near{{}, 8, 8}, moved{{}, 8, 8};
  for (int i = 0; i < 64; ++i) {
    previous.samples.push_back(uint8_t(100 + i));
    near.samples.push_back(uint8_t(100 + i + (i % 2 ? 1 : -1)));  // every sample new, none by more than 1
    moved.samples.push_back(uint8_t(i < 32 ? 100 + i + 1 : i));   // the first half near, the rest far off
  }
  QuorPlaneStats s;
  InitPlaneStats(s, PlaneKind::kLuma);
  s.colourBits = 100;
  SetColourCost(s, near.View(), previous.View(), false);
  EXPECT_EQ(s.cost[kCostColour], 740u);  // n = 0: the minimum, plus the correction
  EXPECT_EQ(s.appliedCorrection, 100);

  InitPlaneStats(s, PlaneKind::kLuma);
  SetColourCost(s, moved.View(), previous.View(), false);
  // 32 distinct values counted (the second half's): 20 bytes, * 2048 / 32
  EXPECT_EQ(s.cost[kCostColour], 1280u);
  InitPlaneStats(s, PlaneKind::kLuma);
  SetColourCost(s, moved.View(), previous.View(), true);  // a key frame counts all 64: 48 bytes
  EXPECT_EQ(s.cost[kCostColour], 1536u);
}

TEST(ColourCost, CorrectionFollowsTheWritersBits) {
  QuorPlaneStats s;
  InitPlaneStats(s, PlaneKind::kLuma);
  TestPlane ramp{{}, 8, 8};
  for (int i = 0; i < 64; ++i) ramp.samples.push_back(uint8_t(i));
  s.colourBits = -100;
  SetColourCost(s, ramp.View(), {}, true);  // b = 1536, c2 = 1436
  StoreFeedback(s, kCostColour, 400, 65);   // the colour stream took 400 bits for 64 values
  CorrectColourCost(s);
  EXPECT_EQ(s.colourBits, 400 * 256 / 65 - 100 - 1436);  // real per-colour cost minus the estimate: 39

  // The next frame starts from that correction.
  SetColourCost(s, ramp.View(), {}, true);
  EXPECT_EQ(s.cost[kCostColour], 1575u);
  EXPECT_EQ(s.appliedCorrection, 39);

  // Without a report from the writer the colour words still hold c2 / 256 over 1.
  CorrectColourCost(s);
  EXPECT_EQ(s.colourBits, 1536 + 39 - 1575);  // 6 * 256 + 39 - 1575 = 0
  SetColourCost(s, Flat(9).View(), {}, true);  // flat: b = 0, clamped up to 640
  CorrectColourCost(s);
  EXPECT_EQ(s.colourBits, 512 + 640 - 640);
}

}  // namespace
