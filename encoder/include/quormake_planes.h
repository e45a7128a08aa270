/* quormake's own extension for programs that link it statically (not exported by the shared
 * library): pictures handed over as planes, so that pictures already in the encoder's colour
 * planes go into the window without a round trip through 32-bit pixels. */
#ifndef QUORMAKE_PLANES_H
#define QUORMAKE_PLANES_H

#include "quormake.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One picture as planes of the session's size: luma (width x height), the red-difference and
 * blue-difference planes ((width + 1) / 2 x (height + 1) / 2; ignored for grayscale movies) and
 * alpha (width x height; ignored without alpha; null: opaque). Each plane's rows are `stride`
 * bytes apart. Otherwise as QuorMakePutVideo. */
typedef struct QuorMakePlanes {
  const uint8_t* luma;
  const uint8_t* red;
  const uint8_t* blue;
  const uint8_t* alpha;
  int32_t lumaStride, redStride, blueStride, alphaStride;
} QuorMakePlanes;

void QuorMakePutPlanes(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes, int32_t keyRequest,
                       const QuorMakePlanes* planes);

#ifdef __cplusplus
}
#endif

#endif
