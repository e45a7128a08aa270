// Chunk decoding of the value streams.
#include "value_streams.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quor::video {
namespace {

template <typename T>
void Attach(ValueStream<T>& s, const QuorStreamBuffers& buffers, unsigned index, uint32_t width) {
  // Example: width 64 for the colour stream (multiplier 64) gives 512 + 8 * 64 = 1024 elements, so
  // countBits = bit_width(1023) = 10.
  const uint32_t planeCapacity = 512 + width / 8 * kCapacityMultiplier[index];
  // Count width: significant bits of capacity - 1, at most 15.
  s.countBits = std::min(15u, unsigned(std::bit_width(planeCapacity - 1)));
  // A null buffer gives capacity 0, so every count StartChunk reads clamps to 0 and the stream
  // goes silent at its first chunk.
  s.base = reinterpret_cast<T*>(buffers.buffer[index]);
  // Bounded counts: a chunk never holds more than the buffer the movie allocated.
  s.capacity = s.base ? std::min(planeCapacity, uint32_t(buffers.size[index] / sizeof(T))) : 0;
  // read == end makes NeedsChunk true, so the first RefillAtRowStart of the plane reads a chunk;
  // silenced is cleared per plane.
  s.read = s.end = s.base;
  s.silenced = false;
}

// Reads the element count; false when the stream is silenced by a count of 0 (or has no
// buffer). Counts above the capacity are cut to it, so no chunk writes past its buffer.
template <typename T>
bool StartChunk(ValueStream<T>& s, QuorBitReader& r, uint32_t& count) {
  // All countBits bits are consumed before the clamp, so the bit position after the count does not
  // depend on the capacity.
  count = std::min(GetBits(r, s.countBits), s.capacity);
  if (count == 0) {
    s.silenced = true;
    return false;
  }
  // Each chunk overwrites the buffer from its start; this is only reached through NeedsChunk, that
  // is, once every earlier element has been taken.
  s.read = s.base;
  s.end = s.base + count;
  return true;
}

// Block types and sub-block types: a fill, or literals below 12 with run symbols 12..15.
void ReadTypeChunk(ValueStream<uint8_t>& s, QuorBitReader& r, const SymbolCode& code) {
  uint32_t count;
  if (!StartChunk(s, r, count)) return;
  uint8_t* out = s.base;
  // A set bit makes the whole chunk one 4-bit value.
  if (GetBit(r)) {
    std::memset(out, int(GetBits(r, 4)), count);
    return;
  }
  // Run symbols 12..15 repeat the last literal 4, 8, 12 or 32 times. last starts at 0, so a run
  // before any literal writes zeros. Example with count 10: symbols 3 and 13 give one 3 and then
  // eight more 3s.
  static constexpr uint32_t kRun[4] = {4, 8, 12, 32};
  uint8_t last = 0;
  for (uint32_t i = 0; i < count;) {
    const unsigned symbol = DecodeSymbol(r, code);
    if (symbol < 12) {
      out[i++] = last = uint8_t(symbol);
    } else {
      const uint32_t run = std::min(kRun[symbol - 12], count - i);  // a run never passes N
      std::memset(out + i, last, run);
      i += run;
    }
  }
}

// The high nibble's code is picked by the previous high nibble, a context that carries across
// calls and chunks and is reset in Begin. Both decodes (at most 7 bits each) fit in one refill.
// Older streams remap v: 5 becomes 133, and 130 becomes 128 - 2 = 126.
uint8_t ReadColour(PlaneStreams& p) {
  Refill(p.reader);  // one refill test for both nibbles
  const unsigned high = DecodeSymbolRefilled(p.reader, p.colourHigh[p.previousHigh]);
  const unsigned low = DecodeSymbolRefilled(p.reader, p.colourLow);
  p.previousHigh = high;
  const unsigned v = high * 16 + low;
  if (!p.older) return uint8_t(v);
  return uint8_t(v < 128 ? 128 + (v & 127) : 128 - (v & 127));
}

void ReadColourChunk(PlaneStreams& p) {
  ValueStream<uint8_t>& s = p.colours;
  uint32_t count;
  if (!StartChunk(s, p.reader, count)) return;
  // A fill decodes a single colour, which still updates previousHigh.
  if (GetBit(p.reader)) {
    std::memset(s.base, ReadColour(p), count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) s.base[i] = ReadColour(p);
}

void ReadPatternChunk(ValueStream<uint8_t>& s, QuorBitReader& r, const SymbolCode& code) {
  uint32_t count;
  if (!StartChunk(s, r, count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    // Refilling once per byte covers its two nibble decodes. The low nibble comes first in the
    // stream.
    Refill(r);
    const unsigned low = DecodeSymbolRefilled(r, code);
    const unsigned high = DecodeSymbolRefilled(r, code);
    s.base[i] = uint8_t(high * 16 + low);
  }
}

void ReadOffsetChunk(ValueStream<int8_t>& s, QuorBitReader& r, const SymbolCode& code) {
  uint32_t count;
  if (!StartChunk(s, r, count)) return;
  if (GetBit(r)) {
    std::memset(s.base, int(GetSigned(r, 4)), count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t symbol = int32_t(DecodeSymbol(r, code));
    // The sign bit is read only for nonzero magnitudes, so zero has a single form. Symbol 3
    // followed by a set bit gives -3.
    s.base[i] = int8_t(symbol != 0 && GetBit(r) ? -symbol : symbol);
  }
}

void ReadDcChunk(ValueStream<int16_t>& s, QuorBitReader& r, bool intra) {
  uint32_t count;
  if (!StartChunk(s, r, count)) return;
  // The first value is absolute: 11 unsigned bits for intra, 10 signed bits otherwise. The rest
  // come in groups of up to 8 that share a 4-bit delta width, and a width of 0 repeats the value
  // without reading. Sums wrap modulo 65536. Count 10 gives groups of 8 and then 1.
  uint16_t previous = uint16_t(intra ? GetBits(r, 11) : uint32_t(GetSigned(r, 10)));
  s.base[0] = int16_t(previous);
  for (uint32_t i = 1; i < count;) {
    const uint32_t group = std::min(8u, count - i);
    const unsigned bits = GetBits(r, 4);
    for (uint32_t end = i + group; i < end; ++i) {
      if (bits != 0) previous = uint16_t(previous + uint32_t(GetSigned(r, bits)));
      s.base[i] = int16_t(previous);
    }
  }
}

void ReadRunChunk(ValueStream<uint8_t>& s, QuorBitReader& r, const SymbolCode& code) {
  uint32_t count;
  if (!StartChunk(s, r, count)) return;
  if (GetBit(r)) {
    std::memset(s.base, int(GetBits(r, 4)), count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) s.base[i] = uint8_t(DecodeSymbol(r, code));
}

}  // namespace

// The symbol maps are read from reader in this fixed order, so reader must already be at the plane
// header. Sub-block types size their capacity from half the width.
void PlaneStreams::Begin(const QuorStreamBuffers& buffers, uint32_t width, bool olderStream) {
  older = olderStream;
  previousHigh = 0;
  Attach(types, buffers, kBlockTypes, width);
  Attach(subTypes, buffers, kSubBlockTypes, width / 2);
  Attach(colours, buffers, kColours, width);
  Attach(patternBytes, buffers, kPatterns, width);
  Attach(dx, buffers, kXOffsets, width);
  Attach(dy, buffers, kYOffsets, width);
  Attach(intraDc, buffers, kIntraDc, width);
  Attach(interDc, buffers, kInterDc, width);
  Attach(runLengths, buffers, kRuns, width);
  blockTypes = MakeSymbolCode(ReadSymbolMap(reader));
  subBlockTypes = MakeSymbolCode(ReadSymbolMap(reader));
  for (SymbolCode& code : colourHigh) code = MakeSymbolCode(ReadSymbolMap(reader));
  colourLow = MakeSymbolCode(ReadSymbolMap(reader));
  patterns = MakeSymbolCode(ReadSymbolMap(reader));
  xOffsets = MakeSymbolCode(ReadSymbolMap(reader));
  yOffsets = MakeSymbolCode(ReadSymbolMap(reader));
  runs = MakeSymbolCode(ReadSymbolMap(reader));
}

// Chunks follow one another in the bitstream in this fixed order; a stream that is silenced, or
// not yet drained, contributes nothing.
void PlaneStreams::RefillAtRowStart() {
  if (types.NeedsChunk()) ReadTypeChunk(types, reader, blockTypes);
  if (subTypes.NeedsChunk()) ReadTypeChunk(subTypes, reader, subBlockTypes);
  if (colours.NeedsChunk()) ReadColourChunk(*this);
  if (patternBytes.NeedsChunk()) ReadPatternChunk(patternBytes, reader, patterns);
  if (dx.NeedsChunk()) ReadOffsetChunk(dx, reader, xOffsets);
  if (dy.NeedsChunk()) ReadOffsetChunk(dy, reader, yOffsets);
  if (intraDc.NeedsChunk()) ReadDcChunk(intraDc, reader, true);
  if (interDc.NeedsChunk()) ReadDcChunk(interDc, reader, false);
  if (runLengths.NeedsChunk()) ReadRunChunk(runLengths, reader, runs);
}

}  // namespace quor::video
