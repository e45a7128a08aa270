// The writer's first pass over one block: the chosen point becomes values of the plane's
// streams, bits of the block's private payload, and the block's reconstruction, drawn with the
// decoder's own primitives.
#pragma once

#include <cstdint>

#include "bit_writer.h"
#include "plane_streams.h"
#include "records.h"

namespace quor::make {

class BlockCoder {
 public:
  BlockCoder(Plane previous, Plane source, MutablePlane current, PlaneStreams& streams, BitWriter& payload)
      : previous_(previous), source_(source), current_(current), streams_(streams), payload_(payload) {}

  // The 8x8 block at (x, y) as `record.chosen` says (any type but kScaled).
  void CodeBlock(const BlockRecord& record, uint32_t x, uint32_t y);
  // The 16x16 area at (x, y) at half resolution, its sub-block coded as `subType` with the
  // chosen point's parameter; the block type of the area's first row is appended too.
  void CodeArea(uint8_t subType, uint16_t parameter, uint32_t x, uint32_t y);

 private:
  void CodeRun(const uint8_t image[64], uint16_t parameter, uint8_t rebuilt[64]);
  void CodePattern(const uint8_t image[64], uint16_t parameter, uint8_t rebuilt[64]);
  // Quantised coefficients of an intra image into the intra DC stream and the payload.
  void CodeIntra(const uint8_t image[64], unsigned q, int16_t coefficients[64], bool& acZero);
  struct Vector {
    int8_t dx, dy;
  };
  Vector Displacement(const BlockRecord& record, uint32_t x, uint32_t y) const;
  void Displaced(Vector v, uint32_t x, uint32_t y, uint8_t prediction[64]) const;

  Plane previous_, source_;
  MutablePlane current_;
  PlaneStreams& streams_;
  BitWriter& payload_;
};

}  // namespace quor::make
