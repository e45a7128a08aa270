// Planes for the encoder's tests: generated pictures (gradients, edges, noise, shifted copies)
// and decoding a written plane with the decoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "quor_video.h"
#include "records.h"

namespace encodertest {

struct OwnedPlane {
  OwnedPlane(uint32_t width, uint32_t height) : width(width), height(height), data(size_t(width) * height, 0) {}
  quor::make::Plane View() const { return {data.data(), width, height}; }
  quor::make::MutablePlane Mutable() { return {data.data(), width, height}; }
  uint8_t& At(uint32_t x, uint32_t y) { return data[size_t(y) * width + x]; }
  uint8_t At(uint32_t x, uint32_t y) const { return data[size_t(y) * width + x]; }
  uint32_t width, height;
  std::vector<uint8_t> data;
};

// Smooth gradients, a few hard edges and a noisy patch: the kinds of content every block type
// is meant for.
inline OwnedPlane Picture(uint32_t width, uint32_t height, uint32_t seed) {
  OwnedPlane p(width, height);
  std::mt19937 random(seed);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      int v = int((x * 3 + y * 2 + seed) % 200) + 20;          // gradient
      if ((x / 13 + y / 11) % 3 == 0) v = 230 - v / 4;          // edges
      if (x > width / 2 && y > height / 2) v += int(random() % 41) - 20;  // noise
      p.At(x, y) = uint8_t(std::clamp(v, 0, 255));
    }
  return p;
}

inline OwnedPlane Noise(uint32_t width, uint32_t height, uint32_t seed) {
  OwnedPlane p(width, height);
  std::mt19937 random(seed);
  for (uint8_t& v : p.data) v = uint8_t(random());
  return p;
}

// `from` moved by (dx, dy) (edges repeated), with a little noise.
inline OwnedPlane Shifted(const OwnedPlane& from, int dx, int dy, uint32_t seed, int noise = 2) {
  OwnedPlane p(from.width, from.height);
  std::mt19937 random(seed);
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const int sx = std::clamp(int(x) - dx, 0, int(p.width) - 1), sy = std::clamp(int(y) - dy, 0, int(p.height) - 1);
      const int v = from.At(uint32_t(sx), uint32_t(sy)) + (noise ? int(random() % (2 * noise + 1)) - noise : 0);
      p.At(x, y) = uint8_t(std::clamp(v, 0, 255));
    }
  return p;
}

// Decodes a written plane on top of `previous` with the decoder. Planes whose width or height is
// an odd number of blocks are decoded with the chroma geometry (scale 2).
inline OwnedPlane Decode(const std::vector<uint8_t>& bytes, const OwnedPlane& previous, size_t* end = nullptr) {
  const uint32_t w = previous.width, h = previous.height;
  const uint32_t scale = (w % 16 || h % 16) ? 2 : 1;
  uint32_t sizes[QUOR_STREAM_COUNT];
  QuorStreamSizes(scale == 2 ? 2 * w : w, sizes);
  std::vector<std::vector<uint8_t>> storage;
  QuorStreamBuffers streams{};
  for (unsigned i = 0; i < QUOR_STREAM_COUNT; ++i) {
    storage.emplace_back(sizes[i], 0);
    streams.buffer[i] = storage.back().data();
    streams.size[i] = sizes[i];
  }
  OwnedPlane out(w, h);
  std::vector<uint8_t> map(size_t(w) * scale / 16 * (h * scale / 16) + 1, 0);
  const size_t e = QuorDecodePlane(out.data.data(), previous.data.data(), w, h, w, h, bytes.data(), bytes.size(),
                                   map.data(), scale, &streams, 0);
  if (end) *end = e;
  return out;
}

}  // namespace encodertest
