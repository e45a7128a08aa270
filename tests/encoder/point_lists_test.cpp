// The reductions of point lists on hand-made lists with ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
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

// The reductions against their definitions followed literally, step by step over the whole list
// (the cheapest point first; then, among the points that cost strictly more and distort strictly
// less, the steepest step in double, equal slopes the smaller step, then the earlier point; or
// for NonDominated the cheapest, then the smaller distortion, then the earlier point), on random
// lists full of equal rates, equal distortions, repeated points, collinear runs and values near
// 2^32 where distinct slopes meet in one double.
namespace literal {

unsigned Cheapest(const std::vector<Point>& p) {
  unsigned best = 0;
  for (unsigned i = 1; i < p.size(); ++i)
    if (p[i].rate < p[best].rate || (p[i].rate == p[best].rate && p[i].distortion < p[best].distortion)) best = i;
  return best;
}

std::vector<uint16_t> Hull(const std::vector<Point>& p) {
  uint32_t least = UINT32_MAX;
  for (const Point& q : p) least = std::min(least, q.distortion);
  std::vector<uint16_t> names;
  unsigned last = Cheapest(p);
  names.push_back(p[last].parameter);
  while (p[last].distortion != least) {
    unsigned best = UINT32_MAX;
    double bestSlope = 0;
    uint32_t bestStep = 0;
    for (unsigned i = 0; i < p.size(); ++i) {
      if (p[i].rate <= p[last].rate || p[i].distortion >= p[last].distortion) continue;
      const uint32_t step = p[i].rate - p[last].rate;
      const double slope = double(p[last].distortion - p[i].distortion) / double(step);
      if (best == UINT32_MAX || slope > bestSlope || (slope == bestSlope && step < bestStep)) {
        best = i;
        bestSlope = slope;
        bestStep = step;
      }
    }
    if (best == UINT32_MAX) break;
    names.push_back(p[best].parameter);
    last = best;
  }
  return names;
}

std::vector<uint16_t> Chain(const std::vector<Point>& p) {
  std::vector<uint16_t> names;
  unsigned last = Cheapest(p);
  names.push_back(p[last].parameter);
  while (p[last].distortion != 0) {
    unsigned best = UINT32_MAX;
    for (unsigned i = 0; i < p.size(); ++i) {
      if (p[i].rate <= p[last].rate || p[i].distortion >= p[last].distortion) continue;
      if (best == UINT32_MAX || p[i].rate < p[best].rate ||
          (p[i].rate == p[best].rate && p[i].distortion < p[best].distortion))
        best = i;
    }
    if (best == UINT32_MAX) break;
    names.push_back(p[best].parameter);
    last = best;
  }
  return names;
}

}  // namespace literal

TEST(PointLists, ReductionsFollowTheirDefinitions) {
  std::mt19937 random(29);
  for (unsigned trial = 0; trial < 20000; ++trial) {
    const unsigned n = 1 + random() % (trial % 10 == 0 ? 300 : 40);
    std::vector<Point> points;
    const uint32_t base = trial % 5 == 0 ? 0xFFFFF000u - uint32_t(random() % 4096) : 0;
    const uint32_t spread = std::array{6u, 50u, 4000u, 1u << 30}[trial % 4];
    for (unsigned i = 0; i < n; ++i) {
      if (i > 0 && random() % 8 == 0) {
        Point copy = points[random() % i];
        copy.parameter = uint16_t(i);
        points.push_back(copy);
        continue;
      }
      uint32_t r = random() % spread, d = random() % spread;
      if (trial % 7 == 3) d = spread - std::min<uint32_t>(spread, r * 3 + uint32_t(random() % 2));  // near a line
      if (base) r = base + r % 4096, d = base + d % 4096;
      points.push_back({kRaw, uint16_t(i), r, d});
    }
    std::vector<Point> hull = points, chain = points;
    const unsigned h = LowerConvexHull(hull), c = NonDominated(chain);
    ASSERT_EQ(Names(hull, h), literal::Hull(points)) << "trial " << trial;
    ASSERT_EQ(Names(chain, c), literal::Chain(points)) << "trial " << trial;
  }
  // Two steps whose exact slopes (b - 1) / b and (b - 2) / (b - 1) differ by 1 / (b (b - 1)),
  // less than a double resolves: equal in double, so the smaller step wins.
  const uint32_t b = 268435455u, top = 4000000000u;
  const std::vector<Point> farey = Points({{0, top}, {b, top - (b - 1)}, {b - 1, top - (b - 2)}, {2 * b + 10, top - b}});
  ASSERT_EQ(double(b - 1) / double(b), double(b - 2) / double(b - 1));
  std::vector<Point> hull = farey;
  EXPECT_EQ(Names(hull, LowerConvexHull(hull)), literal::Hull(farey));
  EXPECT_EQ(literal::Hull(farey)[1], 2);
}

}  // namespace
