// The plain records that the encoder's stages hand to each other: a block's candidate points,
// the point the allocator chose, a plane's symbol costs. Candidate generation fills the points,
// rate control chooses, the plane writer acts on the choices; none of them looks further.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "block_types.h"

namespace quor::make {

// Block types as the bitstream numbers them (the decoder's own), and a macroblock's point "the
// four 8x8 blocks as allocated".
using video::kSkip, video::kScaled, video::kMotion, video::kRun, video::kResidue, video::kIntra, video::kFill,
    video::kInter, video::kPattern, video::kRaw;
inline constexpr uint8_t kFourBlocks = 15;

// One rate-distortion candidate. Rate in 1/256 bit, distortion as a sum of absolute differences.
//   run: scan index * 256 + smoothing threshold   residue: event limit
//   intra, inter: quantiser index                  fill: the colour
//   pattern: first colour + second colour * 256    others: 0
struct Point {
  uint8_t type = kSkip;
  uint16_t parameter = 0;
  uint32_t rate = 0;
  uint32_t distortion = 0;
};

inline constexpr unsigned kMaxBlockPoints = 32;
inline constexpr unsigned kMaxAreaPoints = 31;
inline constexpr unsigned kMaxMergedPoints = kMaxAreaPoints + 1;  // with the four-blocks point

// A list of points sorted by increasing rate and decreasing distortion.
template <unsigned N>
struct PointList {
  std::array<Point, N> points{};
  uint8_t count = 0;

  std::span<Point> Points() { return {points.data(), count}; }
  std::span<const Point> Points() const { return {points.data(), count}; }
};

// One 8x8 block: its motion vector (non-key frames), its candidates, and the allocator's choice.
// For a block that rate control turned into the top-left block of a scaled area, `chosen` is
// {kScaled, the area point's parameter, rate, distortion} and `subType` the area point's type;
// the block to its right and the two below are covered (`covered`), the one below-left carries
// kScaled again with rate 0 (`continuation`).
struct BlockRecord {
  int8_t dx = 0, dy = 0;
  PointList<kMaxBlockPoints> list;
  uint8_t chosenIndex = 0;
  Point chosen;
  uint8_t subType = 0;
  bool covered = false;
  bool continuation = false;
};

// One 16x16 area at half resolution: its candidates (possibly none), later with the merged
// four-blocks point, and the second allocation's choice.
struct AreaRecord {
  PointList<kMaxMergedPoints> list;
  uint8_t chosenIndex = 0;
  Point chosen;
};

// The eight per-symbol prices of a plane, in 1/256 bit.
struct Costs {
  uint32_t blockType = 0;    // c0
  uint32_t subType = 0;      // c1
  uint32_t colour = 0;       // c2
  uint32_t pattern = 0;      // c3: one pattern (8 bytes)
  uint32_t motion = 0;       // c4: a vector, x and y together
  uint32_t intraDc = 0;      // c5
  uint32_t interDc = 0;      // c6
  uint32_t runLength = 0;    // c7
};

// A plane in memory: `width` x `height` samples, rows `width` apart (widths and heights are
// multiples of 8).
struct Plane {
  const uint8_t* data = nullptr;
  uint32_t width = 0, height = 0;
  const uint8_t* At(uint32_t x, uint32_t y) const { return data + size_t(y) * width + x; }
};
struct MutablePlane {
  uint8_t* data = nullptr;
  uint32_t width = 0, height = 0;
  uint8_t* At(uint32_t x, uint32_t y) const { return data + size_t(y) * width + x; }
  operator Plane() const { return {data, width, height}; }
};

}  // namespace quor::make
