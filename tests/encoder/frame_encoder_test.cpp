// The worker split, and the frame encoder's order of stages, cancelling, work area and
// bookkeeping, run with small stand-in block stages whose results are easy to predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "allocation.h"
#include "candidates.h"
#include "frame_encoder.h"
#include "frame_fixture.h"
#include "point_compare.h"
#include "workers.h"

namespace {

using namespace quor::make;
using quor::test::FrameFixture;

// For each worker count, including 40 (above the cap of 32), and each item count, including zero,
// every index must be visited exactly once and the distinct threads seen must number at most
// min(workers, 32).
TEST(Workers, EveryItemOnceOnAtMostThirtyTwoThreads) {
  for (unsigned workers : {1u, 2u, 4u, 32u, 40u}) {
    for (uint32_t items : {0u, 1u, 5u, 1000u}) {
      // The counters are atomic because the callback may run on several threads at once; the mutex
      // only guards the set of thread ids.
      std::vector<std::atomic<int>> visits(items);
      std::mutex mutex;
      std::set<std::thread::id> threads;
      RunWorkers(workers, items, [&](uint32_t i) {
        ++visits[i];
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      });
      for (uint32_t i = 0; i < items; ++i) ASSERT_EQ(visits[i], 1) << workers << " workers, item " << i;
      EXPECT_LE(threads.size(), std::min(workers, 32u));
    }
  }
}

// Stand-in stages: each result depends on the block's position, its source and its motion
// vector, so a record written for the wrong block or before its motion search shows.
struct StageLog {
  // The counters are atomic because the stages may be called from worker threads; `logged` is one
  // global shared by every test, so RunFake clears it before each run.
  std::atomic<int> motion{0}, blocks{0}, areas{0};
  std::vector<std::vector<BlockRecord>> written;  // the records each writer call saw, in order
  // The reference plane's data pointer for each writer call, to tell which reconstruction set
  // served as the previous frame.
  std::vector<const uint8_t*> writtenPrevious;
} logged;

// dx is x / 8 % 3 - 1 in unsigned arithmetic narrowed to int8_t: column 0 gives -1, column 1 gives
// 0, column 2 gives 1. dy is the block row's parity only when called with kMotionRange, otherwise
// 9, so a search with another range would show in the records.
void FakeMotion(Plane, Plane, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy) {
  ++logged.motion;
  dx = int8_t(x / 8 % 3 - 1);
  dy = int8_t(range == kMotionRange ? y / 8 % 2 : 9);
}
// Two points per block. The first is a fill point holding the block's top-left sample, with rate
// 2048 + column + 16 * row and distortion 1000 + dx + 10 * dy, so it carries whatever vector was
// stored before this call. The second is raw on key frames and motion otherwise, and its rate
// includes the colour price.
void FakeBlock(Plane source, Plane, uint32_t x, uint32_t y, bool key, const Costs& costs, BlockRecord& r) {
  ++logged.blocks;
  r.list.count = 2;
  // For example, column 1 and row 1 of a non-key frame give dx = 0 and dy = 1: rate 2048 + 1 + 16
  // = 2065, distortion 1010.
  r.list.points[0] = {kFill, *source.At(x, y), 2048 + x / 8 + 16 * (y / 8), uint32_t(1000 + r.dx + 10 * r.dy)};
  r.list.points[1] = {key ? kRaw : kMotion, 0, 10 * 2048 + costs.colour, 0};
}
// Areas get one fill point on key frames only, priced 4096 + x + y in sample coordinates; on
// non-key frames their lists stay empty.
void FakeArea(Plane source, Plane, uint32_t x, uint32_t y, bool key, const Costs&, AreaRecord& r) {
  ++logged.areas;
  if (key) r.list.points[r.list.count++] = {kFill, *source.At(x, y), 4096 + x + y, 1u << 20};
}
// Keeps the whole list by returning the number of points it was given.
unsigned KeepAll(std::span<Point> points) { return unsigned(points.size()); }
// One byte per sample plus 64; the fixture sizes its output buffers from the same function, so
// every buffer meets the bound exactly.
size_t FakeBound(uint32_t width, uint32_t height) { return size_t(width) * height + 64; }
// FakeWrite copies the source into the reconstruction (so the swapped-in set equals the source).
// It stamps the first four output bytes with the block count truncated to a byte, and reports 4
// bytes per block.
size_t FakeWrite(Plane previous, std::span<uint8_t> output, std::span<const BlockRecord> blocks, Plane source,
                 MutablePlane current, bool, QuorPlaneStats& stats) {
  logged.written.emplace_back(blocks.begin(), blocks.end());
  logged.writtenPrevious.push_back(previous.data);
  std::copy_n(source.data, size_t(source.width) * source.height, current.data);
  std::fill_n(output.data(), 4, uint8_t(blocks.size()));
  // 6400 bits for 101 values: 6400 * 256 / 101 = 16221 in integer division, the figure the
  // correction test relies on.
  StoreFeedback(stats, kCostColour, 6400, 101);
  return 4 * blocks.size();
}
constexpr FrameStages kFakeStages{FakeMotion, FakeBlock, FakeArea, KeepAll, FakeBound, FakeWrite};

// The log is global, so it is reset before each run; otherwise counts and records from earlier
// frames would mix in.
FrameResult RunFake(FrameFixture& f) {
  logged.written.clear();
  logged.writtenPrevious.clear();
  logged.motion = logged.blocks = logged.areas = 0;
  return f.Run(kFakeStages);
}

// 24 x 40 makes 3 x 5 blocks and 16 x 24 makes 2 x 3. Alpha is counted with the luma's 15 blocks.
constexpr PlaneLayout kColour{24, 40, 16, 24, true, false};  // odd block columns and rows
constexpr PlaneLayout kGray{24, 40, 16, 24, false, false};
constexpr PlaneLayout kColourAlpha{24, 40, 16, 24, true, true};
constexpr PlaneLayout kGrayAlpha{24, 40, 16, 24, false, true};

// Each layout must show its texts in the listed order, reserve and release the work memory once,
// and call the writer once per present plane in plane order. Each writer's bytes must land in that
// plane's buffer.
TEST(FrameEncoder, StageTextsInOrderForThePlanesPresent) {
  struct Case {
    const char* what;
    PlaneLayout layout;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"colour", kColour,
       {"Compressing Y plane", "Compressing Cr plane", "Compressing Cb plane", "Compressing Y high-plane",
        "Compressing Cr high-plane", "Allocating bandwidth", "Merging multi-resolution planes", "Encoding Y plane",
        "Encoding Cr plane", "Encoding Cb plane"}},
      {"grayscale", kGray,
       {"Compressing Y plane", "Compressing Y high-plane", "Allocating bandwidth", "Merging multi-resolution planes",
        "Encoding Y plane"}},
      {"colour and alpha", kColourAlpha,
       {"Compressing Y plane", "Compressing Cr plane", "Compressing Cb plane", "Compressing alpha plane",
        "Compressing Y high-plane", "Compressing Cr high-plane", "Compressing alpha high-plane",
        "Allocating bandwidth", "Merging multi-resolution planes", "Encoding Y plane", "Encoding Cr plane",
        "Encoding Cb plane", "Encoding alpha plane"}},
      {"grayscale and alpha", kGrayAlpha,
       {"Compressing Y plane", "Compressing alpha plane", "Compressing Y high-plane", "Compressing alpha high-plane",
        "Allocating bandwidth", "Merging multi-resolution planes", "Encoding Y plane", "Encoding alpha plane"}},
  };
  for (const Case& c : cases) {
    FrameFixture f(c.layout, true, FakeBound);
    const FrameResult result = RunFake(f);
    EXPECT_EQ(result.outcome, FrameOutcome::kWritten) << c.what;
    EXPECT_EQ(f.texts, c.texts) << c.what;
    EXPECT_EQ(f.memory.reserved, 1) << c.what;
    EXPECT_EQ(f.memory.released, 1) << c.what;
    // Absent planes report 0 bytes; present ones report 4 per block, e.g. 15 blocks give 60 and 6
    // blocks give 24.
    std::vector<size_t> expectedBytes(kPlaneCount, 0), writtenSizes;
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      if (!c.layout.Has(p)) continue;
      const size_t blocks = (c.layout.Width(p) / 8) * (c.layout.Height(p) / 8);
      expectedBytes[p] = 4 * blocks;
      writtenSizes.push_back(blocks);
      EXPECT_EQ(f.output[p][0], uint8_t(blocks)) << c.what;
    }
    EXPECT_EQ(std::vector<size_t>(result.bytes.begin(), result.bytes.end()), expectedBytes) << c.what;
    std::vector<size_t> sawSizes;
    for (const auto& w : logged.written) sawSizes.push_back(w.size());
    // The sizes tell luma and alpha (15) from chroma (6); Cr and Cb cannot be told apart this way.
    EXPECT_EQ(sawSizes, writtenSizes) << c.what << ": writers in plane order";
  }
}

