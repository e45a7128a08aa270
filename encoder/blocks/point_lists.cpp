#include "point_lists.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quor::make {
namespace {

// Lists longer than this (none that the encoder makes) are reduced through the heap.
constexpr unsigned kLocalPoints = 512;

// Writes the points at `chosen` (indexes in their new order) to the front of `points`.
unsigned Gather(std::span<Point> points, const uint16_t* chosen, unsigned count) {
  if (points.size() <= kLocalPoints) {
    std::array<Point, kLocalPoints> kept;
    for (unsigned k = 0; k < count; ++k) kept[k] = points[chosen[k]];
    for (unsigned k = 0; k < count; ++k) points[k] = kept[k];
  } else {
    std::vector<Point> kept(count);
    for (unsigned k = 0; k < count; ++k) kept[k] = points[chosen[k]];
    for (unsigned k = 0; k < count; ++k) points[k] = kept[k];
  }
  return count;
}

// The cheapest point (equal rates: the smaller distortion, then the earlier point).
unsigned Cheapest(std::span<const Point> points) {
  unsigned best = 0;
  for (unsigned i = 1; i < points.size(); ++i)
    if (points[i].rate < points[best].rate ||
        (points[i].rate == points[best].rate && points[i].distortion < points[best].distortion))
      best = i;
  return best;
}

template <typename Fn>
unsigned WithIndexBuffer(std::span<Point> points, Fn&& fn) {
  if (points.size() <= kLocalPoints) {
    std::array<uint16_t, kLocalPoints> chosen;
    return fn(chosen.data());
  }
  std::vector<uint16_t> chosen(points.size());
  return fn(chosen.data());
}

}  // namespace

unsigned LowerConvexHull(std::span<Point> points) {
  if (points.empty()) return 0;
  uint32_t least = UINT32_MAX;
  for (const Point& p : points) least = std::min(least, p.distortion);
  return WithIndexBuffer(points, [&](uint16_t* chosen) {
    unsigned count = 0;
    unsigned last = Cheapest(points);
    chosen[count++] = uint16_t(last);
    while (points[last].distortion != least) {
      // Among the points that cost more and distort less, the steepest step; equal slopes: the
      // smaller rate step, then the earlier point.
      const Point& from = points[last];
      unsigned best = UINT32_MAX;
      double bestSlope = 0;
      uint32_t bestStep = 0;
      for (unsigned i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (p.rate <= from.rate || p.distortion >= from.distortion) continue;
        const uint32_t step = p.rate - from.rate;
        const double slope = double(from.distortion - p.distortion) / double(step);
        if (best == UINT32_MAX || slope > bestSlope || (slope == bestSlope && step < bestStep)) {
          best = i;
          bestSlope = slope;
          bestStep = step;
        }
      }
      if (best == UINT32_MAX) break;
      chosen[count++] = uint16_t(best);
      last = best;
    }
    return Gather(points, chosen, count);
  });
}

unsigned Thin(std::span<Point> points, unsigned limit) {
  const size_t n = points.size();
  if (n <= limit) return unsigned(n);
  if (limit < 2) return limit == 0 ? 0 : 1;
  // Positions k (n - 1) / (limit - 1) never fall behind k, so moving forward in place is safe.
  for (unsigned k = 1; k < limit; ++k) points[k] = points[size_t(k) * (n - 1) / (limit - 1)];
  return limit;
}

unsigned NonDominated(std::span<Point> points) {
  if (points.empty()) return 0;
  return WithIndexBuffer(points, [&](uint16_t* chosen) {
    unsigned count = 0;
    unsigned last = Cheapest(points);
    chosen[count++] = uint16_t(last);
    while (points[last].distortion != 0) {
      // The cheapest point that costs strictly more and distorts strictly less.
      unsigned best = UINT32_MAX;
      for (unsigned i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (p.rate <= points[last].rate || p.distortion >= points[last].distortion) continue;
        if (best == UINT32_MAX || p.rate < points[best].rate ||
            (p.rate == points[best].rate && p.distortion < points[best].distortion))
          best = i;
      }
      if (best == UINT32_MAX) break;
      chosen[count++] = uint16_t(best);
      last = best;
    }
    return Gather(points, chosen, count);
  });
}

}  // namespace quor::make
