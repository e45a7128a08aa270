#include <algorithm>
#include <bit>

#include "coefficient_coding.h"

namespace quor::make {
namespace {

inline unsigned AtLeastOne(unsigned v) { return v > 0 ? v : 1; }

// A quad whose region opened in pass `from` - 1 (or, for `from` = planes + 1, never had to):
// its bits down to its own opening and those of its four indexes.
inline unsigned QuadBits(unsigned from, const uint8_t* length, unsigned quadMax) {
  unsigned bits = from - AtLeastOne(quadMax) + 1;
  if (quadMax > 0)
    for (unsigned j = 0; j < 4; ++j) bits += 1 + quadMax - AtLeastOne(length[j]);
  return bits;
}

// The bits from the lengths in coding order (length[0], the DC's, is 0).
uint32_t BitsOfScanLengths(const uint8_t length[64]) {
  unsigned planes = 0, values = 0;
  for (unsigned k = 1; k < 64; ++k) {
    values += length[k];
    planes = std::max<unsigned>(planes, length[k]);
  }
  if (planes == 0) return 4;
  uint8_t quadMax[16];
  QuadMaxima(length, quadMax);
  unsigned bits = 4 + values;
  for (unsigned k = 1; k < 4; ++k) bits += planes - AtLeastOne(length[k]) + 1;
  for (const unsigned first : {1u, 6u, 11u}) {  // the quad-and-group entries at indexes 4, 24, 44
    const uint8_t* quads = quadMax + first;
    const unsigned group = std::max({quads[1], quads[2], quads[3], quads[4]});
    const unsigned region = std::max<unsigned>(quads[0], group);
    if (region == 0) {
      bits += planes;
      continue;
    }
    bits += planes - region + 1;                                  // the entry, until it opens
    for (unsigned j = 0; j < 4; ++j) bits += 1 + region - AtLeastOne(length[4 * first + j]);  // its quad
    bits += region - AtLeastOne(group) + 1;                       // the group, until it splits
    if (group > 0)
      for (unsigned q = 1; q <= 4; ++q) bits += QuadBits(group, length + 4 * (first + q), quads[q]);
  }
  return bits;
}

}  // namespace

uint32_t CoefficientBits(const int16_t block[64]) {
  uint8_t length[64];
  length[0] = 0;
  for (unsigned k = 1; k < 64; ++k) {
    const int32_t v = block[video::kCoefficientScan[k]];
    length[k] = uint8_t(std::bit_width(unsigned(v < 0 ? -v : v)));
  }
  return BitsOfScanLengths(length);
}

}  // namespace quor::make
