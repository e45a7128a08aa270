// A bound on a plane's bytes that holds for every picture and every choice of points.
//
// A plane is its header (23 symbol maps), the values and payloads of its blocks, the overhead of
// its chunks and the padding to a word. Every block adds at most kMaxBlockBits (bit_limits.h).
// Each of the nine streams writes at most one chunk per block row (chunks close at row ends and
// are never empty) and one zero count; a chunk adds at most its count (15 bits) and a fill flag
// to the bits its values take, and its fill form, where used, takes no more than its values
// coded one by one (a single value, 4 or 5 plain bits, or one colour). A DC chunk's group widths
// are part of the per-value bound. Padding adds at most 31 bits.
#include <cstdint>

#include "bit_limits.h"
#include "plane_streams.h"
#include "plane_writer.h"

namespace quor::make {

size_t PlaneBytesBound(uint32_t width, uint32_t height) {
  const uint64_t blocks = uint64_t(width / 8) * (height / 8), rows = height / 8;
  const uint64_t bits = uint64_t(kMapCount) * kMaxMapBits + blocks * kMaxBlockBits +
                        uint64_t(kStreamCount) * (rows * (15 + 1) + 15) + 31;
  return size_t((bits + 31) / 32 * 4);
}

}  // namespace quor::make
