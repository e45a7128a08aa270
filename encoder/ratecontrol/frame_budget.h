// Frame budgets: how many bytes of video each frame of the look-ahead window may spend. The
// window's allowance (carried surplus or debt + the targets of the buffered frames), less the
// audio the buffered frames will carry, is shared in proportion to complexity, then held between
// floors (a tenth of the frame's target, and what its block types alone cost) and the frame's
// maximum. The session owns the account and calls these around every frame it writes.
#pragma once

#include <cstdint>
#include <span>

#include "frame_planes.h"
#include "plane_stats.h"

namespace quor::make {

// One buffered frame as the budgets see it.
struct WindowFrame {
  uint32_t target = 0;   // bytes, audio and video, as the host asked
  uint32_t maximum = 0;  // ceiling of its video budget
  bool key = false;
  uint64_t complexity = 0;
};

// The window's byte account. The carry lives across passes; the rest describes the pass in hand.
struct WindowAccount {
  int64_t rateCarry = 0;         // sum of (target - actual) of the frames written
  int64_t allowance = 0;         // carry + targets at the pass start, less every frame written since
  uint64_t totalComplexity = 0;  // of the frames not yet written in this pass
  uint32_t passFrames = 0;       // frames buffered when the pass started
  uint64_t passTargets = 0;      // their targets' sum, the bound of the carry
};

// What the budget needs of an audio track's state.
struct TrackEstimate {
  uint32_t bytesPerSecond = 0;
  uint32_t bytesLeft = 0;
  uint32_t codedBytesMade = 0;  // compressed bytes so far
  uint32_t rawBytesSeen = 0;    // raw bytes they came from
};

struct FrameRate {
  uint32_t numerator = 1, denominator = 1;  // frames per second = numerator / denominator
};

// A pass over the window starts (its frames' complexities measured).
void StartWindowPass(WindowAccount& account, std::span<const WindowFrame> frames);

// Coded audio bytes the next `framesAhead` frames will carry, all tracks together.
uint64_t AudioEstimate(std::span<const TrackEstimate> tracks, FrameRate rate, uint32_t framesAhead);

// The least a frame costs when every block sends only its block type: 2 * (sum over the
// present planes of c0 * (blocks + macroblocks)) / 2048 bytes, with blocks = padded area / 64
// and macroblocks = padded area / 256.
uint32_t BlockTypeFloor(const PlaneLayout& layout, std::span<const QuorPlaneStats, kPlaneCount> stats);

// The video budget of frame j of the pass (0 for the oldest buffered frame). Updates the costs
// of all four planes on the way, since the floor is priced with the updated block-type costs.
uint32_t FrameBudget(const WindowAccount& account, std::span<const WindowFrame> frames, uint32_t j,
                     std::span<const TrackEstimate> tracks, FrameRate rate, const PlaneLayout& layout,
                     std::span<QuorPlaneStats, kPlaneCount> stats);

// Frame j has been written: `frameBytes` with its audio, `videoBytes` without. The first frame
// of a movie is charged its video only (its audio lead runs ahead of every later frame's).
void FrameWritten(WindowAccount& account, const WindowFrame& frame, uint32_t frameBytes, uint32_t videoBytes,
                  bool firstOfMovie);

// The pass has ended: the carry is held within the targets the pass started with.
void EndWindowPass(WindowAccount& account);

}  // namespace quor::make
