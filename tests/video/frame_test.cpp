// Planes with every chunk layout and symbol-map form, ordinary planes of every block type,
// older colours, and whole frames: alpha, grayscale, the older layout, odd sizes and motion
// between two frames.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "plane_fixture.h"
#include "quor.h"

namespace {

using namespace quor::test;
using quor::test::PlaneBuffers;
using quor::test::PlaneOf;
namespace make = quor::make;

// Passed as the open flag that decodes a plane or frame as an older stream. It is used both for
// PlaneBuffers::Decode and for the movie flags of QuorDecodeVideo.
constexpr uint32_t kOlder = QUOR_OPEN_OLDER_VIDEO;

// Replaces every symbol map of the spec with list or merge forms instead of identity maps, so
// layouts 4 and 5 decode through them.
void UseVariedMaps(PlaneSpec& spec) {
  spec.blockTypes = MergeMap(7, {5, 0, 2, 1, 3, 6, 4, 7, 9, 8, 10, 11, 12, 13, 14, 15}, 3);
  spec.subTypes = ListMap(4, {6, 8});
  for (unsigned h = 0; h < 16; ++h) {
    std::array<uint8_t, 16> m;
    // m rotates the 16 values by h. For h = 2, m[0] = 2, m[13] = 15 and m[14] = 0.
    for (unsigned i = 0; i < 16; ++i) m[i] = uint8_t((i + h) % 16);
    // Every third high-nibble map (h = 0, 3, 6, ...) stays the identity. The rest are merge maps
    // of the rotated values.
    spec.colourHigh[h] = h % 3 == 0 ? IdentityMap() : MergeMap(1 + h % 15, m, 3);
  }
  spec.colourLow = ListMap(13, {15, 14});
  spec.patterns = MergeMap(2, {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14}, 0);
  spec.xOffsets = ListMap(9, {0, 1, 2, 3});
  spec.yOffsets = MergeMap(11, {0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15}, 1);
  spec.runs = ListMap(8, {15, 0});
}

TEST(VideoPlane, ChunkLayoutsAndMapFormsDecodeAlike) {
  PlaneSpec base = MixedPlane(64, 48, 5);
  std::vector<uint8_t> reference;
  // Layout bits: bit 0 sets wholePlane and bit 1 clears fill. Layouts 4 and 5 also turn runs off
  // and vary the maps. For example, layout 3 gives wholePlane true, fill false and runs true.
  for (int layout = 0; layout < 6; ++layout) {
    SCOPED_TRACE("layout " + std::to_string(layout));
    PlaneSpec spec = base;
    for (ChunkPolicy& p : spec.policy) {
      p.wholePlane = layout & 1;
      p.fill = (layout & 2) == 0;
      p.runs = layout < 4;
    }
    if (layout >= 4) UseVariedMaps(spec);
    PlaneBuffers p(64, 48, 64, 48);
    // The previous plane is refilled identically on each pass, so blocks that copy from it give
    // the same picture under every layout.
    p.FillPrevious();
    const auto data = WritePlane(spec);
    // Decode returns the bytes it consumed, so every layout must use up its whole stream.
    EXPECT_EQ(p.Decode(data), data.size());
    // The reference is taken on the first pass before the comparison below, so layout 0 compares
    // with itself and each later layout with layout 0.
    if (layout == 0) reference = p.plane;
    quor::test::WriteVideoSeed("mixed_layout_" + std::to_string(layout), 64, 48, quor::test::kSeedPlane, data);
    EXPECT_EQ(p.plane, reference);
  }
}

TEST(VideoPlane, BlockTypeRunsAndFillsExpandAsWritten) {
  // 40 skips then a motion (run symbols from the chunk start repeat type 0), rows of fills.
  std::vector<std::vector<BlockSpec>> rows(4);
  // Blocks 0..39 are skips and block 40 is a fill of 200. Rows hold 16 blocks each (128 / 8), so
  // row 2 starts at block 32.
  for (int i = 0; i < 41; ++i) rows[i / 16].push_back(i == 40 ? FillBlock(200) : SkipBlock());
  // Blocks 41..47 fill with their own index, so row 2 ends with colour 47 at block 47.
  for (int i = 41; i < 48; ++i) rows[i / 16].push_back(FillBlock(uint8_t(i)));
  for (int i = 0; i < 16; ++i) rows[3].push_back(FillBlock(50));
  PlaneSpec spec = PlaneOf(128, 32, rows);
  spec.policy[0].wholePlane = true;
  PlaneBuffers p(128, 32, 128, 32);
  p.FillPrevious();
  const auto data = WritePlane(spec);
  EXPECT_EQ(p.Decode(data), data.size());
  // Pixel (56, 16) is block 2 * 16 + 7 = 39, a skip, so it must equal the previous plane there.
  EXPECT_EQ(p.Block(56, 16), p.Block(p.previous, 56, 16));
  EXPECT_EQ(p.At(64, 16), 200);
  // Pixel (127, 23) lies in column 15 of row 2, which is block 47, so its colour is 47.
  EXPECT_EQ(p.At(127, 23), 47);
  EXPECT_EQ(p.At(127, 31), 50);
}

TEST(VideoPlane, OrdinaryPlanesOfEveryBlockTypeDecodeToTheWritersPicture) {
  // Two frames of a moving scene, every block and area chosen among the encoder's own candidates.
  const PlanePicture before = Scene(64, 48, 3), now = Scene(64, 48, 3, 2, -1);
  for (const bool key : {true, false}) {
    SCOPED_TRACE(key ? "key" : "inter");
    const BlockChoices choices = MixedChoices(now, before, key, 17);
    bool used[10] = {};
    // Covered and continuation records are skipped, so only blocks that carry their own choice
    // count as used.
    for (const make::BlockRecord& r : choices.Records())
      if (!r.covered && !r.continuation) used[r.chosen.type] = true;
    for (uint8_t type : {make::kScaled, make::kRun, make::kIntra, make::kFill, make::kPattern, make::kRaw})
      EXPECT_TRUE(used[type]) << "no block of type " << int(type);
    // These four types must appear in the inter plane and must be absent from the key plane.
    for (uint8_t type : {make::kSkip, make::kMotion, make::kResidue, make::kInter})
      EXPECT_EQ(used[type], !key) << "type " << int(type);
    const WrittenPlane written = WriteChosenPlane(choices, now, before, key);
    PlaneBuffers p(64, 48, 64, 48);
    // The previous plane is the picture the writer predicted from, so inter blocks decode against
    // the same samples.
    p.previous = before.samples;
    EXPECT_EQ(p.Decode(written.bytes), written.bytes.size());
    // The decoder must reproduce the writer's own reconstruction, not the source scene.
    EXPECT_EQ(p.plane, written.picture.samples);
    if (!key) quor::test::WriteVideoSeed("ordinary_plane", 64, 48, quor::test::kSeedPlane, written.bytes);
  }
}

TEST(VideoPlane, OlderStreamsMapColourValues) {
  // The same bits read as version i give the value, as an older stream the mapped colour.
  const std::array<uint8_t, 4> values = {0x80, 0x00, 0x7f, 0xff};
  const std::array<uint8_t, 4> older = {128, 128, 255, 1};
  BlockChoices choices(32, 8);
  // Four fill blocks across row 0 of a 32 x 8 plane, one per 8-pixel column.
  for (uint32_t i = 0; i < 4; ++i) choices.Set(i, 0, make::kFill, values[i]);
  const auto data = WriteChosenPlane(choices, PlanePicture(32, 8)).bytes;
  PlaneBuffers current(32, 8, 32, 16), old(32, 8, 32, 16);
  current.Decode(data);
  old.Decode(data, kOlder);
  for (unsigned i = 0; i < 4; ++i) {
    // The current decode is checked at each block's top-left pixel and the older one at its
    // bottom-right pixel (i * 8 + 7, 7).
    EXPECT_EQ(current.At(i * 8, 0), values[i]);
    EXPECT_EQ(old.At(i * 8 + 7, 7), older[i]);
  }
}

// A movie's buffers for a W x H picture.
struct MovieBuffers {
  // Chroma is half the picture, rounded up, then padded to a multiple of 8; luma is twice that.
  // For 35 x 27 this gives chroma 24 x 16 and luma stride 48 with 32 rows.
  MovieBuffers(uint32_t w, uint32_t h)
      : width(w), height(h), chromaWidth(((w + 1) / 2 + 7) & ~7u),
        chromaHeight(((h + 1) / 2 + 7) & ~7u), lumaStride(2 * chromaWidth),
        lumaRows(2 * chromaHeight), streams(lumaStride) {
    // One picture is luma plus two quarter-size chroma planes: 48 * 32 * 3 / 2 = 2304 bytes for 35
    // x 27.
    const size_t bytes = size_t(lumaStride) * lumaRows * 3 / 2;
    for (auto& p : pictures) p.assign(bytes, 0);
    for (auto& a : alpha) a.assign(size_t(lumaStride) * lumaRows, 0);
    // One byte per 16 x 16 luma area plus one trailing byte. For 48 x 32 that is 3 * 2 + 1 = 7.
    map.assign(lumaStride / 16 * (lumaRows / 16) + 1, 0);
  }
  void Decode(const std::vector<uint8_t>& video, uint32_t movieFlags, uint32_t videoFlags) {
    // The map is cleared first, so after the call it holds only this frame's marks.
    std::fill(map.begin(), map.end(), 0);
    const int back = front ^ 1;
    // Decodes into the back buffer, passing the front buffer (the last decoded picture) as the
    // second picture and the two alpha buffers in the same order.
    QuorDecodeVideo(pictures[back].data(), pictures[front].data(), alpha[back].data(),
                    alpha[front].data(), map.data(), width, height, lumaStride, lumaRows,
                    video.data(), video.size(), 0, &streams.buffers, movieFlags, videoFlags);
    // Flipping front makes Plane() and the next Decode see the picture just written.
    front = back;
  }
  const uint8_t* Plane(unsigned n) const {
    const uint8_t* p = pictures[front].data();
    // Chroma planes follow luma with stride lumaStride / 2 and lumaRows / 2 rows. For 48 x 32,
    // plane 1 starts at 1536 and plane 2 at 1536 + 384 = 1920.
    return n == 0 ? p : p + size_t(lumaStride) * lumaRows + (n - 1) * size_t(lumaStride / 2) * (lumaRows / 2);
  }
  uint32_t width, height, chromaWidth, chromaHeight, lumaStride, lumaRows;
  std::vector<uint8_t> pictures[2], alpha[2], map;
  quor::test::StreamStore streams;
  // With front 0, the first Decode writes pictures[1].
  int front = 0;
};

// A plane of fill blocks, colour base + block index: as the encoder writes it, or for an older
// stream with the older colour mapping.
std::vector<uint8_t> FilledPlane(uint32_t width, uint32_t height, uint8_t base, bool older = false) {
  // The current-version path writes through the encoder's block choices. The older path builds a
  // spec marked older, using the same colour formula.
  if (!older) {
    BlockChoices choices(width, height);
    for (unsigned by = 0; by < height / 8; ++by)
      for (unsigned bx = 0; bx < width / 8; ++bx) choices.Set(bx, by, make::kFill, uint8_t(base + by * 8 + bx));
    return WriteChosenPlane(choices, PlanePicture(width, height)).bytes;
  }
  std::vector<std::vector<BlockSpec>> rows(height / 8);
  for (unsigned by = 0; by < height / 8; ++by)
    for (unsigned bx = 0; bx < width / 8; ++bx)
      rows[by].push_back(FillBlock(uint8_t(base + by * 8 + bx)));
  PlaneSpec spec = PlaneOf(width, height, rows);
  spec.older = true;
  return WritePlane(spec);
}

// A plane of skip blocks only.
std::vector<uint8_t> SkippedPlane(uint32_t width, uint32_t height) {
  // Nothing is Set on the BlockChoices, so the plane carries no chosen block other than the
  // defaults.
  return WriteChosenPlane(BlockChoices(width, height), PlanePicture(width, height)).bytes;
}

TEST(VideoFrame, LayoutsWithAlphaGrayscaleAndOlderStreams) {
  struct Case {
    bool older, alphaInFile, alphaAsked, grayscale;
  };
  // Seven combinations of the older layout, alpha in the stream, alpha requested and grayscale.
  const Case cases[] = {{false, false, false, false}, {false, true, true, false},
                        {false, true, false, false},  {false, false, false, true},
                        {true, false, false, false},  {true, true, true, true},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.older) + std::to_string(c.alphaInFile) +
                 std::to_string(c.alphaAsked) + std::to_string(c.grayscale));
    MovieBuffers m(35, 27);  // luma coded 40 x 32 in 48 x 32, chroma 24 x 16
    FrameData frame;
    frame.older = c.older;
    frame.alpha = c.alphaInFile;
    frame.alphaPlane = FilledPlane(40, 32, 150, c.older);
    frame.luma = FilledPlane(40, 32, 10, c.older);
    if (!c.grayscale) {
      frame.chroma1 = FilledPlane(24, 16, 60, c.older);
      frame.chroma2 = FilledPlane(24, 16, 90, c.older);
    }
    // The open flags come from the case. QUOR_VIDEO_ALPHA is passed as the video flag only when
    // the stream holds an alpha plane.
    const uint32_t flags = (c.older ? kOlder : 0) | (c.grayscale ? QUOR_OPEN_GRAYSCALE : 0) |
                           (c.alphaAsked ? QUOR_OPEN_ALPHA : 0);
    const std::vector<uint8_t> video = WriteFrame(frame);
    m.Decode(video, flags, c.alphaInFile ? QUOR_VIDEO_ALPHA : 0);
    // Packs the case into a seed mode byte. For example, older with alpha in the file gives 1 | 2
    // = 3.
    const uint8_t mode = uint8_t((c.older ? 1 : 0) | (c.alphaInFile ? 2 : 0) | (c.alphaAsked ? 4 : 0) |
                                 (c.grayscale ? 8 : 0));
    quor::test::WriteVideoSeed("layout_" + std::to_string(mode), 35, 27, mode, video);
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 40; ++x) ASSERT_EQ(m.Plane(0)[y * 48 + x], 10 + (y / 8) * 8 + x / 8);
    for (unsigned n = 1; n <= 2; ++n)
      for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 24; ++x)
          ASSERT_EQ(m.Plane(n)[y * 24 + x], c.grayscale ? 0 : (n == 1 ? 60 : 90) + (y / 8) * 8 + x / 8);
    const bool alphaDecoded = c.alphaInFile && c.alphaAsked;
    // Alpha is decoded only when it is both in the file and asked for. The last coded pixel then
    // holds 150 + 24 + 4 = 178; otherwise the zeroed buffer stays 0.
    EXPECT_EQ(m.alpha[m.front][31 * 48 + 39], alphaDecoded ? 150 + 3 * 8 + 4 : 0);
    // Map: 3 bytes a row, 2 rows; luma columns 0..4 mark bytes 0..2, chroma columns 0..2 too.
    const std::vector<uint8_t> map = {1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(m.map, map);
  }
}

