// The whole-picture 32-bit entries of the utility library.
#include <cstdlib>

#include "dispatch.h"
#include "quor_convert.h"
#include "region.h"

namespace {

// Builds a ConvertSource from one contiguous picture buffer and converts a rectangle with a fixed
// format code, without the change map. Returns 0 when a pointer is null, when the rectangle leaves
// the picture or when SourceUsable rejects the layout.
int Blit(void* destination, int32_t destX, int32_t destY, int32_t pitch, const void* picture,
         uint32_t sourceX, uint32_t sourceY, uint32_t width, uint32_t height, uint32_t lumaStride,
         uint32_t lumaRows, uint32_t flags, const void* alpha, uint32_t code) {
  using namespace quor;
  using namespace quor::convert;
  if (destination == nullptr || picture == nullptr) return 0;
  // Summing in 64 bits keeps a huge sourceX plus width from wrapping past the check.
  if (uint64_t{sourceX} + width > lumaStride || uint64_t{sourceY} + height > lumaRows) return 0;
  const auto* luma = static_cast<const uint8_t*>(picture);
  const size_t lumaSize = size_t{lumaStride} * lumaRows;
  // The chroma planes follow luma at half stride and half rows. For 320x240, luma is 76800 bytes
  // and each chroma plane 19200 bytes, so plane 2 starts at byte 96000.
  const size_t chromaSize = size_t{lumaStride / 2} * (lumaRows / 2);
  ConvertSource src;
  src.luma = luma;
  src.plane1 = luma + lumaSize;
  src.plane2 = luma + lumaSize + chromaSize;
  src.alpha = static_cast<const uint8_t*>(alpha);
  src.lumaStride = lumaStride;
  src.lumaRows = lumaRows;
  // Width and height are the rectangle's far edges, so SourceUsable checks the rectangle against
  // stride and rows.
  src.width = sourceX + width;
  src.height = sourceY + height;
  if (!SourceUsable(src)) return 0;
  // No buffer height is passed, so INT32_MAX leaves the lines effectively unclipped below; llabs
  // of the pitch gives the row width in bytes for either buffer direction.
  const Destination d{static_cast<uint8_t*>(destination), pitch, INT32_MAX,
                      std::llabs(int64_t{pitch}), destX, destY};
  // The caller's format bits are replaced by the entry's code (3 or 5), and passing false converts
  // the whole rectangle.
  ConvertRegion(src, d, {sourceX, sourceY, width, height}, (flags & ~kConvertFormatMask) | code,
                false);
  return 1;
}

}  // namespace

// The code argument is ignored; only processor detection is repeated.
extern "C" void QUOR_CALL YUV_init(int32_t) { quor::convert::RefreshIsa(); }

extern "C" int QUOR_CALL YUV_blit_32bpp(void* destination, int32_t destX, int32_t destY, int32_t pitch,
                                        const void* picture, uint32_t sourceX, uint32_t sourceY,
                                        uint32_t width, uint32_t height, uint32_t lumaStride,
                                        uint32_t lumaRows, uint32_t flags) {
  // Code 3 writes bytes B G R 0.
  return Blit(destination, destX, destY, pitch, picture, sourceX, sourceY, width, height,
              lumaStride, lumaRows, flags, nullptr, 3);
}

extern "C" int QUOR_CALL YUV_blit_32abpp(void* destination, int32_t destX, int32_t destY, int32_t pitch,
                                         const void* picture, uint32_t sourceX, uint32_t sourceY,
                                         uint32_t width, uint32_t height, uint32_t lumaStride,
                                         uint32_t lumaRows, uint32_t flags, const void* alpha) {
  // Code 5 writes B G R A, or acts as code 3 when alpha is null.
  return Blit(destination, destX, destY, pitch, picture, sourceX, sourceY, width, height,
              lumaStride, lumaRows, flags, alpha, 5);
}
