// A host's 32-bit picture (bytes blue, green, red, alpha) into a frame's planes.
#pragma once

#include <cstdint>

#include "frame_planes.h"

namespace quor::make {

// Luma and alpha per pixel, chroma per 2x2 group (an odd last column or row pairs with itself);
// each plane padded to its padded size by repeating its last column and its last row.
// `pixels` is the top-left pixel; rows are `pitch` bytes apart (negative: bottom-up in memory).
void ConvertPicture(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height, const PlaneLayout& layout,
                    const FramePlanes& planes);

// Pads a plane whose top-left `width` x `height` samples are filled.
void PadPlane(Plane plane, uint32_t width, uint32_t height);

}  // namespace quor::make
