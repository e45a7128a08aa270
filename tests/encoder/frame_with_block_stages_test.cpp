// The frame encoder with the encoder's own block stages: stage texts, cancelling, the output
// bound, exact reconstruction on an unlimited budget, and results independent of the number of
// worker threads over a key frame and the frame after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_encoder.h"
#include "frame_fixture.h"
#include "plane_writer.h"

namespace {

using namespace quor::make;
using quor::test::FrameFixture;

constexpr PlaneLayout kColour{40, 24, 24, 16, true, false};  // odd block columns and rows in Y
// The three layouts share their sizes and differ only in the last two flags. The stage texts below
// show that the first flag adds the Cr and Cb planes and the second adds the alpha plane.
constexpr PlaneLayout kGray{40, 24, 24, 16, false, false};
constexpr PlaneLayout kColourAlpha{40, 24, 24, 16, true, true};

TEST(FrameWithBlockStages, StageTextsAndPlaneBytes) {
  struct Case {
    PlaneLayout layout;
    std::vector<std::string> texts;
  };
  // Each list is the exact order of status reports. Every plane is compressed, then the
  // high-planes follow for Y, Cr and alpha but never Cb, then one allocation and one merge, then
  // every plane is encoded.
  const Case cases[] = {
      {kColour,
       {"Compressing Y plane", "Compressing Cr plane", "Compressing Cb plane", "Compressing Y high-plane",
        "Compressing Cr high-plane", "Allocating bandwidth", "Merging multi-resolution planes", "Encoding Y plane",
        "Encoding Cr plane", "Encoding Cb plane"}},
      {kGray,
       {"Compressing Y plane", "Compressing Y high-plane", "Allocating bandwidth", "Merging multi-resolution planes",
        "Encoding Y plane"}},
      {kColourAlpha,
       {"Compressing Y plane", "Compressing Cr plane", "Compressing Cb plane", "Compressing alpha plane",
        "Compressing Y high-plane", "Compressing Cr high-plane", "Compressing alpha high-plane",
        "Allocating bandwidth", "Merging multi-resolution planes", "Encoding Y plane", "Encoding Cr plane",
        "Encoding Cb plane", "Encoding alpha plane"}},
  };
  for (const Case& c : cases) {
    // A zero and a limited budget must both yield a written frame with the same texts, so the
    // stage sequence does not depend on the budget.
    for (uint32_t budget : {0u, 300u}) {
      FrameFixture f(c.layout, true, PlaneBytesBound, 5);
      f.job.budget = budget;
      const FrameResult result = f.Run(DeclaredStages());
      ASSERT_EQ(result.outcome, FrameOutcome::kWritten);
      EXPECT_EQ(f.texts, c.texts);
      // One release per run, whatever the layout or budget.
      EXPECT_EQ(f.memory.released, 1);
      for (unsigned p = 0; p < kPlaneCount; ++p) {
        // Planes the layout lacks report zero bytes. Present planes report a positive count that
        // is a multiple of 4 and fits their output buffer.
        if (!c.layout.Has(p)) {
          EXPECT_EQ(result.bytes[p], 0u);
          continue;
        }
        EXPECT_GT(result.bytes[p], 0u);
        EXPECT_EQ(result.bytes[p] % 4, 0u);
        EXPECT_LE(result.bytes[p], f.output[p].size());
      }
    }
  }
}

TEST(FrameWithBlockStages, CancelledAtAStageBoundary) {
  for (const char* at : {"Compressing Cb plane", "Compressing Cr high-plane", "Encoding Y plane"}) {
    FrameFixture f(kColourAlpha, true, PlaneBytesBound, 5);
    // This callback replaces the fixture's recording. It stores the text first and only then
    // requests cancellation, so the matching text is the last one reported.
    f.job.status = [&](const char* text) {
      f.texts.emplace_back(text);
      if (f.texts.back() == at) f.cancel = kCancelFrame;
    };
    EXPECT_EQ(f.Run(DeclaredStages()).outcome, FrameOutcome::kCancelled) << at;
    EXPECT_EQ(f.texts.back(), at);
    // A cancelled frame still releases what it reserved, and sets.previous stays at 0, where a
    // written frame moves it (compare reconstruction[1] below).
    EXPECT_EQ(f.memory.reserved, 1);
    EXPECT_EQ(f.memory.released, 1);
    EXPECT_EQ(f.sets.previous, 0u);
  }
}

TEST(FrameWithBlockStages, OutputBelowTheBoundIsRefused) {
  FrameFixture f(kColour, true, PlaneBytesBound, 5);
  // The Y buffer is one byte short of the bound, so the job is refused before any memory is
  // reserved.
  f.job.output[kPlaneY] = std::span(f.output[kPlaneY]).first(PlaneBytesBound(40, 24) - 1);
  EXPECT_EQ(f.Run(DeclaredStages()).outcome, FrameOutcome::kInvalidJob);
  EXPECT_EQ(f.memory.reserved, 0);
}

TEST(FrameWithBlockStages, UnlimitedBudgetRebuildsTheSourceExactly) {
  FrameFixture f(kColourAlpha, true, PlaneBytesBound, 3);
  // After the first written frame, reconstruction[1] holds this frame's rebuild. It must equal
  // every source plane sample for sample.
  f.job.budget = 0xFFFFFFFF;
  ASSERT_EQ(f.Run(DeclaredStages()).outcome, FrameOutcome::kWritten);
  for (unsigned p = 0; p < kPlaneCount; ++p) EXPECT_EQ(f.reconstruction[1][p], f.source[p]) << "plane " << p;
}

// Output bytes, reconstructions and statistics of a key frame and the non-key frame after it.
std::vector<std::vector<uint8_t>> TwoFrames(unsigned workers) {
  FrameFixture f(kColourAlpha, true, PlaneBytesBound, 5);
  f.job.workers = workers;
  f.job.budget = 400;
  std::vector<std::vector<uint8_t>> out;
  for (int frame = 0; frame < 2; ++frame) {
    if (frame == 1) {
      f.job.key = false;
      // Every plane moves one sample to the left with its last sample kept, so the non-key frame
      // differs slightly from the key frame.
      for (auto& plane : f.source) {
        for (size_t i = 0; i + 1 < plane.size(); ++i) plane[i] = plane[i + 1];  // one sample to the left
      }
    }
    const FrameResult result = f.Run(DeclaredStages());
    EXPECT_EQ(result.outcome, FrameOutcome::kWritten);
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      // Each plane adds three entries per frame: the written bytes, its reconstruction, and the
      // raw bytes of its statistics. The vectors from two worker counts then compare entry by
      // entry.
      out.emplace_back(f.output[p].begin(), f.output[p].begin() + result.bytes[p]);
      out.push_back(f.reconstruction[f.sets.previous][p]);  // this frame's, after the swap
      const auto* words = reinterpret_cast<const uint8_t*>(&f.stats[p]);
      out.emplace_back(words, words + sizeof(QuorPlaneStats));
    }
  }
  return out;
}

TEST(FrameWithBlockStages, WorkerCountChangesNothing) {
  // One worker is the reference that every other count must match byte for byte.
  const auto one = TwoFrames(1);
  EXPECT_EQ(TwoFrames(2), one);
  EXPECT_EQ(TwoFrames(4), one);
}

}  // namespace
