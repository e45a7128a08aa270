// Which planes a movie's frames carry and how large they are: Y and alpha at the padded picture
// size, Cr and Cb at the padded chroma size, in this order everywhere in the encoder.
#pragma once

#include <array>
#include <cstdint>

#include "records.h"

namespace quor::make {

enum PlaneIndex : unsigned { kPlaneY, kPlaneCr, kPlaneCb, kPlaneAlpha };
inline constexpr unsigned kPlaneCount = 4;

struct PlaneLayout {
  uint32_t width = 0, height = 0;              // Y and alpha, multiples of 8
  uint32_t chromaWidth = 0, chromaHeight = 0;  // Cr and Cb, multiples of 8
  bool colour = true;                          // Cr and Cb present (not grayscale)
  bool alpha = false;

  bool Has(unsigned plane) const {
    return plane == kPlaneY || (plane == kPlaneAlpha ? alpha : colour);
  }
  bool IsChroma(unsigned plane) const { return plane == kPlaneCr || plane == kPlaneCb; }
  uint32_t Width(unsigned plane) const { return IsChroma(plane) ? chromaWidth : width; }
  uint32_t Height(unsigned plane) const { return IsChroma(plane) ? chromaHeight : height; }
};

// The four planes of one frame; absent planes are left empty.
using FramePlanes = std::array<Plane, kPlaneCount>;

}  // namespace quor::make
