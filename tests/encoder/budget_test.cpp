// Frame complexity and frame budgets on small windows worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "complexity.h"
#include "frame_budget.h"
#include "plane_stats.h"

namespace {

using namespace quor::make;

// Holds one buffer for each plane the layout has, every sample set to `value`, with planes[p]
// pointing into it. Planes the layout lacks keep an empty buffer and a value-initialised
// FramePlanes entry.
struct TestFrame {
  std::array<std::vector<uint8_t>, kPlaneCount> samples;
  FramePlanes planes{};
  TestFrame(const PlaneLayout& layout, uint8_t value) {
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      if (!layout.Has(p)) continue;
      samples[p].assign(size_t(layout.Width(p)) * layout.Height(p), value);
      planes[p] = {samples[p].data(), layout.Width(p), layout.Height(p)};
    }
  }
  // Each plane's data is repointed at this copy's own buffers. A plain member copy would leave
  // them on the source's samples, so editing the copy would change the original frame. Absent
  // planes get nullptr.
  TestFrame(const TestFrame& other) : samples(other.samples), planes(other.planes) {
    for (unsigned p = 0; p < kPlaneCount; ++p) planes[p].data = samples[p].empty() ? nullptr : samples[p].data();
  }
};

// kTiny is used with chroma and alpha planes, kTinyGray with the luma plane only.
constexpr PlaneLayout kTiny{8, 8, 8, 8, true, true};
constexpr PlaneLayout kTinyGray{8, 8, 8, 8, false, false};

TEST(Complexity, KeyFramesCountEverySampleTimesThreeHalves) {
  TestFrame f(kTiny, 0);
  for (int i = 0; i < 32; ++i) f.samples[kPlaneY][i] = 200;  // Y: two halves, 8 bytes
  f.samples[kPlaneAlpha][5] = 1;                             // alpha: one sample apart, 1 byte
  // Integer division drops the half: 27 / 2 gives 13.
  EXPECT_EQ(FrameComplexity(kTiny, f.planes, {}, true), 13u);  // 9 * 3 / 2
  TestFrame gray(kTinyGray, 0);
  for (int i = 0; i < 32; ++i) gray.samples[kPlaneY][i] = 200;
  // Without alpha only the 8 Y bytes count: 8 × 3 / 2 = 12.
  EXPECT_EQ(FrameComplexity(kTinyGray, gray.planes, {}, true), 12u);
}

TEST(Complexity, OtherFramesCountSamplesThatMovedByMoreThanTwo) {
  TestFrame before(kTiny, 100), after(kTiny, 100);
  EXPECT_EQ(FrameComplexity(kTiny, after.planes, before.planes, false), 0u);
  for (int i = 0; i < 8; ++i) after.samples[kPlaneCr][i] = uint8_t(110 + i);  // eight new values: 3 bytes
  for (int i = 8; i < 12; ++i) after.samples[kPlaneCr][i] = 102;              // within 2: not counted
  for (int i = 12; i < 16; ++i) after.samples[kPlaneCb][i] = 98;
  // Cr at 102 and Cb at 98 differ from 100 by exactly 2, which stays uncounted. Only the eight Cr
  // values 110..117 add to the 3.
  EXPECT_EQ(FrameComplexity(kTiny, after.planes, before.planes, false), 3u);
}

TEST(Complexity, WindowComparesEachFrameWithTheOneBefore) {
  const TestFrame lastWritten(kTinyGray, 100);
  // Thanks to the copy constructor, `a` is an independent copy of lastWritten, and only its own
  // first eight samples change.
  TestFrame a(lastWritten), key(kTinyGray, 50);
  for (int i = 0; i < 8; ++i) a.samples[kPlaneY][i] = uint8_t(110 + i);
  for (int i = 0; i < 32; ++i) key.samples[kPlaneY][i] = 200;
  // b equals a and d equals key, so each measures 0 against the frame before it.
  const TestFrame b(a), d(key);
  const std::vector<FramePlanes> frames = {a.planes, b.planes, key.planes, d.planes};
  std::array<WindowFrame, 4> window{};
  window[2].key = true;
  // window[0] is measured against lastWritten and each later frame against its predecessor. The
  // frame flagged key is counted as a key frame, in full.
  MeasureWindow(kTinyGray, frames, lastWritten.planes, window);
  EXPECT_EQ(window[0].complexity, 3u);   // against the last frame written
  EXPECT_EQ(window[1].complexity, 0u);   // identical to the frame before
  EXPECT_EQ(window[2].complexity, 12u);  // key
  EXPECT_EQ(window[3].complexity, 0u);   // identical to the key frame
}

