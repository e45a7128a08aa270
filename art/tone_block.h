// Audio blocks of a steady tone for a 22050 Hz mono track.
#pragma once

#include <cstdint>
#include <vector>

namespace quor::art {

// A block covers a 1024-point transform and yields 960 new samples; the rest fades into the
// next block.
inline constexpr uint32_t kToneBlockSamples = 960;
inline constexpr uint32_t kToneBlockTransform = 1024;

// One block holding a sine on transform bin `bin` (1..511): bin * 22050 / 1024 Hz, about 6000
// at its peak. For a multiple of 16 the tone's period divides the 960-sample step, so that
// blocks of one bin follow each other seamlessly. Throws std::out_of_range outside 1..511.
std::vector<uint8_t> ToneBlock(uint32_t bin);

}  // namespace quor::art
