// Motion search: the order of the candidates, the tie rule and the plane's edges.
#include <gtest/gtest.h>

#include <array>

#include <random>

#include "candidates.h"
#include "plane_fixture.h"

namespace {

using namespace quor::make;
using encodertest::OwnedPlane;

void CopyBlock(const OwnedPlane& from, uint32_t fx, uint32_t fy, OwnedPlane& to, uint32_t tx, uint32_t ty) {
  for (uint32_t r = 0; r < 8; ++r)
    for (uint32_t c = 0; c < 8; ++c) to.At(tx + c, ty + r) = from.At(fx + c, fy + r);
}

struct Vector {
  int dx, dy;
  bool operator==(const Vector&) const = default;
};

Vector Search(const OwnedPlane& source, const OwnedPlane& reference, uint32_t x, uint32_t y) {
  int8_t dx, dy;
  SearchMotion(source.View(), reference.View(), x, y, kMotionRange, dx, dy);
  return {dx, dy};
}

// Exact copies of the block at (+9, 0), (-9, 0) and (-3, +9): the row dy = 0 comes first and in
// it the positive displacements, so (+9, 0) wins; without the row, dy = +9 comes before dy = -9.
TEST(MotionSearch, FirstOfEqualMatchesInSearchOrder) {
  const OwnedPlane pattern = encodertest::Noise(8, 8, 1);
  OwnedPlane source = encodertest::Noise(48, 48, 2);
  CopyBlock(pattern, 0, 0, source, 16, 16);
  OwnedPlane reference = encodertest::Noise(48, 48, 3);
  CopyBlock(pattern, 0, 0, reference, 7, 16);   // (-9, 0)
  CopyBlock(pattern, 0, 0, reference, 13, 25);  // (-3, +9)
  CopyBlock(pattern, 0, 0, reference, 25, 16);  // (+9, 0)
  EXPECT_EQ(Search(source, reference, 16, 16), (Vector{9, 0}));
  OwnedPlane other = encodertest::Noise(48, 48, 4);
  CopyBlock(pattern, 0, 0, other, 18, 7);   // (+2, -9)
  CopyBlock(pattern, 0, 0, other, 13, 25);  // (-3, +9)
  EXPECT_EQ(Search(source, other, 16, 16), (Vector{-3, 9}));
}

// At a corner the range shrinks to the inside: from (0, 0) of a 16 x 16 plane only 0..8 each way.
TEST(MotionSearch, StaysInsideThePlane) {
  const OwnedPlane reference = encodertest::Noise(16, 16, 4);
  OwnedPlane source = encodertest::Noise(16, 16, 5);
  CopyBlock(reference, 8, 8, source, 0, 0);
  EXPECT_EQ(Search(source, reference, 0, 0), (Vector{8, 8}));
  CopyBlock(reference, 0, 0, source, 8, 8);
  EXPECT_EQ(Search(source, reference, 8, 8), (Vector{-8, -8}));
}

// On planes of few distinct values (many equal sums) the search equals an exhaustive one that
// takes the first smallest sum in the search order, whatever its early exits skip.
TEST(MotionSearch, EqualsAnExhaustiveSearch) {
  std::mt19937 random(6);
  for (unsigned trial = 0; trial < 6; ++trial) {
    OwnedPlane reference(48, 40), source(48, 40);
    for (uint8_t& v : reference.data) v = uint8_t(random() % (1 + trial % 3));
    for (uint8_t& v : source.data) v = uint8_t(random() % (1 + trial % 3));
    for (uint32_t y = 0; y < 40; y += 8)
      for (uint32_t x = 0; x < 48; x += 8) {
        auto order = [](int lo, int hi) {
          std::vector<int> o;
          for (int d = 0; d <= hi; ++d) o.push_back(d);
          for (int d = lo; d < 0; ++d) o.push_back(d);
          return o;
        };
        Vector best{0, 0};
        uint32_t bestSum = UINT32_MAX;
        for (int dy : order(std::max(-15, -int(y)), std::min(15, 32 - int(y))))
          for (int dx : order(std::max(-15, -int(x)), std::min(15, 40 - int(x)))) {
            uint32_t sum = 0;
            for (uint32_t r = 0; r < 8; ++r)
              for (uint32_t c = 0; c < 8; ++c)
                sum += uint32_t(std::abs(source.At(x + c, y + r) - reference.At(uint32_t(int(x + c) + dx), uint32_t(int(y + r) + dy))));
            if (sum < bestSum) {
              bestSum = sum;
              best = {dx, dy};
            }
          }
        ASSERT_EQ(Search(source, reference, x, y), best) << "trial " << trial << " block " << x << "," << y;
      }
  }
}

// The AVX2 search equals the plain one on planes of few and many values, from one block to
// several, every range 0..31 (the window from 1 to 63 displacements per axis).
TEST(MotionSearch, Avx2EqualsPlain) {
  int8_t probeX, probeY;
  OwnedPlane probe(8, 8);
  if (!SearchMotionAvx2(probe.View(), probe.View(), 0, 0, 15, probeX, probeY)) GTEST_SKIP() << "no AVX2";
  std::mt19937 random(12);
  for (unsigned trial = 0; trial < 60; ++trial) {
    const uint32_t width = 8 * (1 + random() % 12), height = 8 * (1 + random() % 10);
    OwnedPlane reference(width, height), source(width, height);
    const unsigned values = std::array{1u, 2u, 3u, 256u}[trial % 4];
    for (uint8_t& v : reference.data) v = uint8_t(random() % values);
    for (uint8_t& v : source.data) v = uint8_t(random() % values);
    for (uint32_t y = 0; y < height; y += 8)
      for (uint32_t x = 0; x < width; x += 8) {
        const int range = int(random() % 32);
        int8_t ax, ay, px, py;
        ASSERT_TRUE(SearchMotionAvx2(source.View(), reference.View(), x, y, range, ax, ay));
        SearchMotionPlain(source.View(), reference.View(), x, y, range, px, py);
        ASSERT_EQ(ax, px) << "trial " << trial << " block " << x << "," << y << " range " << range;
        ASSERT_EQ(ay, py) << "trial " << trial << " block " << x << "," << y << " range " << range;
      }
  }
}

}  // namespace
