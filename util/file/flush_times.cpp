// Flushing written data, and the file's times.
#include "file_state.h"
#include "file_transfer.h"

using jov::util::file::Direction;
using jov::util::file::FileState;
using jov::util::file::OpenState;

extern "C" {

void QUOR_CALL JovFileFlush(JovFile* file, int hard) {
  FileState* f = OpenState(file);
  // Only a writing file has buffered bytes; they go out before the system flush, so a hard flush
  // covers them.
  if (!f || f->direction != Direction::kWriting) return;
  jov::util::file::WriteOut(*f);
  if (hard) JovOsFileFlush(file->handle);
}

uint32_t QUOR_CALL JovFileGetTime(JovFile* file) {
  const FileState* f = OpenState(file);
  // Only the high 32 bits of the system's write time are kept.
  return f ? static_cast<uint32_t>(JovOsFileGetWriteTime(file->handle) >> 32) : 0;
}

void QUOR_CALL JovFileSetTime(JovFile* file, uint32_t timeHigh) {
  if (!OpenState(file)) return;
  // Buffered bytes go out first.
  JovFileFlush(file, 0);
  JovOsFileSetTimes(file->handle, static_cast<uint64_t>(timeHigh) << 32);
}

}  // extern "C"
