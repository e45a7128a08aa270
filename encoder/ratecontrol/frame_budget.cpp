/*
 * Keeps a look-ahead window's byte account across one pass. StartWindowPass sums the targets and
 * complexities and sets the allowance from the carry. FrameBudget shares the allowance, less
 * estimated audio, in proportion to complexity and then clamps the result. FrameWritten charges
 * the bytes written and shrinks the remaining complexity, and EndWindowPass bounds the carry. The
 * calls run in that order: Start, then Budget and Written for each frame, then End.
 */
#include "frame_budget.h"

#include <algorithm>

#include "cost_update.h"

namespace quor::make {
namespace {

// a * b / c with the product in 128 bits; UINT64_MAX when the quotient does not fit.
uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c) {
  // Each operand is split into 32-bit halves so that every partial product fits in 64 bits; middle
  // gathers the bits that carry into the upper word.
  const uint64_t aLo = a & 0xFFFFFFFF, aHi = a >> 32, bLo = b & 0xFFFFFFFF, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFF) + (hl & 0xFFFFFFFF);
  const uint64_t lo = (middle << 32) | (ll & 0xFFFFFFFF);
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  // A quotient fits in 64 bits only when the upper word is below c; a zero divisor also gives
  // UINT64_MAX.
  if (c == 0 || hi >= c) return UINT64_MAX;
  if (hi == 0) return lo / c;
  uint64_t remainder = hi, quotient = 0;  // hi < c: the upper half leaves no quotient bits
  for (int bit = 63; bit >= 0; --bit) {
    // A top bit shifted out means the true remainder is at least 2^64 and so exceeds c; the
    // unsigned subtraction then wraps to the correct remainder.
    const bool carry = remainder >> 63;
    remainder = (remainder << 1) | ((lo >> bit) & 1);
    quotient <<= 1;
    if (carry || remainder >= c) {
      remainder -= c;
      quotient |= 1;
    }
  }
  return quotient;
}

}  // namespace

void StartWindowPass(WindowAccount& account, std::span<const WindowFrame> frames) {
  account.passTargets = 0;
  account.totalComplexity = 0;
  for (const WindowFrame& f : frames) {
    account.passTargets += f.target;
    account.totalComplexity += f.complexity;
  }
  account.passFrames = uint32_t(frames.size());
  account.allowance = account.rateCarry + int64_t(account.passTargets);
}

uint64_t AudioEstimate(std::span<const TrackEstimate> tracks, FrameRate rate, uint32_t framesAhead) {
  uint64_t sum = 0;
  for (const TrackEstimate& t : tracks) {
    // Bytes for framesAhead frames = bytesPerSecond * framesAhead * denominator / numerator; e.g.
    // 8000 B/s over 30 frames at 30/1 fps gives 8000 bytes.
    const uint64_t wanted = MulDiv(uint64_t(t.bytesPerSecond) * framesAhead, rate.denominator, rate.numerator);
    const uint64_t bytes = std::min<uint64_t>(wanted, t.bytesLeft);
    // Once raw bytes have been seen, the estimate is scaled by the coded-to-raw ratio observed so
    // far; before that, raw bytes are assumed.
    sum += t.rawBytesSeen ? bytes * t.codedBytesMade / t.rawBytesSeen : bytes;
  }
  return sum;
}

uint32_t BlockTypeFloor(const PlaneLayout& layout, std::span<const QuorPlaneStats, kPlaneCount> stats) {
  uint64_t sum = 0;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!layout.Has(p)) continue;
    const uint64_t area = uint64_t(layout.Width(p)) * layout.Height(p);
    // For example, a 64x64 plane (area 4096) has 64 blocks and 16 macroblocks, so it adds 80 times
    // its block-type cost.
    sum += uint64_t(stats[p].cost[kCostBlockType]) * (area / 64 + area / 256);
  }
  return uint32_t(std::min<uint64_t>(2 * sum / 2048, UINT32_MAX));
}

uint32_t FrameBudget(const WindowAccount& account, std::span<const WindowFrame> frames, uint32_t j,
                     std::span<const TrackEstimate> tracks, FrameRate rate, const PlaneLayout& layout,
                     std::span<QuorPlaneStats, kPlaneCount> stats) {
  const WindowFrame& frame = frames[j];
  // Counts frame j itself and every later frame of the pass, so the audio estimate covers what
  // remains to be written.
  const uint32_t ahead = account.passFrames > j ? account.passFrames - j : 0;
  const int64_t video = account.allowance - int64_t(std::min<uint64_t>(AudioEstimate(tracks, rate, ahead), INT64_MAX));
  uint64_t budget = 0;
  if (video > 0) {
    if (account.totalComplexity) {
      budget = MulDiv(uint64_t(video), frame.complexity, account.totalComplexity);
    } else {
      // With no complexity measured, the video allowance is split evenly over the pass's frames.
      budget = account.passFrames ? uint64_t(video) / account.passFrames : uint64_t(video);
    }
  }
  // The costs must be updated before BlockTypeFloor prices the floor with them.
  for (QuorPlaneStats& s : stats) UpdateCosts(s);
  budget = std::max<uint64_t>(budget, frame.target / 10);
  budget = std::max<uint64_t>(budget, BlockTypeFloor(layout, stats));
  return uint32_t(std::min<uint64_t>(budget, frame.maximum));
}

void FrameWritten(WindowAccount& account, const WindowFrame& frame, uint32_t frameBytes, uint32_t videoBytes,
                  bool firstOfMovie) {
  const int64_t charged = firstOfMovie ? videoBytes : frameBytes;
  account.allowance -= charged;
  // A frame that comes in under its target adds the difference to the carry, and one that
  // overshoots subtracts it.
  account.rateCarry += int64_t(frame.target) - charged;
  // The min keeps the unsigned total from wrapping if complexities have drifted.
  account.totalComplexity -= std::min(account.totalComplexity, frame.complexity);
}

void EndWindowPass(WindowAccount& account) {
  const int64_t bound = int64_t(account.passTargets);
  // Bounds the carry so that no surplus or debt exceeds one pass's worth of targets.
  account.rateCarry = std::clamp(account.rateCarry, -bound, bound);
}

}  // namespace quor::make
