// Frames as YUV4MPEG2: every frame one 4:2:0 picture (mono for grayscale movies) cropped to the
// coded size, blue-difference plane before red-difference plane, at the file's frame rate; the
// alpha plane optionally as a second, mono stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame_output.h"
#include "output_file.h"

class Y4mFrames final : public FrameOutput {
 public:
  // `alphaPath` empty: no alpha stream. Ends the program when the movie has no alpha plane.
  Y4mFrames(QuorMovie* movie, const std::string& path, const std::string& alphaPath);
  bool NeedsPictures() const override { return true; }
  void Put(QuorMovie* movie, uint32_t frame) override;
  void Finish() override;

 private:
  bool gray_ = false;
  bool olderRoles_ = false;  // versions f and g keep the blue difference in plane 1
  OutputFile out_;
  std::unique_ptr<OutputFile> alpha_;
  std::vector<uint8_t> frame_;
};
