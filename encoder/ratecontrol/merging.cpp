/*
 * Runs a frame's two allocations over its analysis records. AllocateBlocks flattens the point
 * lists of every present plane's blocks into one list for the allocator and writes each choice
 * back. MergeAndAllocateAreas must come after it, because it reads the blocks' chosen points. It
 * adds to each whole area's list a point summing its four blocks, reduces that list to its hull,
 * takes the edge blocks' bytes off the budget, and allocates over the Y, Cr and Cb areas. Areas
 * that chose another point are rewritten as scaled blocks.
 */
#include "merging.h"

#include <algorithm>
#include <vector>

namespace quor::make {
namespace {

std::span<const Point> PointsOf(const BlockRecord& r) { return r.list.Points(); }
std::span<const Point> PointsOf(const AreaRecord& r) { return r.list.Points(); }

// Allocates over the records of `planes` in order and records each choice.
template <class Record>
void AllocateRecords(Allocator& allocator, std::span<const std::span<Record>> planes, uint32_t budgetBytes) {
  // The flat list and the chosen array follow one plane-then-record order, so the write-back pass
  // with `i` returns each choice to the record it came from.
  size_t total = 0;
  for (std::span<Record> records : planes) total += records.size();
  std::vector<std::span<const Point>> lists;
  lists.reserve(total);
  for (std::span<Record> records : planes) {
    for (const Record& r : records) lists.push_back(PointsOf(r));
  }
  std::vector<uint8_t> chosen(total);
  allocator.Allocate(lists, budgetBytes, chosen);
  size_t i = 0;
  for (std::span<Record> records : planes) {
    for (Record& r : records) {
      r.chosenIndex = chosen[i++];
      // A record with an empty list gets its index written but keeps its previous chosen point.
      if (r.list.count) r.chosen = r.list.points[r.chosenIndex];
    }
  }
}

void AddFourBlocksPoint(const PlaneRecords& plane, uint32_t column, uint32_t row, HullReduction hull) {
  AreaRecord& area = plane.areas[size_t(row) * plane.AreaColumns() + column];
  Point four{kFourBlocks, 0, 0, 0};
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 2; ++x) {
      const Point& chosen = plane.Block(2 * column + x, 2 * row + y).chosen;
      four.rate += chosen.rate;
      four.distortion += chosen.distortion;
    }
  }
  PointList<kMaxMergedPoints>& list = area.list;
  // Caps the area's own points at kMaxAreaPoints before the four-blocks point is inserted.
  list.count = std::min<uint8_t>(list.count, kMaxAreaPoints);
  Point* end = list.points.data() + list.count;
  // The comparator finds the first point of strictly greater rate, so equal rates stay ahead of
  // the new point; for example, with rates 10, 20, 20, 30 and a four-blocks rate of 20, it goes in
  // at index 3.
  Point* at = std::upper_bound(list.points.data(), end, four.rate,
                               [](uint32_t rate, const Point& p) { return rate < p.rate; });
  // Shifts the tail one place right to open the slot at `at`.
  std::move_backward(at, end, end + 1);
  *at = four;
  ++list.count;
  // The hull may drop the four-blocks point itself, and the allocator can then only choose the
  // area's own points.
  list.count = uint8_t(hull(list.Points()));
}

// A macroblock that left its four blocks: its top-left block carries the area's point, the
// bottom-left repeats the scaled type with nothing to send, the other two are covered.
void MakeScaled(const PlaneRecords& plane, uint32_t column, uint32_t row, const Point& point) {
  BlockRecord& topLeft = plane.Block(2 * column, 2 * row);
  // The chosen type becomes kScaled, so the area point's own type is kept in subType.
  topLeft.chosen = {kScaled, point.parameter, point.rate, point.distortion};
  topLeft.subType = point.type;
  BlockRecord& bottomLeft = plane.Block(2 * column, 2 * row + 1);
  bottomLeft.chosen = {kScaled, 0, 0, 0};
  bottomLeft.continuation = true;
  for (BlockRecord* covered : {&plane.Block(2 * column + 1, 2 * row), &plane.Block(2 * column + 1, 2 * row + 1)}) {
    covered->chosen = {kScaled, 0, 0, 0};
    covered->covered = true;
  }
}

}  // namespace

void AllocateBlocks(Allocator& allocator, const FrameRecords& frame, uint32_t budgetBytes) {
  std::vector<std::span<BlockRecord>> planes;
  for (const PlaneRecords& p : frame) planes.push_back(p.blocks);
  AllocateRecords<BlockRecord>(allocator, planes, budgetBytes);
}

uint64_t EdgeRate(const FrameRecords& frame) {
  uint64_t rate = 0;
  for (const PlaneRecords& p : frame) {
    if (!p.Present()) continue;
    for (uint32_t row = 0; row < p.BlockRows(); ++row) {
      for (uint32_t column = 0; column < p.BlockColumns(); ++column) {
        if (column >= 2 * p.AreaColumns() || row >= 2 * p.AreaRows()) rate += p.Block(column, row).chosen.rate;
      }
    }
  }
  return rate;
}

void MergeAndAllocateAreas(Allocator& allocator, const FrameRecords& frame, uint32_t budgetBytes,
                           HullReduction hull) {
  for (const PlaneRecords& p : frame) {
    if (!p.Present()) continue;
    for (uint32_t row = 0; row < p.AreaRows(); ++row) {
      for (uint32_t column = 0; column < p.AreaColumns(); ++column) AddFourBlocksPoint(p, column, row, hull);
    }
  }
  // Edge blocks are not part of any area, so their rate is taken out first; for example, an edge
  // rate of 409600 units is 200 bytes. When that reaches budgetBytes, the areas get 0.
  const uint64_t edgeBytes = EdgeRate(frame) / 2048;
  const uint32_t budget = edgeBytes < budgetBytes ? uint32_t(budgetBytes - edgeBytes) : 0;
  std::vector<std::span<AreaRecord>> planes;
  // The loop stops at kPlaneCb, so alpha areas are neither allocated nor scaled.
  for (unsigned p = kPlaneY; p <= kPlaneCb; ++p) {
    if (frame[p].Present()) planes.push_back(frame[p].areas);
  }
  AllocateRecords<AreaRecord>(allocator, planes, budget);
  for (unsigned p = kPlaneY; p <= kPlaneCb; ++p) {
    const PlaneRecords& plane = frame[p];
    if (!plane.Present()) continue;
    for (uint32_t row = 0; row < plane.AreaRows(); ++row) {
      for (uint32_t column = 0; column < plane.AreaColumns(); ++column) {
        const AreaRecord& area = plane.areas[size_t(row) * plane.AreaColumns() + column];
        // Areas that kept their four blocks leave those block records exactly as the first
        // allocation set them.
        if (area.list.count && area.chosen.type != kFourBlocks) MakeScaled(plane, column, row, area.chosen);
      }
    }
  }
}

}  // namespace quor::make
