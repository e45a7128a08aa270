// Every block type and scaled sub-type drawn in a plane, with its change marking: the types in
// ordinary use as the encoder writes them, and what only crafted planes hold (predictions from
// the buffer's padding, block types 10..15, scaled blocks at odd columns and sub-types that draw
// nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "plane_fixture.h"

namespace {

using namespace quor::test;
namespace make = quor::make;
using Image = std::array<uint8_t, 64>;

Image Gradient() {
  Image g;
  for (unsigned i = 0; i < 64; ++i) g[i] = uint8_t(i * 3 + 1);
  return g;
}

// Two colours in the rows' bit patterns (bit x set: pixel x has `c1`).
Image TwoColours(uint8_t c0, uint8_t c1, const std::array<uint8_t, 8>& rows) {
  Image i;
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x) i[y * 8 + x] = (rows[y] >> x & 1) ? c1 : c0;
  return i;
}

// Scan table 2 written out from its definition.
constexpr uint8_t kScan2[64] = {25, 17, 18, 26, 27, 19, 11, 3,  2,  10, 9,  1,  0,  8,  16, 24,
                                32, 40, 48, 56, 57, 49, 41, 42, 50, 58, 59, 51, 43, 35, 34, 33,
                                29, 21, 22, 30, 31, 23, 15, 7,  6,  14, 13, 5,  4,  12, 20, 28,
                                36, 44, 52, 60, 61, 53, 45, 46, 54, 62, 63, 55, 47, 39, 38, 37};

// Along scan table 2: 16 of colour 9, five single colours, 16 each of 20 and 21, 10 of 22, and
// 99 at the last position.
Image RunImage() {
  std::vector<uint8_t> along(16, 9);
  for (uint8_t c : {1, 2, 3, 4, 5}) along.push_back(c);
  along.insert(along.end(), 16, 20);
  along.insert(along.end(), 16, 21);
  along.insert(along.end(), 10, 22);
  along.push_back(99);
  Image img{};
  for (unsigned k = 0; k < 64; ++k) img[kScan2[k]] = along[k];
  return img;
}

// A smooth block with some texture: the transform blocks keep several coefficients of it.
Image Textured(int base) {
  Image i;
  for (unsigned k = 0; k < 64; ++k) i[k] = uint8_t(base + int(k % 8) * 9 - int(k / 8) * 5 + (k * 37 % 11));
  return i;
}

bool Flat(const Image& i) { return std::all_of(i.begin(), i.end(), [&](uint8_t v) { return v == i[0]; }); }

Image Add(Image i, const std::array<int8_t, 64>& residue) {
  for (unsigned k = 0; k < 64; ++k) i[k] = uint8_t(i[k] + residue[k]);
  return i;
}

// A smooth difference of -31..28 with some texture, for an inter block's residual.
std::array<int8_t, 64> Difference() {
  std::array<int8_t, 64> r;
  for (unsigned k = 0; k < 64; ++k) r[k] = int8_t(int(k % 8) * 4 - int(k / 8) * 3 + int(k * 37 % 11) - 10);
  return r;
}

struct BlockCase {
  std::string name;
  uint8_t type;
  uint16_t parameter;
  int dx, dy;
  // The source block at (8, 8), from the buffers before decoding.
  std::function<Image(const PlaneBuffers&)> source;
  // The block expected at (8, 8), from the buffers and the writer's own rebuilt block.
  std::function<Image(const PlaneBuffers&, const Image& rebuilt)> expected;
};

