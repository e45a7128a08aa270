// What quordec writes: each output takes the frames one by one and is finished at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "options.h"

struct QuorMovie;

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Whether the output needs the decoded picture (otherwise only the frame's packet).
  virtual bool NeedsPictures() const = 0;
  // Frame `frame` (1-based): its packet is loaded and, when pictures are needed, decoded.
  virtual void Put(QuorMovie* movie, uint32_t frame) = 0;
  virtual void Finish() = 0;
};

// Every output the options ask for, opened (ends the program with a message on failure).
std::vector<std::unique_ptr<FrameOutput>> OpenOutputs(const Options& options, QuorMovie* movie);
