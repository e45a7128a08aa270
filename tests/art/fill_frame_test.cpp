// Frames of fill and skip blocks at picture sizes of every kind, through the decoder: each plane
// shows exactly the blocks drawn, and keeps the previous frame's where blocks are skipped.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "movie_container.h"
#include "decoded_movie.h"
#include "fill_frame.h"

namespace {

using quor::art::Component;
using quor::test::DecodedMovie;

// A frame's drawing in plane block coordinates: the colour of block (bx, by) of plane p (0 luma,
// 1 U, 2 V), or nothing to keep it.
using Drawing = std::function<std::optional<uint8_t>(uint32_t bx, uint32_t by, int p)>;

const Drawing kFrames[] = {
    // A key frame of many colours.
    [](uint32_t bx, uint32_t by, int p) { return uint8_t(bx * 37 + by * 11 + p * 71); },
    // Runs of five skips between pairs of fills, and some rows skipped whole.
    [](uint32_t bx, uint32_t by, int p) -> std::optional<uint8_t> {
      if (by % 3 == 1 || (bx + 2 * by) % 7 >= 2) return std::nullopt;
      return uint8_t(bx * 5 + by * 3 + p * 40 + 100);
    },
};

TEST(FillFrame, DrawsAndKeepsBlocksAtAnyPictureSize) {
  const struct {
    uint32_t width, height;
  } kSizes[] = {{1, 1}, {9, 7}, {17, 33}, {200, 36}, {330, 250}, {4200, 16}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    // Plane sizes in blocks: luma, then both chroma planes at half size.
    const uint32_t columns[3] = {(size.width + 7) / 8, ((size.width + 1) / 2 + 7) / 8, ((size.width + 1) / 2 + 7) / 8};
    const uint32_t rows[3] = {(size.height + 7) / 8, ((size.height + 1) / 2 + 7) / 8, ((size.height + 1) / 2 + 7) / 8};
    // Then only the last block row, all in one colour.
    const Drawing lastRowOnly = [&](uint32_t, uint32_t by, int p) -> std::optional<uint8_t> {
      if (by + 1 != rows[p]) return std::nullopt;
      return uint8_t(200 + p);
    };
    const Drawing drawings[] = {kFrames[0], kFrames[1], lastRowOnly};

    quor::art::MovieHeader header{size.width, size.height, 25, 1, {}};
    std::vector<quor::art::FramePacket> frames;
    for (const Drawing& draw : drawings) {
      quor::art::FramePacket frame;
      frame.key = frames.empty();
      frame.video = quor::art::FillFrame(size.width, size.height, [&](uint32_t x, uint32_t y, Component which) {
        const int p = static_cast<int>(which);
        const uint32_t step = p == 0 ? 8 : 16;
        return draw(x / step, y / step, p);
      });
      frames.push_back(std::move(frame));
    }
    DecodedMovie m(quor::art::BuildMovie(header, frames));
    ASSERT_NE(m.get(), nullptr) << QuorErrorText();

    // What each plane should show, block by block, frame after frame.
    std::array<std::vector<uint8_t>, 3> expected;
    for (int p = 0; p < 3; ++p) expected[p].assign(size_t(columns[p]) * rows[p], 0);
    for (size_t f = 0; f < std::size(drawings); ++f) {
      ASSERT_TRUE(m.Next()) << "frame " << f;
      for (int p = 0; p < 3; ++p) {
        int wrong = 0;
        for (uint32_t by = 0; by < rows[p]; ++by) {
          for (uint32_t bx = 0; bx < columns[p]; ++bx) {
            if (const auto c = drawings[f](bx, by, p)) expected[p][size_t(by) * columns[p] + bx] = *c;
            const uint8_t want = expected[p][size_t(by) * columns[p] + bx];
            // Every pixel of the block, over the whole coded plane.
            for (uint32_t y = by * 8; y < by * 8 + 8 && wrong < 3; ++y) {
              for (uint32_t x = bx * 8; x < bx * 8 + 8 && wrong < 3; ++x) {
                const uint8_t got = p == 0 ? m.Y(x, y) : p == 1 ? m.U(x, y) : m.V(x, y);
                if (got != want) ++wrong;
                EXPECT_EQ(got, want) << "frame " << f << " plane " << p << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

TEST(FillFrame, RefusesPicturesItCannotWrite) {
  const auto nothing = [](uint32_t, uint32_t, Component) { return std::optional<uint8_t>(); };
  EXPECT_THROW(quor::art::FillFrame(0, 8, nothing), std::invalid_argument);
  EXPECT_THROW(quor::art::FillFrame(8, 0, nothing), std::invalid_argument);
  // One block row of types must fit a chunk: 32767 blocks at most.
  EXPECT_THROW(quor::art::FillFrame(32767 * 8 + 1, 1, nothing), std::length_error);
}

}  // namespace
