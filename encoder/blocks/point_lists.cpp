#include "point_lists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace quor::make {
namespace {

static_assert(std::is_trivially_copyable_v<Point>);

// Lists longer than this (none that the encoder makes) are reduced through the heap.
constexpr unsigned kLocalPoints = 512;

// Writes the points at `chosen` (indexes in their new order) to the front of `points`.
unsigned Gather(std::span<Point> points, const uint16_t* chosen, unsigned count) {
  if (count <= kLocalPoints) {
    // Copied through raw storage: no point is set up only to be overwritten.
    alignas(Point) unsigned char kept[kLocalPoints * sizeof(Point)];
    for (unsigned k = 0; k < count; ++k) std::memcpy(kept + k * sizeof(Point), &points[chosen[k]], sizeof(Point));
    std::memcpy(points.data(), kept, count * sizeof(Point));
  } else {
    std::vector<Point> kept(count);
    for (unsigned k = 0; k < count; ++k) kept[k] = points[chosen[k]];
    for (unsigned k = 0; k < count; ++k) points[k] = kept[k];
  }
  return count;
}

// A point's place in the order by rate, then distortion, then position in the list.
struct Keyed {
  uint64_t key;  // rate, then distortion
  uint16_t index;
  bool operator<(const Keyed& other) const { return key < other.key || (key == other.key && index < other.index); }
};

// The chain of NonDominated: in that order, each point that costs strictly more and distorts
// strictly less than the last one taken, from the first. Writes the chosen indexes and returns
// their number. (The cheapest strictly better point after a taken one is the next in the order
// that is strictly better.)
unsigned Chain(std::span<const Point> points, uint16_t* chosen) {
  const size_t n = points.size();
  if (n == 0) return 0;
  std::array<Keyed, kLocalPoints> local;
  std::vector<Keyed> heap;
  Keyed* keyed = local.data();
  if (n > kLocalPoints) {
    heap.resize(n);
    keyed = heap.data();
  }
  for (size_t i = 0; i < n; ++i) keyed[i] = {uint64_t(points[i].rate) << 32 | points[i].distortion, uint16_t(i)};
  std::sort(keyed, keyed + n);
  unsigned count = 0;
  chosen[count++] = keyed[0].index;
  const Point* last = &points[keyed[0].index];
  for (size_t k = 1; k < n && last->distortion != 0; ++k) {
    const Point& p = points[keyed[k].index];
    if (p.rate > last->rate && p.distortion < last->distortion) {
      chosen[count++] = keyed[k].index;
      last = &p;
    }
  }
  return count;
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
  return WithIndexBuffer(points, [&](uint16_t* chosen) {
    // From the cheapest point, the steepest step among the points that cost more and distort
    // less (equal slopes: the smaller rate step, then the earlier point), until the least
    // distortion. A point that another costs no more than and distorts no more than (one of
    // the two strictly, or an earlier equal point) is never taken: the other's slope is at
    // least as steep and its step no longer. So the steps are sought along the chain of
    // NonDominated alone, where rates rise and distortions fall strictly.
    const unsigned links = Chain(points, chosen);
    unsigned count = 0;
    for (unsigned at = 0; at < links;) {
      chosen[count++] = chosen[at];
      const Point& from = points[chosen[at]];
      unsigned best = links;
      double bestSlope = 0;
      for (unsigned j = at + 1; j < links; ++j) {
        const Point& p = points[chosen[j]];
        const double slope = double(from.distortion - p.distortion) / double(p.rate - from.rate);
        if (best == links || slope > bestSlope) {  // later links take longer steps
          best = j;
          bestSlope = slope;
        }
      }
      at = best;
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
  return WithIndexBuffer(points, [&](uint16_t* chosen) { return Gather(points, chosen, Chain(points, chosen)); });
}

}  // namespace quor::make
