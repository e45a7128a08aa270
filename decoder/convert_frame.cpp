// QuorConvertFrame: the movie's current picture into a caller's pixel buffer, unless the frame
// is late and its blit is skipped.
#include "convert/convert.h"
#include "movie.h"
#include "quor_convert.h"

using namespace quor;

extern "C" int QuorConvertFrame(QuorMovie* movie, void* destination, int32_t pitch, int32_t destHeight,
                                int32_t destX, int32_t destY, uint32_t flags) {
  if (!movie || !destination) return 0;
  Movie& m = *AsMovie(movie);
  // The open flags share bit values with the conversion flags (older 0x10000, grayscale 0x20000,
  // the mode mask 0x70000000), so they merge directly.
  flags |= m.flags & (QUOR_OPEN_DISPLAY_MODE_MASK | QUOR_OPEN_OLDER_CONVERSION | QUOR_OPEN_GRAYSCALE);
  const DecodingScope decoding(m.reader);
  const int late = LateBlitCheck(m, flags);
  // A late frame whose blit is skipped reports 1 without writing anything.
  if (late && m.timing.blitSkipped) return 1;
  TopUpRing(m);
  // The flags actually used are recorded on the movie.
  m.conversionFlags = flags;
  const uint8_t* luma = m.pictures[m.frontPicture];
  ConvertSource src;
  src.luma = luma;
  // Chroma plane 1 follows the luma plane and plane 2 follows plane 1 in the front picture's
  // buffer.
  src.plane1 = luma + size_t(m.lumaWidth) * m.lumaHeight;
  src.plane2 = src.plane1 + size_t(m.chromaWidth) * m.chromaHeight;
  src.alpha = (m.flags & QUOR_OPEN_ALPHA) ? m.alphaPlanes[m.frontPicture] : nullptr;
  src.lumaStride = m.lumaWidth;
  src.lumaRows = m.lumaHeight;
  src.width = m.header.width;
  src.height = m.header.height;
  src.changeMap = m.changeMap;
  src.blocksPerRow = m.blocksPerRow;
  ConvertPicture(src, destination, pitch, destHeight, destX, destY, flags);
  // Returns the late result whether or not the frame was late, so on time gives 0.
  return late;
}
