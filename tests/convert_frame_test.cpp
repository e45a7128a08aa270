// QuorConvertFrame on a decoded movie: the movie's picture and flags reach the conversion, and a
// late frame's conversion is skipped.
#include <cstring>

#include "quor_clock.h"
#include "convert/convert.h"
#include "movie_fixture.h"
#include "quor_convert.h"

namespace quor::test {
namespace {

// Builds the expected bytes by calling ConvertPicture directly on the movie's current picture,
// with plane geometry and change map read from the movie's internals. The test therefore checks
// that QuorConvertFrame hands over the right inputs, not fixed output. The 0xCD fill matches the
// test's own buffer, so bytes neither call writes still compare equal.
std::vector<uint8_t> Expected(QuorMovie* m, uint32_t flags, int32_t pitch, int32_t rows) {
  const quor::Movie& in = Internals(m);
  QuorPicture p;
  QuorGetPicture(m, &p);
  quor::ConvertSource src;
  src.luma = p.plane[0];
  src.plane1 = p.plane[1];
  src.plane2 = p.plane[2];
  src.lumaStride = in.lumaWidth;
  src.lumaRows = in.lumaHeight;
  src.width = p.width;
  src.height = p.height;
  src.changeMap = in.changeMap;
  src.blocksPerRow = in.blocksPerRow;
  std::vector<uint8_t> out(size_t(pitch) * rows, 0xCD);
  // The movie's own flags, under the same mask the test checks in conversionFlags, are added to
  // the requested format. Without them the expected bytes would not follow the movie's settings.
  quor::ConvertPicture(src, out.data(), pitch, rows, 0, 0, flags | (m->flags & 0x70030000u));
  return out;
}

TEST(ConvertFrame, ConvertsTheFrontPictureWithTheMovieFlags) {
  MovieSpec spec = PatternMovie(4, 200);
  spec.width = 48;
  spec.height = 32;
  spec.version = 'g';  // the older conversion variant comes from the movie
  const auto image = BuildMovie(spec);
  QuorMovie* m = QuorOpenImage(image.data(), image.size(), 3u << 28);  // width doubled
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->width, 96u);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(QuorDecodeFrame(m), 0);
    // All three formats convert the same decoded picture, because the movie only steps after the
    // loop.
    for (uint32_t format : {3u, 10u, 13u}) {
      const int32_t pitch = 96 * 4;
      std::vector<uint8_t> out(size_t(pitch) * 32, 0xCD);
      EXPECT_EQ(QuorConvertFrame(m, out.data(), pitch, 32, 0, 0, format), 0);
      EXPECT_EQ(out, Expected(m, format, pitch, 32)) << "frame " << frame << " format " << format;
      // The movie records the flags of its last conversion: the requested format plus its masked
      // flag bits.
      EXPECT_EQ(Internals(m).conversionFlags, format | (m->flags & 0x70030000u));
    }
    QuorStepFrame(m);
  }
  // Null arguments must not crash. Both calls return 0 here.
  EXPECT_EQ(QuorConvertFrame(nullptr, nullptr, 0, 0, 0, 0, 3), 0);
  EXPECT_EQ(QuorConvertFrame(m, nullptr, 4, 1, 0, 0, 3), 0);
  QuorClose(m);
}

// The fake sound is not ready and the clock is manual, so the clock alone decides lateness.
// Advancing it by 1000 after the first step makes the second decoded frame late.
TEST(ConvertFrame, LateFramesAreSkippedUnlessNeverSkip) {
  FakeSound::Get().Reset();
  FakeSound::Get().ready = false;
  UseFakeSound();
  quor::ManualClock clock(1000, 0);
  MovieSpec spec = PatternMovie(10, 100, 1);
  spec.rateNumerator = 10;
  const auto image = BuildMovie(spec);
  QuorMovie* m = QuorOpenImage(image.data(), image.size(), 0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(QuorDecodeFrame(m), 0);
  QuorStepFrame(m);
  clock.Advance(1000);
  ASSERT_EQ(QuorDecodeFrame(m), 0);
  // The buffer is 16 rows of 32 × 4 bytes. The copy made next lets the test detect any byte that
  // is written.
  std::vector<uint8_t> out(32 * 4 * 16, 0xCD);
  const auto untouched = out;
  EXPECT_EQ(QuorConvertFrame(m, out.data(), 32 * 4, 16, 0, 0, 3), 1);
  EXPECT_EQ(out, untouched) << "a skipped conversion writes nothing";
  // The same late frame with NEVER_SKIP and FORCE_FULL set does reach the buffer; both calls
  // return 1.
  EXPECT_EQ(QuorConvertFrame(m, out.data(), 32 * 4, 16, 0, 0, 3 | QUOR_CONVERT_NEVER_SKIP | QUOR_CONVERT_FORCE_FULL), 1);
  EXPECT_NE(out, untouched) << "never-skip converts the late frame";
  QuorClose(m);
}

}  // namespace
}  // namespace quor::test