TEST(VideoFrame, LumaSizeWordLocatesChromaAndOlderChromaFollowsTheLumaWords) {
  MovieBuffers m(16, 16);  // luma 16 x 16, chroma 8 x 8
  FrameData frame;
  frame.luma = FilledPlane(16, 16, 1);
  frame.luma.resize(frame.luma.size() + 8, 0xEE);  // words the luma decoder never loads
  frame.chroma1 = FilledPlane(8, 8, 70);
  frame.chroma2 = FilledPlane(8, 8, 80);
  // With no flags, the luma size word must lead the decoder past the 8 padding bytes to the chroma
  // data.
  m.Decode(WriteFrame(frame), 0, 0);
  EXPECT_EQ(m.Plane(1)[0], 70);
  // For 16 x 16 the chroma stride is 8, so index 63 is pixel (7, 7) of the single chroma block.
  EXPECT_EQ(m.Plane(2)[63], 80);
  frame.older = true;
  // The padding is removed before the older decode, so the chroma words directly follow the luma
  // words.
  frame.luma.resize(frame.luma.size() - 8);
  m.Decode(WriteFrame(frame), kOlder, 0);
  EXPECT_EQ(m.Plane(1)[0], 128 + 70);  // 70 through the older colour mapping
  EXPECT_EQ(m.Plane(2)[63], 128 + 80);
}

