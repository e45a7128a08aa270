// RGB pixels as 4:2:0 Y'CbCr: BT.601 limited range, each chroma sample the mean of its 2 x 2
// luma area.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "quor_photo_pan.h"

namespace quor::art {
namespace {

// Rounds half away from zero, then clamps: 235.6 gives 236, and a negative value gives 0.
uint8_t ToByte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void RgbToYuv420(std::span<const uint8_t> rgb, uint32_t width, uint32_t height, Yuv420Picture& out) {
  // The size is checked in size_t so that large dimensions cannot wrap 32 bits; out is left
  // untouched when this throws.
  if (rgb.size() < size_t{width} * height * 3) throw std::invalid_argument("RgbToYuv420: too few pixels");
  out.width = width;
  out.height = height;
  const uint32_t cw = out.ChromaWidth(), ch = out.ChromaHeight();
  out.y.resize(size_t{width} * height);
  out.cb.resize(size_t{cw} * ch);
  out.cr.resize(size_t{cw} * ch);
  const auto at = [&](uint32_t x, uint32_t y) { return rgb.data() + (size_t{y} * width + x) * 3; };
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = at(x, y);
      // The weights sum to about 0.8588, so black gives 16 and white gives 16 + 219 = 235.
      out.y[size_t{y} * width + x] = ToByte(16 + 0.256788f * p[0] + 0.504129f * p[1] + 0.097906f * p[2]);
    }
  for (uint32_t cy = 0; cy < ch; ++cy)
    for (uint32_t cx = 0; cx < cw; ++cx) {
      float r = 0, g = 0, b = 0;
      int n = 0;
      // The min bounds keep an edge chroma sample to the pixels that exist, and n counts them as
      // the divisor.
      for (uint32_t y = 2 * cy; y < std::min(2 * cy + 2, height); ++y)
        for (uint32_t x = 2 * cx; x < std::min(2 * cx + 2, width); ++x, ++n) {
          const uint8_t* p = at(x, y);
          r += p[0];
          g += p[1];
          b += p[2];
        }
      r /= float(n);
      g /= float(n);
      b /= float(n);
      // Each coefficient row sums to about zero, so any gray (r = g = b) gives Cb and Cr of 128.
      out.cb[size_t{cy} * cw + cx] = ToByte(128 - 0.148223f * r - 0.290993f * g + 0.439216f * b);
      out.cr[size_t{cy} * cw + cx] = ToByte(128 + 0.439216f * r - 0.367788f * g - 0.071427f * b);
    }
}

}  // namespace quor::art