// Once cancel is set, the frame ends as cancelled at the next check. Memory is still reserved and
// released once, and the reconstruction sets are not swapped. A cancel raised during allocation
// lets merging finish and stops only after the first encoding text.
TEST(FrameEncoder, CancelStopsAtTheNextStageBoundary) {
  struct Case {
    const char* setAt;    // the cancel state becomes 2 when this text is shown
    const char* lastText;
    size_t planesWritten;
  };
  const Case cases[] = {
      {"Compressing Y plane", "Compressing Y plane", 0},
      {"Compressing Cb plane", "Compressing Cb plane", 0},
      {"Compressing alpha high-plane", "Compressing alpha high-plane", 0},
      {"Allocating bandwidth", "Encoding Y plane", 0},  // allocation and merging run to their end
      {"Encoding Cr plane", "Encoding Cr plane", 1},
      {"Encoding alpha plane", "Encoding alpha plane", 3},
  };
  for (const Case& c : cases) {
    FrameFixture f(kColourAlpha, true, FakeBound);
    // This replaces the fixture's collector, so it must record the text itself before testing it.
    f.job.status = [&](const char* text) {
      f.texts.emplace_back(text);
      if (f.texts.back() == c.setAt) f.cancel = kCancelFrame;
    };
    EXPECT_EQ(RunFake(f).outcome, FrameOutcome::kCancelled) << c.setAt;
    EXPECT_EQ(f.texts.back(), c.lastText);
    EXPECT_EQ(logged.written.size(), c.planesWritten) << c.setAt;
    EXPECT_EQ(f.memory.reserved, 1) << c.setAt;
    EXPECT_EQ(f.memory.released, 1) << c.setAt;
    EXPECT_EQ(f.sets.previous, 0u) << c.setAt << ": no swap";
    if (c.planesWritten == 0) {
      // With nothing written, the colour words still hold c2 / 256 from the start of the frame.
      EXPECT_EQ(f.stats[kPlaneY].colourBits, int32_t(f.stats[kPlaneY].cost[kCostColour] / 256)) << "no correction";
    }
  }
  // State 1 (stop after this frame) does not abandon the frame.
  FrameFixture f(kColour, true, FakeBound);
  f.cancel = 1;
  EXPECT_EQ(RunFake(f).outcome, FrameOutcome::kWritten);
}