// Every plane's statistics start from InitPlaneStats for its kind, so every budget below is priced
// with fresh costs.
std::array<QuorPlaneStats, kPlaneCount> FreshStats() {
  std::array<QuorPlaneStats, kPlaneCount> s;
  InitPlaneStats(s[kPlaneY], PlaneKind::kLuma);
  InitPlaneStats(s[kPlaneCr], PlaneKind::kChroma);
  InitPlaneStats(s[kPlaneCb], PlaneKind::kChroma);
  InitPlaneStats(s[kPlaneAlpha], PlaneKind::kAlpha);
  return s;
}

constexpr PlaneLayout kVga{640, 480, 320, 240, true, false};

TEST(FrameBudget, BlockTypeFloor) {
  struct Case {
    PlaneLayout layout;
    uint32_t floor;
  };
  // Fresh c0: Y 435, Cr and Cb 307, alpha 332.
  const Case cases[] = {
      {kVga, 3448},                            // 2 * (435 * 6000 + 614 * 1500) / 2048
      {{640, 480, 320, 240, true, true}, 5393},  // + 332 * 6000
      {{640, 480, 320, 240, false, false}, 2548},
      {{8, 8000, 8, 8, false, false}, 531},   // 1000 blocks + 250 macroblocks by area, none whole
  };
  for (const Case& c : cases) {
    auto stats = FreshStats();
    // With the block-type cost zeroed first, FrameBudget and then BlockTypeFloor on the same stats
    // must agree. This shows that the floor uses the costs as FrameBudget leaves them.
    for (QuorPlaneStats& s : stats) s.cost[kCostBlockType] = 0;
    // The floor is priced with the costs as FrameBudget updates them.
    const std::array<WindowFrame, 1> frames{{{0, 0xFFFFFFFF, true, 0}}};
    WindowAccount account;
    StartWindowPass(account, frames);
    EXPECT_EQ(FrameBudget(account, frames, 0, {}, {}, c.layout, stats), c.floor);
    EXPECT_EQ(BlockTypeFloor(c.layout, stats), c.floor);
  }
}

// Each case has four frames of target 4000, so the window holds 16000. Proportional gives 16000 ×
// 1000 / 8000 = 2000. A carry of -8000 gives 8000 × 1000 / 8000 = 1000. A carry of -20000 leaves a
// negative share, so the budget falls to a tenth of frame 0's 4000 target.
TEST(FrameBudget, SharesTheWindowByComplexity) {
  struct Case {
    const char* what;
    int64_t carry;
    std::array<uint64_t, 4> complexity;
    uint32_t target0, maximum0;
    std::vector<TrackEstimate> tracks;
    PlaneLayout layout;
    uint32_t budget;
  };
  constexpr PlaneLayout small{16, 16, 8, 8, false, false};  // floor 2
  const TrackEstimate track{176400, 1000000, 10, 45};       // 28224 raw bytes in four frames at 25/s
  const Case cases[] = {
      {"proportional", 0, {1000, 1000, 2000, 4000}, 4000, 100000, {}, small, 2000},
      {"key frame before identical frames takes all", 0, {5000, 0, 0, 0}, 4000, 100000, {}, small, 16000},
      {"no complexity: an equal share", 0, {0, 0, 0, 0}, 4000, 100000, {}, small, 4000},
      {"the carry counts", -8000, {1000, 1000, 2000, 4000}, 4000, 100000, {}, small, 1000},
      {"audio first: 16000 - 28224 * 10 / 45", 0, {1000, 1000, 2000, 4000}, 4000, 100000, {track}, small, 1216},
      {"audio limited by what is left", 0, {1000, 1000, 2000, 4000}, 4000, 100000,
       {track, {176400, 900, 10, 45}}, small, 1191},
      {"debt: a tenth of the target", -20000, {1000, 1000, 2000, 4000}, 4000, 100000, {}, small, 400},
      {"target 0 still gets the floor", -20000, {1000, 1000, 2000, 4000}, 0, 100000, {}, kVga, 3448},
      {"the maximum caps", 0, {1000, 1000, 2000, 4000}, 4000, 1500, {}, small, 1500},
      {"maximum 0 gives 0", 0, {5000, 0, 0, 0}, 4000, 0, {}, kVga, 0},
  };
  for (const Case& c : cases) {
    std::array<WindowFrame, 4> frames{};
    for (int i = 0; i < 4; ++i) frames[i] = {4000, 100000, i == 0, c.complexity[i]};
    frames[0].target = c.target0;
    frames[0].maximum = c.maximum0;
    if (c.target0 != 4000) frames[1].target += 4000 - c.target0;  // the window's targets stay 16000
    WindowAccount account;
    account.rateCarry = c.carry;
    StartWindowPass(account, frames);
    auto stats = FreshStats();
    EXPECT_EQ(FrameBudget(account, frames, 0, c.tracks, {25, 1}, c.layout, stats), c.budget) << c.what;
  }
}

