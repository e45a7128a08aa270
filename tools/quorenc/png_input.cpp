// A numbered PNG sequence as quorenc's input: each picture read as 32-bit blue, green, red,
// alpha pixels and handed over whole.
#include <png.h>
#include <sys/stat.h>

#include <charconv>
#include <vector>

#include "frame_input.h"

namespace {

// A file name pattern with one frame number: prefix, "%d", "%4d" or "%04d", suffix; "%%" stands
// for a percent sign anywhere.
class NamePattern {
 public:
  // False when the pattern has no frame number, more than one, or another conversion.
  bool Parse(const std::string& pattern) {
    // Characters go to prefix_ until the frame number is found, then to suffix_. For
    // "frame%04d.png" the prefix is "frame", "04" sets zeros_ and a width_ of 4, and the suffix is
    // ".png".
    bool number = false;
    std::string* part = &prefix_;
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] != '%') {
        *part += pattern[i];
        continue;
      }
      // "%%" adds one literal percent sign to whichever part is being built.
      if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
        *part += '%';
        ++i;
        continue;
      }
      // A second conversion makes the pattern invalid.
      if (number) return false;
      size_t at = i + 1;
      zeros_ = at < pattern.size() && pattern[at] == '0';
      const size_t digits = at;
      while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') ++at;
      // At most two width digits are allowed, and the conversion must end in 'd', so "%123d" and
      // "%s" are refused.
      if (at - digits > 2 || at >= pattern.size() || pattern[at] != 'd') return false;
      // With "%d" the digit range is empty, so from_chars reads nothing, width_ stays 0 and
      // numbers are not padded.
      std::from_chars(pattern.data() + digits, pattern.data() + at, width_);
      number = true;
      part = &suffix_;
      i = at;
    }
    return number;
  }
  std::string Name(uint32_t n) const {
    std::string digits = std::to_string(n);
    // Pads to width_ with zeros, or with spaces for "%4d": Name(7) gives "frame0007.png". A number
    // wider than width_ is used in full.
    if (digits.size() < width_) digits.insert(0, width_ - digits.size(), zeros_ ? '0' : ' ');
    return prefix_ + digits + suffix_;
  }

 private:
  std::string prefix_, suffix_;
  uint32_t width_ = 0;
  bool zeros_ = false;
};

// Only a regular file counts, so a directory with a matching name ends the sequence.
bool Exists(const std::string& name) {
  struct stat st{};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class PngInput final : public FrameInput {
 public:
  bool Open(const std::string& pattern, std::optional<uint32_t> mostFrames) {
    if (!pattern_.Parse(pattern))
      return Fail("a PNG sequence is named with one frame number, such as frame%04d.png");
    // The sequence starts at 0 when that file exists, otherwise at 1.
    next_ = Exists(pattern_.Name(0)) ? 0 : 1;
    if (!Exists(pattern_.Name(next_)))
      return Fail("no PNG sequence there (neither " + pattern_.Name(0) + " nor " + pattern_.Name(1) + " exists)");
    uint32_t count = 0;
    // Counts consecutive files until a number is missing, mostFrames is reached, or next_ + count
    // would reach UINT32_MAX.
    while ((!mostFrames || count < *mostFrames) && next_ + count < UINT32_MAX && Exists(pattern_.Name(next_ + count)))
      ++count;
    frames_ = count;
    rateNumerator_ = 25;
    rateDenominator_ = 1;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string first = pattern_.Name(next_);
    // Only the first file's header is read here; it sets the size that every later picture must
    // match.
    if (!png_image_begin_read_from_file(&image, first.c_str())) return Fail(first + ": " + image.message);
    width_ = image.width;
    height_ = image.height;
    png_image_free(&image);
    if (width_ > 16384 || height_ > 16384) return Fail(first + ": the picture is larger than 16384 on a side");
    return true;
  }

  Result Put(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes, bool key) override {
    // next_ advances even when the read fails, so each call uses up one file in sequence order.
    const std::string name = pattern_.Name(next_++);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name.c_str())) return Failed(name + ": " + image.message);
    if (image.width != width_ || image.height != height_) {
      png_image_free(&image);
      return Failed(name + ": the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                  ", the first was " + std::to_string(width_) + " x " + std::to_string(height_));
    }
    // Asking for PNG_FORMAT_BGRA makes libpng convert any stored format to four bytes per pixel.
    // With a row stride of 0, the rows are packed, matching the PNG_IMAGE_SIZE buffer.
    image.format = PNG_FORMAT_BGRA;
    // Every picture has the same size, so after the first frame this resize keeps the existing
    // buffer.
    pixels_.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr)) {
      const std::string reason = image.message;
      png_image_free(&image);
      return Failed(name + ": " + reason);
    }
    QuorMakePutVideo(session, targetBytes, maximumBytes, key ? 1 : 0, pixels_.data());
    return Result::kPut;
  }

 private:
  NamePattern pattern_;
  uint32_t next_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace

// On failure the half-opened input is destroyed, its message goes into error, and the caller gets
// nullptr.
std::unique_ptr<FrameInput> OpenPngSequence(const std::string& pattern, std::optional<uint32_t> mostFrames,
                                            std::string& error) {
  auto input = std::make_unique<PngInput>();
  if (!input->Open(pattern, mostFrames)) {
    error = input->Error();
    return nullptr;
  }
  return input;
}
