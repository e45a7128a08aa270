// Small test clips as 32-bit pictures (bytes blue, green, red, alpha): content a camera would
// see, moving the way a camera moves, and the hard cases of flat areas, fades and noise.
#pragma once

#include <cstdint>
#include <vector>

namespace quor::test {

struct Clip {
  uint32_t width = 0, height = 0;
  std::vector<std::vector<uint8_t>> frames;  // width * height * 4 bytes each, rows top-down
};

enum class ClipKind {
  kPanAndZoom,  // a photograph-like scene (gradients, edges, texture) panned and zoomed
  kFade,        // the scene fading to black
  kNoise,       // every pixel random, every frame
  kFlat,        // flat colours with a square moving over them
};

// Frames of `kind`; alpha is a soft disc that moves with the content.
Clip MakeClip(ClipKind kind, uint32_t width, uint32_t height, uint32_t frames, uint32_t seed = 1);

}  // namespace quor::test
