/*
 * Converts a BGRA picture into Y, alpha, Cr and Cb planes with integer weights. Luma and alpha are
 * computed per pixel and chroma from each 2x2 group's sums, and every plane is then padded to its
 * padded size.
 */
#include "picture_convert.h"

#include <cstring>

namespace quor::make {
namespace {

// The planes hand out const pointers, but their samples are written here.
uint8_t* Row(const Plane& p, uint32_t y) { return const_cast<uint8_t*>(p.At(0, y)); }

}  // namespace

void PadPlane(Plane plane, uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = Row(plane, y);
    // Fills the rest of each filled row with its last sample.
    std::memset(row + width, row[width - 1], plane.width - width);
  }
  // Rows below the picture copy the last row, which is already padded to full width.
  for (uint32_t y = height; y < plane.height; ++y) std::memcpy(Row(plane, y), Row(plane, height - 1), plane.width);
}

void ConvertPicture(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height, const PlaneLayout& layout,
                    const FramePlanes& planes) {
  const auto pixel = [&](uint32_t x, uint32_t y) { return pixels + ptrdiff_t(y) * pitch + ptrdiff_t(x) * 4; };
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* luma = Row(planes[kPlaneY], y);
    uint8_t* alpha = layout.alpha ? Row(planes[kPlaneAlpha], y) : nullptr;
    const uint8_t* p = pixel(0, y);
    for (uint32_t x = 0; x < width; ++x, p += 4) {
      // White gives 879 * 255 / 1024 = 218, plus 16 is 234; black gives 16.
      luma[x] = uint8_t((100 * p[0] + 516 * p[1] + 263 * p[2]) / 1024 + 16);
      if (alpha) alpha[x] = p[3];
    }
  }
  PadPlane(planes[kPlaneY], width, height);
  if (layout.alpha) PadPlane(planes[kPlaneAlpha], width, height);
  if (!layout.colour) return;

  // Chroma size rounds up; for example, a width of 5 gives 3 columns, the last pairing column 4
  // with itself.
  const uint32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
  for (uint32_t cy = 0; cy < ch; ++cy) {
    const uint32_t y0 = 2 * cy, y1 = y0 + 1 < height ? y0 + 1 : y0;
    uint8_t* cr = Row(planes[kPlaneCr], cy);
    uint8_t* cb = Row(planes[kPlaneCb], cy);
    for (uint32_t cx = 0; cx < cw; ++cx) {
      const uint32_t x0 = 2 * cx, x1 = x0 + 1 < width ? x0 + 1 : x0;
      const uint8_t* q[4] = {pixel(x0, y0), pixel(x1, y0), pixel(x0, y1), pixel(x1, y1)};
      int32_t bs = 0, gs = 0, rs = 0;
      for (const uint8_t* s : q) {
        bs += s[0];
        gs += s[1];
        rs += s[2];
      }
      // Signed division truncating toward zero, as C++ divides.
      cr[cx] = uint8_t((450 * rs - 377 * gs - 73 * bs) / 4096 + 128);
      cb[cx] = uint8_t((450 * bs - 298 * gs - 152 * rs) / 4096 + 128);
    }
  }
  PadPlane(planes[kPlaneCr], cw, ch);
  PadPlane(planes[kPlaneCb], cw, ch);
}

}  // namespace quor::make
