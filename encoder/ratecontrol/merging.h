// The two allocations of a frame. The first chooses a point for every 8x8 block of every
// present plane. Merging then offers each 16x16 area "its four blocks as allocated" beside its
// half-resolution points, and the second allocation chooses among those for the areas of Y, Cr
// and Cb; areas that leave their four blocks become scaled blocks. Alpha keeps the first
// allocation's choices.
#pragma once

#include <cstdint>
#include <span>

#include "allocation.h"
#include "frame_records.h"

namespace quor::make {

// Reduces a point list (sorted by rate) to its lower convex hull in place, returning the count.
using HullReduction = unsigned (*)(std::span<Point> points);

// First allocation over the blocks of all present planes (Y, Cr, Cb, alpha, each row-major).
void AllocateBlocks(Allocator& allocator, const FrameRecords& frame, uint32_t budgetBytes);

// The chosen rates of the blocks outside whole areas (last column and row of planes with odd
// block counts), alpha included, in rate units.
uint64_t EdgeRate(const FrameRecords& frame);

// Merging and the second allocation, with budget = budgetBytes - EdgeRate / 2048 (0 when the
// edge takes more). The four-blocks point is inserted after the points of no greater rate, so
// that it loses ties to the area's own points.
void MergeAndAllocateAreas(Allocator& allocator, const FrameRecords& frame, uint32_t budgetBytes,
                           HullReduction hull);

}  // namespace quor::make
