// YV12 output and the whole-picture 32-bit entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "convert.h"
#include "quor_convert.h"
#include "test_picture.h"

namespace quor {
namespace {

using test::SeedFrame;
using test::Surface;
using test::TestPicture;

// Format 15 writes a luma plane of kPitch bytes per line, then a V plane and a U plane, each at
// half pitch and half the lines.
TEST(Yv12, CopiesLumaAndPlacesChromaPlanesInVThenUOrder) {
  constexpr uint32_t kW = 22, kH = 14;
  struct Case {
    uint32_t flags;
    int32_t x, y;  // odd offsets round up to even
  };
  // Plain output, older-stream chroma roles, grayscale, and an offset of (3, 1) that rounds to (4,
  // 2).
  for (Case c : {Case{15, 0, 0}, {15 | kConvertOlderStream, 0, 0}, {15 | kConvertGrayscale, 0, 0},
                 {15, 3, 1}}) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + " at " + std::to_string(c.x));
    TestPicture picture(kW, kH);
    picture.Randomize(c.flags);
    constexpr uint32_t kPitch = 32, kRows = 20;
    // 20 luma lines of 32 bytes, then 10 more lines' worth for the two 16 x 10 chroma planes of
    // 160 bytes each.
    Surface s(kPitch, kRows + kRows / 2);  // luma, then V and U planes of half size
    ASSERT_EQ(ConvertPicture(picture.Source(), s.bytes.data(), kPitch, kRows, c.x, c.y, c.flags), 1);
    SeedFrame("yv12_" + std::to_string(c.flags) + "_" + std::to_string(c.x), picture, c.flags, kPitch, kRows,
              c.x, c.y);
    // Rounding to even keeps chroma aligned: x 3 becomes 4, y 1 becomes 2, so chroma lands at
    // column 2, row 1.
    const uint32_t x0 = c.x + (c.x & 1), y0 = c.y + (c.y & 1);
    const bool older = c.flags & kConvertOlderStream, gray = c.flags & kConvertGrayscale;
    const uint8_t* vPlane = s.bytes.data() + kPitch * kRows;
    // U starts one 160-byte V plane after the V plane's start.
    const uint8_t* uPlane = vPlane + kPitch / 2 * (kRows / 2);
    for (uint32_t r = 0; r < kRows; ++r)
      for (uint32_t px = 0; px < kPitch; ++px) {
        const bool in = r >= y0 && r < y0 + kH && px >= x0 && px < x0 + kW;
        ASSERT_EQ(s.Row(r)[px], in ? picture.Y(px - x0, r - y0) : Surface::kSentinel)
            << r << "," << px;
      }
    for (uint32_t r = 0; r < kRows / 2; ++r)
      for (uint32_t cx = 0; cx < kPitch / 2; ++cx) {
        // Chroma bounds halve the luma ones: (2 + 14) / 2 = 8 ends the rows, so rows 1 to 7 are
        // written.
        const bool in = r >= y0 / 2 && r < (y0 + kH) / 2 && cx >= x0 / 2 && cx < (x0 + kW) / 2;
        const uint32_t sx = cx - x0 / 2, sy = r - y0 / 2;
        // New streams put plane 1 in V, older streams plane 2; grayscale writes 128 in both
        // planes.
        const uint8_t v = !in ? Surface::kSentinel : gray ? 128 : older ? picture.P2(sx, sy) : picture.P1(sx, sy);
        const uint8_t u = !in ? Surface::kSentinel : gray ? 128 : older ? picture.P1(sx, sy) : picture.P2(sx, sy);
        ASSERT_EQ(vPlane[r * kPitch / 2 + cx], v) << "V " << r << "," << cx;
        ASSERT_EQ(uPlane[r * kPitch / 2 + cx], u) << "U " << r << "," << cx;
      }
  }
}

// The 32-bit blit entries must give the same bytes as ConvertPicture with code 3 or 5, cut to any
// source rectangle.
TEST(Yuv32Blit, MatchesFormatThreeAndFiveOverAnyRectangle) {
  constexpr uint32_t kW = 48, kH = 30;
  TestPicture picture(kW, kH, true);
  picture.Randomize(9);
  YUV_init(-1);
  for (uint32_t code : {3u, 5u}) {
    Surface whole(kW * 4, kH);
    ConvertSource src = picture.Source();
    ASSERT_EQ(ConvertPicture(src, whole.bytes.data(), whole.pitch, kH, 0, 0, code | kConvertForceFull), 1);
    struct Rect {
      uint32_t x, y, w, h;
    };
    for (Rect r : {Rect{0, 0, kW, kH}, {3, 1, 40, 27}, {17, 5, 1, 1}}) {
      SCOPED_TRACE("code " + std::to_string(code) + " rect " + std::to_string(r.x));
      Surface s(r.w * 4 + 8, r.h + 1);
      const int ok = code == 3
                         ? YUV_blit_32bpp(s.bytes.data(), 2, 1, s.pitch, picture.Buffer(), r.x, r.y,
                                          r.w, r.h, picture.Stride(), picture.Rows(), 0)
                         : YUV_blit_32abpp(s.bytes.data(), 2, 1, s.pitch, picture.Buffer(), r.x,
                                           r.y, r.w, r.h, picture.Stride(), picture.Rows(), 0,
                                           picture.Alpha());
      ASSERT_EQ(ok, 1);
      quor::test::ConvertCase seed = picture.SeedCase(code == 3 ? quor::test::ConvertCase::kBlit32
                                                              : quor::test::ConvertCase::kBlit32Alpha);
      seed.pitch = static_cast<int16_t>(s.pitch);
      seed.destX = 2;
      seed.destY = 1;
      seed.sourceX = static_cast<uint16_t>(r.x);
      seed.sourceY = static_cast<uint16_t>(r.y);
      seed.sourceWidth = static_cast<uint16_t>(r.w);
      seed.sourceHeight = static_cast<uint16_t>(r.h);
      quor::test::WriteConvertSeed("blit" + std::to_string(code) + "_" + std::to_string(r.x), seed);
      for (uint32_t row = 0; row < s.rows; ++row)
        for (uint32_t b = 0; b < s.pitch; ++b) {
          const bool in = row >= 1 && b >= 8 && b < 8 + r.w * 4;
          const uint8_t want = in ? whole.Row(row - 1 + r.y)[r.x * 4 + b - 8] : Surface::kSentinel;
          ASSERT_EQ(s.Row(row)[b], want) << row << "," << b;
        }
    }
  }
  // A rectangle reaching past the picture is refused and writes nothing.
  Surface s(64, 4);
  // The rectangle starts 4 pixels before the stride's end and is 8 wide, so it reaches 4 pixels
  // past; the call returns 0.
  EXPECT_EQ(YUV_blit_32bpp(s.bytes.data(), 0, 0, 64, picture.Buffer(), picture.Stride() - 4, 0, 8,
                           2, picture.Stride(), picture.Rows(), 0),
            0);
  // The refused blit left every byte at the sentinel.
  EXPECT_EQ(s.bytes, std::vector<uint8_t>(s.bytes.size(), Surface::kSentinel));
}

}  // namespace
}  // namespace quor
