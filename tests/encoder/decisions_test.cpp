// The block stages' decisions are fixed: on a table of planes (a camera pan of real texture at
// 640 x 480 and its chroma, generated pictures, noise, flat colours, sizes that are no multiple
// of 16, key and non-key, two sets of prices) the motion vectors, every block's and every area's
// point list, and the written plane (bytes, reconstruction and cost feedback) hash to the values
// recorded here, with the plain kernels as with the processor's best. Any change to what the
// encoder decides or writes fails loudly; a faster stage must keep every hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "block_isa.h"
#include "candidates.h"
#include "clips.h"
#include "plane_fixture.h"
#include "plane_writer.h"

namespace {

using namespace quor::make;
using encodertest::OwnedPlane;

// FNV-1a, 64 bits.
struct Hash {
  uint64_t value = 0xcbf29ce484222325ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
  }
  void Word(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Bytes(b, 4);
  }
  void Add(const Point& p) {
    Word(p.type);
    Word(p.parameter);
    Word(p.rate);
    Word(p.distortion);
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

const Costs kBenchCosts{435, 332, 1000, 13056, 2048, 2406, 1536, 896};
const Costs kCheapCosts{120, 300, 420, 5000, 700, 1500, 900, 260};

// Plane `channel` of a clip frame: 0 the luma the encoder computes, 1 a half-size plane of the
// red difference (any plane of real texture will do).
OwnedPlane FromClip(const quor::test::Clip& clip, unsigned frame, unsigned channel) {
  const std::vector<uint8_t>& picture = clip.frames[frame];
  auto luma = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &picture[(size_t(y) * clip.width + x) * 4];
    return (100 * p[0] + 516 * p[1] + 263 * p[2]) / 1024 + 16;
  };
  if (channel == 0) {
    OwnedPlane out(clip.width, clip.height);
    for (uint32_t y = 0; y < clip.height; ++y)
      for (uint32_t x = 0; x < clip.width; ++x) out.At(x, y) = uint8_t(luma(x, y));
    return out;
  }
  OwnedPlane out(clip.width / 2, clip.height / 2);
  for (uint32_t y = 0; y < out.height; ++y)
    for (uint32_t x = 0; x < out.width; ++x) {
      const uint8_t* p = &picture[(size_t(2 * y) * clip.width + 2 * x) * 4];
      out.At(x, y) = uint8_t(std::clamp(128 + (p[2] - luma(2 * x, 2 * y)) / 2, 0, 255));
    }
  return out;
}

struct StageHashes {
  std::string vectors, blocks, areas, written;
};

// The block types and area sub-types that the written planes carried, bit per type.
struct Written {
  uint32_t types = 0, subTypes = 0;
};

// Runs every block stage over the plane, then writes it with choices spread over each list (and
// a scaled area in every third macroblock that has points), and hashes each stage's output.
StageHashes RunStages(const OwnedPlane& source, const OwnedPlane& previous, bool key, const Costs& costs,
                      Written& seen) {
  const uint32_t columns = source.width / 8, rows = source.height / 8;
  std::vector<BlockRecord> blocks(size_t(columns) * rows);
  Hash vectors, blockHash, areaHash, written;
  for (uint32_t y = 0; y < rows; ++y)
    for (uint32_t x = 0; x < columns; ++x) {
      BlockRecord& b = blocks[size_t(y) * columns + x];
      if (!key) SearchMotion(source.View(), previous.View(), x * 8, y * 8, kMotionRange, b.dx, b.dy);
      vectors.Word(uint32_t(int32_t(b.dx)));
      vectors.Word(uint32_t(int32_t(b.dy)));
      BlockCandidates(source.View(), previous.View(), x * 8, y * 8, key, costs, b);
      blockHash.Word(b.list.count);
      for (const Point& p : b.list.Points()) blockHash.Add(p);
    }
  for (size_t i = 0; i < blocks.size(); ++i)
    blocks[i].chosen = blocks[i].list.points[(i * 5 + 3) % blocks[i].list.count];
  unsigned areaIndex = 0;
  for (uint32_t y = 0; y + 1 < rows; y += 2)
    for (uint32_t x = 0; x + 1 < columns; x += 2, ++areaIndex) {
      AreaRecord area;
      AreaCandidates(source.View(), previous.View(), x * 8, y * 8, key, costs, area);
      areaHash.Word(area.list.count);
      for (const Point& p : area.list.Points()) areaHash.Add(p);
      if (areaIndex % 3 != 0 || area.list.count == 0) continue;
      const Point& chosen = area.list.points[(areaIndex * 7) % area.list.count];
      BlockRecord& top = blocks[size_t(y) * columns + x];
      top.chosen = {kScaled, chosen.parameter, chosen.rate, chosen.distortion};
      top.subType = chosen.type;
      seen.subTypes |= 1u << chosen.type;
      blocks[size_t(y) * columns + x + 1].covered = blocks[size_t(y + 1) * columns + x + 1].covered = true;
      blocks[size_t(y + 1) * columns + x].chosen = {kScaled, 0, 0, 0};
      blocks[size_t(y + 1) * columns + x].continuation = true;
    }
  for (size_t i = 0; i < blocks.size(); ++i)
    if (!blocks[i].covered && !blocks[i].continuation) seen.types |= 1u << blocks[i].chosen.type;
  std::vector<uint8_t> bytes(PlaneBytesBound(source.width, source.height));
  OwnedPlane current(source.width, source.height);
  QuorPlaneStats stats;
  InitPlaneStats(stats, PlaneKind::kLuma);
  static_assert(sizeof(QuorPlaneStats) == 83 * 4, "the statistics are 83 words without padding");
  const size_t n = WritePlane(previous.View(), bytes, blocks, source.View(), current.Mutable(), key, stats);
  written.Word(uint32_t(n));
  written.Bytes(bytes.data(), n);
  written.Bytes(current.data.data(), current.data.size());
  written.Bytes(&stats, sizeof stats);
  return {vectors.Hex(), blockHash.Hex(), areaHash.Hex(), written.Hex()};
}

TEST(EncoderDecisions, AreUnchanged) {
  using quor::test::ClipKind;
  using quor::test::MakeClip;
  const quor::test::Clip pan = MakeClip(ClipKind::kPanAndZoom, 640, 480, 2);
  const quor::test::Clip flat = MakeClip(ClipKind::kFlat, 64, 48, 2);
  const OwnedPlane panY0 = FromClip(pan, 0, 0), panY1 = FromClip(pan, 1, 0);
  const OwnedPlane panC0 = FromClip(pan, 0, 1), panC1 = FromClip(pan, 1, 1);
  const OwnedPlane picture = encodertest::Picture(96, 64, 5);
  const OwnedPlane odd = encodertest::Picture(72, 40, 9);
  const OwnedPlane noise = encodertest::Noise(48, 32, 3), noise2 = encodertest::Noise(48, 32, 4);
  const OwnedPlane moved = encodertest::Shifted(picture, 3, -2, 7), movedFar = encodertest::Shifted(picture, -5, 4, 8, 6);
  const OwnedPlane oddMoved = encodertest::Shifted(odd, 1, 1, 2);
  const OwnedPlane flat0 = FromClip(flat, 0, 0), flat1 = FromClip(flat, 1, 0);
  struct Case {
    const char* name;
    const OwnedPlane &source, &previous;
    bool key;
    const Costs& costs;
    StageHashes expected;
  };
  const Case cases[] = {
      {"pan luma, key", panY0, panY0, true, kBenchCosts,
       {"0a6fb8af536edb25", "e91b11518cee5326", "9ddfaf02a038dab0", "ea046d92d4f1ae78"}},
      {"pan luma", panY1, panY0, false, kBenchCosts,
       {"44b58482cd1e2f46", "d695ebea76181f91", "52ce5c5fc3bf4096", "099d9ddf281b82b6"}},
      {"pan chroma", panC1, panC0, false, kCheapCosts,
       {"84010823efccabee", "be47b5d8ca9ac6a8", "db28f43209b6cc0f", "0516589546704b76"}},
      {"picture, key", picture, picture, true, kCheapCosts,
       {"9fa9e040e0eedf25", "37bcd504e43921f9", "5259117ed511c3ea", "d71a70c4d733a750"}},
      {"picture moved", moved, picture, false, kBenchCosts,
       {"b6764dce4acf784f", "dfeb572b5c4029eb", "1c6051a475feb24d", "2b0f125cc50d0503"}},
      {"picture moved, cheap", movedFar, picture, false, kCheapCosts,
       {"67375075c2e5c446", "9e999cf445ba39e6", "b2489b487d10b050", "8ce16f0a6e2d1d9e"}},
      {"odd size", oddMoved, odd, false, kBenchCosts,
       {"8c1beb75413f2209", "f49d0777bf54f6cc", "b62712602133a757", "2c472c2d93a3a220"}},
      {"noise", noise2, noise, false, kBenchCosts,
       {"73e30c43a99c8783", "c57bb2157dd05fae", "1843a1d17e9567e1", "1c43aa785d06a88d"}},
      {"flat", flat1, flat0, false, kCheapCosts,
       {"1c38146ad4c2415d", "6542e7ddee2da375", "e1287488229e11ac", "8642b0ac605a48ba"}},
  };
  Written seen;
  // The plain kernels, then the processor's best (the same where it has no AVX2).
  for (const bool avx2 : {false, true}) {
    SCOPED_TRACE(avx2 ? "best kernels" : "plain kernels");
    AllowBlockAvx2(avx2);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const StageHashes h = RunStages(c.source, c.previous, c.key, c.costs, seen);
      EXPECT_EQ(h.vectors, c.expected.vectors) << "motion vectors";
      EXPECT_EQ(h.blocks, c.expected.blocks) << "block points";
      EXPECT_EQ(h.areas, c.expected.areas) << "area points";
      EXPECT_EQ(h.written, c.expected.written) << "written plane";
    }
  }
  // The table writes every block type and every area sub-type.
  for (const uint8_t type : {kSkip, kScaled, kMotion, kRun, kResidue, kIntra, kFill, kInter, kPattern, kRaw})
    EXPECT_TRUE((seen.types >> type) & 1) << "block type " << int(type);
  for (const uint8_t type : {kRun, kIntra, kFill, kPattern, kRaw})
    EXPECT_TRUE((seen.subTypes >> type) & 1) << "sub-type " << int(type);
}

}  // namespace
