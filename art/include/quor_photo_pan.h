// A camera moving over a photograph: the photograph read from a JPEG file, frames of a smooth
// pan with a slow zoom rendered from it, and those frames as 4:2:0 Y'CbCr pictures (BT.601,
// limited range, chroma sited between the luma samples).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quor::art {

// Pixels of 8-bit red, green and blue, rows top-down without padding.
struct RgbPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes
};

// Reads a baseline or progressive JPEG file (colour or grayscale; CMYK is refused). On failure
// returns nothing and sets `error` (when given) to a text naming the file and the reason.
std::optional<RgbPicture> LoadJpeg(const std::string& path, std::string* error = nullptr);

// A 4:2:0 picture: luma of width x height, Cb and Cr of (width + 1) / 2 x (height + 1) / 2.
struct Yuv420Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> y, cb, cr;
  uint32_t ChromaWidth() const { return (width + 1) / 2; }
  uint32_t ChromaHeight() const { return (height + 1) / 2; }
};

// Converts RGB pixels to BT.601 limited-range Y'CbCr; each chroma sample is the mean of its
// 2 x 2 luma area (an odd last column or row stands alone). `rgb` holds width * height * 3 bytes.
void RgbToYuv420(std::span<const uint8_t> rgb, uint32_t width, uint32_t height, Yuv420Picture& out);

// The camera over a photograph: `frames` pictures of width x height. The view eases from the
// photograph's left towards its right while it drifts upwards and zooms in slowly (its width
// from 85 % to 55 % of the largest view of the picture's shape that fits the photograph); the
// view never leaves the photograph. Pixels are resampled with a cubic filter widened by the
// view's scale, so that a reduced photograph keeps its detail without aliasing.
class PhotoPan {
 public:
  // Throws std::invalid_argument for an empty photograph or picture, or no frames.
  PhotoPan(RgbPicture photo, uint32_t width, uint32_t height, uint32_t frames);

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Frames() const { return frames_; }

  // Frame `frame` (0-based, below Frames()) into `rgb`, width * height * 3 bytes.
  void Render(uint32_t frame, std::span<uint8_t> rgb) const;

  // Where the view of a frame lies: its centre in photograph pixels and the photograph pixels
  // per picture pixel.
  struct View {
    double centreX, centreY, scale;
  };
  View ViewOf(uint32_t frame) const;

 private:
  RgbPicture photo_;
  uint32_t width_, height_, frames_;
};

}  // namespace quor::art