TEST(FrameEncoder, RefusesBeforeReservingWhenMemoryOrBuffersFail) {
  FrameFixture refused(kColour, true, FakeBound);
  refused.memory.refuse = true;
  EXPECT_EQ(RunFake(refused).outcome, FrameOutcome::kNoWorkArea);
  EXPECT_TRUE(refused.texts.empty());
  EXPECT_TRUE(logged.written.empty());

  // An output buffer below the plane's bound is never written into.
  FrameFixture small(kColour, true, FakeBound);
  // FakeBound(16, 24) is 448, so this Cb buffer holds 447 bytes. The job must be refused before
  // any memory, text or output byte is touched, so every buffer keeps its 0xEE fill.
  small.job.output[kPlaneCb] = std::span(small.output[kPlaneCb]).first(FakeBound(16, 24) - 1);
  EXPECT_EQ(RunFake(small).outcome, FrameOutcome::kInvalidJob);
  EXPECT_EQ(small.memory.reserved, 0);
  EXPECT_TRUE(small.texts.empty());
  for (const auto& out : small.output) EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; }));

  FrameFixture mismatched(kColour, true, FakeBound);
  // The Cr view's height no longer matches the layout's 24, which must also be refused before
  // reserving.
  mismatched.job.source[kPlaneCr].height = 16;
  EXPECT_EQ(RunFake(mismatched).outcome, FrameOutcome::kInvalidJob);
  EXPECT_EQ(mismatched.memory.reserved, 0);
}

// Everything a record says, as text, for comparing whole frames.
std::string Describe(const std::vector<std::vector<BlockRecord>>& planes) {
  std::string s;
  for (const auto& plane : planes) {
    for (const BlockRecord& r : plane) {
      s += std::to_string(r.dx) + "," + std::to_string(r.dy) + ":";
      for (const Point& p : r.list.Points()) {
        s += std::to_string(p.type) + "/" + std::to_string(p.parameter) + "/" + std::to_string(p.rate) + "/" +
             std::to_string(p.distortion) + " ";
      }
      s += "-> " + std::to_string(r.chosen.type) + "/" + std::to_string(r.chosen.parameter) + "/" +
           std::to_string(r.chosen.rate) + "/" + std::to_string(r.chosen.distortion) + " sub " +
           std::to_string(r.subType) + (r.covered ? " covered" : "") + (r.continuation ? " continued" : "") + "\n";
    }
  }
  return s;
}