// The carry 2^40 times frame 0's complexity 2^25 is 2^65, which does not fit in uint64_t. The
// result 2^31 is only reached if the product is formed without overflow.
TEST(FrameBudget, ProductsBeyond64BitsShareExactly) {
  const std::array<WindowFrame, 2> frames{{{0, 0xFFFFFFFF, true, uint64_t(1) << 25},
                                           {0, 0xFFFFFFFF, false, (uint64_t(1) << 34) - (uint64_t(1) << 25)}}};
  WindowAccount account;
  account.rateCarry = int64_t(1) << 40;
  StartWindowPass(account, frames);
  auto stats = FreshStats();
  EXPECT_EQ(FrameBudget(account, frames, 0, {}, {25, 1}, kTinyGray, stats), 0x80000000u);  // 2^40 * 2^25 / 2^34
}

TEST(FrameBudget, FlushDividesByTheFramesOfThePassStart) {
  std::array<WindowFrame, 3> frames{};
  for (WindowFrame& f : frames) f = {1000, 100000, false, 0};
  const std::vector<TrackEstimate> tracks = {{22500, 1000000, 1, 1}};  // 900 bytes a frame at 25/s
  WindowAccount account;
  StartWindowPass(account, frames);
  auto stats = FreshStats();
  const PlaneLayout small{16, 16, 8, 8, false, false};
  EXPECT_EQ(FrameBudget(account, frames, 0, {}, {25, 1}, small, stats), 1000u);
  // Charging 500 leaves 2500 of the 3000 allowance. Audio for frames 1 and 2 takes 2 × 900 of it
  // below.
  FrameWritten(account, frames[0], 500, 500, false);
  EXPECT_EQ(FrameBudget(account, frames, 1, {}, {25, 1}, small, stats), 833u);  // 2500 / 3, not / 2
  // Audio for the two frames still ahead: 2500 - 1800.
  EXPECT_EQ(FrameBudget(account, frames, 1, tracks, {25, 1}, small, stats), 233u);
}

TEST(FrameBudget, WrittenFramesAndTheCarryClamp) {
  std::array<WindowFrame, 2> frames{{{1000, 5000, true, 300}, {1000, 5000, false, 100}}};
  WindowAccount account;
  StartWindowPass(account, frames);
  // The allowance is the sum of the targets (1000 + 1000). The total complexity is 300 + 100.
  EXPECT_EQ(account.allowance, 2000);
  EXPECT_EQ(account.totalComplexity, 400u);

  WindowAccount first = account;
  // With the first-frame flag, only 1200 is charged: the allowance becomes 2000 - 1200 and the
  // carry 1000 - 1200. Frame 0's 300 leaves the complexity total.
  FrameWritten(first, frames[0], 1800, 1200, true);  // the first frame's audio lead is not charged
  EXPECT_EQ(first.allowance, 800);
  EXPECT_EQ(first.rateCarry, -200);
  EXPECT_EQ(first.totalComplexity, 100u);
  // Without the flag, all 1800 is charged: 2000 - 1800 = 200, and 1000 - 1800 = -800.
  FrameWritten(account, frames[0], 1800, 1200, false);
  EXPECT_EQ(account.allowance, 200);
  EXPECT_EQ(account.rateCarry, -800);

  struct Case {
    int64_t carry, clamped;
  };
  // Carries beyond ±2000 are clamped to it. Carries at or inside the bound, such as 1500 and
  // -2000, stay as they are.
  for (const Case& c : {Case{5000, 2000}, Case{-5000, -2000}, Case{1500, 1500}, Case{-2000, -2000}}) {
    account.rateCarry = c.carry;
    EndWindowPass(account);  // bound: the 2000 bytes of targets the pass started with
    EXPECT_EQ(account.rateCarry, c.clamped);
  }
}

}  // namespace
