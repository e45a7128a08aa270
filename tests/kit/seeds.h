// Tests hand their crafted inputs to the fuzz targets: when QUOR_SEED_DIR is set, each seed is
// written to $QUOR_SEED_DIR/<target>/<name>, where <target> is the fuzz program without "_fuzz".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quor::test {

void WriteSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes);

// One input of the conversion fuzz target (fuzz/convert_fuzz.cpp): the fields below in this order
// (multi-byte fields little-endian), then for the frame entry the change map (one byte per 16x16
// area of the decoder's plane geometry, row by row), then picture samples: luma, plane 1, plane 2
// and alpha, each in the plane geometry, repeated as far as needed. The target bounds each field.
struct ConvertCase {
  enum Entry : uint8_t { kFrame = 0, kBlit32 = 1, kBlit32Alpha = 2 };
  uint8_t entry = kFrame;   // QuorConvertFrame, YUV_blit_32bpp or YUV_blit_32abpp
  char version = 'i';       // frame: the movie's version letter (f and g convert as older streams)
  uint8_t openMode = 0;     // frame: the display mode asked for at open
  uint8_t movie = 0;        // bit 0: an alpha plane (frame: in the movie; YUV_blit_32abpp: given);
                            // bit 1: the movie's grayscale video flag
  uint32_t flags = 0;       // conversion flags: format code, display mode and flag bits
  uint16_t width = 16;      // frame: coded picture size; blit: luma stride and rows
  uint16_t height = 16;
  int16_t pitch = 64;       // destination bytes per row, negative for bottom-up
  int16_t destHeight = 16;  // frame: destination rows
  int16_t destX = 0, destY = 0;
  uint16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // blit rectangle
  std::vector<uint8_t> map;
  std::vector<uint8_t> samples;

  static constexpr uint8_t kMovieAlpha = 1, kMovieGrayscale = 2;
  static constexpr size_t kFieldBytes = 28;
};

// The fields, then the map and the samples as they are.
std::vector<uint8_t> ConvertCaseBytes(const ConvertCase& c);
// Reads the fields (missing bytes count as 0); every byte after them goes into `samples`, since
// the map's length depends on the bounded picture size that only the target knows.
ConvertCase ReadConvertCase(std::span<const uint8_t> bytes);
void WriteConvertSeed(const std::string& name, const ConvertCase& c);

}  // namespace quor::test
