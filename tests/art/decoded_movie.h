// A movie image (kept here) played through the decoder frame by frame, with its decoded planes and the
// decoded sound of its first track.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "movie.h"
#include "packet.h"
#include "quor.h"
#include "quor_audio.h"
#include "section_audio.h"

namespace quor::test {

class DecodedMovie {
 public:
  explicit DecodedMovie(std::vector<uint8_t> image)
      : image_(std::move(image)), movie_(QuorOpenImage(image_.data(), image_.size(), QUOR_OPEN_NEVER_SKIP)) {}
  ~DecodedMovie() { QuorClose(movie_); }
  DecodedMovie(const DecodedMovie&) = delete;
  DecodedMovie& operator=(const DecodedMovie&) = delete;

  QuorMovie* get() const { return movie_; }
  const quor::Movie& Internals() const { return *quor::AsMovie(movie_); }

  // Decodes the next frame (frames 1, 2, ... in turn), and the sound its packet carries for
  // track 0 when the movie has tracks; false when the decoder refuses or stops.
  bool Next() {
    if (decoded_) QuorStepFrame(movie_);
    decoded_ = true;
    soundBytes = 0;
    if (QuorDecodeFrame(movie_) != 0 || movie_->stopped) return false;
    if (Internals().header.trackCount == 0) return true;
    if (!audio_) {
      const uint32_t format = Internals().trackFormats[0];
      audio_.reset(QuorAudioDecoderOpen(format & 0xFFFF, (format >> 29 & 1) + 1, 1));
    }
    std::span<const uint8_t> video;
    uint32_t missing = 0;
    const bool whole = quor::SplitPacket({Internals().frameData, Internals().frameSize}, Internals().header.trackCount,
                                         video, [&](const quor::TrackSection& s) {
                                           if (s.track != 0 || !s.present) return;
                                           soundBytes = s.decodedSize;
                                           missing = quor::DecodeSectionAudio(audio_.get(), s, [&](const uint8_t* p, uint32_t n) {
                                             const auto* samples = reinterpret_cast<const int16_t*>(p);
                                             sound.insert(sound.end(), samples, samples + n / 2);
                                             return true;
                                           });
                                         });
    return whole && missing == 0;
  }

  // Decoded samples of the current frame: plane 0 luma, 1 and 2 the chroma planes in stream
  // order (V, then U), at plane coordinates.
  uint8_t Sample(int plane, uint32_t x, uint32_t y) const {
    QuorPicture p;
    QuorGetPicture(movie_, &p);
    return p.plane[plane][size_t(y) * p.stride[plane] + x];
  }
  uint8_t Y(uint32_t x, uint32_t y) const { return Sample(0, x, y); }
  uint8_t V(uint32_t x, uint32_t y) const { return Sample(1, x, y); }
  uint8_t U(uint32_t x, uint32_t y) const { return Sample(2, x, y); }

  std::vector<int16_t> sound;  // track 0, from frame 1 on
  uint32_t soundBytes = 0;     // track 0's decoded size in the current frame's packet

 private:
  struct AudioCloser {
    void operator()(QuorAudioDecoder* d) const { QuorAudioDecoderClose(d); }
  };
  std::vector<uint8_t> image_;  // kept for the movie, which reads it in place
  QuorMovie* movie_;
  std::unique_ptr<QuorAudioDecoder, AudioCloser> audio_;
  bool decoded_ = false;
};

}  // namespace quor::test
