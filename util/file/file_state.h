// The state of an open JovFile: the fields callers may read, then the buffer and cursor.
//
// Reading, the buffer holds the file's bytes [offset - fill, offset) and `index` is the next one
// to deliver; it is used up when index equals fill, and starts (and is emptied) with both equal
// to capacity. Writing, it holds `index` bytes that belong at `offset`, and fill equals
// capacity. The system's file pointer stands at `offset`.
//
// The bit cursor: reading, `pending` is the byte last fetched and `bitPos` (1-7) of its bits are
// used; writing, `pending` holds `bitPos` (1-7) bits not yet written. With bitPos 0 nothing is
// pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "jov_file.h"
#include "jov_os_file.h"

namespace jov::util::file {

// Positions and sizes are 32-bit in the interface: no position goes beyond this one.
inline constexpr uint64_t kLastPosition = UINT32_MAX;

enum class Direction : uint32_t { kReading = 0, kWriting = 1 };

struct FileState {
  JovFile visible{};
  uint8_t* buffer = nullptr;  // allocated at first use
  uint32_t capacity = 0;      // 0: unbuffered
  uint32_t fill = 0;
  uint32_t index = 0;
  uint64_t offset = 0;
  int64_t knownSize = -1;  // as measured (and raised past written bytes); -1 before measuring
  uint32_t bitPos = 0;
  uint32_t pending = 0;
  Direction direction = Direction::kReading;
};
static_assert(std::is_standard_layout_v<FileState> && offsetof(FileState, visible) == 0);

// The state behind an open file, or null for a null or closed one.
inline FileState* OpenState(JovFile* file) {
  if (!file || file->handle == JOV_OS_NO_FILE) return nullptr;
  return reinterpret_cast<FileState*>(file);
}

// Bytes passed: a partly read or partly written byte does not count.
inline uint64_t Position(const FileState& f) {
  if (f.direction == Direction::kWriting) return f.offset + f.index;
  return f.offset - (f.fill - f.index) - (f.bitPos != 0 ? 1 : 0);
}

// Reading: the byte at `position` is among the buffer's bytes, and the buffer is not used up.
inline bool InBuffer(const FileState& f, uint64_t position) {
  return f.direction == Direction::kReading && f.index < f.fill && position + f.fill >= f.offset &&
         position < f.offset;
}

}  // namespace jov::util::file
