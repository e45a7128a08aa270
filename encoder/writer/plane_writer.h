// Writing a plane: the chosen point of every block becomes the plane's bitstream (pass 1 codes
// the blocks and collects the value streams, pass 2 writes header, chunks and payloads), the
// reconstruction that the decoder will see, and the cost feedback of the plane's streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "plane_stats.h"
#include "records.h"

namespace quor::make {

// Bytes a plane of width x height (multiples of 8) can take at most, whatever its blocks.
size_t PlaneBytesBound(uint32_t width, uint32_t height);

// Writes the plane into `output` (at least PlaneBytesBound bytes) and fills `current` with its
// reconstruction; `blocks` holds one record per 8x8 block, row-major, with the chosen points
// (`chosen`, the motion vector, and for the top-left block of a scaled area `subType`; the
// other three blocks of an area are not read). Returns the byte count, a multiple of 4, or 0
// when the plane does not fit `output` (nothing is written past it) or cannot be coded at all
// (a row of more than 32767 values of one stream, possible only over 4032 samples wide).
size_t WritePlane(Plane previous, std::span<uint8_t> output, std::span<const BlockRecord> blocks, Plane source,
                  MutablePlane current, bool key, QuorPlaneStats& stats);

}  // namespace quor::make
