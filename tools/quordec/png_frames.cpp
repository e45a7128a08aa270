/*
 * Writes each frame as its own RGBA PNG file. The constructor splits the --png pattern once into
 * the text before and after its single number and the padding to use. Put converts the current
 * picture into a reused buffer, builds the file name from the frame number, and writes the PNG
 * through libpng into an OutputFile that is finished before Put returns. As a result Finish has
 * nothing left to do.
 */
#include "png_frames.h"

#include <png.h>


#include "output_file.h"
#include "quor.h"
#include "quor_convert.h"

namespace {

// Takes "%%" as a percent sign and exactly one "%d" with an optional 0 flag and width.
bool SplitPattern(const std::string& p, std::string& before, std::string& after, bool& zero, int& width) {
  std::string* out = &before;
  bool found = false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '%') {
      *out += p[i];
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == '%') {
      *out += '%';
      ++i;
      continue;
    }
    // A second number conversion makes the pattern unusable.
    if (found) return false;
    size_t j = i + 1;
    zero = j < p.size() && p[j] == '0';
    if (zero) ++j;
    width = 0;
    while (j < p.size() && p[j] >= '0' && p[j] <= '9' && width < 100) width = width * 10 + (p[j++] - '0');
    // A '%' at the end or a conversion other than d, such as "%s", is refused.
    if (j >= p.size() || p[j] != 'd') return false;
    i = j;
    found = true;
    out = &after;
  }
  // A pattern without any number is refused too.
  return found;
}

}  // namespace

PngFrames::PngFrames(std::string pattern) {
  if (!SplitPattern(pattern, before_, after_, zeroPad_, width_))
    Fail("--png needs a pattern with one frame number such as frame%04d.png, not \"" + pattern + "\"");
}

std::string PngFrames::NameOf(uint32_t frame) const {
  std::string number = std::to_string(frame);
  // Frame 7 with width 4 gives "0007", or "   7" without the 0 flag; a number longer than the
  // width stays whole.
  if (int(number.size()) < width_) number.insert(0, size_t(width_) - number.size(), zeroPad_ ? '0' : ' ');
  return before_ + number + after_;
}

void PngFrames::Put(QuorMovie* movie, uint32_t frame) {
  const uint32_t w = movie->width, h = movie->height;
  const bool alpha = (movie->flags & QUOR_OPEN_ALPHA) != 0;
  // The size is computed in size_t, so that w * h * 4 does not wrap in 32 bits.
  pixels_.assign(size_t(w) * h * 4, 0);
  // Bytes R, G, B, A; without an alpha plane the fourth byte is made opaque.
  QuorConvertFrame(movie, pixels_.data(), int32_t(w * 4), int32_t(h), 0, 0, 6 | QUOR_CONVERT_FORCE_FULL);
  if (!alpha)
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;

  const std::string name = NameOf(frame);
  OutputFile file(name);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) Fail("out of memory");
  // libpng jumps back here on an error. Fail then removes the temporary file, because the file is
  // still unfinished.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail(name + ": the picture could not be written");
  }
  png_init_io(png, file.File());
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (uint32_t y = 0; y < h; ++y) png_write_row(png, pixels_.data() + size_t(y) * w * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The picture takes its final name only once the whole PNG is written.
  file.Finish();
}
