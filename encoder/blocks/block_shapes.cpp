#include "block_shapes.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "block_isa.h"
#include "video_link.h"

namespace quor::make {

void SortSamples(const uint8_t block[64], uint8_t sorted[64]) {
  if (BlockAvx2() && SortSamplesAvx2(block, sorted)) return;
  SortSamplesPlain(block, sorted);
}

void SortSamplesPlain(const uint8_t block[64], uint8_t sorted[64]) {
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

// Sum of |sorted[k] - c| over k in [a, b), where m is the first k in [a, b) with sorted[k] >= c
// (or b), from the prefix sums of the sorted samples.
uint32_t SplitCost(const uint32_t prefix[65], unsigned a, unsigned m, unsigned b, unsigned c) {
  return c * (m - a) - (prefix[m] - prefix[a]) + (prefix[b] - prefix[m]) - c * (b - m);
}

}  // namespace

bool ChoosePatternColours(const uint8_t sorted[64], uint8_t& lower, uint8_t& upper) {
  if (sorted[0] == sorted[63]) return false;
  uint32_t prefix[65];
  prefix[0] = 0;
  for (unsigned k = 0; k < 64; ++k) prefix[k + 1] = prefix[k] + sorted[k];
  // below[v]: the samples below v, the place v would go among all 64 (counts summed up).
  alignas(16) uint8_t below[272] = {};
  for (unsigned k = 0; k < 64; ++k) ++below[sorted[k] + 1];
#if defined(__SSE2__)
  __m128i carry = _mm_setzero_si128();
  for (unsigned v = 0; v < 272; v += 16) {
    __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(below + v));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    x = _mm_add_epi8(x, carry);
    _mm_store_si128(reinterpret_cast<__m128i*>(below + v), x);
    carry = _mm_set1_epi8(char(below[v + 15]));
  }
#else
  for (unsigned v = 1; v < 257; ++v) below[v] = uint8_t(below[v] + below[v - 1]);
#endif
  // Every split priced without branches; a split inside a run of equal values prices as the
  // largest cost, so that it is never chosen (the first smallest cost wins).
  uint32_t best = UINT32_MAX;
  unsigned bestLow = 0, bestHigh = 0;
  // The lower part is samples 0..i-1, the upper part i..63; odd and even i in turn.
  auto split = [&](unsigned i, unsigned low, unsigned high) {
    const unsigned lowAt = std::min<unsigned>(below[low], i), highAt = std::max<unsigned>(below[high], i);
    uint32_t cost = SplitCost(prefix, 0, lowAt, i, low) + SplitCost(prefix, i, highAt, 64, high);
    cost |= uint32_t(0) - uint32_t(sorted[i - 1] == sorted[i]);
    const bool better = cost < best;
    best = better ? cost : best;
    bestLow = better ? low : bestLow;
    bestHigh = better ? high : bestHigh;
  };
  for (unsigned i = 1; i < 64; i += 2) {
    const unsigned middle = i + (63 - i) / 2;  // the same for i and i + 1
    split(i, (sorted[i / 2] + sorted[i / 2 + 1]) / 2, sorted[middle]);
    if (i + 1 < 64) split(i + 1, sorted[(i + 1) / 2], (sorted[middle] + sorted[middle + 1]) / 2);
  }
  lower = uint8_t(bestLow);
  upper = uint8_t(bestHigh);
  return true;
}

uint64_t PatternMask(const uint8_t block[64], uint8_t first, uint8_t second) {
#if defined(__SSE2__)
  // Per sample: the distances to both colours, and whether the first is not the smaller one.
  const __m128i f = _mm_set1_epi8(char(first)), s = _mm_set1_epi8(char(second));
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; k += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k));
    const __m128i toFirst = _mm_or_si128(_mm_subs_epu8(b, f), _mm_subs_epu8(f, b));
    const __m128i toSecond = _mm_or_si128(_mm_subs_epu8(b, s), _mm_subs_epu8(s, b));
    const __m128i notNearer = _mm_cmpeq_epi8(_mm_max_epu8(toFirst, toSecond), toFirst);
    mask |= uint64_t(uint32_t(_mm_movemask_epi8(notNearer))) << k;
  }
  return mask;
#else
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; ++k) {
    const int toFirst = std::abs(int(block[k]) - first), toSecond = std::abs(int(block[k]) - second);
    if (!(toFirst < toSecond)) mask |= uint64_t(1) << k;
  }
  return mask;
#endif
}

void PatternImage(uint64_t mask, uint8_t first, uint8_t second, uint8_t image[64]) {
  const uint8_t flip = first ^ second;
  for (unsigned k = 0; k < 64; ++k) image[k] = uint8_t(first ^ (flip & -uint8_t((mask >> k) & 1)));
}

