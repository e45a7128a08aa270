// The entropy estimate of a histogram of 8-bit values, in bytes: what an ideal coder would
// spend on the values counted, each value costing at most 32 bits. Colour costs and frame
// complexities are measured with it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quor::make {

using Histogram = std::array<uint32_t, 256>;

// round(sum over counts n > 0 of n * min(32, -log2(n / N)) / 8), N the sum of all counts.
uint64_t EntropyBytes(std::span<const uint32_t, 256> histogram);

}  // namespace quor::make
