// Moving bytes between a JovFile's buffer, the caller and the system, and turning the file
// from one direction to the other.
#pragma once

#include <cstdint>
#include <span>

#include "file_state.h"

namespace jov::util::file {

// Both keep the position. Reading to writing: a partly read byte is dropped (it will be
// written anew). Writing to reading: the partial byte is padded and written with the buffer.
void TurnToReading(FileState& f);
void TurnToWriting(FileState& f);

// Reading. Bytes delivered: fewer at the end of the file or at the last position.
// Ignores the bit cursor.
uint32_t ReadBytes(FileState& f, std::span<uint8_t> out);
// Reads across the bit cursor: each byte is the rest of the pending byte and the start of the
// next one, which becomes pending.
uint32_t ReadAcross(FileState& f, std::span<uint8_t> out);

// Writing. Bytes taken: fewer (and the write error set) where the last position is reached.
// Ignores the bit cursor.
uint32_t WriteBytes(FileState& f, std::span<const uint8_t> in);
// Shifts each byte into the bit stream behind the pending bits.
uint32_t WriteAcross(FileState& f, std::span<const uint8_t> in);
// Pads the pending bits with zero bits and writes them as a byte.
void PadPartialByte(FileState& f);
// Pads the partial byte and writes the buffer (writing only).
void WriteOut(FileState& f);

// Moves the system's file pointer; the buffer must be empty. The bit cursor is cleared.
void MoveTo(FileState& f, uint64_t position);
// The size measured once (the system's, when first asked).
uint64_t MeasuredSize(FileState& f);

}  // namespace jov::util::file