// Motion searches run once per block on non-key frames only, candidates once per block (15 + 6 + 6
// + 15), and area stages once per 2 x 2 group (2 + 1 + 1 + 2). The full text of every record must
// not depend on the worker count.
TEST(FrameEncoder, RecordsDoNotDependOnTheWorkerCount) {
  for (bool key : {true, false}) {
    std::string first;
    for (unsigned workers : {1u, 2u, 4u}) {
      FrameFixture f(kColourAlpha, key, FakeBound);
      f.job.workers = workers;
      f.job.budget = 40;
      ASSERT_EQ(RunFake(f).outcome, FrameOutcome::kWritten);
      const int blocks = 15 + 6 + 6 + 15;
      EXPECT_EQ(logged.motion, key ? 0 : blocks);
      EXPECT_EQ(logged.blocks, blocks);
      EXPECT_EQ(logged.areas, 2 + 1 + 1 + 2);
      const std::string records = Describe(logged.written);
      if (workers == 1) {
        first = records;
        // The vectors reached the blocks they were searched for before their candidates.
        const BlockRecord& b = logged.written[kPlaneY][4];  // column 1, row 1
        // Key frames skip the search and keep dy = 0, so the distortion is 1000. On non-key
        // frames, row 1 gives dy = 1 and column 1 gives dx = 0, hence 1010.
        EXPECT_EQ(b.dy, key ? 0 : 1);
        EXPECT_EQ(b.list.points[0].distortion, key ? 1000u : 1010u);
        // The fill point's parameter is the source sample at (8, 8) in the 24-wide luma plane.
        EXPECT_EQ(b.list.points[0].parameter, f.source[kPlaneY][8 + 8 * 24]);
      } else {
        EXPECT_EQ(records, first) << workers << " workers, key " << key;
      }
    }
  }
}

TEST(FrameEncoder, AllocatesWithTheBudgetAndSwapsTheReconstruction) {
  for (uint32_t budget : {0u, kUnlimitedBudget}) {
    FrameFixture f(kGray, true, FakeBound);
    f.job.budget = budget;
    ASSERT_EQ(RunFake(f).outcome, FrameOutcome::kWritten);
    ASSERT_EQ(logged.written.size(), 1u);
    const auto& y = logged.written[0];
    // 24 x 40: one column of areas (two rows), the last block column and row outside.
    for (uint32_t i = 0; i < y.size(); ++i) {
      // Three block columns and five rows. Areas need a full 2 x 2 group, so column 2 and row 4
      // lie outside every area.
      const uint32_t column = i % 3, row = i / 3;
      const bool edge = column == 2 || row == 4;
      if (budget == 0 && !edge) {
        // The areas' cheap fill point beats their four blocks on rate: scaled.
        EXPECT_EQ(y[i].chosen.type, kScaled) << i;
      } else {
        // With the unlimited budget every block keeps the raw point at distortion 0. With budget 0
        // the edge blocks take fill, whose rate near 2048 is far below raw's 10 * 2048 plus the
        // colour price.
        EXPECT_EQ(y[i].chosen.type, budget ? kRaw : kFill) << i;
      }
    }
    // The writer's reference is set 0, the one filled with 128; the swap happens only after
    // writing.
    EXPECT_EQ(logged.writtenPrevious[0], f.reconstruction[0][kPlaneY].data());
    // After a written frame the previous set flips to 1, which holds FakeWrite's copy of the
    // source.
    EXPECT_EQ(f.sets.previous, 1u);
    EXPECT_EQ(f.reconstruction[1][kPlaneY], f.source[kPlaneY]);
    // The colour cost was estimated at the start and corrected by the writer's 6400 bits for 100.
    const QuorPlaneStats& s = f.stats[kPlaneY];
    // Same correction as CorrectColourCost: the writer's 16221 per colour plus the applied
    // correction minus the estimate c2.
    EXPECT_EQ(s.colourBits, 6400 * 256 / 101 + s.appliedCorrection - int32_t(s.cost[kCostColour]));
  }
}

}  // namespace
