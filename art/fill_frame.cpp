#include "fill_frame.h"

#include <stdexcept>

#include "plane_stats.h"
#include "plane_writer.h"
#include "records.h"

namespace quor::art {
namespace {

// A row's values of one stream (here a type per block) must fit one chunk, whose count is at
// most 15 bits wide.
constexpr uint32_t kWidestPicture = 32767 * 8;

// One plane of a picture `width` x `height` pixels in this plane, whose blocks are `scale` x 8
// luma pixels apart, through the encoder's plane writer: each drawn block a fill point over a
// source holding the drawing, each kept block a skip point.
std::vector<uint8_t> Plane(uint32_t width, uint32_t height, uint32_t scale, Component which,
                           const BlockColour& colour) {
  const uint32_t columns = width / 8 + (width % 8 != 0), rows = height / 8 + (height % 8 != 0);
  const uint32_t codedWidth = columns * 8, codedHeight = rows * 8;
  std::vector<make::BlockRecord> blocks(size_t(columns) * rows);
  std::vector<uint8_t> drawing(size_t(codedWidth) * codedHeight, 0);
  bool key = true;
  for (uint32_t by = 0; by < rows; ++by) {
    for (uint32_t bx = 0; bx < columns; ++bx) {
      const std::optional<uint8_t> c = colour(bx * 8 * scale, by * 8 * scale, which);
      make::BlockRecord& block = blocks[size_t(by) * columns + bx];
      if (!c) {
        block.chosen = {make::kSkip, 0, 0, 0};
        key = false;
        continue;
      }
      block.chosen = {make::kFill, *c, 0, 0};
      for (uint32_t y = by * 8; y < by * 8 + 8; ++y)
        for (uint32_t x = bx * 8; x < bx * 8 + 8; ++x) drawing[size_t(y) * codedWidth + x] = *c;
    }
  }
  // The previous picture only matters to the writer's own reconstruction of the kept blocks,
  // which nothing here looks at.
  const std::vector<uint8_t> before(drawing.size(), 0);
  std::vector<uint8_t> rebuilt(drawing.size());
  std::vector<uint8_t> out(make::PlaneBytesBound(codedWidth, codedHeight));
  make::QuorPlaneStats stats;
  make::InitPlaneStats(stats, which == Component::kY ? make::PlaneKind::kLuma : make::PlaneKind::kChroma);
  const size_t bytes = make::WritePlane({before.data(), codedWidth, codedHeight}, out, blocks,
                                        {drawing.data(), codedWidth, codedHeight},
                                        {rebuilt.data(), codedWidth, codedHeight}, key, stats);
  if (bytes == 0) throw std::length_error("the plane writer cannot write this picture");
  out.resize(bytes);
  return out;
}

}  // namespace

std::vector<uint8_t> FillFrame(uint32_t width, uint32_t height, const BlockColour& colour) {
  if (width == 0 || height == 0) throw std::invalid_argument("a picture needs at least one pixel");
  if (width > kWidestPicture) throw std::length_error("picture too wide for one row per chunk");
  const std::vector<uint8_t> luma = Plane(width, height, 1, Component::kY, colour);
  std::vector<uint8_t> out;
  const uint32_t toChroma = static_cast<uint32_t>(4 + luma.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(toChroma >> (8 * i)));
  out.insert(out.end(), luma.begin(), luma.end());
  // Chroma plane 1 carries V, plane 2 carries U.
  for (const Component which : {Component::kV, Component::kU}) {
    const std::vector<uint8_t> chroma = Plane((width + 1) / 2, (height + 1) / 2, 2, which, colour);
    out.insert(out.end(), chroma.begin(), chroma.end());
  }
  return out;
}

}  // namespace quor::art
