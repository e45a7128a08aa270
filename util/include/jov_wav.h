// Reading PCM WAV files: 8- or 16-bit samples, one or two channels, any rate; the format chunk
// plain (WAVE_FORMAT_PCM) or extensible with a PCM subformat; other chunks skipped (odd sizes
// padded to even). Samples come out as signed 16-bit, channels interleaved (8-bit samples
// shifted up: (v - 128) x 256).
//
// Files are untrusted: every size is checked against the file's real size before it is used,
// nothing is read outside the reader's buffers, and a refused file leaves a text in Error().
// Files are read through JovFile, whose memory comes from jovmalloc and jovfree of the library
// linking this one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "jov_file.h"

namespace jov::wav {

struct WavFormat {
  uint32_t sampleRate = 0;
  uint32_t channels = 0;       // 1 or 2
  uint32_t bitsPerSample = 0;  // 8 or 16, as stored
  uint32_t frames = 0;         // frames in the data chunk (a partial last frame is left out)
};

class WavReader {
 public:
  WavReader() = default;
  ~WavReader();
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;

  // Opens a file and reads its header up to the start of the samples; false, with Error() set,
  // when it cannot be read or is not a WAV file this reader takes.
  bool Open(const char* path);
  // The same over a file image in memory, which must outlive the reader.
  bool OpenMemory(std::span<const uint8_t> bytes);
  void Close();

  const WavFormat& Format() const { return format_; }
  uint32_t FramesLeft() const { return framesLeft_; }

  // Up to out.size() / channels frames as 16-bit samples; the number of frames delivered, 0 at
  // the end. A file that turns out shorter than its header said stops early with Error() set.
  uint32_t Read(std::span<int16_t> out);

  // Why the last Open or Read failed; empty when nothing failed.
  const std::string& Error() const { return error_; }

 private:
  bool ReadHeader();
  uint32_t ReadBytes(uint8_t* destination, uint32_t bytes);  // from the current position
  bool Fail(std::string text);

  JovFile* file_ = nullptr;
  std::span<const uint8_t> memory_;
  uint32_t size_ = 0;      // bytes in the file
  uint32_t position_ = 0;  // next byte to read
  WavFormat format_;
  uint32_t frameBytes_ = 0;
  uint32_t framesLeft_ = 0;
  std::string error_;
};

}  // namespace jov::wav
