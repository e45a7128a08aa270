#include "block_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "video_link.h"

namespace quor::make {

void SortSamples(const uint8_t block[64], uint8_t sorted[64]) {
  uint8_t count[256] = {};
  uint8_t lo = 255, hi = 0;
  for (unsigned i = 0; i < 64; ++i) {
    ++count[block[i]];
    lo = std::min(lo, block[i]);
    hi = std::max(hi, block[i]);
  }
  unsigned at = 0;
  for (unsigned v = lo; v <= hi; ++v)
    for (unsigned n = count[v]; n > 0; --n) sorted[at++] = uint8_t(v);
}

namespace {

// Sum of |sorted[k] - c| over k in [a, b), from the prefix sums of the sorted samples.
uint32_t SplitCost(const uint8_t sorted[64], const uint32_t prefix[65], unsigned a, unsigned b, unsigned c) {
  const unsigned m = unsigned(std::lower_bound(sorted + a, sorted + b, uint8_t(c)) - sorted);
  return c * (m - a) - (prefix[m] - prefix[a]) + (prefix[b] - prefix[m]) - c * (b - m);
}

}  // namespace

bool ChoosePatternColours(const uint8_t sorted[64], uint8_t& lower, uint8_t& upper) {
  if (sorted[0] == sorted[63]) return false;
  uint32_t prefix[65];
  prefix[0] = 0;
  for (unsigned k = 0; k < 64; ++k) prefix[k + 1] = prefix[k] + sorted[k];
  uint32_t best = UINT32_MAX;
  for (unsigned i = 1; i < 64 && best != 0; ++i) {
    if (sorted[i - 1] == sorted[i]) continue;  // a split inside a run of equal values
    // The lower part is samples 0..i-1, the upper part i..63.
    const unsigned low = i % 2 ? (sorted[i / 2] + sorted[i / 2 + 1]) / 2 : sorted[i / 2];
    const unsigned middle = i + (63 - i) / 2;
    const unsigned high = i % 2 ? sorted[middle] : (sorted[middle] + sorted[middle + 1]) / 2;
    const uint32_t cost = SplitCost(sorted, prefix, 0, i, low) + SplitCost(sorted, prefix, i, 64, high);
    if (cost < best) {
      best = cost;
      lower = uint8_t(low);
      upper = uint8_t(high);
    }
  }
  return true;
}

uint64_t PatternMask(const uint8_t block[64], uint8_t first, uint8_t second) {
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; ++k) {
    const int toFirst = std::abs(int(block[k]) - first), toSecond = std::abs(int(block[k]) - second);
    if (!(toFirst < toSecond)) mask |= uint64_t(1) << k;
  }
  return mask;
}

void PatternImage(uint64_t mask, uint8_t first, uint8_t second, uint8_t image[64]) {
  for (unsigned k = 0; k < 64; ++k) image[k] = (mask >> k) & 1 ? second : first;
}

unsigned ChooseRunScan(const uint8_t block[64]) {
  unsigned best = 0;
  uint32_t bestCost = UINT32_MAX;
  for (unsigned s = 0; s < 16; ++s) {
    const uint8_t* scan = video::kRunScan[s];
    uint32_t cost = 1;
    for (unsigned k = 1; k < 64; ++k) {
      const int step = std::abs(int(block[scan[k]]) - int(block[scan[k - 1]]));
      cost += uint32_t(step) + (step != 0);
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = s;
    }
  }
  return best;
}

namespace {

// The segment of `along` that starts at i under threshold t: it grows while it holds at most 16
// samples whose range stays within t.
RunSmoother::Segment MakeSegment(const uint8_t along[64], unsigned i, unsigned t) {
  unsigned lo = along[i], hi = along[i], j = i + 1, ending = 256;
  for (; j < 64 && j - i < 16; ++j) {
    const unsigned newLo = std::min<unsigned>(lo, along[j]), newHi = std::max<unsigned>(hi, along[j]);
    if (newHi - newLo > t) {
      ending = newHi - newLo;
      break;
    }
    lo = newLo;
    hi = newHi;
  }
  const unsigned length = j - i;
  if (lo == hi) return {uint8_t(j), uint8_t(lo), uint16_t(ending), 0};
  // At most 16 samples: an insertion sort.
  uint8_t values[16] = {};
  for (unsigned k = 0; k < length; ++k) {
    const uint8_t v = along[i + k];
    unsigned at = k;
    for (; at > 0 && values[at - 1] > v; --at) values[at] = values[at - 1];
    values[at] = v;
  }
  const uint8_t median =
      length % 2 ? values[length / 2] : uint8_t((values[length / 2 - 1] + values[length / 2]) / 2);
  uint16_t sad = 0;
  for (unsigned k = 0; k < length; ++k) sad = uint16_t(sad + std::abs(int(values[k]) - int(median)));
  return {uint8_t(j), median, uint16_t(ending), sad};
}

}  // namespace

unsigned RunSmoother::Smooth(unsigned t, uint8_t smoothed[64], uint32_t* distortion) {
  if (t < threshold_) std::fill(std::begin(known_), std::end(known_), false);
  threshold_ = t;
  unsigned next = 256;
  uint32_t sum = 0;
  for (unsigned i = 0; i < 64;) {
    // A segment found under a smaller threshold stays as it was unless the range that ended it
    // is now allowed.
    if (!known_[i] || segments_[i].ending <= t) {
      segments_[i] = MakeSegment(along_, i, t);
      known_[i] = true;
    }
    const Segment& s = segments_[i];
    next = std::min<unsigned>(next, s.ending);
    sum += s.sad;
    std::memset(smoothed + i, s.median, s.end - i);
    i = s.end;
  }
  if (distortion) *distortion = sum;
  return next;
}

unsigned SmoothAlong(const uint8_t along[64], unsigned t, uint8_t smoothed[64], uint32_t* distortion) {
  return RunSmoother(along).Smooth(t, smoothed, distortion);
}

unsigned CutRuns(const uint8_t along[64], RunSegment segments[63]) {
  unsigned count = 0, i = 0;
  while (i < 63) {
    unsigned length = 1;
    const bool run = along[i] == along[i + 1];
    if (run) {
      while (i + length < 64 && length < 16 && along[i + length] == along[i]) ++length;
    } else {
      // A literal stretch ends before a repeat (a value equal to the one after it).
      while (i + length < 64 && length < 16 && !(i + length + 1 < 64 && along[i + length] == along[i + length + 1]))
        ++length;
    }
    segments[count++] = {uint8_t(i), uint8_t(length), run};
    i += length;
  }
  return count;
}

uint32_t RunRate(const uint8_t along[64], const Costs& costs) {
  RunSegment segments[63];
  const unsigned count = CutRuns(along, segments);
  uint32_t rate = 1024;  // the scan index
  unsigned covered = 0;
  for (unsigned s = 0; s < count; ++s) {
    rate += (segments[s].run ? costs.colour : segments[s].length * costs.colour) + costs.runLength + 256;
    covered += segments[s].length;
  }
  if (covered == 63) rate += costs.colour;
  return rate;
}

void ReduceArea(const uint8_t* area, size_t stride, uint8_t reduced[64]) {
  for (unsigned r = 0; r < 8; ++r)
    for (unsigned c = 0; c < 8; ++c) {
      const uint8_t* p = area + 2 * r * stride + 2 * c;
      uint8_t v[4] = {p[0], p[1], p[stride], p[stride + 1]};
      std::sort(v, v + 4);
      reduced[r * 8 + c] = uint8_t((v[1] + v[2]) / 2);  // the two middle samples
    }
}

}  // namespace quor::make