TEST(VideoFrame, TwoFramesWithMotionAndSkipOnlyFrame) {
  MovieBuffers m(32, 32);
  std::mt19937 rng(9);
  PlanePicture noise(32, 32);
  for (uint8_t& v : noise.samples) v = uint8_t(rng());
  // Every luma block is raw, so the key frame must reproduce the noise exactly.
  BlockChoices raw(32, 32);
  for (unsigned by = 0; by < 4; ++by)
    for (unsigned bx = 0; bx < 4; ++bx) raw.Set(bx, by, make::kRaw);
  FrameData key;
  key.luma = WriteChosenPlane(raw, noise).bytes;
  key.chroma1 = FilledPlane(16, 16, 1);
  key.chroma2 = FilledPlane(16, 16, 2);
  m.Decode(WriteFrame(key), 0, 0);
  const std::vector<uint8_t> first(m.Plane(0), m.Plane(0) + 32 * 32);
  EXPECT_EQ(first, noise.samples);
  // Copies the 8 x 8 block at pixel (x, y) with stride 32. This works on both first and out,
  // because a 32-wide movie has luma stride 32.
  auto block = [](const uint8_t* plane, unsigned x, unsigned y) {
    std::array<uint8_t, 64> b;
    for (unsigned r = 0; r < 8; ++r) std::memcpy(&b[r * 8], plane + (y + r) * 32 + x, 8);
    return b;
  };
  // The next frame: motion, inter, residue and motion again, skips elsewhere, over a source
  // whose inter block differs smoothly from its prediction and whose residue block by one value.
  PlanePicture source = noise;
  // The inter block at (1, 0) uses vector (-1, 2), so it predicts from pixel (8 - 1, 0 + 2) = (7,
  // 2). The source adds a gradient to that prediction.
  std::array<uint8_t, 64> smooth = block(first.data(), 7, 2);
  for (unsigned k = 0; k < 64; ++k) smooth[k] = uint8_t(smooth[k] + int(k % 8) * 3 - int(k / 8) * 2);
  source.SetBlock(8, 0, smooth);
  // The residue block at pixel (0, 8) with vector (7, -8) predicts from (7, 0). The source differs
  // from it in one sample.
  std::array<uint8_t, 64> pred = block(first.data(), 7, 0);
  pred[5] = uint8_t(pred[5] - 20);
  source.SetBlock(0, 8, pred);
  BlockChoices next(32, 32);
  // Motion at block (0, 0) with vector (3, 5) reads pixel (3, 5). Motion at block (3, 1), pixel
  // (24, 8), with vector (-15, -8) reads (9, 0). Both are checked below.
  next.Set(0, 0, make::kMotion, 0, 3, 5).Set(1, 0, make::kInter, 2, -1, 2);
  next.Set(0, 1, make::kResidue, 127, 7, -8).Set(3, 1, make::kMotion, 0, -15, -8);
  const WrittenPlane luma = WriteChosenPlane(next, source, noise);
  FrameData second;
  second.luma = luma.bytes;
  second.chroma1 = FilledPlane(16, 16, 3);
  // The second chroma plane is all skips and keeps the key frame's values.
  second.chroma2 = SkippedPlane(16, 16);
  m.Decode(WriteFrame(second), 0, 0);
  const uint8_t* out = m.Plane(0);
  EXPECT_EQ(block(out, 0, 0), block(first.data(), 3, 5));
  EXPECT_EQ(block(out, 24, 8), block(first.data(), 9, 0));
  EXPECT_EQ(block(out, 8, 0), luma.picture.Block(8, 0));  // the prediction plus the coded difference
  // The inter block must not be the bare prediction, since the coded difference changes it.
  EXPECT_NE(block(out, 8, 0), block(first.data(), 7, 2));
  EXPECT_EQ(block(out, 0, 8), pred);
  // Block (16, 16) is a skip, so it equals the key frame.
  EXPECT_EQ(block(out, 16, 16), block(first.data(), 16, 16));
  // The lower-right luma area holds only skips. Every area is still marked, which matches the
  // fills covering all of chroma1.
  EXPECT_EQ(m.map, (std::vector<uint8_t>{1, 1, 1, 1, 0}));
  // A frame of skips copies the front picture and marks nothing.
  const std::vector<uint8_t> before(m.pictures[m.front]);
  FrameData skips;
  skips.luma = SkippedPlane(32, 32);
  skips.chroma1 = skips.chroma2 = SkippedPlane(16, 16);
  m.Decode(WriteFrame(skips), 0, 0);
  // Decoding wrote into the other buffer, so equality shows that the skips copied the whole
  // picture, chroma included.
  EXPECT_EQ(m.pictures[m.front], before);
  EXPECT_EQ(m.map, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

TEST(VideoFrame, KeyFramesDecodeIntoOneSharedBuffer) {
  // A movie of key frames has one picture buffer: back and front are the same.
  std::mt19937 rng(4);
  PlanePicture source = Scene(32, 16, 4);
  BlockChoices choices(32, 16);
  for (unsigned bx = 0; bx < 4; ++bx) {
    std::array<uint8_t, 64> raw;
    for (auto& v : raw) v = uint8_t(rng());
    source.SetBlock(bx * 8, 0, raw);
    // Row 0 holds raw noise blocks. Row 1 holds intra blocks with parameter bx, each predicting
    // from the raw row above.
    choices.Set(bx, 0, make::kRaw).Set(bx, 1, make::kIntra, uint16_t(bx));
  }
  FrameData f;
  f.luma = WriteChosenPlane(choices, source, PlanePicture(32, 16), true).bytes;
  BlockChoices fills(16, 8);
  fills.Set(0, 0, make::kFill, 4).Set(1, 0, make::kFill, 5);
  // Both chroma planes share the same 16 x 8 bytes of two fills.
  f.chroma1 = f.chroma2 = WriteChosenPlane(fills, PlanePicture(16, 8)).bytes;
  const std::vector<uint8_t> video = WriteFrame(f);
  MovieBuffers separate(32, 16), shared(32, 16);
  separate.Decode(video, 0, 0);
  // Both picture arguments point at pictures[0], with null alpha pointers and 1 as the argument
  // that MovieBuffers::Decode passes as 0.
  shared.front = 0;
  QuorDecodeVideo(shared.pictures[0].data(), shared.pictures[0].data(), nullptr, nullptr,
                  shared.map.data(), 32, 16, shared.lumaStride, shared.lumaRows, video.data(),
                  video.size(), 1, &shared.streams.buffers, 0, 0);
  // The shared-buffer result must match the two-buffer decode's front picture.
  EXPECT_EQ(shared.pictures[0], separate.pictures[separate.front]);
}

}  // namespace
