// A frame for the frame encoder: the planes of a layout filled with a pattern, both
// reconstruction sets, fresh statistics, output buffers of the given bound, a work memory that
// counts its reservations, and the stage texts collected.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frame_encoder.h"

namespace quor::test {

// With `refuse` set, Reserve returns null without counting. Otherwise each call allocates a fresh
// buffer owned here.
class CountingMemory : public quor::make::WorkMemory {
 public:
  bool refuse = false;
  int reserved = 0, released = 0;
  void* Reserve(size_t bytes) override {
    if (refuse) return nullptr;
    ++reserved;
    blocks_.push_back(std::make_unique<std::byte[]>(bytes));
    return blocks_.back().get();
  }
  // Only counts: buffers are freed with the fixture, so a released pointer stays valid until then.
  void Release(void*) override { ++released; }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

// The job points into this object's vectors and its status lambda captures `this`, so copying is
// deleted.
struct FrameFixture {
  using PlaneLayout = quor::make::PlaneLayout;
  static constexpr unsigned kPlanes = quor::make::kPlaneCount;

  std::array<std::vector<uint8_t>, kPlanes> source;
  std::array<std::array<std::vector<uint8_t>, kPlanes>, 2> reconstruction;
  std::array<std::vector<uint8_t>, kPlanes> output;
  quor::make::ReconstructionSets sets;
  std::array<quor::make::QuorPlaneStats, kPlanes> stats;
  CountingMemory memory;
  std::atomic<int> cancel{0};
  std::vector<std::string> texts;
  quor::make::FrameJob job;

  // Samples (x * 7 + y * 3 + plane * 40) mod 256, rough every `noise` samples when nonzero.
  FrameFixture(const PlaneLayout& layout, bool key, size_t (*bound)(uint32_t, uint32_t), unsigned noise = 0) {
    using namespace quor::make;
    job.layout = layout;
    job.key = key;
    // A linear congruential generator, advanced once per sample of the present planes whether or
    // not noise is on.
    uint32_t seed = 12345;
    for (unsigned p = 0; p < kPlanes; ++p) {
      // Statistics are initialised for every plane, present or not.
      InitPlaneStats(stats[p], p == kPlaneY ? PlaneKind::kLuma : p == kPlaneAlpha ? PlaneKind::kAlpha : PlaneKind::kChroma);
      if (!layout.Has(p)) continue;
      const uint32_t w = layout.Width(p), h = layout.Height(p);
      source[p].resize(size_t(w) * h);
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          // For example, luma at x = 1, y = 2 gives 7 + 6 + 0 = 13.
          uint8_t v = uint8_t(x * 7 + y * 3 + p * 40);
          seed = seed * 1103515245 + 12345;
          // With noise n, about one sample in n takes the generator's top byte instead.
          if (noise && (seed >> 16) % noise == 0) v = uint8_t(seed >> 24);
          source[p][size_t(y) * w + x] = v;
        }
      }
      job.source[p] = {source[p].data(), w, h};
      for (int s = 0; s < 2; ++s) {
        // Set 0 is filled with 128 and set 1 with zeros, so a swap to a copy of the source shows.
        reconstruction[s][p].assign(size_t(w) * h, uint8_t(s ? 0 : 128));
        sets.set[s][p] = {reconstruction[s][p].data(), w, h};
      }
      // Each buffer is filled with 0xEE, so bytes the encoder never wrote can be detected.
      output[p].assign(bound(w, h), 0xEE);
      job.output[p] = output[p];
    }
    job.reconstruction = &sets;
    job.stats = &stats;
    job.memory = &memory;
    job.cancel = &cancel;
    job.status = [this](const char* text) { texts.emplace_back(text); };
  }
  FrameFixture(const FrameFixture&) = delete;

  quor::make::FrameResult Run(const quor::make::FrameStages& stages) { return EncodeFrame(job, stages); }
};

}  // namespace quor::test
