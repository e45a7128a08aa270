// Full search of +-range displacements in a fixed order, keeping the first smallest SAD.
#include <algorithm>
#include <cstdint>

#include "block_isa.h"
#include "candidates.h"
#include "sad.h"

namespace quor::make {
namespace {

// The visiting order of one axis: 0, 1, ..., hi, then lo, ..., -1.
unsigned AxisOrder(int lo, int hi, int8_t order[64]) {
  unsigned n = 0;
  for (int d = 0; d <= hi; ++d) order[n++] = int8_t(d);
  for (int d = lo; d < 0; ++d) order[n++] = int8_t(d);
  return n;
}

}  // namespace

void SearchMotion(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy) {
  if (BlockAvx2() && SearchMotionAvx2(source, reference, x, y, range, dx, dy)) return;
  SearchMotionPlain(source, reference, x, y, range, dx, dy);
}

void SearchMotionPlain(Plane source, Plane reference, uint32_t x, uint32_t y, int range, int8_t& dx, int8_t& dy) {
  range = std::clamp(range, 0, 31);
  // The displaced block stays inside the plane.
  int8_t xs[64], ys[64];
  const unsigned nx = AxisOrder(std::max(-range, -int(x)), std::min(range, int(reference.width) - 8 - int(x)), xs);
  const unsigned ny = AxisOrder(std::max(-range, -int(y)), std::min(range, int(reference.height) - 8 - int(y)), ys);
  const size_t stride = source.width, refStride = reference.width;
  const uint8_t* block = source.At(x, y);
  uint32_t best = UINT32_MAX;
  dx = dy = 0;
  for (unsigned j = 0; j < ny; ++j) {
    const uint8_t* row = reference.At(x, uint32_t(int(y) + ys[j]));
    for (unsigned i = 0; i < nx; ++i) {
      const uint8_t* candidate = row + xs[i];
      // Summed two rows at a time; a candidate whose partial sum passes the best is abandoned
      // (it could not replace it: only a strictly smaller sum does).
      uint32_t sum = 0;
      for (unsigned r = 0; r < 8 && sum <= best; r += 2)
        sum += SadTwoRows(block + r * stride, stride, candidate + r * refStride, refStride);
      if (sum < best) {
        best = sum;
        dx = xs[i];
        dy = ys[j];
        // Nothing later can be strictly smaller than 0: stopping at the first zero gives the same
        // vector as stopping only at a zero whose column is a multiple of 4.
        if (sum == 0) return;
      }
    }
  }
}

}  // namespace quor::make
