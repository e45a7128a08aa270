/*
 * Renders test clips as 32-bit pictures in blue, green, red, alpha byte order. MakeClip walks
 * frames, then rows, then pixels. It picks each pixel's colour by kind: the continuous scene
 * sampled with pan, zoom and fade, seeded random bytes, or flat fields under a moving square. It
 * clamps the channels into bytes. Every kind gets the same alpha disc, whose centre moves one
 * pixel right per frame. The random generator is seeded once per clip, so the same seed always
 * gives the same noise.
 */
#include "clips.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace quor::test {
namespace {

// Clamping before the conversion turns negatives into 0 and overshoot into 255 instead of
// wrapping.
uint8_t Clamp(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// The scene at continuous coordinates: a sky gradient, hills with a hard horizon, a textured
// field, a few bright edges.
void Scene(double x, double y, double& r, double& g, double& b) {
  // The horizon wanders between about 43 and 77 as x changes, giving the hard sky-to-field edge.
  const double horizon = 60 + 12 * std::sin(x / 23.0) + 5 * std::sin(x / 7.0);
  if (y < horizon) {
    const double cloud = 22 * std::sin(x / 13.0 + y / 9.0) * std::sin(y / 5.0 - x / 31.0);
    r = 90 + y * 0.8 + cloud;
    g = 140 + y * 0.7 + cloud;
    b = 230 - y * 0.3 + cloud * 0.5;
    const double sun = std::hypot(x - 150, y - 25);
    // A disc of radius 14 around (150, 25) is the bright sun.
    if (sun < 14) r = g = 250, b = 210;
  } else {
    const double t = std::sin(x * 0.9) * std::sin(y * 1.3) * 18 + std::sin(x * 0.21 + y * 0.17) * 25;
    r = 70 + t + (y - horizon) * 0.5;
    g = 120 + t * 0.8;
    b = 50 + t * 0.4;
    // Posts are 3 units wide every 40 units, slanted by the y term.
    if (std::fmod(x + y * 0.3, 40.0) < 3) r = g = b = 235;  // fence posts
  }
}

}  // namespace

Clip MakeClip(ClipKind kind, uint32_t width, uint32_t height, uint32_t frames, uint32_t seed) {
  Clip clip{width, height, {}};
  std::mt19937 random(seed);
  for (uint32_t f = 0; f < frames; ++f) {
    std::vector<uint8_t> picture(size_t(width) * height * 4);
    // Zoom grows 1% a frame and the view moves 1.7 right and 0.6 down: frame 10 has zoom 1.1 and
    // pans 17 and 6.
    const double zoom = 1.0 + 0.01 * f, panX = 1.7 * f, panY = 0.6 * f;
    // Fade runs from 1 at the first frame to 0 at the last; std::max(1u, ...) keeps a one-frame
    // clip from dividing by zero. With 12 frames, frame 6 is 1 - 6/11.
    const double fade = kind == ClipKind::kFade ? std::max(0.0, 1.0 - double(f) / std::max(1u, frames - 1)) : 1.0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* p = &picture[(size_t(y) * width + x) * 4];
        double r = 0, g = 0, b = 0;
        switch (kind) {
          case ClipKind::kPanAndZoom:
          case ClipKind::kFade:
            // The scene is drawn for 200 x 150; smaller clips see all of it, less finely.
            Scene((x * 200.0 / width) / zoom + panX, (y * 150.0 / height) / zoom + panY, r, g, b);
            r *= fade, g *= fade, b *= fade;
            break;
          case ClipKind::kNoise:
            r = double(random() & 255), g = double(random() & 255), b = double(random() & 255);
            break;
          case ClipKind::kFlat: {
            // A 16 x 16 square over rows 8 to 23 that moves two pixels right each frame.
            const bool square = x >= 4 + 2 * f && x < 20 + 2 * f && y >= 8 && y < 24;
            r = square ? 230 : x < width / 2 ? 40 : 200;
            g = square ? 200 : 90;
            b = square ? 30 : y < height / 2 ? 160 : 60;
            break;
          }
        }
        // Written blue first, matching the clip's byte order.
        p[0] = Clamp(b);
        p[1] = Clamp(g);
        p[2] = Clamp(r);
        const double d = std::hypot(x - (width / 2.0 + f), y - height / 2.0);
        // Alpha falls by 6 per pixel of distance from the disc centre and is 0 beyond about 42.5
        // pixels.
        p[3] = Clamp(255 - d * 6);
      }
    }
    clip.frames.push_back(std::move(picture));
  }
  return clip;
}

}  // namespace quor::test
