// Where a JovFile stands, moving it, and its size.
#include <algorithm>

#include "file_state.h"
#include "file_transfer.h"

using jov::util::file::Direction;
using jov::util::file::FileState;
using jov::util::file::kLastPosition;
using jov::util::file::OpenState;
using jov::util::file::Position;

extern "C" {

uint32_t QUOR_CALL JovFileGetPos(JovFile* file) {
  const FileState* f = OpenState(file);
  return f ? static_cast<uint32_t>(Position(*f)) : 0;
}

uint32_t QUOR_CALL JovFileSetPos(JovFile* file, uint32_t position) {
  FileState* f = OpenState(file);
  if (!f) return 0;
  // Taken before WriteOut, which may add a padded byte.
  const uint64_t previous = Position(*f);
  // An equal position returns at once, so a partial byte stays pending and the buffer is kept.
  if (position == previous) return static_cast<uint32_t>(previous);
  jov::util::file::WriteOut(*f);
  // The measured size takes in what was written beyond it, the padded byte included.
  const auto end = static_cast<int64_t>(Position(*f));
  if (f->knownSize >= 0 && f->knownSize < end) f->knownSize = end;
  if (f->direction == Direction::kReading) {
    if (jov::util::file::InBuffer(*f, position)) {
      // The buffer covers offset - fill up to offset. Example: offset 4096, fill 1024, position
      // 3100: index 28.
      f->index = static_cast<uint32_t>(position - (f->offset - f->fill));
      f->bitPos = f->pending = 0;
      return static_cast<uint32_t>(previous);
    }
    // Any other position empties the buffer before the seek.
    f->fill = f->index = f->capacity;
  }
  jov::util::file::MoveTo(*f, position);
  return static_cast<uint32_t>(previous);
}

uint32_t QUOR_CALL JovFileSize(JovFile* file) {
  FileState* f = OpenState(file);
  if (!f) return 0;
  // Clamped to kLastPosition, so a larger file reports the last position.
  return static_cast<uint32_t>(std::min(std::max(jov::util::file::MeasuredSize(*f), Position(*f)), kLastPosition));
}

int QUOR_CALL JovFileAtEnd(JovFile* file) {
  FileState* f = OpenState(file);
  // A null or closed file counts as ended.
  if (!f) return 1;
  // A larger file ends at the last position.
  return Position(*f) >= std::min(jov::util::file::MeasuredSize(*f), kLastPosition);
}

int QUOR_CALL JovFileIsInBuffer(JovFile* file, uint32_t position) {
  const FileState* f = OpenState(file);
  return f && jov::util::file::InBuffer(*f, position);
}

uint32_t QUOR_CALL JovFileBitPos(JovFile* file) {
  const FileState* f = OpenState(file);
  return f ? f->bitPos : 0;
}

}  // extern "C"
