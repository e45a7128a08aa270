// Writing bytes, little-endian numbers and bit fields, and aligning to a byte.
#include <span>

#include "file_state.h"
#include "file_transfer.h"

using jov::util::file::Direction;
using jov::util::file::FileState;
using jov::util::file::OpenState;

namespace {

// A writing file's state, or null.
FileState* Writer(JovFile* file) {
  FileState* f = OpenState(file);
  if (f) jov::util::file::TurnToWriting(*f);
  return f;
}

uint32_t PutNumber(JovFile* file, uint32_t value, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f) return value;
  // Little-endian bytes, of which only the first `bytes` are written, through WriteAcross so that
  // they follow the pending bits.
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  jov::util::file::WriteAcross(*f, std::span(b, bytes));
  return value;
}

// A field that leaves at least a byte free in the buffer goes straight into it.
bool PutIntoBuffer(FileState& f, uint32_t value, uint32_t bits) {
  // Five free bytes hold the largest case: 7 pending bits plus a 32-bit field span 39 bits. The
  // field must also end below the last position.
  if (!f.buffer || f.capacity - f.index < 5 || f.offset + f.index + 5 > jov::util::file::kLastPosition) return false;
  // bits == 32 is handled apart, since shifting 1u by 32 is undefined.
  const uint64_t field = bits == 32 ? value : value & ((1u << bits) - 1);
  const uint64_t stream = f.pending | field << f.bitPos;
  const uint32_t total = f.bitPos + bits;
  // Example: bitPos 5, 32 bits: total 37, so four bytes are stored and 5 bits stay pending with
  // bitPos 5.
  const uint32_t bytes = total / 8;
  uint8_t* at = f.buffer + f.index;
  for (uint32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(stream >> (8 * i));
  f.index += bytes;
  f.pending = static_cast<uint32_t>(stream >> (8 * bytes));
  f.bitPos = total % 8;
  return true;
}

}  // namespace

extern "C" {

uint32_t QUOR_CALL JovFilePutNB(JovFile* file, const void* source, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f || !source) return 0;
  return jov::util::file::WriteBytes(*f, std::span(static_cast<const uint8_t*>(source), bytes));
}

uint32_t QUOR_CALL JovFilePut(JovFile* file, const void* source, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f || !source) return 0;
  return jov::util::file::WriteAcross(*f, std::span(static_cast<const uint8_t*>(source), bytes));
}

// A number is a field of whole bytes.
uint32_t QUOR_CALL JovFilePut8(JovFile* file, uint32_t value) { return JovFilePutBits(file, value, 8); }
uint32_t QUOR_CALL JovFilePut16(JovFile* file, uint32_t value) { return JovFilePutBits(file, value, 16); }
uint32_t QUOR_CALL JovFilePut32(JovFile* file, uint32_t value) { return JovFilePutBits(file, value, 32); }

uint32_t QUOR_CALL JovFilePutBits(JovFile* file, uint32_t value, uint32_t bits) {
  if (bits == 0) return value;
  FileState* f = Writer(file);
  if (!f) return value;
  // Folds the count into 1-32: 33 gives 1, 64 gives 32.
  bits = (bits - 1) % 32 + 1;
  // Otherwise, with no buffer or too little room, the field goes through the byte transfers.
  if (PutIntoBuffer(*f, value, bits)) return value;
  const uint32_t whole = bits / 8;
  const uint32_t rest = bits % 8;
  // The low whole bytes first, then the rest into the pending bits.
  if (whole > 0) PutNumber(file, value, whole);
  if (rest == 0) return value;
  f->pending |= (value >> (8 * whole) & ((1u << rest) - 1)) << f->bitPos;
  f->bitPos += rest;
  // Example: bitPos 6, rest 3: bitPos becomes 9, so the low byte is complete and goes out without
  // shifting, and 1 bit stays pending.
  if (f->bitPos >= 8) {
    const auto byte = static_cast<uint8_t>(f->pending);
    f->pending >>= 8;
    f->bitPos -= 8;
    jov::util::file::WriteBytes(*f, std::span(&byte, 1));
  }
  return value;
}

void QUOR_CALL JovFileByteAlign(JovFile* file) {
  FileState* f = OpenState(file);
  if (!f) return;
  if (f->direction == Direction::kWriting) {
    jov::util::file::PadPartialByte(*f);
  } else {
    // The partly read byte has already left the buffer, so dropping its bits makes the next read
    // start at the following byte.
    f->bitPos = f->pending = 0;
  }
}

}  // extern "C"
