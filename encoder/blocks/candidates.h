// The candidates of a block: every way of coding an 8x8 block (or a 16x16 area at half
// resolution) that is worth pricing, each with its rate and its distortion, and the motion
// search that non-key frames start with. Pure functions of the source, the previous
// reconstruction and the plane's costs.
#pragma once

#include <cstdint>

#include "records.h"

namespace quor::make {

inline constexpr int kMotionRange = 15;

// The displacement (within +-range, narrowed so that the displaced block stays inside the
// plane) whose block of `reference` best matches the 8x8 block of `source` at (x, y).
// The AVX2 form where the kernels allow it, else the plain one; the AVX2 form returns false (and
// searches nothing) where the processor lacks it.
void SearchMotion(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy);
void SearchMotionPlain(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy);
bool SearchMotionAvx2(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy);

// The point list of the 8x8 block at (x, y). On non-key frames record.dx and record.dy hold the
// block's motion vector.
void BlockCandidates(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                     BlockRecord& record);

// The point list of the 16x16 area at (x, y) (x and y multiples of 16, the area inside the plane).
void AreaCandidates(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                    AreaRecord& record);

}  // namespace quor::make
