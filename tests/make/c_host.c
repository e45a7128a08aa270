/* A host written in C with nothing but quormake.h: makes a movie of `frames` gray pictures. */
#include <stdlib.h>
#include <string.h>

#include "quormake.h"

int CHostMakesMovie(const char* path, uint32_t frames) {
  const uint32_t width = 24, height = 16;
  QuorMakeTrack unused;
  memset(&unused, 0, sizeof unused);
  QuorMakeSession* session = QuorMake(path, (int32_t)(width * 4), width, height, frames, 0, 0, 30000, 1001, 0, &unused,
                                      4, 0);
  if (!session) return 0;
  unsigned char* picture = (unsigned char*)malloc(width * height * 4);
  if (!picture) return 0;
  for (uint32_t f = 0; f < frames; ++f) {
    memset(picture, (int)(40 + 10 * f), width * height * 4);
    QuorMakePutVideo(session, 500, 5000, 0, picture);
  }
  free(picture);
  const int written = (int)session->framesWritten;
  return QuorMakeClose(session, 0) > 0 ? written : 0;
}
