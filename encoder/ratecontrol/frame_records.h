// The records of one frame's analysis, plane by plane: one block record per 8x8 block and one
// area record per whole 16x16 area, both row-major. A plane with an odd number of block columns
// or rows has blocks in its last column or row that belong to no area.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame_planes.h"
#include "records.h"

namespace quor::make {

struct PlaneRecords {
  std::span<BlockRecord> blocks;  // empty for an absent plane
  std::span<AreaRecord> areas;
  uint32_t width = 0, height = 0;  // the plane's, multiples of 8

  bool Present() const { return !blocks.empty(); }
  uint32_t BlockColumns() const { return width / 8; }
  uint32_t BlockRows() const { return height / 8; }
  uint32_t AreaColumns() const { return width / 16; }
  uint32_t AreaRows() const { return height / 16; }
  BlockRecord& Block(uint32_t column, uint32_t row) const { return blocks[size_t(row) * BlockColumns() + column]; }
};

using FrameRecords = std::array<PlaneRecords, kPlaneCount>;

}  // namespace quor::make
