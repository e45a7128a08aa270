// quordec's picture and sound outputs on the demo movie, against the library's own results.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "movie_writer.h"
#include "quor_art.h"
#include "quor_convert.h"
#include "quor_info.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary directory named with the process id, holding the demo movie
// as demo.qor. TearDown removes the directory with everything the tool wrote.
class Quordec : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quordec-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    movie_ = (dir_ / "demo.qor").string();
    image_ = quor::art::DemoMovie();
    ASSERT_TRUE(quor::test::WriteFile(movie_, image_));
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The shell command is the tool's path, the movie, then args, with stderr redirected to "err" so
  // Errors() can read it. The result is std::system's status, nonzero when the tool fails.
  int Run(const std::string& args) {
    const std::string command = std::string(QUORDEC_PATH) + " " + movie_ + " " + args + " 2>" + (dir_ / "err").string();
    return std::system(command.c_str());
  }
  std::string Errors() {
    std::ifstream in(dir_ / "err");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The decoded-size words of track 0 for frames first..last (1-based), from the packets.
  uint64_t DecodedBytes(uint32_t first, uint32_t last) {
    // The image is reopened in memory and each frame f is visited with QuorGoto. Only present
    // packet sections add their decodedSize; frames without one add nothing. For example, first
    // 101 and last 150 sums 50 frames.
    QuorMovie* m = QuorOpenImage(image_.data(), image_.size(), 0);
    uint64_t total = 0;
    for (uint32_t f = first; f <= last; ++f) {
      QuorGoto(m, int32_t(f));
      QuorPacketSection section{};
      if (QuorGetPacket(m, &section, 1, nullptr, nullptr) && section.present) total += section.decodedSize;
    }
    QuorClose(m);
    return total;
  }
  fs::path dir_;
  std::string movie_;
  std::vector<uint8_t> image_;
};

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Quordec, WavHoldsEveryPacketsDecodedSize) {
  ASSERT_EQ(Run("--wav 0 " + (dir_ / "all.wav").string()), 0) << Errors();
  ASSERT_EQ(Run("--wav 0 " + (dir_ / "part.wav").string() + " --start 101 --frames 50"), 0) << Errors();
  // all.wav covers the whole demo, frames 1 to 250. part.wav, from --start 101 --frames 50, covers
  // frames 101 to 150.
  for (auto [name, first, last] : {std::tuple{"all.wav", 1u, 250u}, std::tuple{"part.wav", 101u, 150u}}) {
    SCOPED_TRACE(name);
    const auto wav = ReadFile(dir_ / name);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Standard 44-byte WAV header: the sample rate at offset 24, channel count at 22, bits per
    // sample at 34, and data size at 40. The samples follow, so the file size is 44 plus the data
    // size.
    EXPECT_EQ(quor::test::GetWord(wav, 24), 22050u);
    EXPECT_EQ(wav[22], 1) << "mono";
    EXPECT_EQ(wav[34], 16) << "16-bit";
    const uint64_t expected = DecodedBytes(first, last);
    EXPECT_EQ(quor::test::GetWord(wav, 40), expected);
    EXPECT_EQ(wav.size(), 44 + expected);
    int peak = 0;
    // Samples are read as little-endian signed 16-bit values; a peak above 5000 shows real sound
    // rather than silence.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(wav[i] | wav[i + 1] << 8))));
    EXPECT_GT(peak, 5000) << "the demo's tone";
  }
  EXPECT_NE(Run("--wav 7 " + (dir_ / "none.wav").string()), 0);
  EXPECT_NE(Errors().find("no sound track with id 7"), std::string::npos) << Errors();
}

TEST_F(Quordec, PngFramesAreTheConvertedPictures) {
  const std::string pattern = (dir_ / "f%03d.png").string();
  ASSERT_EQ(Run("--png " + pattern + " --start 40 --frames 3"), 0) << Errors();
  // --start 40 --frames 3 must write exactly f040 to f042, nothing before or after.
  EXPECT_FALSE(fs::exists(dir_ / "f039.png"));
  EXPECT_FALSE(fs::exists(dir_ / "f043.png"));
  QuorMovie* m = QuorOpenImage(image_.data(), image_.size(), 0);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> expected(320 * 240 * 4);
  // Frames are decoded in order from the first, stepping after each one, but only frames 40 to 42
  // are converted and compared.
  for (uint32_t f = 1; f <= 42; ++f) {
    ASSERT_EQ(QuorDecodeFrame(m), 0);
    if (f >= 40) {
      QuorConvertFrame(m, expected.data(), 320 * 4, 240, 0, 0, 6 | QUOR_CONVERT_FORCE_FULL);
      // Every fourth byte is set to 255 because the PNG is read back as RGBA and the tool's
      // pictures must be opaque. Comparing against PNG_FORMAT_RGBA relies on format 6 laying out
      // the other bytes in that order.
      for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
      char name[16];
      std::snprintf(name, sizeof name, "f%03u.png", f);
      png_image png{};
      png.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_file(&png, (dir_ / name).c_str())) << name;
      EXPECT_EQ(png.width, 320u);
      EXPECT_EQ(png.height, 240u);
      png.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> read(PNG_IMAGE_SIZE(png));
      ASSERT_TRUE(png_image_finish_read(&png, nullptr, read.data(), 0, nullptr));
      EXPECT_EQ(read, expected) << name;
    }
    QuorStepFrame(m);
  }
  QuorClose(m);
  // A file name with no frame number in it is refused.
  EXPECT_NE(Run("--png " + (dir_ / "nonumber.png").string()), 0);
  EXPECT_NE(Errors().find("one frame number"), std::string::npos) << Errors();
}

// A movie cut short fails part-way: every output is abandoned, nothing is left under a
// temporary name, and a file already at the destination stays as it was.
TEST_F(Quordec, AFailedRunLeavesNoHalfWrittenOutput) {
  // Cutting the movie to two thirds makes reading fail part-way. kept.y4m holds "old" beforehand;
  // afterwards it must be unchanged, and no new.wav or other file may remain.
  std::vector<uint8_t> cut(image_.begin(), image_.begin() + image_.size() * 2 / 3);
  ASSERT_TRUE(quor::test::WriteFile(movie_, cut));
  const std::vector<uint8_t> before{'o', 'l', 'd'};
  ASSERT_TRUE(quor::test::WriteFile((dir_ / "kept.y4m").string(), before));
  EXPECT_NE(Run("-o " + (dir_ / "kept.y4m").string() + " --wav 0 " + (dir_ / "new.wav").string()), 0);
  EXPECT_NE(Errors().find("could not be read"), std::string::npos) << Errors();
  EXPECT_EQ(ReadFile(dir_ / "kept.y4m"), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"demo.qor", "err", "kept.y4m"}));
}

}  // namespace
