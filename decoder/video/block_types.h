// The ten block types of a plane, as the block-type stream numbers them (10..15 draw nothing).
#pragma once

#include <cstdint>

namespace quor::video {

enum BlockType : uint8_t {
  kSkip = 0,
  kScaled = 1,  // a 16x16 area drawn at half resolution
  kMotion = 2,
  kRun = 3,
  kResidue = 4,
  kIntra = 5,
  kFill = 6,
  kInter = 7,
  kPattern = 8,
  kRaw = 9,
};

}  // namespace quor::video
