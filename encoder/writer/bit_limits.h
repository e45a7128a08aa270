// The most bits any single item of a plane can take, whatever the picture and whatever code
// tables the writer chooses; the plane bound and the writer's stores are sized from them.
//
// Every code of the sixteen tables is at most 7 bits long, so a symbol, a colour (two symbols)
// and an offset (a symbol and a sign) take at most 7, 14 and 8 bits.
//
// Coefficient coding (at most 15 bit planes, since every magnitude is below 2^15): each of the
// 63 indexes costs at most 16 bits: one bit in the quad that opens it (or, for indexes 1..3, in
// no quad), one bit per pass while it waits as a single entry, then n + 1 value bits in the pass
// n in which it becomes significant; the passes it waits and n add up to fewer than 15. Each of
// the 12 region entries (three quad-and-group entries that become groups and then quads, nine
// appended quads) reads one bit per pass and at most two more when it is split: 15 + 2. With
// the 4 bits of the plane count: 4 + 63 x 16 + 12 x 17 = 1216.
//
// Residue coding (at most 8 passes): each of the 64 indexes reads at most one bit per pass (a
// single entry's significance or a refinement) plus its quad bit and its sign: 10; the 13 region
// entries (the three of above, their nine quads, the initial quad) at most 8 + 2 each; with the
// 3 bits of the top plane: 3 + 64 x 10 + 13 x 10 = 773.
#pragma once

#include <cstdint>

namespace quor::make {

inline constexpr uint32_t kMaxSymbolBits = 7;
inline constexpr uint32_t kMaxColourBits = 2 * kMaxSymbolBits;
inline constexpr uint32_t kMaxOffsetBits = kMaxSymbolBits + 1;
inline constexpr uint32_t kMaxCoefficientBits = 4 + 63 * 16 + 12 * 17;
inline constexpr uint32_t kMaxResidueBits = 3 + 64 * 10 + 13 * 10;
// A DC value within its chunk: the first value takes 11 bits, every later one at most a 15-bit
// magnitude, a sign and its share of a 4-bit group width.
inline constexpr uint32_t kMaxDcBits = 15 + 1 + 4;

// A block's private payload: intra or inter (coefficients, 4-bit quantiser), residue (7-bit
// event limit, residue), run (4-bit scan, at most 63 segment flags).
inline constexpr uint32_t kMaxPayloadBits = kMaxCoefficientBits + 4;
static_assert(kMaxPayloadBits >= 7 + kMaxResidueBits && kMaxPayloadBits >= 4 + 63);

// A run block: at most 63 segments (each covers a position or more while fewer than 63 are
// covered), each a flag and a length symbol, and at most 64 colours (a literal one per position,
// a run one for two or more, and the last position's).
inline constexpr uint32_t kMaxRunBlockBits = 4 + 63 * (1 + kMaxSymbolBits) + 64 * kMaxColourBits;

// Everything one 8x8 block adds, its block type included. The costliest types:
//   run 1404, inter 20 + 1216 + 4 + 16 = 1256, intra 1240, raw 64 x 14 = 896, residue 7 + 773 + 16.
// A scaled area (four blocks) takes two block types, a sub-type and one sub-block: less.
inline constexpr uint32_t kMaxBlockBits =
    kMaxSymbolBits + (kMaxRunBlockBits > kMaxDcBits + kMaxCoefficientBits + 4 + 2 * kMaxOffsetBits
                          ? kMaxRunBlockBits
                          : kMaxDcBits + kMaxCoefficientBits + 4 + 2 * kMaxOffsetBits);
static_assert(kMaxBlockBits >= kMaxSymbolBits + 64 * kMaxColourBits);
static_assert(4 * kMaxBlockBits >= 3 * kMaxSymbolBits + kMaxRunBlockBits);

// A symbol map in the plane header: 4 bits of table, a form bit, then either 3 bits and up to
// eight 4-bit values, or 2 bits of depth, 8 pair bits and the merge bits of depth 3
// (4 x 3 + 2 x 7 + 15).
inline constexpr uint32_t kMaxMapBits = 4 + 1 + (2 + 8 + 12 + 14 + 15);
inline constexpr uint32_t kMapCount = 23;

}  // namespace quor::make
