// The block stages the frame encoder runs: motion search, candidates of blocks and areas, the
// hull of a merged area list, and the plane writer with its output bound. DeclaredStages() are
// the encoder's own; the table lets the frame encoder be run with others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "plane_stats.h"
#include "records.h"

namespace quor::make {

struct FrameStages {
  void (*searchMotion)(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy);
  void (*blockCandidates)(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                          BlockRecord& record);
  void (*areaCandidates)(Plane source, Plane reference, uint32_t x, uint32_t y, bool key, const Costs& costs,
                         AreaRecord& record);
  unsigned (*lowerConvexHull)(std::span<Point> points);
  size_t (*planeBytesBound)(uint32_t width, uint32_t height);
  size_t (*writePlane)(Plane previous, std::span<uint8_t> output, std::span<const BlockRecord> blocks, Plane source,
                       MutablePlane current, bool key, QuorPlaneStats& stats);
};

const FrameStages& DeclaredStages();

}  // namespace quor::make
