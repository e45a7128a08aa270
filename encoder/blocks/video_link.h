// The decoder's block primitives and constant tables, which the encoder links and never copies:
// code tables, scan orders, dequantisation tables, inverse transforms, coefficient and residue
// decoding, the bit reader and the 8x8 block moves.
#pragma once

#include "bit_reader.h"
#include "block_coding.h"
#include "block_draw.h"
#include "tables.h"

namespace quor::make {
namespace video = ::quor::video;
}  // namespace quor::make
