// The YUV4MPEG2 reader on arbitrary bytes: the stream header, the frame count (from the size or
// header by header), frames and their headers, truncation anywhere, and the chroma of every
// layout turned into 4:2:0. Frames are only taken when the input holds them, so memory stays
// bounded by the input's size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "y4m.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quor::y4m::MemorySource source({data, size});
  quor::y4m::Reader reader(source);
  if (!reader.ReadHeader()) {
    if (reader.Error().empty()) std::abort();
    return 0;
  }
  const quor::y4m::StreamInfo& info = reader.Info();
  const uint64_t start = source.Position();
  const auto counted = reader.CountFrames();
  if (source.Position() != start || (!counted && reader.Error().empty())) std::abort();
  std::vector<uint8_t> frame, cb, cr;
  const size_t chroma = size_t{(info.width + 1) / 2} * ((info.height + 1) / 2);
  uint32_t read = 0;
  while (read < 8 && reader.ReadFrame(frame)) {
    ++read;
    if (frame.size() != quor::y4m::FrameBytes(info)) std::abort();
    quor::y4m::ChromaTo420(info, frame, cb, cr);
    if (cb.size() != chroma || cr.size() != chroma) std::abort();
  }
  // Counting never promises fewer frames than there are.
  if (counted && read > *counted) std::abort();
  return 0;
}
