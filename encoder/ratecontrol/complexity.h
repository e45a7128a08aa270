// How many bytes a frame is likely to need, measured from histograms alone: the entropy of all
// its samples for key frames (times 3/2), of the samples that moved by more than 2 since the
// frame before for the others. Budgets are shared out in proportion to it.
#pragma once

#include <cstdint>
#include <span>

#include "frame_planes.h"

namespace quor::make {

// One frame's complexity. `reference` is read only for non-key frames; without one (null data
// in its Y plane), every sample of a non-key frame counts.
uint64_t FrameComplexity(const PlaneLayout& layout, const FramePlanes& frame, const FramePlanes& reference, bool key);

struct WindowFrame;

// The complexity of every buffered frame, oldest first, into window[i].complexity: each non-key
// frame is compared with the frame buffered before it, the oldest with the last frame written.
void MeasureWindow(const PlaneLayout& layout, std::span<const FramePlanes> frames, const FramePlanes& lastWritten,
                   std::span<WindowFrame> window);

}  // namespace quor::make
