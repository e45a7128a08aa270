/*
 * Decodes one sound track to a 16-bit PCM WAV file. The constructor finds the track, opens a
 * decoder for its rate and channel count, and writes a header with a zero data size. Each Put
 * decodes the track's section of the loaded packet, appends the samples and adds their bytes to
 * dataBytes_. Finish rewrites the header in place with that count and puts the file under its
 * name. Rewriting the header needs a seekable file, not standard output.
 */
#include "wav_track.h"

#include <algorithm>
#include <vector>

#include "quor_info.h"

WavTrack::WavTrack(QuorMovie* movie, uint32_t id, const std::string& path) : out_(path) {
  if (path == "-") Fail("--wav needs a file name, not standard output");
  QuorTrackInfo track{};
  bool found = false;
  uint32_t t = 0;
  // The loop steps t past the matching entry before it ends, so --t below returns to its index: a
  // match at index 2 leaves t at 3.
  for (; !found && QuorGetTrackInfo(movie, t, &track); ++t) found = track.id == id;
  if (!found) Fail("the movie has no sound track with id " + std::to_string(id));
  --t;
  if (!(track.format & QUOR_TRACK_AUDIO)) Fail("sound track " + std::to_string(id) + " holds no audio");
  track_ = t;
  rate_ = QUOR_TRACK_RATE(track.format);
  channels_ = (track.format & QUOR_TRACK_STEREO) ? 2 : 1;
  decoder_ = QuorAudioDecoderOpen(rate_, channels_, 1);
  if (!decoder_) Fail("sound track " + std::to_string(id) + " has a format that can't be decoded");
  WriteHeader(0);
}

WavTrack::~WavTrack() { QuorAudioDecoderClose(decoder_); }

void WavTrack::WriteHeader(uint32_t dataBytes) {
  uint8_t h[44];
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  auto put16 = [&](int at, uint32_t v) {
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
  };
  std::copy_n("RIFF", 4, h);
  // The RIFF size counts everything after its own eight bytes: the 36 remaining header bytes plus
  // the data.
  put32(4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h + 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, channels_);
  put32(24, rate_);
  // These are bytes per second and bytes per sample frame: 44100 Hz stereo gives 44100 * 2 * 2 =
  // 176400 and 4.
  put32(28, rate_ * channels_ * 2);
  put16(32, channels_ * 2);
  put16(34, 16);
  std::copy_n("data", 4, h + 36);
  put32(40, dataBytes);
  // A zero count appends the header at the current position. A nonzero count overwrites the 44
  // bytes at offset 0 and then returns to the end.
  if (dataBytes == 0)
    out_.Write(h, sizeof h);
  else
    out_.WriteAt(0, h, sizeof h);
}

void WavTrack::Put(QuorMovie* movie, uint32_t frame) {
  // QuorGetPacket fills the first track_ + 1 sections, so the index track_ must exist.
  sections_.resize(track_ + 1);
  if (!QuorGetPacket(movie, sections_.data(), track_ + 1, nullptr, nullptr))
    Fail("frame " + std::to_string(frame) + " is damaged");
  // Without captures the lambda converts to a plain function pointer; `this` travels as the self
  // argument.
  auto deliver = [](void* self, const uint8_t* bytes, uint32_t count) {
    auto* wav = static_cast<WavTrack*>(self);
    wav->out_.Write(bytes, count);
    wav->dataBytes_ += count;
    return 1;
  };
  const uint32_t missing = QuorDecodeSection(decoder_, &sections_[track_], deliver, this);
  // A damaged packet that yields less keeps the sound in step with the frames: silence.
  if (missing > 0) {
    const std::vector<uint8_t> silence(missing, 0);
    out_.Write(silence.data(), silence.size());
    dataBytes_ += missing;
  }
}

void WavTrack::Finish() {
  // The RIFF size field holds 36 plus the data size, and that sum must fit in 32 bits.
  if (dataBytes_ > 0xFFFFFFFFull - 36) Fail(out_.Path() + ": more sound than a WAV file holds");
  WriteHeader(static_cast<uint32_t>(dataBytes_));
  out_.Finish();
}
