// The reductions of point lists on hand-made lists with ties.
#include <gtest/gtest.h>

#include <vector>

#include "point_lists.h"

namespace {

using namespace quor::make;

// Points named by their parameter so that the survivors can be told apart.
std::vector<Point> Points(std::initializer_list<std::pair<uint32_t, uint32_t>> rateDistortion) {
  std::vector<Point> v;
  uint16_t name = 0;
  for (auto [r, d] : rateDistortion) v.push_back({kRaw, name++, r, d});
  return v;
}

std::vector<uint16_t> Names(const std::vector<Point>& points, unsigned count) {
  std::vector<uint16_t> names;
  for (unsigned i = 0; i < count; ++i) names.push_back(points[i].parameter);
  return names;
}

TEST(LowerConvexHull, SteepestStepsWithTies) {
  struct Case {
    std::vector<Point> points;
    std::vector<uint16_t> hull;
  };
  const Case cases[] = {
      // From 0 (10, 100): 1 drops 4 per unit, 2 and 3 less, 4 less still; from 1: 3 (60 over 20)
      // beats 2 and 6 (2 per unit); 3 has the least distortion.
      {Points({{10, 100}, {20, 60}, {30, 40}, {40, 0}, {20, 80}, {15, 100}, {50, 0}}), {0, 1, 3}},
      // Equal slopes (2 per unit) everywhere: the smaller rate step first, so every point in turn.
      {Points({{0, 100}, {20, 60}, {10, 80}, {30, 40}}), {0, 2, 1, 3}},
      // Identical points: the earlier one (1, not 2).
      {Points({{0, 100}, {10, 80}, {10, 80}, {20, 60}}), {0, 1, 3}},
      // The start: the cheapest, equal rates by the smaller distortion.
      {Points({{5, 90}, {5, 70}, {9, 0}}), {1, 2}},
      // Points neither cheaper nor better than the last taken are passed over.
      {Points({{1, 50}, {1, 60}, {3, 50}, {2, 40}}), {0, 3}},
  };
  for (const Case& c : cases) {
    std::vector<Point> points = c.points;
    const unsigned n = LowerConvexHull(points);
    EXPECT_EQ(Names(points, n), c.hull);
  }
}

TEST(Thin, KeepsTheFirstAndEvenlySpacedPoints) {
  std::vector<Point> points(10);
  for (uint16_t i = 0; i < 10; ++i) points[i].parameter = i;
  EXPECT_EQ(Thin(points, 4), 4u);
  EXPECT_EQ(Names(points, 4), (std::vector<uint16_t>{0, 3, 6, 9}));
  std::vector<Point> shorter(3);
  EXPECT_EQ(Thin(shorter, 4), 3u);
  std::vector<Point> forty(40);
  for (uint16_t i = 0; i < 40; ++i) forty[i].parameter = i;
  ASSERT_EQ(Thin(forty, 32), 32u);
  EXPECT_EQ(forty[1].parameter, 1);   // 1 x 39 / 31
  EXPECT_EQ(forty[31].parameter, 39);  // the last point is always kept
  EXPECT_EQ(forty[16].parameter, 20);  // 16 x 39 / 31 = 20.1
}

TEST(NonDominated, CheapestStrictlyBetterChain) {
  struct Case {
    std::vector<Point> points;
    std::vector<uint16_t> kept;
  };
  const Case cases[] = {
      // Start (10, 40) by the smaller distortion; then the cheapest strictly better: rate 15, of
      // which the smaller distortion (4); (12, 45) is worse; 5 has distortion 0 and ends the list.
      {Points({{10, 50}, {10, 40}, {12, 45}, {15, 30}, {15, 20}, {20, 0}, {25, 0}}), {1, 4, 5}},
      // Equal rate and distortion: the earlier.
      {Points({{3, 9}, {3, 9}, {4, 8}}), {0, 2}},
      // Not convex: every strictly better step is kept.
      {Points({{1, 100}, {2, 99}, {50, 98}, {51, 1}}), {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<Point> points = c.points;
    const unsigned n = NonDominated(points);
    EXPECT_EQ(Names(points, n), c.kept);
  }
}

}  // namespace
