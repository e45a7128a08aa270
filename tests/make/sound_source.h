// Sound for tracks: a callback source of a tone (or silence) that can end after a number of
// bytes, and the decoding of a movie's track back to samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quormake.h"

namespace quor::test {

struct ToneSource {
  uint32_t rate = 22050;
  uint32_t channels = 1;
  double frequency = 440;
  double amplitude = 8000;
  uint64_t limitBytes = UINT64_MAX;  // the source ends after this many bytes
  uint64_t delivered = 0;
  uint32_t calls = 0;
  void* lastSession = nullptr;

  int16_t SampleAt(uint64_t frame) const {
    return int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(frame) / rate)));
  }
  static uint32_t QUOR_CALL Deliver(QuorMakeSession* session, void* self, void* buffer, uint32_t wanted) {
    auto* s = static_cast<ToneSource*>(self);
    ++s->calls;
    s->lastSession = session;
    const uint64_t left = s->limitBytes > s->delivered ? s->limitBytes - s->delivered : 0;
    const uint32_t bytes = uint32_t(std::min<uint64_t>(wanted, left)) & ~uint32_t(2 * s->channels - 1);
    auto* out = static_cast<int16_t*>(buffer);
    for (uint32_t i = 0; i < bytes / 2; ++i) out[i] = s->SampleAt((s->delivered / 2 + i) / s->channels);
    s->delivered += bytes;
    return bytes;
  }
  QuorMakeTrack Track(uint32_t id, uint32_t bits = 16, uint32_t level = 2) {
    return {id, rate, bits, channels, level, this, Deliver};
  }
};

// The sound of the track with `id` in a movie: every packet's decoded size, decoded in frame
// order (16-bit samples, channels interleaved), and the packets' decoded sizes.
struct TrackSound {
  bool found = false;
  uint32_t format = 0, largestDecoded = 0;
  std::vector<int16_t> samples;
  std::vector<uint32_t> decodedSizes;  // per frame, 0 for an empty packet
};
TrackSound DecodeTrack(const std::string& path, uint32_t id);

// Signal-to-noise ratio in dB of `decoded` against `reference` over samples [from, to).
double Snr(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded, size_t from, size_t to);

}  // namespace quor::test
