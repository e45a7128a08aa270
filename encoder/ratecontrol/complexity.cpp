/*
 * Estimates a frame's size from sample histograms: PlaneComplexity counts each sample value,
 * skipping samples within 2 of the reference when one is given, and hands the counts to
 * EntropyBytes. FrameComplexity sums the present planes and scales key frames by 3/2, and
 * MeasureWindow measures each buffered frame against the one before it.
 */
#include "complexity.h"

#include <cstdlib>

#include "entropy.h"
#include "frame_budget.h"

namespace quor::make {
namespace {

uint64_t PlaneComplexity(Plane plane, const uint8_t* reference) {
  Histogram histogram{};
  const size_t size = size_t(plane.width) * plane.height;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t s = plane.data[i];
    if (reference && std::abs(int(s) - int(reference[i])) <= 2) continue;
    ++histogram[s];
  }
  return EntropyBytes(histogram);
}

}  // namespace

uint64_t FrameComplexity(const PlaneLayout& layout, const FramePlanes& frame, const FramePlanes& reference, bool key) {
  // Only the Y plane's data decides whether a reference exists; when it does, every present plane
  // reads its own reference pointer as given.
  const bool compare = !key && reference[kPlaneY].data;
  uint64_t sum = 0;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (layout.Has(p)) sum += PlaneComplexity(frame[p], compare ? reference[p].data : nullptr);
  }
  return key ? sum * 3 / 2 : sum;
}

void MeasureWindow(const PlaneLayout& layout, std::span<const FramePlanes> frames, const FramePlanes& lastWritten,
                   std::span<WindowFrame> window) {
  for (size_t i = 0; i < frames.size() && i < window.size(); ++i) {
    window[i].complexity = FrameComplexity(layout, frames[i], i ? frames[i - 1] : lastWritten, window[i].key);
  }
}

}  // namespace quor::make
