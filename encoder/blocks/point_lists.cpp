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

// The same order in one number where it fits: rate, distortion (below 2^23) and position
// (below 2^9) side by side.
constexpr unsigned kIndexBits = 9;
constexpr uint32_t kPackedDistortionLimit = uint32_t(1) << (32 - kIndexBits);

// Merges the sorted stretches [a, b) and [b, c) of `from` into `to`, taking the smaller head by
// a conditional move at every step.
void Merge(const uint64_t* from, uint64_t* to, unsigned a, unsigned b, unsigned c) {
  unsigned i = a, j = b, o = a;
  while (i < b && j < c) {
    const uint64_t x = from[i], y = from[j];
    const bool second = y < x;
    to[o++] = second ? y : x;
    i += !second;
    j += second;
  }
  while (i < b) to[o++] = from[i++];
  while (j < c) to[o++] = from[j++];
}

// Sorts distinct packed keys: the list's own ascending stretches (descending ones turned
// around; the candidate series mostly come in order of rate, one way or the other), then
// merges of neighbouring stretches until one is left.
void SortPacked(uint64_t* keys, uint64_t* spare, unsigned n) {
  unsigned bounds[kLocalPoints + 1], stretches = 0;
  for (unsigned i = 0; i < n;) {
    unsigned j = i + 1;
    if (j < n && keys[j] < keys[i]) {
      while (j < n && keys[j] < keys[j - 1]) ++j;
      std::reverse(keys + i, keys + j);
    } else {
      while (j < n && keys[j] > keys[j - 1]) ++j;
    }
    bounds[stretches++] = i;
    i = j;
  }
  bounds[stretches] = n;
  uint64_t* from = keys;
  uint64_t* to = spare;
  while (stretches > 1) {
    unsigned merged = 0;
    for (unsigned k = 0; k < stretches; k += 2) {
      if (k + 1 < stretches) {
        Merge(from, to, bounds[k], bounds[k + 1], bounds[k + 2]);
      } else {
        std::memcpy(to + bounds[k], from + bounds[k], (bounds[k + 1] - bounds[k]) * sizeof(uint64_t));
      }
      bounds[merged++] = bounds[k];
    }
    bounds[merged] = n;
    stretches = merged;
    std::swap(from, to);
  }
  if (from != keys) std::memcpy(keys, from, n * sizeof(uint64_t));
}

// The chain of NonDominated: in that order, each point that costs strictly more and distorts
// strictly less than the last one taken, from the first. Writes the chosen indexes and returns
// their number. (The cheapest strictly better point after a taken one is the next in the order
// that is strictly better.)
unsigned Chain(std::span<const Point> points, uint16_t* chosen) {
  const size_t n = points.size();
  if (n == 0) return 0;
  if (n <= (1u << kIndexBits)) {
    uint64_t keys[1u << kIndexBits], spare[1u << kIndexBits];
    uint32_t distortions = 0;
    for (size_t i = 0; i < n; ++i) {
      keys[i] = uint64_t(points[i].rate) << 32 | uint64_t(points[i].distortion) << kIndexBits | i;
      distortions |= points[i].distortion;
    }
    if (distortions < kPackedDistortionLimit) {
      SortPacked(keys, spare, unsigned(n));
      // The sweep without branches: every point is written, and counted when it is taken.
      const uint64_t indexMask = (uint64_t(1) << kIndexBits) - 1;
      unsigned count = 1;
      chosen[0] = uint16_t(keys[0] & indexMask);
      uint32_t lastRate = uint32_t(keys[0] >> 32), lastDistortion = uint32_t(keys[0] >> kIndexBits) & (kPackedDistortionLimit - 1);
      for (size_t k = 1; k < n; ++k) {
        const uint32_t rate = uint32_t(keys[k] >> 32), distortion = uint32_t(keys[k] >> kIndexBits) & (kPackedDistortionLimit - 1);
        const bool take = rate > lastRate && distortion < lastDistortion;
        chosen[count] = uint16_t(keys[k] & indexMask);
        count += take;
        lastRate = take ? rate : lastRate;
        lastDistortion = take ? distortion : lastDistortion;
      }
      return count;
    }
  }
  std::vector<Keyed> keyed(n);
  for (size_t i = 0; i < n; ++i) keyed[i] = {uint64_t(points[i].rate) << 32 | points[i].distortion, uint16_t(i)};
  std::sort(keyed.begin(), keyed.end());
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