// The block under test sits at (8, 8) of a 24 x 32 plane (stride 32, 32 rows) among skip blocks.
std::vector<BlockCase> Cases() {
  auto anything = [](const PlaneBuffers&) { return Gradient(); };
  auto asSource = [](const Image& s) { return [s](const PlaneBuffers&, const Image&) { return s; }; };
  auto previousAt = [](uint32_t x, uint32_t y) {
    return [x, y](const PlaneBuffers& p, const Image&) { return p.Block(p.previous, x, y); };
  };
  // Transform blocks: what the writer rebuilt from its quantised coefficients, which must not
  // be flat (the coefficients beyond DC are coded).
  auto rebuilt = [](const PlaneBuffers&, const Image& r) {
    EXPECT_FALSE(Flat(r));
    return r;
  };
  const std::array<uint8_t, 8> rows = {0x01, 0x80, 0xFF, 0x00, 0x55, 0xAA, 0x0F, 0xF0};
  const std::array<uint8_t, 8> mostlyOnes = {0xFE, 0x7F, 0xFF, 0xFF, 0xFF, 0xAA, 0x0F, 0xF0};
  std::array<int8_t, 64> residue{};
  residue[0] = 30;
  residue[7] = -12;
  residue[36] = 127;
  return {
      {"skip", make::kSkip, 0, 0, 0, anything, previousAt(8, 8)},
      {"motion", make::kMotion, 0, -5, 9, anything, previousAt(3, 17)},
      {"fill", make::kFill, 0xA7, 0, 0, anything,
       [](const PlaneBuffers&, const Image&) {
         Image i;
         i.fill(0xA7);
         return i;
       }},
      {"raw", make::kRaw, 0, 0, 0, [](const PlaneBuffers&) { return Gradient(); }, asSource(Gradient())},
      // Both orders of the colours: the one coded first covers at least half of the block.
      {"pattern", make::kPattern, 10 + 200 * 256, 0, 0,
       [rows](const PlaneBuffers&) { return TwoColours(10, 200, rows); }, asSource(TwoColours(10, 200, rows))},
      {"pattern, second colour over half", make::kPattern, 10 + 200 * 256, 0, 0,
       [mostlyOnes](const PlaneBuffers&) { return TwoColours(10, 200, mostlyOnes); },
       asSource(TwoColours(10, 200, mostlyOnes))},
      // Scan table 2, smoothing threshold 0: runs and single colours as they are.
      {"run", make::kRun, 2 * 256, 0, 0, [](const PlaneBuffers&) { return RunImage(); }, asSource(RunImage())},
      {"intra", make::kIntra, 6, 0, 0, [](const PlaneBuffers&) { return Textured(40); }, rebuilt},
      {"inter", make::kInter, 11, 3, -2,
       [](const PlaneBuffers& p) { return Add(p.Block(p.previous, 11, 6), Difference()); }, rebuilt},
      // Every event within the limit: the residue adds exactly, modulo 256.
      {"residue", make::kResidue, 127, -8, 0,
       [residue](const PlaneBuffers& p) { return Add(p.Block(p.previous, 0, 8), residue); },
       [residue](const PlaneBuffers& p, const Image&) { return Add(p.Block(p.previous, 0, 8), residue); }},
  };
}

TEST(VideoBlocks, EachTypeDrawsAndMarks) {
  for (const BlockCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PlaneBuffers p(24, 32, 32, 32);
    p.FillPrevious();
    std::fill(p.plane.begin(), p.plane.end(), 0x33);  // the picture before the previous one
    PlanePicture source = p.Coded(p.previous);
    source.SetBlock(8, 8, c.source(p));
    BlockChoices choices(24, 32);
    choices.Set(1, 1, c.type, c.parameter, c.dx, c.dy);
    const WrittenPlane written = WriteChosenPlane(choices, source, p.Coded(p.previous));
    const Image expected = c.expected(p, written.picture.Block(8, 8));
    EXPECT_EQ(p.Decode(written.bytes), written.bytes.size());
    EXPECT_EQ(p.Block(8, 8), expected);
    EXPECT_EQ(p.Block(16, 16), p.Block(p.previous, 16, 16));  // the skips around it copy
    // Map: 2 bytes a row; block (1, 1) is in byte 0 of row 0.
    EXPECT_EQ(p.map[0], c.type == make::kSkip ? 0 : 1);
    EXPECT_EQ(p.map[1] + p.map[2] + p.map[3], 0);
  }
}

