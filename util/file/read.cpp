// Reading bytes, little-endian numbers and bit fields.
#include <span>

#include "file_state.h"
#include "file_transfer.h"

using jov::util::file::FileState;
using jov::util::file::OpenState;

namespace {

// A reading file's state, or null.
FileState* Reader(JovFile* file) {
  FileState* f = OpenState(file);
  if (f) jov::util::file::TurnToReading(*f);
  return f;
}

uint32_t LowBits(uint32_t value, uint32_t count) { return count >= 32 ? value : value & ((1u << count) - 1); }

// A field within the pending bits and the buffer's next four bytes is taken in one step.
bool TakeFromBuffer(FileState& f, uint32_t bits, uint32_t& value) {
  if (f.fill - f.index < 4) return false;
  const uint32_t left = (8 - f.bitPos) % 8;
  const uint8_t* at = f.buffer + f.index;
  const uint64_t next = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint64_t>(at[3]) << 24;
  const uint64_t window = LowBits(f.pending >> f.bitPos, left) | next << left;
  value = static_cast<uint32_t>(window & ((uint64_t(1) << bits) - 1));
  if (bits <= left) {
    f.bitPos = (f.bitPos + bits) % 8;
    return true;
  }
  const uint32_t fromBuffer = bits - left;
  const uint32_t bytes = (fromBuffer + 7) / 8;
  f.index += bytes;
  f.pending = at[bytes - 1];
  f.bitPos = fromBuffer % 8;
  return true;
}

}  // namespace

extern "C" {

uint32_t QUOR_CALL JovFileGetNB(JovFile* file, void* destination, uint32_t bytes) {
  FileState* f = Reader(file);
  if (!f || !destination) return 0;
  return jov::util::file::ReadBytes(*f, std::span(static_cast<uint8_t*>(destination), bytes));
}

uint32_t QUOR_CALL JovFileGet(JovFile* file, void* destination, uint32_t bytes) {
  FileState* f = Reader(file);
  if (!f || !destination) return 0;
  return jov::util::file::ReadAcross(*f, std::span(static_cast<uint8_t*>(destination), bytes));
}

uint32_t QUOR_CALL JovFileGet8(JovFile* file) { return JovFileGetBits(file, 8); }
uint32_t QUOR_CALL JovFileGet16(JovFile* file) { return JovFileGetBits(file, 16); }
uint32_t QUOR_CALL JovFileGet32(JovFile* file) { return JovFileGetBits(file, 32); }

// A field that the end of the file cuts short gives the bits that are there (the rest 0), and
// the cursor stops at the end.
uint32_t QUOR_CALL JovFileGetBits(JovFile* file, uint32_t bits) {
  if (bits == 0) return 0;
  FileState* f = Reader(file);
  if (!f) return 0;
  bits = (bits - 1) % 32 + 1;
  if (uint32_t value = 0; TakeFromBuffer(*f, bits, value)) return value;
  const uint32_t whole = bits / 8;
  const uint32_t rest = bits % 8;
  // Whole bytes first, read across the bit cursor.
  uint8_t b[4] = {};
  const uint32_t got = jov::util::file::ReadAcross(*f, std::span(b, whole));
  uint32_t value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  // Then the rest from the pending byte, and from the next one when it has too few bits left.
  const uint32_t left = (8 - f->bitPos) % 8;
  const uint32_t unread = LowBits(f->pending >> f->bitPos, left);
  if (got < whole) {
    f->bitPos = f->pending = 0;
    return value | unread << (8 * got);
  }
  if (rest == 0) return value;
  uint32_t field = 0;
  if (left >= rest) {
    field = LowBits(unread, rest);
  } else {
    uint8_t next = 0;
    if (jov::util::file::ReadBytes(*f, std::span(&next, 1)) == 0) {
      f->bitPos = f->pending = 0;
      return value | unread << (8 * whole);
    }
    field = LowBits(unread | static_cast<uint32_t>(next) << left, rest);
    f->pending = next;
  }
  f->bitPos = (f->bitPos + rest) % 8;
  return value | field << (8 * whole);
}

}  // extern "C"
