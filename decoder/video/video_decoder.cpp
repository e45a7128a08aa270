// The frame layout: alpha (decoded or skipped by its size word), luma, then the two chroma planes.
#include <algorithm>
#include <cstring>

#include "quor.h"
#include "quor_video.h"

namespace {

// Reads a little-endian 32-bit word. Testing at > size first keeps size - at from wrapping.
uint32_t WordAt(const uint8_t* data, size_t size, size_t at) {
  if (at > size || size - at < 4) return 0;  // a size word past the data reads as 0
  uint32_t v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
  return v;
}

}  // namespace

// Gives each stream's buffer size in bytes, rounded down to a multiple of 4. Example for w = 64:
// the colours stream gets 8 * 64 + 515 = 1027, which becomes 1024.
extern "C" void QuorStreamSizes(uint32_t w, uint32_t sizes[QUOR_STREAM_COUNT]) {
  const uint32_t blocks = w / 8;
  const uint32_t raw[QUOR_STREAM_COUNT] = {
      blocks + 515,      w / 16 + 515, blocks * 64 + 515,  blocks * 8 + 515, blocks + 515,
      blocks + 515,      blocks * 2 + 1027, blocks * 2 + 1027, blocks * 48 + 515,
  };
  for (unsigned i = 0; i < QUOR_STREAM_COUNT; ++i) sizes[i] = raw[i] & ~3u;
}

extern "C" void QuorDecodeVideo(uint8_t* back, const uint8_t* front, uint8_t* backAlpha,
                                const uint8_t* frontAlpha, uint8_t* changeMap, uint32_t width,
                                uint32_t height, uint32_t lumaStride, uint32_t lumaRows,
                                const uint8_t* data, size_t size, uint32_t /*keyFrame*/,
                                const QuorStreamBuffers* streams, uint32_t movieFlags,
                                uint32_t videoFlags) {
  if (!back || !changeMap || !streams) return;
  // Null data is treated as an empty packet.
  if (!data) size = 0;
  // Planes are rounded up to multiples of 8, and chroma takes half of each dimension rounded up.
  // Width 100 gives luma 104 and chroma (50 + 7) & ~7 = 56.
  const uint32_t lumaWidth = (width + 7) & ~7u, lumaHeight = (height + 7) & ~7u;
  const uint32_t chromaWidth = ((width + 1) / 2 + 7) & ~7u;
  const uint32_t chromaHeight = ((height + 1) / 2 + 7) & ~7u;
  // Buffers smaller than the picture needs: nothing is decoded.
  if (lumaStride < 2 * chromaWidth || lumaRows < 2 * chromaHeight || lumaStride % 16 != 0 ||
      lumaRows % 16 != 0)
    return;
  // Without a front frame, prediction reads from back.
  if (!front) front = back;
  // Every offset below is clamped to the data, so no plane starts past the packet.
  auto slice = [&](size_t at) { return std::min(at, size); };
  size_t p = 0;
  // The alpha plane starts after its size word, and the size counts from the word itself. The data
  // is skipped, but still stepped over, when alpha is not opened or there is no alpha buffer.
  if (videoFlags & QUOR_VIDEO_ALPHA) {
    const uint32_t alphaSize = WordAt(data, size, p);
    if ((movieFlags & QUOR_OPEN_ALPHA) && backAlpha) {
      const size_t at = slice(p + 4);
      QuorDecodePlane(backAlpha, frontAlpha ? frontAlpha : backAlpha, lumaWidth, lumaHeight,
                      lumaStride, lumaRows, data + at, size - at, changeMap, 1, streams,
                      movieFlags);
    }
    p = slice(p + alphaSize);
  }
  size_t chroma1;
  // Newer streams prefix luma with a size word. Older ones have none, so the byte count
  // QuorDecodePlane returns locates the first chroma plane, as it does for both chroma planes
  // here.
  if (!(movieFlags & QUOR_OPEN_OLDER_VIDEO)) {
    const uint32_t lumaSize = WordAt(data, size, p);
    const size_t at = slice(p + 4);
    QuorDecodePlane(back, front, lumaWidth, lumaHeight, lumaStride, lumaRows, data + at,
                    size - at, changeMap, 1, streams, movieFlags);
    chroma1 = slice(p + lumaSize);
  } else {
    chroma1 = slice(p + QuorDecodePlane(back, front, lumaWidth, lumaHeight, lumaStride, lumaRows,
                                        data + p, size - p, changeMap, 1, streams, movieFlags));
  }
  if (movieFlags & QUOR_OPEN_GRAYSCALE) return;
  // The chroma planes lie after luma in back and front, each with half the stride and half the
  // rows.
  const size_t lumaBytes = size_t(lumaStride) * lumaRows;
  const size_t chromaBytes = size_t(lumaStride / 2) * (lumaRows / 2);
  const size_t chroma2 =
      slice(chroma1 + QuorDecodePlane(back + lumaBytes, front + lumaBytes, chromaWidth,
                                      chromaHeight, lumaStride / 2, lumaRows / 2, data + chroma1,
                                      size - chroma1, changeMap, 2, streams, movieFlags));
  QuorDecodePlane(back + lumaBytes + chromaBytes, front + lumaBytes + chromaBytes, chromaWidth,
                  chromaHeight, lumaStride / 2, lumaRows / 2, data + chroma2, size - chroma2,
                  changeMap, 2, streams, movieFlags);
}
