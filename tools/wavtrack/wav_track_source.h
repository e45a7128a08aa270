// A WAV file as a quormake track: its rate and channels, its samples delivered through the
// track's audio callback. A file that turns out damaged while it is read stops delivering and
// says so (Failed), so that the program can stop the movie it is making.
#pragma once

#include <cstdint>
#include <string>

#include "jov_wav.h"
#include "quormake.h"

class WavTrackSource {
 public:
  // Opens `path`; Error() tells why when it cannot be used.
  explicit WavTrackSource(std::string path);
  bool Opened() const { return opened_; }
  const std::string& Error() const { return reader_.Error(); }
  const std::string& Path() const { return path_; }

  // The track description: the WAV's rate and channels, 16-bit in the movie.
  QuorMakeTrack Track(uint32_t id, uint32_t level);
  bool Failed() const { return failed_; }
  uint64_t FramesDelivered() const { return delivered_; }

 private:
  static uint32_t QUOR_CALL Deliver(QuorMakeSession* session, void* self, void* buffer, uint32_t bytes);

  std::string path_;
  jov::wav::WavReader reader_;
  bool opened_ = false;
  bool failed_ = false;
  uint64_t delivered_ = 0;
};
