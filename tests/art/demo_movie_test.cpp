// The demo movie through the decoder: its layout, the square over the gradient in every sampled
// frame (so nothing stale is left where the square was), and the tune's pitch and level.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>

#include "decoded_movie.h"
#include "quor_art.h"

namespace {

using quor::test::DecodedMovie;

struct Position {
  uint32_t x, y;
};
// Where the square's top left corner is in some frames (0-based), from its path
// x = floor((sin(1.3 t) / 2 + 1 / 2) * 272), y = floor((cos(0.9 t) / 2 + 1 / 2) * 192), t in
// seconds, both rounded down to multiples of 16.
const std::map<uint32_t, Position> kSquareAt = {
    {0, {128, 192}}, {1, {128, 176}}, {2, {144, 176}}, {49, {208, 64}},
    {50, {192, 64}}, {100, {0, 0}},   {137, {224, 112}}, {249, {176, 0}},
};
constexpr uint32_t kSide = 48;

bool InSquare(Position s, uint32_t x, uint32_t y) { return x >= s.x && x < s.x + kSide && y >= s.y && y < s.y + kSide; }

// Checks every coded pixel: the square's warm yellow (Y 210, U 60, V 150) where it is, elsewhere
// the gradient, constant over each block (8x8 luma, 16x16 in luma pixels for chroma).
void ExpectDemoPicture(const DecodedMovie& m, Position square, uint32_t frame) {
  int wrong = 0;
  for (uint32_t y = 0; y < 240 && wrong < 5; ++y) {
    for (uint32_t x = 0; x < 320 && wrong < 5; ++x) {
      const uint32_t bx = x & ~7u, by = y & ~7u;
      const int want = InSquare(square, bx, by) ? 210 : 40 + bx * 120 / 320 + by * 40 / 240;
      if (m.Y(x, y) != want) ++wrong;
      EXPECT_EQ(m.Y(x, y), want) << "luma at " << x << "," << y << " in frame " << frame;
    }
  }
  for (uint32_t y = 0; y < 120 && wrong < 5; ++y) {
    for (uint32_t x = 0; x < 160 && wrong < 5; ++x) {
      const uint32_t cx = (x & ~7u) * 2, cy = (y & ~7u) * 2;  // the cell's corner in luma pixels
      const bool in = InSquare(square, cx, cy);
      const int u = in ? 60 : 90 + cx * 70 / 320, v = in ? 150 : 170 - cy * 80 / 240;
      if (m.U(x, y) != u || m.V(x, y) != v) ++wrong;
      EXPECT_EQ(m.U(x, y), u) << "U at " << x << "," << y << " in frame " << frame;
      EXPECT_EQ(m.V(x, y), v) << "V at " << x << "," << y << " in frame " << frame;
    }
  }
}

TEST(DemoMovie, EveryFrameDecodesAndShowsTheSquareOverTheGradient) {
  for (const bool withSound : {true, false}) {
    SCOPED_TRACE(withSound ? "with sound" : "silent");
    DecodedMovie m(quor::art::DemoMovie(withSound));
    ASSERT_NE(m.get(), nullptr) << QuorErrorText();
    const quor::Movie& in = m.Internals();
    EXPECT_EQ(in.header.width, 320u);
    EXPECT_EQ(in.header.height, 240u);
    EXPECT_EQ(in.header.rateNumerator, 25u);
    EXPECT_EQ(in.header.rateDenominator, 1u);
    ASSERT_EQ(m.get()->frameCount, 250u);
    for (uint32_t i = 0; i < 250; ++i) EXPECT_EQ(in.frameIndex[i] & 1, i % 50 == 0 ? 1u : 0u) << "frame " << i;
    if (withSound) {
      ASSERT_EQ(in.header.trackCount, 1u);
      EXPECT_EQ(in.trackFormats[0], 0xC0000000u | 22050);  // present, 16-bit, mono, 22050 Hz
      EXPECT_EQ(in.trackIds[0], 0u);
    } else {
      EXPECT_EQ(in.header.trackCount, 0u);
    }
    for (uint32_t frame = 0; frame < 250; ++frame) {
      ASSERT_TRUE(m.Next()) << "frame " << frame << ": " << QuorErrorText();
      if (frame == 0 && withSound) {
        // The first packet already carries three quarters of a second of sound.
        EXPECT_GE(m.soundBytes, 22050u * 3 / 4 * 2);
      }
      if (const auto at = kSquareAt.find(frame); at != kSquareAt.end()) ExpectDemoPicture(m, at->second, frame);
    }
  }
}

// The amplitude of the sine of transform bin `bin` (bin * 22050 / 1024 Hz) in the 1024
// samples from `start` on.
double Amplitude(const std::vector<int16_t>& sound, size_t start, uint32_t bin) {
  constexpr double kPi = 3.14159265358979323846;
  std::complex<double> sum;
  for (size_t t = 0; t < 1024; ++t) sum += double(sound[start + t]) * std::polar(1.0, -2 * kPi * bin * t / 1024);
  return 2 * std::abs(sum) / 1024;
}

TEST(DemoMovie, TheTunePlaysItsNotesAtAnEvenLevel) {
  DecodedMovie m(quor::art::DemoMovie(true));
  ASSERT_NE(m.get(), nullptr) << QuorErrorText();
  for (int frame = 0; frame < 250; ++frame) ASSERT_TRUE(m.Next()) << "frame " << frame;
  // 10 s of sound in whole blocks of 960 samples.
  ASSERT_EQ(m.sound.size(), 230u * 960);
  // Half a second per note on transform bins 16, 32, 48, 32 (344.5, 689, 1033.6 Hz), over and
  // over; each sine peaks at 10 * 10^(0.0664 * 60) * 2 / 32, about 6024.
  const struct {
    double second;
    uint32_t bin;
  } kNotes[] = {{0.1, 16}, {0.6, 32}, {1.1, 48}, {1.6, 32}, {6.1, 16}, {9.6, 32}};
  for (const auto& note : kNotes) {
    SCOPED_TRACE(testing::Message() << "at " << note.second << " s");
    const size_t start = size_t(note.second * 22050);
    EXPECT_NEAR(Amplitude(m.sound, start, note.bin), 6024, 60);
    for (const uint32_t other : {16u, 32u, 48u}) {
      if (other == note.bin) continue;
      EXPECT_LT(Amplitude(m.sound, start, other), 30) << "bin " << other;
    }
  }
}

}  // namespace
