// The code table and symbol map of a value stream (or colour context): chosen from the symbol
// frequencies of the plane as the cheapest of table 0 (plain 4 bits) and tables 1..15 with the
// cheaper of the two map forms (leading values listed, or pairs merged to a depth), and written
// in the plane header.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "bit_writer.h"

namespace quor::make {

// A code in reading order as a little-endian value (bit 0 is read first) and its length.
struct CodeWord {
  uint8_t bits, length;
};
// The codes of code indexes 0..15 of each of the 16 tables, taken from the decoder's lookups.
const std::array<std::array<CodeWord, 16>, 16>& CodeWords();

struct CodeChoice {
  enum Form : uint8_t { kIdentity, kListed, kMerged };
  uint8_t table = 0;
  Form form = kIdentity;
  uint8_t size = 0;                   // kListed: leading values listed (1..8); kMerged: depth 0..3
  std::array<uint8_t, 16> symbol{};   // the symbol of each code index
  std::array<uint8_t, 16> index{};    // the code index of each symbol
  std::array<uint8_t, 16> wanted{};   // kMerged: the wanted code length of each symbol
  uint64_t cost = 0;                  // the priced bits: map and data
};

CodeChoice ChooseCode(std::span<const uint32_t, 16> counts);
void WriteCodeChoice(BitWriter& out, const CodeChoice& choice);

inline void PutSymbol(BitWriter& out, const CodeChoice& choice, unsigned symbol) {
  const CodeWord code = CodeWords()[choice.table][choice.index[symbol & 15]];
  out.Put(code.bits, code.length);
}
inline unsigned SymbolLength(const CodeChoice& choice, unsigned symbol) {
  return CodeWords()[choice.table][choice.index[symbol & 15]].length;
}

}  // namespace quor::make
