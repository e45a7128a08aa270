// The end picture through the decoder: one frame, a gold ring with a tail on blue.
#include <gtest/gtest.h>

#include "decoded_movie.h"
#include "quor_art.h"

namespace {

using quor::test::DecodedMovie;

constexpr uint8_t kGold[] = {186, 70, 160}, kBlue[] = {28, 150, 120};  // Y, U, V

TEST(EndPicture, IsAGoldRingWithATailOnBlue) {
  DecodedMovie m(quor::art::EndPicture());
  ASSERT_NE(m.get(), nullptr) << QuorErrorText();
  const quor::Movie& in = m.Internals();
  EXPECT_EQ(in.header.width, 224u);
  EXPECT_EQ(in.header.height, 252u);
  EXPECT_EQ(in.header.rateNumerator, 10u);
  EXPECT_EQ(in.header.rateDenominator, 1u);
  EXPECT_EQ(in.header.trackCount, 0u);
  ASSERT_EQ(m.get()->frameCount, 1u);
  EXPECT_EQ(in.frameIndex[0] & 1, 1u);
  ASSERT_TRUE(m.Next()) << QuorErrorText();

  // Luma, in pixels: the ring (centre 112,112, radius 56..84 at block centres) right, left,
  // above and below the centre; the tail towards the bottom right; blue in the middle and in
  // the corners.
  const struct {
    uint32_t x, y;
    bool gold;
  } kLuma[] = {{180, 116, true}, {40, 116, true},  {116, 36, true},   {116, 172, true},
               {196, 212, true}, {204, 228, true}, {112, 112, false}, {4, 4, false},
               {220, 4, false},  {4, 248, false},  {220, 248, false}, {60, 220, false}};
  for (const auto& p : kLuma)
    EXPECT_EQ(m.Y(p.x, p.y), p.gold ? kGold[0] : kBlue[0]) << p.x << "," << p.y;
  // Chroma, in chroma pixels: 16x16-pixel cells that lie in the ring or the tail, or clear of
  // them.
  const struct {
    uint32_t x, y;
    bool gold;
  } kChroma[] = {{44, 28, true}, {20, 52, true}, {92, 108, true}, {4, 4, false}, {52, 60, false}, {108, 124, false}};
  for (const auto& p : kChroma) {
    EXPECT_EQ(m.U(p.x, p.y), p.gold ? kGold[1] : kBlue[1]) << p.x << "," << p.y;
    EXPECT_EQ(m.V(p.x, p.y), p.gold ? kGold[2] : kBlue[2]) << p.x << "," << p.y;
  }
}

}  // namespace