unsigned ChooseRunScan(const uint8_t block[64]) {
  unsigned scan;
  if (BlockAvx2() && ChooseRunScanAvx2(block, scan)) return scan;
  return ChooseRunScanPlain(block);
}

unsigned ChooseRunScanPlain(const uint8_t block[64]) {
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

// The sum of |sample - value| over `count` samples (at most 64).
uint32_t DetailDistortion(const uint8_t* samples, unsigned count, uint8_t value) {
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi8(char(value));
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i sum = _mm_setzero_si128();
  for (unsigned at = 0; at < count; at += 16) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + at));
    if (count - at < 16) {
      // Lanes past the count take the value itself and add nothing.
      const __m128i inside = _mm_cmpgt_epi8(_mm_set1_epi8(char(count - at)), lane);
      w = _mm_or_si128(_mm_and_si128(inside, w), _mm_andnot_si128(inside, v));
    }
    sum = _mm_add_epi64(sum, _mm_sad_epu8(w, v));
  }
  return uint32_t(_mm_cvtsi128_si32(sum) + _mm_extract_epi16(sum, 4));
#else
  uint32_t sum = 0;
  for (unsigned k = 0; k < count; ++k) sum += uint32_t(std::abs(int(samples[k]) - int(value)));
  return sum;
#endif
}

}  // namespace

RunSmoother::RunSmoother(const uint8_t along[64], const uint8_t* detail) : detail_(detail) {
  std::memcpy(along_, along, 64);
  std::memset(along_ + 64, 0, 16);
  BuildRunTables(along_, tables_);
}

uint32_t RunSmoother::Distortion(unsigned i, unsigned n, uint8_t median) {
  if ((measured_[i] >> n) & 1) return sad_[n - 1][i];
  const uint32_t sad = DetailDistortion(detail_ + 4 * i, 4 * n, median);
  sad_[n - 1][i] = uint16_t(sad);
  measured_[i] |= uint32_t(1) << n;
  return sad;
}

template <bool kDetail, class PieceSink>
unsigned RunSmoother::SmoothWith(unsigned t, uint32_t& distortion, PieceSink&& piece) {
  // Every start's segment length first (ranges grow with the length: a segment takes every
  // length whose range is within t), so that the walk from segment to segment waits on one
  // load only.
  alignas(32) uint8_t lengths[64];
  SegmentLengths(tables_, t, lengths);
  unsigned next = 256, length = 0;
  uint32_t sum = 0;
  int previous = -1;  // the median of the previous segment
  for (unsigned i = 0; i < 64;) {
    const unsigned n = lengths[i];
    // Ended by its range unless it reached 16 or the end (then 256 or more, which never
    // lowers the next threshold).
    const unsigned ended = unsigned(n < 16 && i + n < 64);
    next = std::min<unsigned>(next, tables_.range[i][n & 15] | ((ended ^ 1) << 8));
    const uint8_t median = tables_.median[n - 1][i];
    if constexpr (kDetail) {
      sum += Distortion(i, n, median);
    } else {
      sum += tables_.sad[n - 1][i];
    }
    // Adjacent segments of equal medians make one piece.
    if (median == previous) {
      length += n;
    } else {
      if (length) piece(uint8_t(previous), length);
      previous = median;
      length = n;
    }
    i += n;
  }
  piece(uint8_t(previous), length);
  distortion = sum;
  return next;
}

unsigned RunSmoother::Smooth(unsigned t, Piece pieces[64], unsigned& count, uint32_t& distortion) {
  unsigned made = 0;
  auto sink = [&](uint8_t value, unsigned length) { pieces[made++] = {value, uint8_t(length)}; };
  const unsigned next = detail_ ? SmoothWith<true>(t, distortion, sink) : SmoothWith<false>(t, distortion, sink);
  count = made;
  return next;
}

template <bool kDetail>
unsigned RunSmoother::SmoothRated(unsigned t, const Costs& costs, uint32_t& rate, uint32_t& distortion) {
  alignas(32) uint8_t lengths[64];
  SegmentLengths(tables_, t, lengths);
  // While no two neighbouring segments share their median, every piece is one segment of at
  // most 16 samples: a run each when two or more long, single values gathered into literal
  // stretches of 16 (the last single value alone at position 63 a colour only).
  unsigned next = 256, runs = 0, singles = 0, stretches = 0, waiting = 0;
  uint32_t sum = 0;
  int previous = -1;
  bool merged = false;
  for (unsigned i = 0; i < 64;) {
    const unsigned n = lengths[i];
    const unsigned ended = unsigned(n < 16 && i + n < 64);
    next = std::min<unsigned>(next, tables_.range[i][n & 15] | ((ended ^ 1) << 8));
    const uint8_t median = tables_.median[n - 1][i];
    if constexpr (kDetail) {
      sum += Distortion(i, n, median);
    } else {
      sum += tables_.sad[n - 1][i];
    }
    merged |= median == previous;
    previous = median;
    const unsigned single = n == 1;
    runs += single ^ 1;
    singles += single;
    waiting = single ? waiting + 1 : 0;
    stretches += single & unsigned(waiting % 16 == 1);
    i += n;
  }
  distortion = sum;
  if (merged) {
    // Rare: pieces of merged segments, counted as such.
    RunRateCounter counter(costs);
    auto sink = [&](uint8_t, unsigned length) { counter.Add(length); };
    uint32_t again;
    SmoothWith<kDetail>(t, again, sink);
    rate = counter.Total();
    return next;
  }
  const uint32_t literal = costs.runLength + 256;
  rate = 1024 + runs * (costs.colour + literal) + singles * costs.colour + stretches * literal -
         (waiting % 16 == 1 ? literal : 0);
  return next;
}

