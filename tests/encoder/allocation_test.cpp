// The greedy allocator on hand-made point lists, and merging with the second allocation on
// planes with odd block counts.
#include <gtest/gtest.h>

#include <vector>

#include "allocation.h"
#include "merging.h"
#include "point_compare.h"

namespace {

using namespace quor::make;

constexpr uint32_t kByte = 2048;  // rate units

std::vector<uint8_t> Allocate(const std::vector<std::vector<Point>>& lists, uint32_t budget) {
  std::vector<std::span<const Point>> spans(lists.begin(), lists.end());
  std::vector<uint8_t> chosen(lists.size(), 99);
  Allocator().Allocate(spans, budget, chosen);
  return chosen;
}

TEST(Allocator, TakesTheSteepestStepsAndTheLastOneWhole) {
  // Keys: A 0->1 500/2048, B 0->1 600/4096, A 1->2 200/4096. Both first points cost half a byte.
  const std::vector<std::vector<Point>> lists = {
      {{kFill, 0, kByte / 2, 1000}, {kIntra, 3, kByte / 2 + kByte, 500}, {kRaw, 0, kByte / 2 + 3 * kByte, 300}},
      {{kFill, 0, kByte / 2, 800}, {kIntra, 5, kByte / 2 + 2 * kByte, 200}},
  };
  struct Case {
    uint32_t budget;
    std::vector<uint8_t> chosen;
  };
  for (const Case& c : {Case{0, {0, 0}}, Case{1, {0, 0}},  // the cheapest points take the byte
                        Case{2, {1, 0}}, Case{3, {1, 1}},  // the second step overshoots by a byte
                        Case{4, {1, 1}}, Case{5, {2, 1}}}) {
    EXPECT_EQ(Allocate(lists, c.budget), c.chosen) << "budget " << c.budget;
  }
}

TEST(Allocator, EqualKeysGoToTheEarliestQueueEntry) {
  const std::vector<Point> step = {{kFill, 0, 0, 100}, {kRaw, 0, kByte, 0}};
  EXPECT_EQ(Allocate({step, step, step}, 1), (std::vector<uint8_t>{1, 0, 0}));
  // E's second step (1000/2048) enters the queue after F's first (1000/2048): F goes first.
  const std::vector<Point> e = {{kFill, 0, 0, 3000}, {kIntra, 0, kByte, 1000}, {kRaw, 0, 2 * kByte, 0}};
  const std::vector<Point> f = {{kFill, 0, 0, 1000}, {kRaw, 0, kByte, 0}};
  EXPECT_EQ(Allocate({e, f}, 2), (std::vector<uint8_t>{1, 1}));
}

TEST(Allocator, OneMebibyteIsUnlimited) {
  const std::vector<std::vector<Point>> lists = {
      {{kFill, 0, 0, 1000}, {kRaw, 0, 3000000000u, 0}},
      {{kFill, 0, 0, 1000}, {kIntra, 0, 1000000000u, 500}, {kRaw, 0, 3000000000u, 0}},
      {{kSkip, 0, 0, 0}},
      {},
  };
  EXPECT_EQ(Allocate(lists, kUnlimitedBudget), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_EQ(Allocate(lists, 0xFFFFFFFF), (std::vector<uint8_t>{1, 2, 0, 0}));
  // One byte less is counted: 0xFFFFF * 2048 units take the intra step, then the whole raw step.
  EXPECT_EQ(Allocate(lists, kUnlimitedBudget - 1), (std::vector<uint8_t>{1, 1, 0, 0}));
}

// Records for the planes of a layout, every block offering `block`'s points.
struct TestFrame {
  std::array<std::vector<BlockRecord>, kPlaneCount> blocks;
  std::array<std::vector<AreaRecord>, kPlaneCount> areas;
  FrameRecords frame{};
  TestFrame(const PlaneLayout& layout, std::initializer_list<Point> block, std::initializer_list<Point> area) {
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      if (!layout.Has(p)) continue;
      const uint32_t w = layout.Width(p), h = layout.Height(p);
      blocks[p].resize((w / 8) * (h / 8));
      areas[p].resize((w / 16) * (h / 16));
      for (BlockRecord& b : blocks[p]) {
        for (const Point& pt : block) b.list.points[b.list.count++] = pt;
      }
      for (AreaRecord& a : areas[p]) {
        for (const Point& pt : area) a.list.points[a.list.count++] = pt;
      }
      frame[p] = {blocks[p], areas[p], w, h};
    }
  }
};

unsigned KeepAll(std::span<Point> points) { return unsigned(points.size()); }

std::vector<std::vector<Point>> handedToHull;
unsigned RecordAndKeepAll(std::span<Point> points) {
  handedToHull.emplace_back(points.begin(), points.end());
  return unsigned(points.size());
}
// Keeps the first point and every later one that lowers the distortion.
unsigned DropDominated(std::span<Point> points) {
  unsigned kept = 1;
  for (size_t i = 1; i < points.size(); ++i) {
    if (points[i].distortion < points[kept - 1].distortion) points[kept++] = points[i];
  }
  return kept;
}

TEST(Merging, EdgeRateCoversTheBlocksOutsideWholeAreas) {
  struct Case {
    PlaneLayout layout;
    uint64_t blocks;
  };
  const Case cases[] = {
      {{16, 16, 8, 8, false, false}, 0},
      {{24, 24, 8, 8, false, false}, 5},  // last column and last row, the corner once
      {{24, 16, 8, 8, false, false}, 2},
      {{16, 24, 8, 8, false, false}, 2},
      {{24, 16, 8, 8, true, false}, 4},   // each chroma plane is a single block
      {{24, 24, 16, 16, true, true}, 10},  // alpha's edge counts too
  };
  for (const Case& c : cases) {
    TestFrame t(c.layout, {{kFill, 0, 3, 0}}, {});
    Allocator allocator;
    AllocateBlocks(allocator, t.frame, 0);
    EXPECT_EQ(EdgeRate(t.frame), 3 * c.blocks) << c.layout.width << "x" << c.layout.height;
  }
}

constexpr PlaneLayout kOddGrayAlpha{24, 24, 8, 8, false, true};  // 3 x 3 blocks, one area
const Point kBlockCheap{kFill, 0, kByte, 1000}, kBlockGood{kIntra, 2, 3 * kByte, 50};
const Point kAreaFill{kFill, 77, 2 * kByte, 5000}, kAreaIntra{kIntra, 4, 6 * kByte, 300};

TEST(Merging, TheFourBlocksPointJoinsEveryArea) {
  handedToHull.clear();
  TestFrame t(kOddGrayAlpha, {kBlockCheap, kBlockGood}, {kAreaFill, kAreaIntra});
  Allocator allocator;
  // 18 blocks take 18 bytes; the other 9 buy 5 steps of 2 bytes, Y blocks 0..4 in row-major order.
  AllocateBlocks(allocator, t.frame, 27);
  // Edge: Y (2,0) at 3 bytes and 4 Y blocks at 1, 5 alpha blocks at 1: 12 bytes.
  EXPECT_EQ(EdgeRate(t.frame), 12u * kByte);
  MergeAndAllocateAreas(allocator, t.frame, 27, RecordAndKeepAll);

  ASSERT_EQ(handedToHull.size(), 2u);
  const Point yFour{kFourBlocks, 0, 12 * kByte, 200}, alphaFour{kFourBlocks, 0, 4 * kByte, 4000};
  EXPECT_EQ(handedToHull[0], (std::vector<Point>{kAreaFill, kAreaIntra, yFour}));
  EXPECT_EQ(handedToHull[1], (std::vector<Point>{kAreaFill, alphaFour, kAreaIntra}));  // sorted by rate

  // Second allocation with 27 - 12 bytes: fill (2), intra (+4), the four blocks (+6).
  EXPECT_EQ(t.areas[kPlaneY][0].chosen, yFour);
  for (unsigned i = 0; i < 9; ++i) {
    const BlockRecord& b = t.blocks[kPlaneY][i];
    EXPECT_EQ(b.chosen, i < 5 ? kBlockGood : kBlockCheap) << i;
    EXPECT_FALSE(b.covered || b.continuation);
  }
}

TEST(Merging, AreasLeavingTheirBlocksBecomeScaled) {
  struct Case {
    uint32_t budget;  // the 10 edge blocks take 10 bytes of it
    Point area;
  };
  for (const Case& c : {Case{5, kAreaFill}, Case{10, kAreaFill}, Case{16, kAreaIntra}}) {
    TestFrame t(kOddGrayAlpha, {kBlockCheap, kBlockGood}, {kAreaFill, kAreaIntra});
    Allocator allocator;
    AllocateBlocks(allocator, t.frame, c.budget);  // too little for any step: every block at its cheapest
    MergeAndAllocateAreas(allocator, t.frame, c.budget, KeepAll);
    const auto y = [&](uint32_t column, uint32_t row) { return t.frame[kPlaneY].Block(column, row); };
    EXPECT_EQ(y(0, 0).chosen, (Point{kScaled, c.area.parameter, c.area.rate, c.area.distortion})) << c.budget;
    EXPECT_EQ(y(0, 0).subType, c.area.type);
    EXPECT_FALSE(y(0, 0).covered || y(0, 0).continuation);
    EXPECT_TRUE(y(1, 0).covered);
    EXPECT_TRUE(y(1, 1).covered);
    EXPECT_TRUE(y(0, 1).continuation);
    EXPECT_EQ(y(0, 1).chosen.type, kScaled);
    EXPECT_EQ(y(0, 1).chosen.rate, 0u);
    EXPECT_EQ(y(2, 0).chosen, kBlockCheap);  // the edge keeps the first allocation
    EXPECT_EQ(y(2, 2).chosen, kBlockCheap);
    // Alpha's areas are merged but never allocated: its blocks stay as they were.
    for (const BlockRecord& b : t.blocks[kPlaneAlpha]) {
      EXPECT_EQ(b.chosen, kBlockCheap);
      EXPECT_FALSE(b.covered || b.continuation);
    }
    EXPECT_EQ(t.areas[kPlaneAlpha][0].list.count, 3);
  }
}

TEST(Merging, FourBlocksPointLosesTiesAndFollowsTheHull) {
  handedToHull.clear();
  const Point pattern{kPattern, 0x3010, 4 * kByte, 4000};  // exactly what the four cheap blocks give
  TestFrame t({16, 16, 8, 8, false, false}, {kBlockCheap, kBlockGood}, {kAreaFill, pattern, kAreaIntra});
  Allocator allocator;
  AllocateBlocks(allocator, t.frame, 0);
  MergeAndAllocateAreas(allocator, t.frame, 0, RecordAndKeepAll);
  const Point four{kFourBlocks, 0, 4 * kByte, 4000};
  ASSERT_EQ(handedToHull.size(), 1u);
  EXPECT_EQ(handedToHull[0], (std::vector<Point>{kAreaFill, pattern, four, kAreaIntra}));

  // The hull keeps the earlier of the two equal points: the area leaves its blocks.
  TestFrame u({16, 16, 8, 8, false, false}, {kBlockCheap, kBlockGood}, {kAreaFill, pattern, kAreaIntra});
  AllocateBlocks(allocator, u.frame, 0);
  MergeAndAllocateAreas(allocator, u.frame, 0, DropDominated);
  EXPECT_EQ(u.areas[kPlaneY][0].list.Points()[1], pattern);
  EXPECT_EQ(u.areas[kPlaneY][0].list.count, 3);
  EXPECT_EQ(u.frame[kPlaneY].Block(0, 0).chosen.type, kScaled);
  EXPECT_EQ(u.frame[kPlaneY].Block(0, 0).subType, kFill);
}

}  // namespace
