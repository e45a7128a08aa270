// Where quorenc's pictures come from: a YUV4MPEG2 stream or a numbered PNG sequence, opened and
// counted before the movie is made, then handed to the encoder frame by frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quormake.h"

class FrameInput {
 public:
  virtual ~FrameInput() = default;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  // The frames that will be handed over (at most the --frames limit).
  uint32_t Frames() const { return frames_; }
  // The input's own frame rate (25:1 for PNG sequences); 0:0 when a stream gives none.
  uint32_t RateNumerator() const { return rateNumerator_; }
  uint32_t RateDenominator() const { return rateDenominator_; }
  // True when the input has no colour (a mono stream).
  bool Mono() const { return mono_; }
  // The byte distance between picture rows that QuorMake is told.
  int32_t Pitch() const { return int32_t(width_ * 4); }

  enum class Result { kPut, kEnded, kFailed };
  // Reads the next frame and hands it to `session` (as a key frame with `key`): kPut, or kEnded when the input ended cleanly
  // before the frames counted (a stream whose frame headers carry fields can hold fewer frames
  // than its size suggests), or kFailed with Error() set when the frame is missing or damaged.
  virtual Result Put(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes, bool key) = 0;
  const std::string& Error() const { return error_; }

 protected:
  bool Fail(std::string text) {
    error_ = std::move(text);
    return false;
  }
  Result Failed(std::string text) {
    error_ = std::move(text);
    return Result::kFailed;
  }
  uint32_t width_ = 0, height_ = 0, frames_ = 0;
  uint32_t rateNumerator_ = 0, rateDenominator_ = 0;
  bool mono_ = false;
  std::string error_;
};

// A YUV4MPEG2 file, or standard input for "-" (copied into an unnamed temporary file first, so
// that its frames can be counted). Nothing, with `error` set, when it cannot be opened or read,
// its header is wrong, a frame is damaged or cut short, or it holds no frames.
std::unique_ptr<FrameInput> OpenY4m(const std::string& path, std::optional<uint32_t> mostFrames, std::string& error);

// A PNG sequence named by a pattern with one frame number ("frame%04d.png"): the frames from the
// first number present (0 or 1) up to the first number missing. Nothing, with `error` set, when
// the pattern is wrong, no frame is there or the first cannot be read.
std::unique_ptr<FrameInput> OpenPngSequence(const std::string& pattern, std::optional<uint32_t> mostFrames,
                                            std::string& error);
