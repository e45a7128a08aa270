// The shapes an 8x8 image takes in the cheap block types, decided the same way when candidates
// are priced and when the chosen ones are written: the fill colour, the two pattern colours and
// the pattern, the run blocks' scan order, smoothing along it, and its cut into runs and literal
// stretches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "records.h"
#include "run_tables.h"

namespace quor::make {

// A motion vector pulled inside the plane and the +-15 that the offset streams carry (the search
// never leaves them; candidates and writer treat any other vector alike).
inline void KeepInside(Plane plane, uint32_t x, uint32_t y, int8_t& dx, int8_t& dy) {
  const int lx = std::max(-15, -int(x)), hx = std::min(15, int(plane.width) - 8 - int(x));
  const int ly = std::max(-15, -int(y)), hy = std::min(15, int(plane.height) - 8 - int(y));
  dx = int8_t(std::clamp<int>(dx, lx, hx));
  dy = int8_t(std::clamp<int>(dy, ly, hy));
}

// A 16x16 area reduced to 8x8: each sample the mean (rounded down) of the two middle values of
// its 2x2 group.
void ReduceArea(const uint8_t* area, size_t stride, uint8_t reduced[64]);

// The 64 samples in ascending order: in AVX2 where the kernels allow it, else plainly; the AVX2
// form returns false (and sorts nothing) where the processor lacks it.
void SortSamples(const uint8_t block[64], uint8_t sorted[64]);
void SortSamplesPlain(const uint8_t block[64], uint8_t sorted[64]);
bool SortSamplesAvx2(const uint8_t block[64], uint8_t sorted[64]);

inline uint8_t FillColour(const uint8_t sorted[64]) { return uint8_t((sorted[31] + sorted[32]) / 2); }

// The lower and upper colours of the best split of the sorted samples; false when all 64 are
// equal (no pattern).
bool ChoosePatternColours(const uint8_t sorted[64], uint8_t& lower, uint8_t& upper);

// Bit k set where pixel k takes `second`: where it is not strictly nearer to `first`.
uint64_t PatternMask(const uint8_t block[64], uint8_t first, uint8_t second);
void PatternImage(uint64_t mask, uint8_t first, uint8_t second, uint8_t image[64]);

// The run scan (0..15) with the smallest sum of steps along it plus the number of nonzero steps;
// the first of equal ones. The AVX2 form where the kernels allow it, else the plain one; the AVX2
// form returns false (and chooses nothing) where the processor lacks it.
unsigned ChooseRunScan(const uint8_t block[64]);
unsigned ChooseRunScanPlain(const uint8_t block[64]);
bool ChooseRunScanAvx2(const uint8_t block[64], unsigned& scan);

// Smoothing along a scan with threshold t: segments grow while they hold at most 16 samples
// whose range stays within t, and take their median (the mean of the two middle samples,
// rounded down, for even lengths). The smoother builds, once, the ranges, medians and
// distortions of every segment (a segment's length at any threshold is then a count of ranges
// within it), and keeps the distortions against detail samples it has measured, so that a
// series of thresholds costs little per threshold.
class RunSmoother {
 public:
  // Distortions against the samples themselves, or, with `detail`, against four samples per
  // position (detail[4k .. 4k + 3] for position k: a 16x16 area's 2x2 group that the sequence
  // stands for at half resolution; 16 readable bytes of any value follow the 256).
  explicit RunSmoother(const uint8_t along[64], const uint8_t* detail = nullptr);

  // A stretch of equal smoothed values.
  struct Piece {
    uint8_t value, length;
  };
  // The smoothed sequence as pieces (adjacent segments of equal medians merged). Returns the
  // next threshold: the smallest range that ended a segment, or 256 when no segment was ended by
  // its range. `distortion` receives the sum of absolute differences to the samples.
  unsigned Smooth(unsigned t, Piece pieces[64], unsigned& count, uint32_t& distortion);
  unsigned Smooth(unsigned t, uint8_t smoothed[64], uint32_t* distortion = nullptr);
  // The rate (RunRate) and distortion of the smoothed sequence, without its pieces.
  unsigned Smooth(unsigned t, const Costs& costs, uint32_t& rate, uint32_t& distortion);

 private:
  // Calls piece(value, length) for each piece and returns the next threshold.
  template <bool kDetail, class PieceSink>
  unsigned SmoothWith(unsigned t, uint32_t& distortion, PieceSink&& piece);
  template <bool kDetail>
  unsigned SmoothRated(unsigned t, const Costs& costs, uint32_t& rate, uint32_t& distortion);
  // The distortion against the detail samples of the segment of length n at i.
  uint32_t Distortion(unsigned i, unsigned n, uint8_t median);

  alignas(16) uint8_t along_[64 + 16];  // the samples, then padding
  const uint8_t* detail_;
  RunTables tables_;
  uint32_t measured_[64] = {};  // with detail, per start, bit n: sad_[n - 1][start] is known
  uint16_t sad_[16][64];
};

// One smoothing, segment by segment without the smoother's tables (what the writer needs for
// the one threshold it codes): the same smoothed sequence, next threshold and distortion.
unsigned SmoothAlong(const uint8_t along[64], unsigned t, uint8_t smoothed[64], uint32_t* distortion = nullptr);

struct RunSegment {
  uint8_t start, length;  // positions along the scan, length 1..16
  bool run;               // one colour repeated, or literal colours
};
// Cuts a sequence into runs of equal values and literal stretches ending before a repeat, each
// at most 16 long, while fewer than 63 positions are covered. Returns the number of segments;
// they cover 63 or 64 positions (63: the last one is sent as one more colour).
unsigned CutRuns(const uint8_t along[64], RunSegment segments[63]);

// The rate of a run block (without the block type): 4 bits of scan index, per segment a flag
// bit, a run length and its colours, and the last colour when the segments leave it uncovered.
uint32_t RunRate(const uint8_t along[64], const Costs& costs);
// The same from the pieces of equal values, without cutting the sequence position by position.
uint32_t RunRate(const RunSmoother::Piece* pieces, unsigned count, const Costs& costs);

// That rate summed piece by piece: the cut takes from a piece of two or more values runs of 16
// and one of the rest when two or more remain; single values (pieces of one, or one left of a
// longer piece) join into literal stretches of up to 16. A stretch would start at position 63
// only as the last single value, which is then sent as one more colour.
class RunRateCounter {
 public:
  explicit RunRateCounter(const Costs& costs)
      : colour_(costs.colour), run_(costs.colour + costs.runLength + 256), literal_(costs.runLength + 256) {}
  void Add(unsigned length) {
    // Without branches: a single value joins the waiting ones; a longer piece sends them and
    // its runs, and leaves one single value when 16k + 1 long.
    const uint32_t longer = uint32_t(0) - uint32_t(length != 1);  // all ones for a longer piece
    rate_ += (Singles() + run_ * ((length + 14) / 16)) & longer;
    singles_ = ((singles_ + 1) & ~longer) | (uint32_t(length % 16 == 1) & longer);
  }
  uint32_t Total() const { return rate_ + Singles() - (singles_ % 16 == 1 ? literal_ : 0); }

 private:
  uint32_t Singles() const { return singles_ * colour_ + (singles_ + 15) / 16 * literal_; }

  uint32_t colour_, run_, literal_;
  uint32_t rate_ = 1024;  // the scan index
  uint32_t singles_ = 0;  // single values waiting for their literal stretches
};

}  // namespace quor::make
