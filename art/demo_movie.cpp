// The demo movie: a warm yellow square gliding over a colour gradient, with a tune of steady tones.
#include <algorithm>
#include <cmath>

#include "movie_container.h"
#include "fill_frame.h"
#include "quor_art.h"
#include "tone_block.h"

namespace quor::art {
namespace {

constexpr uint32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kFramesPerSecond = 25, kFrames = 250, kKeyFrameEvery = 50;
constexpr uint32_t kToneRate = 22050;

struct Yuv {
  uint8_t y, u, v;
  uint8_t operator[](Component which) const {
    return which == Component::kY ? y : which == Component::kU ? u : v;
  }
};

Yuv Gradient(uint32_t x, uint32_t y) {
  return {static_cast<uint8_t>(40 + (x * 120) / kWidth + (y * 40) / kHeight),
          static_cast<uint8_t>(90 + (x * 70) / kWidth), static_cast<uint8_t>(170 - (y * 80) / kHeight)};
}

constexpr Yuv kSquareColour{210, 60, 150};
constexpr uint32_t kSide = 48;

struct Square {
  uint32_t x, y;
  // Whether the block of `size` pixels at (px, py) overlaps the square.
  bool Covers(uint32_t px, uint32_t py, uint32_t size) const {
    return px + size > x && px < x + kSide && py + size > y && py < y + kSide;
  }
};

Square SquareAt(uint32_t frame) {
  // Positions on the 16-pixel grid, so that chroma blocks follow the square exactly.
  const double t = frame / double(kFramesPerSecond);
  const uint32_t x = static_cast<uint32_t>((std::sin(t * 1.3) * 0.5 + 0.5) * (kWidth - kSide)) & ~15u;
  const uint32_t y = static_cast<uint32_t>((std::cos(t * 0.9) * 0.5 + 0.5) * (kHeight - kSide)) & ~15u;
  return {x, y};
}

// The tune: transform bins of half a second each, over and over.
constexpr uint32_t kTune[] = {16, 32, 48, 32};

// Audio blocks for the sound up to `wanted` samples, from block `written` on.
AudioSection ToneSection(uint32_t& written, uint32_t wanted) {
  AudioSection section;
  for (; written * kToneBlockSamples < wanted; ++written) {
    const uint32_t note = written * kToneBlockSamples / (kToneRate / 2) % std::size(kTune);
    const std::vector<uint8_t> block = ToneBlock(kTune[note]);
    section.bytes.insert(section.bytes.end(), block.begin(), block.end());
    section.decodedSize += kToneBlockSamples * 2;
  }
  return section;
}

}  // namespace

std::vector<uint8_t> DemoMovie(bool withSound) {
  MovieHeader header{kWidth, kHeight, kFramesPerSecond, 1, {}};
  if (withSound) header.tracks.push_back(SoundTrack{kToneRate, false, true, 0});
  const uint32_t totalSamples = kFrames * kToneRate / kFramesPerSecond;
  uint32_t blocksWritten = 0;
  std::vector<FramePacket> frames;
  for (uint32_t i = 0; i < kFrames; ++i) {
    const Square now = SquareAt(i), before = SquareAt(i ? i - 1 : 0), older = SquareAt(i > 1 ? i - 2 : 0);
    FramePacket frame;
    frame.key = i % kKeyFrameEvery == 0;
    if (withSound) {
      // Sound runs three quarters of a second ahead of the picture.
      const uint32_t wanted =
          std::min(totalSamples, (i + 1) * kToneRate / kFramesPerSecond + kToneRate * 3 / 4);
      frame.audio.push_back(ToneSection(blocksWritten, wanted));
    }
    // The square, the gradient wherever the square was in the last two frames (or everywhere in
    // a key frame), and skip blocks keeping the frame before elsewhere.
    frame.video = FillFrame(kWidth, kHeight, [&](uint32_t x, uint32_t y, Component which) -> std::optional<uint8_t> {
      const uint32_t size = which == Component::kY ? 8 : 16;
      if (now.Covers(x, y, size)) return kSquareColour[which];
      if (frame.key || before.Covers(x, y, size) || older.Covers(x, y, size)) return Gradient(x, y)[which];
      return std::nullopt;
    });
    frames.push_back(std::move(frame));
  }
  return BuildMovie(header, frames);
}

}  // namespace quor::art
