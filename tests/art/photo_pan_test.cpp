// The camera over a photograph: JPEG pictures read back, the views of a pan, resampling that is
// exact on smooth content and does not alias fine detail, and the 4:2:0 conversion.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "quor_photo_pan.h"

namespace {

namespace fs = std::filesystem;
using quor::art::PhotoPan;
using quor::art::RgbPicture;

RgbPicture MakePicture(uint32_t width, uint32_t height, const std::function<std::array<uint8_t, 3>(uint32_t, uint32_t)>& f) {
  RgbPicture p{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto c = f(x, y);
      std::copy(c.begin(), c.end(), p.pixels.begin() + (size_t{y} * width + x) * 3);
    }
  return p;
}

// Writes `picture` as a JPEG of the given quality, colour or grayscale (the red samples).
void WriteJpeg(const std::string& path, const RgbPicture& picture, bool gray) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t{picture.width} * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = picture.pixels.data() + size_t{info.next_scanline} * picture.width * 3;
    if (gray)
      for (uint32_t x = 0; x < picture.width; ++x) row[x] = from[3 * x];
    else
      std::copy(from, from + row.size(), row.begin());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

class PhotoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quor-photo-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(PhotoFiles, JpegPicturesReadBackAsTheirPixels) {
  // Smooth colours, so that the JPEG's own losses stay within a few levels.
  const RgbPicture picture = MakePicture(61, 37, [](uint32_t x, uint32_t y) {
    return std::array<uint8_t, 3>{uint8_t(40 + 3 * x), uint8_t(200 - 4 * y), uint8_t(90 + x + y)};
  });
  for (const bool gray : {false, true}) {
    SCOPED_TRACE(gray ? "grayscale" : "colour");
    WriteJpeg(Path("p.jpg"), picture, gray);
    std::string error;
    const auto read = quor::art::LoadJpeg(Path("p.jpg"), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, 61u);
    EXPECT_EQ(read->height, 37u);
    ASSERT_EQ(read->pixels.size(), picture.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      const int expected = gray ? picture.pixels[i / 3 * 3] : picture.pixels[i];
      worst = std::max(worst, std::abs(read->pixels[i] - expected));
    }
    EXPECT_LE(worst, 6);
  }
}

TEST_F(PhotoFiles, UnreadableFilesAreNamedWithTheReason) {
  std::ofstream(Path("text.jpg")) << "not a picture";
  const struct {
    std::string path, reason;
  } cases[] = {{Path("missing.jpg"), "No such file"}, {Path("text.jpg"), "Not a JPEG file"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(quor::art::LoadJpeg(c.path, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(PhotoPan, TheViewEasesAcrossAndZoomsInsideThePhotograph) {
  const PhotoPan pan(MakePicture(2560, 1600, [](uint32_t, uint32_t) { return std::array<uint8_t, 3>{}; }), 640, 360, 125);
  const double fit = std::min(2560.0 / 640, 1600.0 / 360);
  EXPECT_NEAR(pan.ViewOf(0).scale, 0.85 * fit, 1e-9);
  EXPECT_NEAR(pan.ViewOf(124).scale, 0.55 * fit, 1e-9);
  double firstStep = 0, largestStep = 0;
  for (uint32_t f = 0; f < 125; ++f) {
    const PhotoPan::View v = pan.ViewOf(f);
    EXPECT_GE(v.centreX - 320 * v.scale, 0) << f;
    EXPECT_LE(v.centreX + 320 * v.scale, 2560) << f;
    EXPECT_GE(v.centreY - 180 * v.scale, 0) << f;
    EXPECT_LE(v.centreY + 180 * v.scale, 1600) << f;
    if (f == 0) continue;
    const PhotoPan::View before = pan.ViewOf(f - 1);
    EXPECT_GT(v.centreX, before.centreX) << f;
    EXPECT_LT(v.centreY, before.centreY) << f;
    EXPECT_LT(v.scale, before.scale) << f;
    const double step = std::hypot(v.centreX - before.centreX, v.centreY - before.centreY);
    if (f == 1) firstStep = step;
    largestStep = std::max(largestStep, step);
  }
  // Eased: the camera starts gently and never lurches.
  EXPECT_LT(firstStep, largestStep / 20);
  EXPECT_LT(largestStep, 3 * (pan.ViewOf(124).centreX - pan.ViewOf(0).centreX) / 124);
}

TEST(PhotoPan, SmoothContentIsResampledExactly) {
  // Red and green are linear in x and y: every picture pixel shows the photograph's value at the
  // point its centre maps to.
  const PhotoPan pan(MakePicture(1024, 768,
                                 [](uint32_t x, uint32_t y) {
                                   return std::array<uint8_t, 3>{uint8_t(x / 4), uint8_t(y / 3), 77};
                                 }),
                     256, 128, 9);
  std::vector<uint8_t> rgb(256 * 128 * 3);
  for (uint32_t f : {0u, 4u, 8u}) {
    SCOPED_TRACE(f);
    pan.Render(f, rgb);
    const PhotoPan::View v = pan.ViewOf(f);
    double worst = 0;
    for (uint32_t y = 0; y < 128; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        const double sx = v.centreX + (x + 0.5 - 128) * v.scale - 0.5, sy = v.centreY + (y + 0.5 - 64) * v.scale - 0.5;
        const uint8_t* p = &rgb[(size_t{y} * 256 + x) * 3];
        // The photograph's steps of 4 and 3 pixels average to lines offset by half a step less a pixel.
        worst = std::max({worst, std::abs(p[0] - (sx - 1.5) / 4), std::abs(p[1] - (sy - 1) / 3), std::abs(p[2] - 77.0)});
      }
    EXPECT_LT(worst, 1.0);
  }
}

TEST(PhotoPan, FineDetailAveragesInsteadOfAliasing) {
  // A one-pixel checkerboard reduced about threefold: sampling it without a filter as wide as
  // the reduction shows black and white patterns; filtered, it is an even grey.
  const PhotoPan pan(MakePicture(1024, 768,
                                 [](uint32_t x, uint32_t y) {
                                   const uint8_t v = (x + y) % 2 ? 255 : 0;
                                   return std::array<uint8_t, 3>{v, v, v};
                                 }),
                     256, 128, 9);
  std::vector<uint8_t> rgb(256 * 128 * 3);
  for (uint32_t f : {0u, 8u}) {
    pan.Render(f, rgb);
    int lowest = 255, highest = 0;
    for (uint8_t v : rgb) lowest = std::min<int>(lowest, v), highest = std::max<int>(highest, v);
    EXPECT_GE(lowest, 120) << f;
    EXPECT_LE(highest, 136) << f;
  }
}

TEST(RgbToYuv420, Bt601LimitedRangeWithChromaOverEachTwoByTwo) {
  // A 3 x 3 picture: the upper left 2 x 2 area mixes red and blue, the odd column and row stand
  // alone in their chroma samples.
  const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0},
      blue{0, 0, 255};
  const std::array<uint8_t, 3> pixels[3][3] = {{red, blue, white}, {blue, red, white}, {green, green, black}};
  const RgbPicture picture = MakePicture(3, 3, [&](uint32_t x, uint32_t y) { return pixels[y][x]; });
  quor::art::Yuv420Picture out;
  quor::art::RgbToYuv420(picture.pixels, 3, 3, out);
  EXPECT_EQ(out.y, (std::vector<uint8_t>{81, 41, 235, 41, 81, 235, 145, 145, 16}));
  // Cb, Cr of (red + blue) / 2, white, green, black.
  EXPECT_EQ(out.cb, (std::vector<uint8_t>{165, 128, 54, 128}));
  EXPECT_EQ(out.cr, (std::vector<uint8_t>{175, 128, 34, 128}));
}

}  // namespace
