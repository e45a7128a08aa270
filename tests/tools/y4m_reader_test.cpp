// The YUV4MPEG2 reader: header fields and layouts, damaged and hostile headers, frames counted
// from the size or header by header, frames cut short, and every layout's chroma landing between
// the luma samples of a 4:2:0 picture. Each stream is also a seed of the reader's fuzz target.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "seeds.h"
#include "y4m.h"

namespace quor::test {
namespace {

using y4m::Layout;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A stream of `frames` frames of `info`, each frame's header given by `frameHeader`, sample
// values counting up from the frame number.
std::vector<uint8_t> Stream(const y4m::StreamInfo& info, uint32_t frames,
                            const std::function<std::string(uint32_t)>& frameHeader) {
  std::vector<uint8_t> out = Bytes(y4m::HeaderLine(info));
  for (uint32_t f = 0; f < frames; ++f) {
    const std::string head = frameHeader(f);
    out.insert(out.end(), head.begin(), head.end());
    for (size_t i = 0; i < y4m::FrameBytes(info); ++i) out.push_back(uint8_t(f + i));
  }
  return out;
}

TEST(Y4mReader, HeaderFieldsAndLayouts) {
  const struct {
    const char* name;
    std::string header;
    uint32_t width, height, numerator, denominator;
    Layout layout;
  } cases[] = {
      {"ntsc", "YUV4MPEG2 W6 H4 F30000:1001 Ip A1:1 C420jpeg\n", 6, 4, 30000, 1001, Layout::k420Jpeg},
      {"no-layout", "YUV4MPEG2 W7 H5 F25:1\n", 7, 5, 25, 1, Layout::k420Jpeg},
      {"plain-420", "YUV4MPEG2  W7 H5 F25:1 C420 XYSCSS=420JPEG Zunknown\n", 7, 5, 25, 1, Layout::k420Jpeg},
      {"no-rate", "YUV4MPEG2 W8 H2 Cmono\n", 8, 2, 0, 0, Layout::kMono},
      {"mpeg2", "YUV4MPEG2 W8 H2 F1:1 C420mpeg2\n", 8, 2, 1, 1, Layout::k420Mpeg2},
      {"paldv", "YUV4MPEG2 W8 H2 F1:1 C420paldv It\n", 8, 2, 1, 1, Layout::k420PalDv},
      {"411", "YUV4MPEG2 W9 H2 F1:1 C411\n", 9, 2, 1, 1, Layout::k411},
      {"422", "YUV4MPEG2 W8 H2 F1:1 C422\n", 8, 2, 1, 1, Layout::k422},
      {"444", "YUV4MPEG2 W8 H2 F1:1 C444\n", 8, 2, 1, 1, Layout::k444},
      {"444alpha", "YUV4MPEG2 W16384 H1 F1:1 C444alpha\n", 16384, 1, 1, 1, Layout::k444Alpha},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Bytes(c.header);
    WriteSeed("y4m", std::string("header-") + c.name, bytes);
    y4m::MemorySource source(bytes);
    y4m::Reader reader(source);
    ASSERT_TRUE(reader.ReadHeader()) << reader.Error();
    EXPECT_EQ(reader.Info().width, c.width);
    EXPECT_EQ(reader.Info().height, c.height);
    EXPECT_EQ(reader.Info().rateNumerator, c.numerator);
    EXPECT_EQ(reader.Info().rateDenominator, c.denominator);
    EXPECT_EQ(reader.Info().layout, c.layout);
    EXPECT_EQ(reader.CountFrames(), 0u);
  }
}

TEST(Y4mReader, DamagedHeadersAreRefusedWithTheReason) {
  const struct {
    const char* name;
    std::string header;
    const char* reason;
  } cases[] = {
      {"magic", "YUV4MPEG W6 H4 F25:1\n", "not a YUV4MPEG2 stream"},
      {"glued", "YUV4MPEG2X W6 H4 F25:1\n", "not a YUV4MPEG2 stream"},
      {"no-size", "YUV4MPEG2 W6 F25:1\n", "no picture size"},
      {"zero", "YUV4MPEG2 W0 H4 F25:1\n", "size is zero"},
      {"large", "YUV4MPEG2 W16385 H4 F25:1\n", "too large"},
      {"overflow", "YUV4MPEG2 W4294967296 H4 F25:1\n", "bad field \"W4294967296\""},
      {"number", "YUV4MPEG2 W6x H4 F25:1\n", "bad field \"W6x\""},
      {"rate", "YUV4MPEG2 W6 H4 F25\n", "bad frame rate \"F25\""},
      {"10-bit", "YUV4MPEG2 W6 H4 F25:1 C420p10\n", "unsupported chroma layout \"C420p10\""},
      {"cut", "YUV4MPEG2 W6 H4 F25:1", "header is cut short"},
      {"long", "YUV4MPEG2 W6 H4 X" + std::string(5000, 'x') + "\n", "longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Bytes(c.header);
    WriteSeed("y4m", std::string("bad-header-") + c.name, bytes);
    y4m::MemorySource source(bytes);
    y4m::Reader reader(source);
    EXPECT_FALSE(reader.ReadHeader());
    EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
  }
}

TEST(Y4mReader, FramesAreCountedAndReadWhole) {
  const y4m::StreamInfo info{5, 3, 25, 1, Layout::k422};  // frames of 15 + 2 x 9 bytes
  const auto plain = [](uint32_t) { return std::string("FRAME\n"); };
  const auto fields = [](uint32_t f) { return f == 1 ? std::string("FRAME Ib XA=1\n") : std::string("FRAME\n"); };
  std::vector<uint8_t> cut = Stream(info, 3, plain);
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> badHeader = Stream(info, 4, plain);
  const size_t third = y4m::HeaderLine(info).size() + 2 * (6 + y4m::FrameBytes(info));
  badHeader[third + 4] = 'X';  // "FRAMX\n": the same length, so the size still counts four frames
  // Frame 2's header is as long as a plain frame: four frames by the size, three in the stream.
  const auto longSecond = [](uint32_t f) {
    return f == 1 ? "FRAME X" + std::string(y4m::FrameBytes({5, 3, 25, 1, Layout::k422}) + 4, 'x') + "\n"
                  : std::string("FRAME\n");
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::optional<uint32_t> counted;
    uint32_t readable;
    const char* reason;  // of the first frame that cannot be read, or of the count
  } cases[] = {
      {"plain", Stream(info, 3, plain), 3, 3, ""},
      {"fields", Stream(info, 3, fields), 3, 3, ""},
      {"none", Stream(info, 0, plain), 0, 0, ""},
      {"fields-short", Stream(info, 3, longSecond), 4, 3, ""},
      {"cut", cut, std::nullopt, 2, "frame 3 is cut short (32 of 33 bytes)"},
      {"bad-header", badHeader, 4, 2, "frame 3 does not start with \"FRAME\""},
      {"header-cut", Bytes(y4m::HeaderLine(info) + "FRA"), std::nullopt, 0, "frame 1 is cut short in its header"},
      {"long-header", Bytes(y4m::HeaderLine(info) + "FRAME " + std::string(5000, 'x') + "\n"), std::nullopt, 0,
       "frame 1 has a header longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSeed("y4m", std::string("frames-") + c.name, c.bytes);
    y4m::MemorySource source(c.bytes);
    y4m::Reader reader(source);
    ASSERT_TRUE(reader.ReadHeader());
    const std::optional<uint32_t> counted = reader.CountFrames();
    EXPECT_EQ(counted, c.counted);
    if (!counted) {
      EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
    }
    // Counting leaves the reader at the first frame.
    std::vector<uint8_t> frame;
    for (uint32_t f = 0; f < c.readable; ++f) {
      ASSERT_TRUE(reader.ReadFrame(frame)) << f << ": " << reader.Error();
      ASSERT_EQ(frame.size(), y4m::FrameBytes(info));
      EXPECT_EQ(frame[0], f);
      EXPECT_EQ(frame.back(), uint8_t(f + frame.size() - 1));
    }
    EXPECT_FALSE(reader.ReadFrame(frame));
    if (*c.reason) {
      EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
    } else {
      EXPECT_EQ(reader.Error(), "");
    }
  }
}

// Chroma that is linear in the luma position of each sample: the 4:2:0 sample of chroma column
// x and row y sits at luma position (2x + 0.5, 2y + 0.5), where the line has the value expected.
TEST(ChromaTo420, EveryLayoutLandsBetweenTheLumaSamples) {
  struct Siting {
    double stepX, offsetX, stepY, offsetY;
  };
  const struct {
    Layout layout;
    Siting cb, cr;
  } cases[] = {
      {Layout::k420Jpeg, {2, 0.5, 2, 0.5}, {2, 0.5, 2, 0.5}},
      {Layout::k420Mpeg2, {2, 0, 2, 0.5}, {2, 0, 2, 0.5}},
      {Layout::k420PalDv, {2, 0, 2, 1}, {2, 0, 2, 0}},
      {Layout::k411, {4, 0, 1, 0}, {4, 0, 1, 0}},
      {Layout::k422, {2, 0, 1, 0}, {2, 0, 1, 0}},
      {Layout::k444, {1, 0, 1, 0}, {1, 0, 1, 0}},
      {Layout::k444Alpha, {1, 0, 1, 0}, {1, 0, 1, 0}},
  };
  const auto cbLine = [](double x, double y) { return 60 + 2 * x + 4 * y; };
  const auto crLine = [](double x, double y) { return 240 - 2 * x - 4 * y; };
  for (const auto& c : cases) {
    SCOPED_TRACE(y4m::LayoutName(c.layout));
    const y4m::StreamInfo info{32, 24, 25, 1, c.layout};
    const std::vector<y4m::PlaneSize> planes = y4m::FramePlanes(info);
    std::vector<uint8_t> frame(planes[0].Bytes(), 16);
    for (int p = 1; p <= 2; ++p) {
      const Siting& s = p == 1 ? c.cb : c.cr;
      for (uint32_t y = 0; y < planes[p].height; ++y)
        for (uint32_t x = 0; x < planes[p].width; ++x) {
          const double lx = s.stepX * x + s.offsetX, ly = s.stepY * y + s.offsetY;
          frame.push_back(uint8_t(std::lround(p == 1 ? cbLine(lx, ly) : crLine(lx, ly))));
        }
    }
    frame.resize(y4m::FrameBytes(info), 255);
    std::vector<uint8_t> cb, cr;
    y4m::ChromaTo420(info, frame, cb, cr);
    ASSERT_EQ(cb.size(), 16u * 12);
    ASSERT_EQ(cr.size(), 16u * 12);
    // Away from the edges, where samples beyond the plane repeat its last one.
    for (uint32_t y = 2; y < 10; ++y)
      for (uint32_t x = 2; x < 14; ++x) {
        EXPECT_NEAR(cb[y * 16 + x], cbLine(2 * x + 0.5, 2 * y + 0.5), 0.5) << x << "," << y;
        EXPECT_NEAR(cr[y * 16 + x], crLine(2 * x + 0.5, 2 * y + 0.5), 0.5) << x << "," << y;
      }
  }
  std::vector<uint8_t> cb, cr;
  y4m::ChromaTo420({5, 3, 25, 1, Layout::kMono}, std::vector<uint8_t>(15, 40), cb, cr);
  EXPECT_EQ(cb, std::vector<uint8_t>(6, 128));
  EXPECT_EQ(cr, std::vector<uint8_t>(6, 128));
}

}  // namespace
}  // namespace quor::test
