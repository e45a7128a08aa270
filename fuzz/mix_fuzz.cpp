// QuorMix on any bytes as its input movie: replacing track 0, dropping track 1 and adding a track,
// from a file and from an offset inside a larger one. Nothing may be read or written outside the
// mixer's buffers, and a refused input leaves no output.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "quormake.h"

namespace {

uint32_t QUOR_CALL Tone(QuorMakeSession*, void*, void* buffer, uint32_t bytes) {
  auto* out = static_cast<int16_t*>(buffer);
  for (uint32_t i = 0; i < bytes / 2; ++i) out[i] = int16_t(i * 37);
  return bytes & ~1u;
}

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/mix-fuzz-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::string input = Folder() + "/in.qor", output = Folder() + "/out.qor";
  const uint32_t offset = size > 0 ? data[0] % 3 : 0;  // 0, 1 or 2 bytes of something before the movie
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  for (uint32_t i = 0; i < offset; ++i) std::fputc('x', f);
  if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  QuorMakeTrack tracks[3] = {
      {0, 11025, 16, 1, 4, nullptr, Tone},
      {1, 8000, 16, 1, 4, nullptr, nullptr},
      {70, 8000, 8, 2, 6, nullptr, Tone},
  };
  QuorMix(input.c_str(), output.c_str(), offset, 0, 0, int32_t(size % 5) - 2, 3, tracks, nullptr);
  std::remove(output.c_str());
  std::remove((output + ".tmp").c_str());
  return 0;
}
