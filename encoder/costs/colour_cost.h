// The colour value cost c2 of a plane: the entropy of the colours a frame is likely to send,
// corrected by how far the last frame's estimate missed the bits its colour stream really took.
#pragma once

#include "plane_stats.h"
#include "records.h"

namespace quor::make {

// At the start of a frame's analysis. The plane is read as one row-major sequence; a sample
// counts when it differs from the one before it (the first sample from its own value minus 1)
// and, on non-key frames, by more than 1 from the previous reconstruction. With n samples
// counted, b = entropy in bytes * 2048 / n (the minimum when n is 0); c2 = b + correction held
// within [minimum, maximum]; the correction applied (c2 - b) is kept, and the colour words are
// set to c2 / 256 bits over a count of 1 until the plane writer reports the real figures.
void SetColourCost(QuorPlaneStats& stats, Plane source, Plane previous, bool key);

// After the frame is written: the next frame's correction = the bits per colour the writer
// reported (in 1/256 bit) + the correction applied - c2.
void CorrectColourCost(QuorPlaneStats& stats);

}  // namespace quor::make
