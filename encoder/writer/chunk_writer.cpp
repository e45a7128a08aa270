/*
 * Each writer puts the chunk's value count in `countBits` bits, then, except for patterns, a fill
 * flag: set, it is followed by the one shared value; clear, by every value in turn. The fill
 * checks read values[0], so a chunk must be non-empty. The colour writer takes `context` by
 * reference so it carries from chunk to chunk.
 */
#include "chunk_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "type_runs.h"

namespace quor::make {
namespace {

template <class T>
bool AllEqual(std::span<const T> values, T v) {
  return std::all_of(values.begin(), values.end(), [v](T x) { return x == v; });
}

// The high nibble goes through the map chosen by the previous high nibble; e.g. 0x3A writes symbol
// 3 through high[context] and 10 through low, then leaves context at 3.
void PutColour(BitWriter& out, uint8_t v, const CodeChoice (&high)[16], const CodeChoice& low, unsigned& context) {
  PutSymbol(out, high[context], v >> 4);
  PutSymbol(out, low, v & 15);
  context = v >> 4;
}

}  // namespace

void WriteTypeChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code) {
  out.Put(uint32_t(values.size()), countBits);
  if (AllEqual(values, values[0])) {
    out.PutBit(true);
    out.Put(values[0], 4);
    return;
  }
  out.PutBit(false);
  EmitTypeSymbols(values, [&](unsigned symbol) { PutSymbol(out, code, symbol); });
}

void WriteColourChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits,
                      const CodeChoice (&high)[16], const CodeChoice& low, unsigned& context) {
  out.Put(uint32_t(values.size()), countBits);
  if (AllEqual(values, values[0])) {
    out.PutBit(true);
    PutColour(out, values[0], high, low, context);
    return;
  }
  out.PutBit(false);
  for (const uint8_t v : values) PutColour(out, v, high, low, context);
}

void WritePatternChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code) {
  out.Put(uint32_t(values.size()), countBits);
  for (const uint8_t v : values) {
    PutSymbol(out, code, v & 15);
    PutSymbol(out, code, v >> 4);
  }
}

void WriteOffsetChunk(BitWriter& out, std::span<const int8_t> values, unsigned countBits, const CodeChoice& code) {
  out.Put(uint32_t(values.size()), countBits);
  if (AllEqual(values, int8_t(0))) {
    out.PutBit(true);
    out.Put(0, 4);
    return;
  }
  out.PutBit(false);
  for (const int8_t v : values) {
    PutSymbol(out, code, unsigned(std::abs(v)));
    // A sign bit follows only nonzero magnitudes and is set for negatives.
    if (v != 0) out.PutBit(v < 0);
  }
}

void WriteDcChunk(BitWriter& out, std::span<const int16_t> values, unsigned countBits, bool intra) {
  out.Put(uint32_t(values.size()), countBits);
  if (intra) {
    out.Put(uint16_t(values[0]), 11);
  } else {
    out.PutSigned(values[0], 10);
  }
  for (size_t i = 1; i < values.size(); i += 8) {
    const size_t end = std::min(values.size(), i + 8);
    unsigned width = 0;
    for (size_t k = i; k < end; ++k)
      width = std::max(width, unsigned(std::bit_width(unsigned(std::abs(values[k] - values[k - 1])))));
    out.Put(width, 4);
    // A zero width means every difference in the group is zero, so only the width is written.
    if (width == 0) continue;
    for (size_t k = i; k < end; ++k) out.PutSigned(values[k] - values[k - 1], width);
  }
}

void WriteRunChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code) {
  out.Put(uint32_t(values.size()), countBits);
  if (AllEqual(values, uint8_t(0))) {
    out.PutBit(true);
    out.Put(0, 4);
    return;
  }
  out.PutBit(false);
  for (const uint8_t v : values) PutSymbol(out, code, v);
}

}  // namespace quor::make
