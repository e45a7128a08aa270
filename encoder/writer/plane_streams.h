// The nine value streams of a plane as the writer's first pass collects them: every value in
// block order, cut into chunks at row ends (a chunk closes at the end of the row in which it
// reaches 512 values, the last one at the end of the plane), and the symbol frequencies from
// which the second pass chooses each stream's code table.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "type_runs.h"

namespace quor::make {

enum StreamIndex : unsigned {
  kTypeStream,
  kSubTypeStream,
  kColourStream,
  kPatternStream,
  kXStream,
  kYStream,
  kIntraDcStream,
  kInterDcStream,
  kRunStream,
  kStreamCount,
};

// Elements per 8 columns of each stream beyond the 512 every chunk may hold.
inline constexpr unsigned kCapacityPerBlock[kStreamCount] = {1, 1, 64, 8, 1, 1, 1, 1, 48};

// The width of a stream's chunk counts in a plane `width` samples wide: the significant bits of
// capacity - 1, at most 15 (the sub-block types count on half the width).
inline unsigned CountBits(unsigned stream, uint32_t width) {
  const uint32_t w = stream == kSubTypeStream ? width / 2 : width;
  const uint32_t capacity = 512 + w / 8 * kCapacityPerBlock[stream];
  return std::min(15u, unsigned(std::bit_width(capacity - 1)));
}

struct Chunk {
  uint32_t begin, end;  // values [begin, end)
  uint32_t lastRow;     // the block row of its last value: the decoder needs the next chunk after it
};

template <class T>
struct ValueStore {
  std::vector<T> values;
  std::vector<Chunk> chunks;
  uint32_t open = 0;     // the first value of the chunk being filled
  uint32_t lastRow = 0;  // the block row of the newest value

  void Add(T v, uint32_t row) {
    values.push_back(v);
    lastRow = row;
  }
  void Close() {
    if (values.size() > open) {
      chunks.push_back({open, uint32_t(values.size()), lastRow});
      open = uint32_t(values.size());
    }
  }
  void EndRow() {
    if (values.size() - open >= 512) Close();
  }
  std::span<const T> Values(const Chunk& c) const { return {values.data() + c.begin, c.end - c.begin}; }
};

// Symbol counts for the code table choices.
struct Frequencies {
  uint32_t types[16] = {}, subTypes[16] = {};
  uint32_t colourHigh[16][16] = {};  // by the previous colour's high nibble
  uint32_t colourLow[16] = {};
  uint32_t patterns[16] = {};  // both nibbles of every pattern byte
  uint32_t xs[16] = {}, ys[16] = {};  // magnitudes
  uint32_t runs[16] = {};
};

struct PlaneStreams {
  ValueStore<uint8_t> types, subTypes, colours, patterns, runs;
  ValueStore<int8_t> xs, ys;
  ValueStore<int16_t> intraDc, interDc;
  Frequencies frequencies;
  uint32_t row = 0;
  unsigned colourContext = 0;  // the previous colour's high nibble, from 0 at the plane start
  uint32_t typesAtRowStart = 0, subTypesAtRowStart = 0;

  void AddType(uint8_t v) { types.Add(v, row); }
  void AddSubType(uint8_t v) { subTypes.Add(v, row); }
  void AddColour(uint8_t v) {
    colours.Add(v, row);
    ++frequencies.colourHigh[colourContext][v >> 4];
    ++frequencies.colourLow[v & 15];
    colourContext = v >> 4;
  }
  void AddPattern(uint8_t v) {
    patterns.Add(v, row);
    ++frequencies.patterns[v & 15];
    ++frequencies.patterns[v >> 4];
  }
  void AddVector(int8_t dx, int8_t dy) {
    xs.Add(dx, row);
    ys.Add(dy, row);
    ++frequencies.xs[dx < 0 ? -dx : dx];
    ++frequencies.ys[dy < 0 ? -dy : dy];
  }
  void AddIntraDc(int16_t v) { intraDc.Add(v, row); }
  void AddInterDc(int16_t v) { interDc.Add(v, row); }
  void AddRun(uint8_t lengthMinusOne) {
    runs.Add(lengthMinusOne, row);
    ++frequencies.runs[lengthMinusOne];
  }

  // The end of a block row: the type symbols of the row are counted (split into runs as in a
  // chunk of their own) and chunks that reached 512 values close.
  void EndRow() {
    CountTypeSymbols(types, typesAtRowStart, frequencies.types);
    CountTypeSymbols(subTypes, subTypesAtRowStart, frequencies.subTypes);
    types.EndRow();
    subTypes.EndRow();
    colours.EndRow();
    patterns.EndRow();
    xs.EndRow();
    ys.EndRow();
    intraDc.EndRow();
    interDc.EndRow();
    runs.EndRow();
    ++row;
  }
  void EndPlane() {
    types.Close();
    subTypes.Close();
    colours.Close();
    patterns.Close();
    xs.Close();
    ys.Close();
    intraDc.Close();
    interDc.Close();
    runs.Close();
  }

 private:
  static void CountTypeSymbols(const ValueStore<uint8_t>& store, uint32_t& start, uint32_t counts[16]) {
    const std::span<const uint8_t> row(store.values.data() + start, store.values.size() - start);
    EmitTypeSymbols(row, [&](unsigned symbol) { ++counts[symbol]; });
    start = uint32_t(store.values.size());
  }
};

}  // namespace quor::make
