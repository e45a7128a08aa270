// quorpan: a camera pan with a slow zoom over a photograph, as a YUV4MPEG2 stream.
//
//   quorpan PHOTO.jpg WIDTH HEIGHT FRAMES OUT.y4m|- [--rate N[:D]]
//
// Frames are 4:2:0 (BT.601 limited range, chroma between the luma samples) at 25 frames a second
// unless --rate says otherwise. A file is written under a temporary name beside OUT.y4m and
// renamed over it once complete; "-" writes to standard output.
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quor_photo_pan.h"
#include "y4m.h"

namespace {

// Every error after the argument count has been checked ends here with status 1, the text prefixed
// by "quorpan:".
[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "quorpan: %s\n", text.c_str());
  std::exit(1);
}

// Exits with status 2, apart from Fail's 1, when the argument count or the flag in place of --rate
// is wrong.
[[noreturn]] void Usage() {
  std::fputs("usage: quorpan PHOTO.jpg WIDTH HEIGHT FRAMES OUT.y4m|- [--rate N[:D]]\n", stderr);
  std::exit(2);
}

// Accepts only a whole unsigned decimal from 1 to `highest`. from_chars stops at the first
// non-digit, so "12x" leaves `end` short and is refused. A sign, "", "0" and values overflowing
// uint32_t are refused too, and so is "40000" against 16384.
uint32_t Number(std::string_view text, uint32_t highest) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || value > highest)
    Fail("\"" + std::string(text) + "\" is not a number from 1 to " + std::to_string(highest));
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  // Six arguments are the five positionals; eight add "--rate" and its value.
  if (argc != 6 && argc != 8) Usage();
  quor::y4m::StreamInfo info;
  info.width = Number(argv[2], quor::y4m::kLargestSide);
  info.height = Number(argv[3], quor::y4m::kLargestSide);
  const uint32_t frames = Number(argv[4], 1000000);
  info.rateNumerator = 25;
  info.rateDenominator = 1;
  if (argc == 8) {
    if (std::string_view(argv[6]) != "--rate") Usage();
    const std::string_view rate = argv[7];
    const size_t colon = rate.find(':');
    // "30000:1001" splits at the colon. With no colon, substr(0, npos) is the whole text and the
    // denominator is 1, so "30" gives 30:1. Both parts must be at least 1, so a zero denominator
    // is refused.
    info.rateNumerator = Number(rate.substr(0, colon), UINT32_MAX);
    info.rateDenominator = colon == std::string_view::npos ? 1 : Number(rate.substr(colon + 1), UINT32_MAX);
  }

  std::string error;
  std::optional<quor::art::RgbPicture> photo = quor::art::LoadJpeg(argv[1], &error);
  if (!photo) Fail(error);
  // The photo is loaded and the pan built before any output is opened, so a bad photo leaves no
  // temporary file behind.
  const quor::art::PhotoPan pan(std::move(*photo), info.width, info.height, frames);

  const std::string path = argv[5];
  const bool toStdout = path == "-";
  // The target is replaced only by the final rename, so a failed run leaves an existing OUT.y4m as
  // it was.
  const std::string temporary = path + ".tmp";
  std::FILE* out = toStdout ? stdout : std::fopen(temporary.c_str(), "wb");
  if (!out) Fail(temporary + ": " + std::strerror(errno));
  const auto abandon = [&](const std::string& why) {
    if (!toStdout) {
      std::fclose(out);
      std::remove(temporary.c_str());
    }
    Fail(why);
  };

  const std::string header = quor::y4m::HeaderLine(info);
  // The RGB buffer takes 3 bytes a pixel (1920 x 1080 gives 6,220,800) and is reused for every
  // frame, like `picture`. info.layout stays at its default 420jpeg, so the header matches the
  // 4:2:0 planes written.
  std::vector<uint8_t> rgb(size_t{info.width} * info.height * 3);
  quor::art::Yuv420Picture picture;
  bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size();
  for (uint32_t f = 0; written && f < frames; ++f) {
    pan.Render(f, rgb);
    quor::art::RgbToYuv420(rgb, info.width, info.height, picture);
    // Each frame is a plain "FRAME\n" and then the Y, Cb and Cr planes. The && chain stops at the
    // first short write, which also ends the loop.
    written = std::fwrite("FRAME\n", 1, 6, out) == 6 && std::fwrite(picture.y.data(), 1, picture.y.size(), out) == picture.y.size() &&
              std::fwrite(picture.cb.data(), 1, picture.cb.size(), out) == picture.cb.size() &&
              std::fwrite(picture.cr.data(), 1, picture.cr.size(), out) == picture.cr.size();
  }
  // Buffered bytes may fail only when they are flushed, so the flush is checked as well.
  if (!written || std::fflush(out) != 0) abandon((toStdout ? std::string("standard output") : path) + ": " + std::strerror(errno));
  if (!toStdout) {
    if (std::fclose(out) != 0) {
      std::remove(temporary.c_str());
      Fail(path + ": " + std::strerror(errno));
    }
    // The rename's error text is kept before remove, which may change errno.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      const std::string why = std::strerror(errno);
      std::remove(temporary.c_str());
      Fail(path + ": " + why);
    }
  }
  return 0;
}
