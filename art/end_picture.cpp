// The player's end picture: a gold ring with a tail on deep blue.
#include <cmath>

#include "movie_container.h"
#include "fill_frame.h"
#include "quor_art.h"

namespace quor::art {
namespace {

constexpr uint32_t kWidth = 224, kHeight = 252;

// Whether the 8x8 block at (x, y) is gold: its centre lies in the ring or the tail.
bool InShape(uint32_t x, uint32_t y) {
  const double cx = x + 4.0 - 112, cy = y + 4.0 - 112;
  const double r = std::sqrt(cx * cx + cy * cy);
  const bool ring = r > 56 && r < 84;
  const bool tail = cx > 20 && cx < 100 && std::fabs((cy - 20) - cx) < 18 && y < 240;
  return ring || tail;
}

}  // namespace

std::vector<uint8_t> EndPicture() {
  const MovieHeader header{kWidth, kHeight, 10, 1, {}};
  FramePacket frame;
  frame.key = true;
  // Luma follows the shape block by block; chroma, in 16-pixel cells, takes the colour of the
  // larger part of its cell (two of its four luma blocks are enough).
  frame.video = FillFrame(kWidth, kHeight, [](uint32_t x, uint32_t y, Component which) -> std::optional<uint8_t> {
    bool gold = InShape(x, y);
    if (which != Component::kY) {
      int count = 0;
      for (uint32_t dy = 0; dy < 16; dy += 8)
        for (uint32_t dx = 0; dx < 16; dx += 8) count += InShape(x + dx, y + dy);
      gold = count >= 2;
    }
    constexpr uint8_t kGold[] = {186, 70, 160}, kBlue[] = {28, 150, 120};  // Y, U, V
    return (gold ? kGold : kBlue)[static_cast<int>(which)];
  });
  return BuildMovie(header, {&frame, 1});
}

}  // namespace quor::art
