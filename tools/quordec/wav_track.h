// One track's decoded audio as a 16-bit WAV file: every packet contributes its decoded size,
// in frame order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame_output.h"
#include "output_file.h"
#include "quor_info.h"

class WavTrack final : public FrameOutput {
 public:
  // Finds the first track with `id`; ends the program with a message when there is none.
  WavTrack(QuorMovie* movie, uint32_t id, const std::string& path);
  ~WavTrack() override;
  WavTrack(const WavTrack&) = delete;
  WavTrack& operator=(const WavTrack&) = delete;

  bool NeedsPictures() const override { return false; }
  // The loaded packet's section of this track.
  void Put(QuorMovie* movie, uint32_t frame) override;
  void Finish() override;

 private:
  void WriteHeader(uint32_t dataBytes);

  uint32_t track_ = 0;
  uint32_t rate_ = 0, channels_ = 0;
  uint64_t dataBytes_ = 0;
  QuorAudioDecoder* decoder_ = nullptr;
  std::vector<QuorPacketSection> sections_;
  OutputFile out_;
};