unsigned RunSmoother::Smooth(unsigned t, const Costs& costs, uint32_t& rate, uint32_t& distortion) {
  return detail_ ? SmoothRated<true>(t, costs, rate, distortion) : SmoothRated<false>(t, costs, rate, distortion);
}

unsigned RunSmoother::Smooth(unsigned t, uint8_t smoothed[64], uint32_t* distortion) {
  Piece pieces[64];
  unsigned count;
  uint32_t sum;
  const unsigned next = Smooth(t, pieces, count, sum);
  for (unsigned p = 0, at = 0; p < count; at += pieces[p++].length) std::memset(smoothed + at, pieces[p].value, pieces[p].length);
  if (distortion) *distortion = sum;
  return next;
}

unsigned SmoothAlong(const uint8_t along[64], unsigned t, uint8_t smoothed[64], uint32_t* distortion) {
  unsigned next = 256;
  uint32_t sum = 0;
  for (unsigned i = 0; i < 64;) {
    const unsigned longest = std::min(16u, 64 - i);
    uint8_t lo = along[i], hi = along[i];
    unsigned n = 1;
    for (; n < longest; ++n) {
      const uint8_t l = std::min(lo, along[i + n]), h = std::max(hi, along[i + n]);
      if (unsigned(h - l) > t) {
        next = std::min<unsigned>(next, unsigned(h - l));  // ended by its range
        break;
      }
      lo = l;
      hi = h;
    }
    uint8_t ordered[16];
    for (unsigned m = 0; m < n; ++m) {
      unsigned at = m;
      for (; at > 0 && ordered[at - 1] > along[i + m]; --at) ordered[at] = ordered[at - 1];
      ordered[at] = along[i + m];
    }
    const uint8_t median = n % 2 ? ordered[n / 2] : uint8_t((ordered[n / 2 - 1] + ordered[n / 2]) / 2);
    for (unsigned m = 0; m < n; ++m) {
      smoothed[i + m] = median;
      sum += uint32_t(std::abs(int(along[i + m]) - int(median)));
    }
    i += n;
  }
  if (distortion) *distortion = sum;
  return next;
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

uint32_t RunRate(const RunSmoother::Piece* pieces, unsigned count, const Costs& costs) {
  RunRateCounter counter(costs);
  for (unsigned p = 0; p < count; ++p) counter.Add(pieces[p].length);
  return counter.Total();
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
  // The two middle samples of four add up to all four less the smallest and the largest.
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi16(0xFF);
  for (unsigned r = 0; r < 8; ++r) {
    const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + 2 * r * stride));
    const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + (2 * r + 1) * stride));
    const __m128i a = _mm_and_si128(top, low), b = _mm_srli_epi16(top, 8);  // left and right samples
    const __m128i c = _mm_and_si128(bottom, low), d = _mm_srli_epi16(bottom, 8);
    const __m128i smallest = _mm_min_epi16(_mm_min_epi16(a, b), _mm_min_epi16(c, d));
    const __m128i largest = _mm_max_epi16(_mm_max_epi16(a, b), _mm_max_epi16(c, d));
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d));
    const __m128i middle = _mm_srli_epi16(_mm_sub_epi16(sum, _mm_add_epi16(smallest, largest)), 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(reduced + 8 * r), _mm_packus_epi16(middle, middle));
  }
#else
  for (unsigned r = 0; r < 8; ++r)
    for (unsigned c = 0; c < 8; ++c) {
      const uint8_t* p = area + 2 * r * stride + 2 * c;
      const unsigned a = p[0], b = p[1], e = p[stride], f = p[stride + 1];
      const unsigned smallest = std::min({a, b, e, f}), largest = std::max({a, b, e, f});
      reduced[r * 8 + c] = uint8_t((a + b + e + f - smallest - largest) / 2);
    }
#endif
}

}  // namespace quor::make
