// quorenc's progress line (on a terminal, at most four times a second: frame, frames per
// second, bitrate so far and time left) and its closing summary.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class Progress {
 public:
  // `frames` to encode at `rate` frames per second; `shown`: a progress line may be drawn (it is
  // only where standard error is a terminal).
  Progress(uint32_t frames, double rate, bool shown);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // As the encoder begins a frame: `written` frames in the file, holding `bytes` of frame data.
  void Update(uint32_t written, uint64_t bytes);
  // Ends the progress line; returns the summary: frames, bytes, average bitrate, time, speed.
  std::string Finish(const std::string& output, uint32_t frames, uint64_t bytes);

 private:
  double Seconds() const;
  void EndLine();

  uint32_t frames_;
  double rate_;
  bool shown_, drawn_ = false;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now(), last_ = began_;
};