// What the encoder never writes: a vector whose source block lies in the buffer's padding beyond
// the coded plane, and block types 10..15, which draw and mark nothing.
TEST(VideoBlocks, PaddingPredictionsAndTypesTenToFifteen) {
  struct Case {
    std::string name;
    BlockSpec block;
    bool marks;
    std::function<Image(const PlaneBuffers&)> expected;
  };
  std::vector<Case> cases = {{"motion into padding", MotionBlock(15, 15), true,
                              [](const PlaneBuffers& p) { return p.Block(p.previous, 23, 23); }}};
  for (uint8_t type = 10; type < 16; ++type)
    cases.push_back({"type " + std::to_string(type), IgnoredBlock(type), false,
                     [](const PlaneBuffers& p) { return p.Block(8, 8); }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The block at (8, 8) of a 24 x 24 plane (stride 32, 32 rows) among skip blocks.
    PlaneBuffers p(24, 24, 32, 32);
    p.FillPrevious();
    std::fill(p.plane.begin(), p.plane.end(), 0x33);  // the picture before the previous one
    const Image expected = c.expected(p);
    // Types 12..15 exist only as a chunk's fill value: their row is all of that type.
    const bool wholeRow = c.block.type >= 12;
    const BlockSpec side = wholeRow ? c.block : SkipBlock();
    PlaneSpec spec = PlaneOf(24, 24, {{SkipBlock(), SkipBlock(), SkipBlock()},
                                      {side, c.block, side},
                                      {SkipBlock(), SkipBlock(), SkipBlock()}});
    const std::vector<uint8_t> data = WritePlane(spec);
    EXPECT_EQ(p.Decode(data), data.size());
    EXPECT_EQ(p.Block(8, 8), expected);
    EXPECT_EQ(p.Block(16, 16), p.Block(p.previous, 16, 16));
    EXPECT_EQ(p.map[0], c.marks ? 1 : 0);
    EXPECT_EQ(p.map[1] + p.map[2] + p.map[3], 0);
  }
}

TEST(VideoBlocks, ScaledSubTypesDrawDoubledImages) {
  // The 8x8 images, each drawn at full size in a plane of its own and doubled in a scaled area.
  // Scan table 7 walks the rows alternately left to right and right to left, so that two rows of
  // one colour are one run of 16: four runs that end the block without a last colour.
  Image runs;
  for (unsigned k = 0; k < 64; ++k) runs[k] = uint8_t(5 + k / 16);
  Image fill;
  fill.fill(77);
  const std::array<uint8_t, 8> rows = {1, 2, 4, 8, 16, 32, 64, 128};
  struct ScaledCase {
    uint8_t subType;
    uint16_t parameter;
    Image image;
  };
  const ScaledCase cases[] = {{make::kRun, 7 * 256, runs},
                              {make::kIntra, 3, Textured(90)},
                              {make::kFill, 77, fill},
                              {make::kPattern, 3 + 250 * 256, TwoColours(3, 250, rows)},
                              {make::kRaw, 0, Gradient()}};
  for (const ScaledCase& c : cases) {
    SCOPED_TRACE("sub-type " + std::to_string(c.subType));
    // The reference: the same point over the image as a plain block.
    PlanePicture image(8, 8);
    image.SetBlock(0, 0, c.image);
    BlockChoices plain(8, 8);
    plain.Set(0, 0, c.subType, c.parameter);
    PlaneBuffers single(8, 8, 16, 16);
    single.Decode(WriteChosenPlane(plain, image).bytes);
    // The area at block column 2 of a 48 x 16 plane, over the doubled image, among skips and
    // fills: the rows go on after it with the right types and colours.
    PlanePicture source(48, 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) source.At(16 + x, y) = c.image[(y / 2) * 8 + x / 2];
    BlockChoices choices(48, 16);
    choices.Scale(2, 0, c.subType, c.parameter).Set(4, 0, make::kFill, 5).Set(4, 1, make::kFill, 6);
    choices.Set(5, 0, make::kFill, 7).Set(5, 1, make::kFill, 8);
    PlaneBuffers p(48, 16, 48, 16);
    p.FillPrevious();
    std::fill(p.plane.begin(), p.plane.end(), 0x44);
    const WrittenPlane written = WriteChosenPlane(choices, source, p.Coded(p.previous));
    EXPECT_EQ(p.Decode(written.bytes), written.bytes.size());
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 16; x < 32; ++x) ASSERT_EQ(p.At(x, y), single.At((x - 16) / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(p.Block(8, 8), p.Block(p.previous, 8, 8));
    EXPECT_EQ(p.At(32, 0), 5);
    EXPECT_EQ(p.At(32, 15), 6);
    EXPECT_EQ(p.At(47, 0), 7);
    EXPECT_EQ(p.At(47, 15), 8);
    // Map: 3 bytes; the area at even block column 2 marks byte 1 only, the fills byte 2.
    EXPECT_EQ(p.map, (std::vector<uint8_t>{0, 1, 1, 0}));
  }
}

// What the encoder never writes: a scaled block at an odd block column, and sub-types that draw
// nothing (the area is still marked).
TEST(VideoBlocks, ScaledBlocksAtOddColumnsAndSubTypesThatDrawNothing) {
  struct ScaledCase {
    BlockSpec block;
    bool draws;
  };
  const ScaledCase cases[] = {{ScaledBlock(FillBlock(77)), true}, {ScaledSubType(0), false},
                              {ScaledSubType(2), false},          {ScaledSubType(7), false},
                              {ScaledSubType(15), false}};
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    // The scaled block at block column 1, inside a 32 x 16 plane.
    PlaneBuffers p(32, 16, 32, 16);
    std::fill(p.plane.begin(), p.plane.end(), 0x44);
    const auto data = WritePlane(PlaneOf(32, 16, {{FillBlock(1), cases[n].block, FillBlock(2)},
                                                 {FillBlock(3), ScaledContinuation(), FillBlock(4)}}));
    EXPECT_EQ(p.Decode(data), data.size());
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 8; x < 24; ++x) ASSERT_EQ(p.At(x, y), cases[n].draws ? 77 : 0x44) << x << "," << y;
    EXPECT_EQ(p.At(7, 0), 1);
    EXPECT_EQ(p.At(24, 0), 2);
    EXPECT_EQ(p.At(0, 15), 3);
    EXPECT_EQ(p.At(31, 15), 4);
    // Block column 1 marks bytes 0 and 1 whether or not the sub-type draws; here the fills mark
    // them too, so the map is checked without them.
    PlaneBuffers alone(32, 16, 32, 16);
    const auto area = WritePlane(PlaneOf(32, 16, {{SkipBlock(), cases[n].block, SkipBlock()},
                                                 {SkipBlock(), ScaledContinuation(), SkipBlock()}}));
    alone.Decode(area);
    EXPECT_EQ(alone.map, (std::vector<uint8_t>{1, 1, 0}));
  }
}

TEST(VideoBlocks, ChromaScaledBlocksMarkTwoBytesInEachRow) {
  PlaneBuffers p(32, 16, 32, 16, 2);  // chroma: a map byte per 8x8 block
  BlockChoices choices(32, 16);
  choices.Scale(2, 0, make::kFill, 9);
  p.Decode(WriteChosenPlane(choices, PlanePicture(32, 16)).bytes, 0);
  const std::vector<uint8_t> expected = {0, 0, 1, 1, 0, 0, 1, 1, 0};
  EXPECT_EQ(p.map, expected);
}

}  // namespace
