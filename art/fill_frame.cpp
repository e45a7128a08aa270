#include "fill_frame.h"

#include <algorithm>
#include <bit>
#include <span>
#include <stdexcept>

#include "bit_writer.h"

namespace quor::art {
namespace {

constexpr uint8_t kSkip = 0, kFill = 6;

// A row's block types must fit one chunk, whose count is at most 15 bits wide.
constexpr uint32_t kWidestPicture = 32767 * 8;

// The value streams in the order their chunks are read at a row start: block types, sub-block
// types, colours, patterns, x offsets, y offsets, intra DC, inter DC, runs. Only block types and
// colours carry anything here.
constexpr unsigned kStreamCount = 9;
constexpr unsigned kBlockTypes = 0, kSubTypes = 1, kColours = 2;
constexpr uint32_t kCapacityFactor[kStreamCount] = {1, 1, 64, 8, 1, 1, 1, 1, 48};

// Symbol maps at the plane's start: block types, sub-block types, sixteen colour contexts,
// colour low nibbles, patterns, x offsets, y offsets, runs.
constexpr unsigned kSymbolMapCount = 23;

// A chunk's element count is as wide as the stream's capacity less one needs, at most 15 bits.
unsigned CountBits(unsigned stream, uint32_t codedWidth) {
  const uint32_t width = stream == kSubTypes ? codedWidth / 2 : codedWidth;
  const uint32_t capacity = 512 + width / 8 * kCapacityFactor[stream];
  return std::min(15u, static_cast<unsigned>(std::bit_width(capacity - 1)));
}

// Every map is the identity (table 0), so each symbol is its own 4-bit value.
void PutSymbol(BitWriter& out, unsigned symbol) { out.Put(symbol, 4); }

// A chunk of block types: all alike in the fill form, else literal types and the run symbols
// 15, 14, 13, 12 for 32, 12, 8, 4 more of the last type (which starts as skip in every chunk).
void PutBlockTypes(BitWriter& out, unsigned countBits, std::span<const uint8_t> types) {
  out.Put(static_cast<uint32_t>(types.size()), countBits);
  const bool alike = std::all_of(types.begin(), types.end(), [&](uint8_t t) { return t == types[0]; });
  out.Put(alike ? 1 : 0, 1);
  if (alike) {
    out.Put(types[0], 4);
    return;
  }
  static constexpr struct {
    size_t length;
    unsigned symbol;
  } kRuns[] = {{32, 15}, {12, 14}, {8, 13}, {4, 12}};
  uint8_t last = kSkip;
  for (size_t i = 0; i < types.size();) {
    size_t same = 0;
    while (i + same < types.size() && types[i + same] == last) ++same;
    const auto run = std::find_if(std::begin(kRuns), std::end(kRuns), [&](const auto& r) { return r.length <= same; });
    if (run != std::end(kRuns)) {
      PutSymbol(out, run->symbol);
      i += run->length;
    } else {
      last = types[i++];
      PutSymbol(out, last);
    }
  }
}

// A colour with the identity maps: the high nibble (through the map of the previous high
// nibble, here all alike), then the low nibble.
void PutColour(BitWriter& out, uint8_t colour) {
  PutSymbol(out, colour >> 4);
  PutSymbol(out, colour & 15);
}

// A chunk of colours: one colour for all in the fill form, else each one.
void PutColours(BitWriter& out, unsigned countBits, std::span<const uint8_t> colours) {
  out.Put(static_cast<uint32_t>(colours.size()), countBits);
  const bool alike =
      std::all_of(colours.begin(), colours.end(), [&](uint8_t c) { return c == colours[0]; });
  out.Put(alike ? 1 : 0, 1);
  for (size_t i = 0; i < (alike ? 1 : colours.size()); ++i) PutColour(out, colours[i]);
}

// One plane of a picture `width` x `height` pixels in this plane, whose blocks are `scale` x 8
// luma pixels apart.
std::vector<uint8_t> Plane(uint32_t width, uint32_t height, uint32_t scale, Component which,
                           const BlockColour& colour) {
  const uint32_t columns = width / 8 + (width % 8 != 0), rows = height / 8 + (height % 8 != 0);
  const uint32_t codedWidth = columns * 8;
  // Per block row: the block types, and the colours of its fill blocks.
  std::vector<std::vector<uint8_t>> types(rows), colours(rows);
  for (uint32_t by = 0; by < rows; ++by) {
    for (uint32_t bx = 0; bx < columns; ++bx) {
      const std::optional<uint8_t> c = colour(bx * 8 * scale, by * 8 * scale, which);
      types[by].push_back(c ? kFill : kSkip);
      if (c) colours[by].push_back(*c);
    }
  }

  BitWriter out;
  for (unsigned i = 0; i < kSymbolMapCount; ++i) out.Put(0, 4);  // table 0: the identity map
  // A stream reads its next chunk at the first row start after its last chunk is used up; a
  // count of 0 silences it for the rest of the plane. Each chunk here holds one row's values.
  uint32_t coloursLeft = 0;  // of the last colour chunk, for rows still to come
  bool coloursSilent = false;
  for (uint32_t by = 0; by < rows; ++by) {
    PutBlockTypes(out, CountBits(kBlockTypes, codedWidth), types[by]);
    if (by == 0) out.Put(0, CountBits(kSubTypes, codedWidth));
    if (coloursLeft == 0 && !coloursSilent) {
      // The chunk read here serves the next row that takes colours, perhaps a later one.
      uint32_t next = by;
      while (next < rows && colours[next].empty()) ++next;
      if (next == rows) {
        out.Put(0, CountBits(kColours, codedWidth));
        coloursSilent = true;
      } else {
        PutColours(out, CountBits(kColours, codedWidth), colours[next]);
        coloursLeft = static_cast<uint32_t>(colours[next].size());
      }
    }
    if (by == 0)
      for (unsigned s = kColours + 1; s < kStreamCount; ++s) out.Put(0, CountBits(s, codedWidth));
    if (!coloursSilent) coloursLeft -= static_cast<uint32_t>(colours[by].size());
    // Fill and skip blocks read no bits of their own.
  }
  return std::move(out).Finish();
}

}  // namespace

std::vector<uint8_t> FillFrame(uint32_t width, uint32_t height, const BlockColour& colour) {
  if (width == 0 || height == 0) throw std::invalid_argument("a picture needs at least one pixel");
  if (width > kWidestPicture) throw std::length_error("picture too wide for one row per chunk");
  const std::vector<uint8_t> luma = Plane(width, height, 1, Component::kY, colour);
  std::vector<uint8_t> out;
  const uint32_t toChroma = static_cast<uint32_t>(4 + luma.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(toChroma >> (8 * i)));
  out.insert(out.end(), luma.begin(), luma.end());
  // Chroma plane 1 carries V, plane 2 carries U.
  for (const Component which : {Component::kV, Component::kU}) {
    const std::vector<uint8_t> chroma = Plane((width + 1) / 2, (height + 1) / 2, 2, which, colour);
    out.insert(out.end(), chroma.begin(), chroma.end());
  }
  return out;
}

}  // namespace quor::art
