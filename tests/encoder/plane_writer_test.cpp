// Whole planes written and decoded by the decoder: the bytes must rebuild exactly the writer's
// reconstruction, end on the last word the decoder reads, and stay within the plane bound.
#include <gtest/gtest.h>

#include <random>

#include "candidates.h"
#include "plane_fixture.h"
#include "plane_writer.h"

namespace {

using namespace quor::make;
using encodertest::OwnedPlane;

const Costs kCosts{435, 332, 1000, 13056, 2048, 2406, 1536, 896};

struct Frame {
  OwnedPlane previous, source;
  bool key;
  std::vector<BlockRecord> blocks;

  Frame(OwnedPlane previous, OwnedPlane source, bool key)
      : previous(std::move(previous)), source(std::move(source)), key(key),
        blocks(size_t(this->source.width / 8) * (this->source.height / 8)) {
    if (!key)
      for (uint32_t y = 0; y < Rows(); ++y)
        for (uint32_t x = 0; x < Columns(); ++x)
          SearchMotion(this->source.View(), this->previous.View(), x * 8, y * 8, kMotionRange, At(x, y).dx, At(x, y).dy);
  }
  uint32_t Columns() const { return source.width / 8; }
  uint32_t Rows() const { return source.height / 8; }
  BlockRecord& At(uint32_t x, uint32_t y) { return blocks[size_t(y) * Columns() + x]; }
  void Candidates() {
    for (uint32_t y = 0; y < Rows(); ++y)
      for (uint32_t x = 0; x < Columns(); ++x)
        BlockCandidates(source.View(), previous.View(), x * 8, y * 8, key, kCosts, At(x, y));
  }
  // A scaled area at block (x, y) (even, inside) as rate control records it.
  void Scale(uint32_t x, uint32_t y, uint8_t subType, uint16_t parameter) {
    At(x, y).chosen = {kScaled, parameter, 0, 0};
    At(x, y).subType = subType;
    At(x + 1, y).covered = At(x + 1, y + 1).covered = true;
    At(x, y + 1).chosen = {kScaled, 0, 0, 0};
    At(x, y + 1).continuation = true;
  }
};

struct Written {
  std::vector<uint8_t> bytes;
  OwnedPlane current;
  QuorPlaneStats stats;
};

Written Write(const Frame& f) {
  Written w{std::vector<uint8_t>(PlaneBytesBound(f.source.width, f.source.height)), OwnedPlane(f.source.width, f.source.height), {}};
  InitPlaneStats(w.stats, PlaneKind::kLuma);
  const size_t n = WritePlane(f.previous.View(), w.bytes, f.blocks, f.source.View(), w.current.Mutable(), f.key, w.stats);
  w.bytes.resize(n);
  return w;
}

// Writes, decodes and compares; returns the byte count.
size_t RoundTrip(const Frame& f, const char* what) {
  const Written w = Write(f);
  EXPECT_GT(w.bytes.size(), 0u) << what;
  EXPECT_EQ(w.bytes.size() % 4, 0u) << what;
  EXPECT_LE(w.bytes.size(), PlaneBytesBound(f.source.width, f.source.height)) << what;
  size_t end = 0;
  const OwnedPlane decoded = encodertest::Decode(w.bytes, f.previous, &end);
  EXPECT_EQ(end, w.bytes.size()) << what << ": the decoder ends on the last word written";
  for (uint32_t y = 0; y < f.source.height; ++y)
    for (uint32_t x = 0; x < f.source.width; ++x)
      if (decoded.At(x, y) != w.current.At(x, y)) {
        ADD_FAILURE() << what << ": decoded " << int(decoded.At(x, y)) << " but the writer rebuilt "
                      << int(w.current.At(x, y)) << " at " << x << "," << y << " (block type "
                      << int(f.blocks[size_t(y / 8) * (f.source.width / 8) + x / 8].chosen.type) << ")";
        return w.bytes.size();
      }
  return w.bytes.size();
}

// A random point of the given type, with any parameter the type allows.
Point AnyPoint(uint8_t type, std::mt19937& random) {
  switch (type) {
    case kRun: return {kRun, uint16_t((random() % 16) * 256 + random() % 256), 0, 0};
    case kResidue: return {kResidue, uint16_t(random() % 128), 0, 0};
    case kIntra:
    case kInter: return {type, uint16_t(random() % 16), 0, 0};
    case kFill: return {kFill, uint16_t(random() % 256), 0, 0};
    case kPattern: return {kPattern, uint16_t(random() % 65536), 0, 0};
    default: return {type, 0, 0, 0};
  }
}

constexpr uint8_t kKeyTypes[] = {kRun, kIntra, kFill, kPattern, kRaw};
constexpr uint8_t kAllTypes[] = {kSkip, kMotion, kRun, kResidue, kIntra, kFill, kInter, kPattern, kRaw};

TEST(PlaneWriter, EveryBlockTypeForcedOnEveryBlock) {
  const OwnedPlane before = encodertest::Picture(64, 48, 3);
  for (const bool key : {true, false}) {
    for (const uint8_t type : kAllTypes) {
      if (key && std::find(std::begin(kKeyTypes), std::end(kKeyTypes), type) == std::end(kKeyTypes)) continue;
      Frame f(before, encodertest::Shifted(before, 3, -2, 9), key);
      std::mt19937 random(type);
      for (BlockRecord& b : f.blocks) b.chosen = AnyPoint(type, random);
      RoundTrip(f, (std::string(key ? "key, type " : "non-key, type ") + std::to_string(type)).c_str());
    }
  }
}

TEST(PlaneWriter, RandomChoicesAmongEachBlocksPoints) {
  struct Case {
    uint32_t width, height;
    bool key;
    int dx, dy;
  };
  // Odd block counts in either direction, key and non-key, motion across the plane.
  for (const Case& c : {Case{64, 64, true, 0, 0}, Case{72, 40, false, 5, 3}, Case{40, 56, false, -7, 11},
                        Case{128, 16, false, 2, 0}}) {
    const OwnedPlane before = encodertest::Picture(c.width, c.height, c.width);
    Frame f(before, encodertest::Shifted(before, c.dx, c.dy, 4), c.key);
    f.Candidates();
    std::mt19937 random(c.width + c.height);
    for (unsigned round = 0; round < 3; ++round) {
      for (BlockRecord& b : f.blocks) {
        ASSERT_GE(b.list.count, 1u);
        b.chosenIndex = uint8_t(random() % b.list.count);
        b.chosen = b.list.points[b.chosenIndex];
      }
      RoundTrip(f, "random points");
    }
  }
}

TEST(PlaneWriter, ScaledAreasWithEverySubTypeBesideOtherBlocks) {
  // 56 x 40: seven block columns and five rows, so the last column and row have no areas.
  const OwnedPlane before = encodertest::Picture(56, 40, 8);
  for (const bool key : {true, false}) {
    Frame f(before, encodertest::Shifted(before, -4, 2, 1), key);
    std::mt19937 random(key ? 1 : 2);
    for (BlockRecord& b : f.blocks) b.chosen = AnyPoint(key ? kKeyTypes[random() % 5] : kAllTypes[random() % 9], random);
    unsigned n = 0;
    for (uint32_t y = 0; y + 1 < f.Rows(); y += 2)
      for (uint32_t x = 0; x + 1 < f.Columns(); x += 2, ++n) {
        if (n % 4 == 3) continue;  // some areas stay four blocks
        const uint8_t subType = kKeyTypes[n % 5];
        f.Scale(x, y, subType, AnyPoint(subType, random).parameter);
      }
    RoundTrip(f, key ? "key frame with areas" : "non-key frame with areas");
  }
}

// Streams spread over several chunks: 32 blocks a row close the block types' first chunk after
// 16 rows; the lower half skips (a fill chunk); the DC and offset streams end in the upper rows
// and are silenced by a zero count in the row after their last value.
TEST(PlaneWriter, ChunksAcrossRowsAndStreamsThatEndEarly) {
  const OwnedPlane before = encodertest::Picture(256, 256, 6);
  Frame f(before, encodertest::Shifted(before, 1, 1, 3), false);
  f.Candidates();
  std::mt19937 random(12);
  for (uint32_t y = 0; y < f.Rows(); ++y)
    for (uint32_t x = 0; x < f.Columns(); ++x) {
      BlockRecord& b = f.At(x, y);
      b.chosen = y < 10 ? AnyPoint(kAllTypes[random() % 9], random) : Point{kSkip, 0, 0, 0};
    }
  for (uint32_t x = 0; x + 1 < f.Columns(); x += 4) f.Scale(x, 2, kKeyTypes[x % 5], AnyPoint(kKeyTypes[x % 5], random).parameter);
  RoundTrip(f, "chunks across rows");
}

// Inter blocks whose DC would pass 1023 (bright over dark): the clamped DC, first of its chunk,
// decodes to the writer's reconstruction.
TEST(PlaneWriter, LargeInterDcIsClampedAtTheChunkStart) {
  OwnedPlane dark(32, 16), bright(32, 16);
  for (uint8_t& v : dark.data) v = 10;
  for (size_t i = 0; i < bright.data.size(); ++i) bright.data[i] = uint8_t(i % 32 < 8 ? 250 : 250 - i % 3);
  Frame f(dark, bright, false);
  for (BlockRecord& b : f.blocks) b.chosen = {kInter, 0, 0, 0};
  RoundTrip(f, "large inter DC");
  const Written w = Write(f);
  EXPECT_EQ(w.current.At(0, 0), 10 + 128);
}

// The feedback counts one value per pattern block and per vector, and leaves the history of a
// stream with 10 values or fewer alone.
TEST(PlaneWriter, FeedbackCountsPatternsAndVectors) {
  const OwnedPlane before = encodertest::Picture(64, 32, 3);
  Frame f(before, encodertest::Shifted(before, 1, 0, 2), false);
  std::mt19937 random(1);
  for (BlockRecord& b : f.blocks) b.chosen = AnyPoint(kPattern, random);
  for (uint32_t x = 0; x < 4; ++x) f.At(x, 3).chosen = {kMotion, 0, 0, 0};
  const Written w = Write(f);
  EXPECT_EQ(w.stats.pattern.counts[3], 28u + 1);
  EXPECT_EQ(w.stats.colourCount, 2 * 28u + 1);
  EXPECT_EQ(w.stats.motion.counts[3], 10u) << "4 vectors: the start entry stays";
  EXPECT_EQ(w.stats.motion.bits[3], 80u);
  EXPECT_GT(w.stats.pattern.bits[3], 28u * 8);
}

TEST(PlaneWriter, AllSkipPlaneIsAFillChunkOfBlockTypes) {
  const OwnedPlane before = encodertest::Picture(64, 64, 2);
  Frame f(before, before, false);
  const Written w = Write(f);
  // Header (23 maps, all of table 0 but the block types'), then one type chunk: a 10-bit count,
  // the fill flag and 4 bits; every other stream a zero count.
  EXPECT_EQ(w.stats.blockType.bits[3], 10u + 1 + 4);
  EXPECT_EQ(w.stats.blockType.counts[3], 65u);
  EXPECT_EQ(RoundTrip(f, "all skip") % 4, 0u);
}

// The output buffer is never written past: a buffer too small for the plane gets a result of 0
// and its neighbours stay untouched.
TEST(PlaneWriter, TooSmallABufferIsNeverOverrun) {
  const OwnedPlane source = encodertest::Noise(32, 32, 4);
  Frame f(source, source, true);
  for (BlockRecord& b : f.blocks) b.chosen = {kRaw, 0, 0, 0};
  std::vector<uint8_t> memory(1024, 0xA5);
  OwnedPlane current(32, 32);
  QuorPlaneStats stats;
  InitPlaneStats(stats, PlaneKind::kLuma);
  const std::span<uint8_t> output(memory.data() + 100, 400);  // raw noise needs about 1 KB
  EXPECT_EQ(WritePlane(f.previous.View(), output, f.blocks, f.source.View(), current.Mutable(), true, stats), 0u);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(memory[i], 0xA5) << i;
  for (size_t i = 500; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0xA5) << i;
}

// A row of raw noise 4032 samples wide is 32256 colours, one chunk within the 15-bit count;
// 4096 wide it would be 32768, which no count field carries: refused rather than miscounted.
TEST(PlaneWriter, RowsBeyondTheCountFieldAreRefused) {
  for (const uint32_t width : {4032u, 4096u}) {
    const OwnedPlane source = encodertest::Noise(width, 8, 2);
    Frame f(source, source, true);
    for (BlockRecord& b : f.blocks) b.chosen = {kRaw, 0, 0, 0};
    if (width == 4032) {
      RoundTrip(f, "4032 wide");
    } else {
      EXPECT_EQ(Write(f).bytes.size(), 0u);
    }
  }
}

}  // namespace
