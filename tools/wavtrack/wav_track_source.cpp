/*
 * Opens the WAV file when constructed and describes it to quormake as a track whose audio
 * callback, Deliver, fills each buffer straight from the reader. Deliver counts the frames it
 * hands over and latches the first read error.
 */
#include "wav_track_source.h"

#include <span>

WavTrackSource::WavTrackSource(std::string path) : path_(std::move(path)) { opened_ = reader_.Open(path_.c_str()); }

QuorMakeTrack WavTrackSource::Track(uint32_t id, uint32_t level) {
  const jov::wav::WavFormat& f = reader_.Format();
  return {id, f.sampleRate, 16, f.channels, level, this, Deliver};
}

uint32_t QUOR_CALL WavTrackSource::Deliver(QuorMakeSession*, void* self, void* buffer, uint32_t bytes) {
  auto* s = static_cast<WavTrackSource*>(self);
  if (s->failed_) return 0;
  const uint32_t channels = s->reader_.Format().channels;
  // The buffer holds 16-bit samples, so frames are bytes / (2 * channels): 4096 bytes of stereo
  // make 1024 frames. Once failed_ is set, every later call returns 0.
  const uint32_t frames = bytes / (2 * channels);
  const uint32_t got = s->reader_.Read(std::span<int16_t>(static_cast<int16_t*>(buffer), size_t(frames) * channels));
  if (!s->reader_.Error().empty()) s->failed_ = true;
  s->delivered_ += got;
  return got * 2 * channels;
}
