// Writing bytes, little-endian numbers and bit fields, and aligning to a byte.
#include <span>

#include "file_state.h"
#include "file_transfer.h"

using jovutil::file::Direction;
using jovutil::file::FileState;
using jovutil::file::OpenState;

namespace {

// A writing file's state, or null.
FileState* Writer(JovFile* file) {
  FileState* f = OpenState(file);
  if (f) jovutil::file::TurnToWriting(*f);
  return f;
}

uint32_t PutNumber(JovFile* file, uint32_t value, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f) return value;
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  jovutil::file::WriteAcross(*f, std::span(b, bytes));
  return value;
}

}  // namespace

extern "C" {

uint32_t QUOR_CALL JovFilePutNB(JovFile* file, const void* source, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f || !source) return 0;
  return jovutil::file::WriteBytes(*f, std::span(static_cast<const uint8_t*>(source), bytes));
}

uint32_t QUOR_CALL JovFilePut(JovFile* file, const void* source, uint32_t bytes) {
  FileState* f = Writer(file);
  if (!f || !source) return 0;
  return jovutil::file::WriteAcross(*f, std::span(static_cast<const uint8_t*>(source), bytes));
}

uint32_t QUOR_CALL JovFilePut8(JovFile* file, uint32_t value) { return PutNumber(file, value, 1); }
uint32_t QUOR_CALL JovFilePut16(JovFile* file, uint32_t value) { return PutNumber(file, value, 2); }
uint32_t QUOR_CALL JovFilePut32(JovFile* file, uint32_t value) { return PutNumber(file, value, 4); }

uint32_t QUOR_CALL JovFilePutBits(JovFile* file, uint32_t value, uint32_t bits) {
  if (bits == 0) return value;
  FileState* f = Writer(file);
  if (!f) return value;
  bits = (bits - 1) % 32 + 1;
  const uint32_t whole = bits / 8;
  const uint32_t rest = bits % 8;
  // The low whole bytes first, then the rest into the pending bits.
  if (whole > 0) PutNumber(file, value, whole);
  if (rest == 0) return value;
  f->pending |= (value >> (8 * whole) & ((1u << rest) - 1)) << f->bitPos;
  f->bitPos += rest;
  if (f->bitPos >= 8) {
    const auto byte = static_cast<uint8_t>(f->pending);
    f->pending >>= 8;
    f->bitPos -= 8;
    jovutil::file::WriteBytes(*f, std::span(&byte, 1));
  }
  return value;
}

void QUOR_CALL JovFileByteAlign(JovFile* file) {
  FileState* f = OpenState(file);
  if (!f) return;
  if (f->direction == Direction::kWriting) {
    jovutil::file::PadPartialByte(*f);
  } else {
    f->bitPos = f->pending = 0;
  }
}

}  // extern "C"
