// The WAV reader on arbitrary file images: it either refuses with a text or delivers exactly the
// frames its header announced (fewer only with a text), in pieces of any size, never touching
// memory outside the image. Seeds: the WAV reader's tests (tests/wav), through QUOR_SEED_DIR.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "jov_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jov::wav::WavReader reader;
  if (!reader.OpenMemory({data, size})) {
    if (reader.Error().empty()) std::abort();
    return 0;
  }
  const jov::wav::WavFormat format = reader.Format();
  if (format.channels < 1 || format.channels > 2 || format.sampleRate == 0) std::abort();
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) std::abort();
  if (uint64_t{format.frames} * format.channels * format.bitsPerSample / 8 > size) std::abort();
  // Pieces of 1 to 256 frames, chosen by the image's own bytes.
  std::vector<int16_t> buffer(2 * 256);
  uint64_t frames = 0;
  for (size_t i = 0;; ++i) {
    const size_t piece = 1 + (size ? data[i % size] : 0);
    const uint32_t got = reader.Read({buffer.data(), piece * format.channels});
    if (got > piece) std::abort();
    if (got == 0) break;
    frames += got;
  }
  if (frames != format.frames || reader.FramesLeft() != 0 || !reader.Error().empty()) std::abort();
  return 0;
}
