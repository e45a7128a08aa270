// The writer's second pass for one chunk of a value stream: its count and its values in the
// syntax's form for the stream, the fill form where the stream has one and the chunk allows it.
#pragma once

#include <cstdint>
#include <span>

#include "bit_writer.h"
#include "code_table_choice.h"

namespace quor::make {

// Block types or sub-block types: one value in 4 plain bits when all are equal, else symbols
// with run symbols for repeats.
void WriteTypeChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code);
// Colours: the high nibble through the map of the previous colour's high nibble (`context`,
// carried from chunk to chunk), the low nibble through `low`; one colour when all are equal.
void WriteColourChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits,
                      const CodeChoice (&high)[16], const CodeChoice& low, unsigned& context);
// Pattern bytes, low nibble first.
void WritePatternChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code);
// x or y offsets: magnitude symbols and signs; the fill form only for all zeros.
void WriteOffsetChunk(BitWriter& out, std::span<const int8_t> values, unsigned countBits, const CodeChoice& code);
// Intra (11 bits unsigned) or inter (10-bit magnitude and sign) DC: the first value whole, then
// groups of up to 8 differences, each group with the bit length of its largest magnitude.
void WriteDcChunk(BitWriter& out, std::span<const int16_t> values, unsigned countBits, bool intra);
// Run lengths: symbols; the fill form only for all zeros.
void WriteRunChunk(BitWriter& out, std::span<const uint8_t> values, unsigned countBits, const CodeChoice& code);

}  // namespace quor::make
