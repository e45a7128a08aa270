// A photograph read from a JPEG file into RGB pixels.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// The JPEG library's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "quor_photo_pan.h"

namespace quor::art {
namespace {

// Photographs larger than this many pixels are refused rather than allocated.
constexpr uint64_t kMostPixels = uint64_t{1} << 27;

// The library reports fatal errors through error_exit, which must not return: it jumps back to
// the point set in Decode with the message kept.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->back, 1);
}

// Warnings (a premature end of data, for example) are not fatal: the picture is still decoded.
void OutputMessage(j_common_ptr) {}

// Decodes `file` into `out`. Kept free of objects with destructors between setjmp and the jumps
// back to it; `out` belongs to the caller. Returns an empty text or the reason of the failure.
std::string Decode(std::FILE* file, RgbPicture& out) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.output_message = OutputMessage;
  errors.message[0] = 0;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return errors.message;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    return "CMYK pictures are not supported";
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (uint64_t{info.output_width} * info.output_height > kMostPixels || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return "the picture is too large";
  }
  out.width = info.output_width;
  out.height = info.output_height;
  out.pixels.resize(size_t{out.width} * out.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels.data() + size_t{info.output_scanline} * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return {};
}

}  // namespace

std::optional<RgbPicture> LoadJpeg(const std::string& path, std::string* error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    if (error) *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  RgbPicture picture;
  const std::string failure = Decode(file.get(), picture);
  if (!failure.empty()) {
    if (error) *error = path + ": " + failure;
    return std::nullopt;
  }
  return picture;
}

}  // namespace quor::art
