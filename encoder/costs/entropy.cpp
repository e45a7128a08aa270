/*
 * Measures a histogram's ideal coded size in bytes. Example: two values counted twice each cost 1
 * bit apiece, 4 bits in all, and 0.5 byte rounds up to 1; an empty histogram gives 0.
 */
#include "entropy.h"

#include <algorithm>
#include <cmath>

namespace quor::make {

uint64_t EntropyBytes(std::span<const uint32_t, 256> histogram) {
  uint64_t total = 0;
  for (uint32_t n : histogram) total += n;
  if (total == 0) return 0;
  double bits = 0;
  for (uint32_t n : histogram) {
    if (n == 0) continue;
    bits += double(n) * std::min(32.0, -std::log2(double(n) / double(total)));
  }
  return uint64_t(std::llround(bits / 8));
}

}  // namespace quor::make
