// Fresh statistics and the writer's feedback.
#include <gtest/gtest.h>

#include "plane_stats.h"

namespace {

using namespace quor::make;

TEST(PlaneStats, StartValuesByPlaneKind) {
  struct Case {
    PlaneKind kind;
    uint32_t blockTypeBits, patternBits, runBits;
  };
  // The kinds differ only in the start bits of block types, patterns and run lengths; every other
  // value checked is the same for luma, chroma and alpha.
  for (const Case& c : {Case{PlaneKind::kLuma, 17, 510, 35}, Case{PlaneKind::kChroma, 12, 550, 35},
                        Case{PlaneKind::kAlpha, 13, 510, 31}}) {
    QuorPlaneStats s;
    InitPlaneStats(s, c.kind);
    EXPECT_EQ(s.blockType.minimum, 102u);
    EXPECT_EQ(s.blockType.maximum, 1024u);
    // All four history entries start equal.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.blockType.bits[i], c.blockTypeBits);
      EXPECT_EQ(s.pattern.bits[i], c.patternBits);
      EXPECT_EQ(s.runLength.bits[i], c.runBits);
      EXPECT_EQ(s.interDc.counts[i], 10u);
    }
    EXPECT_EQ(s.pattern.minimum, 8192u);
    EXPECT_EQ(s.interDc.minimum, 947u);
    EXPECT_EQ(s.colourMinimum, 640u);
    EXPECT_EQ(s.colourMaximum, 2048u);
    EXPECT_EQ(s.colourBits, 0);
    EXPECT_EQ(s.appliedCorrection, 0);
  }
}

TEST(PlaneStats, FeedbackReplacesTheNewestEntry) {
  QuorPlaneStats s;
  InitPlaneStats(s, PlaneKind::kLuma);
  // Feedback overwrites entry 3 only; entry 2 keeps its start value of 80, so older entries are
  // not shifted.
  StoreFeedback(s, kCostMotion, 1234, 57);
  EXPECT_EQ(s.motion.bits[3], 1234u);
  EXPECT_EQ(s.motion.counts[3], 57u);
  EXPECT_EQ(s.motion.bits[2], 80u);
  // Colour feedback goes to the separate colourBits and colourCount fields rather than a history.
  StoreFeedback(s, kCostColour, 999, 12);
  EXPECT_EQ(s.colourBits, 999);
  EXPECT_EQ(s.colourCount, 12u);
}

}  // namespace
