// Whole movies through the library: QuorOpenImage, QuorDecodeFrame (which calls the video
// decoder) and QuorGetPicture, for version i with alpha (planes as the encoder writes them) and
// an older version in grayscale.
#include <gtest/gtest.h>

#include "movie_writer.h"
#include "plane_fixture.h"
#include "quor.h"

namespace {

using namespace quor::test;
namespace make = quor::make;

// A plane made entirely of fill blocks of one colour, written from the encoder's choices.
std::vector<uint8_t> Filled(uint32_t width, uint32_t height, uint8_t colour) {
  BlockChoices choices(width, height);
  for (uint32_t by = 0; by < height / 8; ++by)
    for (uint32_t bx = 0; bx < width / 8; ++bx) choices.Set(bx, by, make::kFill, colour);
  return WriteChosenPlane(choices, PlanePicture(width, height)).bytes;
}

// Fills in the older colour mapping.
std::vector<uint8_t> OlderFilled(uint32_t width, uint32_t height, uint8_t colour) {
  // Builds a grid of identical fill blocks and marks the spec older.
  std::vector<std::vector<BlockSpec>> rows(height / 8, std::vector<BlockSpec>(width / 8, FillBlock(colour)));
  PlaneSpec spec = quor::test::PlaneOf(width, height, rows);
  spec.older = true;
  return WritePlane(spec);
}

std::vector<uint8_t> Shifted(uint32_t width, uint32_t height) {
  BlockChoices choices(width, height);
  // Block (0, 0) is a zero-vector motion and block (1, 0) a fill of 33. Every other block is left
  // unset.
  choices.Set(0, 0, make::kMotion, 0, 0, 0).Set(1, 0, make::kFill, 33);
  return WriteChosenPlane(choices, PlanePicture(width, height)).bytes;
}

TEST(VideoMovie, VersionIWithAlphaDecodesThroughTheLibrary) {
  MovieSpec spec;
  spec.width = 35;
  spec.height = 27;
  spec.videoFlags = QUOR_VIDEO_ALPHA;
  FrameData key;
  key.alpha = true;
  // For a 35 x 27 movie the planes are coded at 40 x 32 for luma and alpha, and 24 x 16 for
  // chroma.
  key.alphaPlane = Filled(40, 32, 250);
  key.luma = Filled(40, 32, 100);
  key.chroma1 = Filled(24, 16, 60);
  key.chroma2 = Filled(24, 16, 70);
  FrameData next;
  next.alpha = true;
  next.alphaPlane = Shifted(40, 32);
  next.luma = Shifted(40, 32);
  next.chroma1 = Shifted(24, 16);
  next.chroma2 = Shifted(24, 16);
  // The key frame is listed with true and the following frame with false.
  spec.frames.push_back({true, {}, WriteFrame(key)});
  spec.frames.push_back({false, {}, WriteFrame(next)});
  const std::vector<uint8_t> image = BuildMovie(spec);
  QuorMovie* movie = QuorOpenImage(image.data(), image.size(), QUOR_OPEN_ALPHA | QUOR_OPEN_NO_READ_THREAD);
  ASSERT_NE(movie, nullptr) << QuorErrorText();
  ASSERT_EQ(QuorDecodeFrame(movie), 0);
  QuorPicture p{};
  ASSERT_EQ(QuorGetPicture(movie, &p), 1);
  // Pixel (34, 26) is the last visible luma pixel. (17, 13) below is the last visible chroma
  // pixel.
  EXPECT_EQ(p.plane[0][26 * p.stride[0] + 34], 100);
  EXPECT_EQ(p.plane[1][13 * p.stride[1] + 17], 60);
  EXPECT_EQ(p.plane[2][0], 70);
  ASSERT_NE(p.alpha, nullptr);
  EXPECT_EQ(p.alpha[5], 250);
  QuorStepFrame(movie);
  ASSERT_EQ(QuorDecodeFrame(movie), 0);
  ASSERT_EQ(QuorGetPicture(movie, &p), 1);
  // The zero-vector motion at block (0, 0) keeps the first frame's 100.
  EXPECT_EQ(p.plane[0][0], 100);   // the motion block copied the first frame
  EXPECT_EQ(p.plane[0][8], 33);
  // Index 9 of chroma row 0 lies in block (1, 0), which is now the fill of 33.
  EXPECT_EQ(p.plane[2][9], 33);
  EXPECT_EQ(p.alpha[7 * p.stride[0] + 15], 33);
  // Pixel (39, 31) lies in an unset block, so it keeps the first frame's alpha of 250.
  EXPECT_EQ(p.alpha[31 * p.stride[0] + 39], 250);
  QuorClose(movie);
}

TEST(VideoMovie, OlderGrayscaleMovieOfKeyFrames) {
  MovieSpec spec;
  spec.version = 'h';
  spec.width = 16;
  spec.height = 16;
  // Version 'h' with the grayscale flag, so each frame carries only a luma plane in the older
  // layout.
  spec.videoFlags = QUOR_VIDEO_GRAYSCALE;
  for (uint8_t c : {10, 20}) {
    FrameData f;
    f.older = true;
    f.luma = OlderFilled(16, 16, c);
    spec.frames.push_back({true, {}, WriteFrame(f)});
  }
  const std::vector<uint8_t> image = BuildMovie(spec);
  QuorMovie* movie = QuorOpenImage(image.data(), image.size(), QUOR_OPEN_NO_READ_THREAD);
  ASSERT_NE(movie, nullptr) << QuorErrorText();
  QuorPicture p{};
  for (uint8_t c : {10, 20}) {
    ASSERT_EQ(QuorDecodeFrame(movie), 0);
    ASSERT_EQ(QuorGetPicture(movie, &p), 1);
    // Each key frame's colour must appear at pixel (15, 15) in the order the frames were written.
    EXPECT_EQ(p.plane[0][15 * p.stride[0] + 15], c);
    QuorStepFrame(movie);
  }
  QuorClose(movie);
}

}  // namespace
