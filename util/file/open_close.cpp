// Opening, creating and closing JovFiles, and their names.
#include <cstring>
#include <new>

#include "file_state.h"
#include "file_transfer.h"
#include "jov_strings.h"

namespace jov::util::file {
namespace {

uint32_t Magnitude(int32_t size) {
  // Negating in unsigned arithmetic also covers INT32_MIN: -2147483648 gives 2147483648.
  return size < 0 ? 0u - static_cast<uint32_t>(size) : static_cast<uint32_t>(size);
}

// A new object on a system file that `openSystemFile` provides, or null (the object freed).
template <typename OpenSystemFile>
JovFile* Start(int32_t bufferSize, const char* name, Direction direction, OpenSystemFile&& openSystemFile) {
  if (!name) return nullptr;
  const std::size_t length = strnlen(name, JOV_FILE_NAME_SIZE);
  // strnlen stops at JOV_FILE_NAME_SIZE, so a length of 128 means no terminator in range and the
  // name is refused; 127 is the longest name kept.
  if (length >= JOV_FILE_NAME_SIZE) return nullptr;
  void* memory = jovmalloc(sizeof(FileState));
  if (!memory) return nullptr;
  auto* f = new (memory) FileState{};
  f->visible.handle = openSystemFile(name);
  if (f->visible.handle == JOV_OS_NO_FILE) {
    jovfree(memory);
    return nullptr;
  }
  std::memcpy(f->visible.name, name, length + 1);
  // The buffer itself is not allocated here; its first use allocates it. Reading starts with index
  // = fill = capacity, an empty buffer; writing starts with index 0, nothing held.
  f->capacity = f->fill = Magnitude(bufferSize);
  f->index = direction == Direction::kReading ? f->capacity : 0;
  f->direction = direction;
  return &f->visible;
}

}  // namespace
}  // namespace jov::util::file

using jov::util::file::Direction;
using jov::util::file::FileState;

extern "C" {

JovFile* QUOR_CALL JovFileOpen(int32_t bufferSize, const char* name, uint32_t mode) {
  // Other modes are refused before any memory is taken.
  if (mode != JOV_FILE_READ && mode != JOV_FILE_READ_WRITE) return nullptr;
  return jov::util::file::Start(bufferSize, name, Direction::kReading, [mode](const char* n) {
    return JovOsFileOpen(n, mode == JOV_FILE_READ_WRITE);
  });
}

JovFile* QUOR_CALL JovFileCreate(int32_t bufferSize, const char* name) {
  return jov::util::file::Start(bufferSize, name, Direction::kWriting,
                              [](const char* n) { return JovOsFileCreate(n, 0); });
}

JovFile* QUOR_CALL JovFileCreateWithRead(int32_t bufferSize, const char* name) {
  return jov::util::file::Start(bufferSize, name, Direction::kWriting,
                              [](const char* n) { return JovOsFileCreate(n, 1); });
}

void QUOR_CALL JovFileClose(JovFile* file) {
  if (!file) return;
  // The cast relies on the JovFile lying at the start of the state, as Start returns &f->visible.
  auto* f = reinterpret_cast<FileState*>(file);
  if (file->handle != JOV_OS_NO_FILE) {
    // Pads and writes buffered bytes while the handle is still open.
    jov::util::file::WriteOut(*f);
    JovOsFileClose(file->handle);
    file->handle = JOV_OS_NO_FILE;
  }
  jovfree(f->buffer);
  jovfree(f);
}

const char* QUOR_CALL JovFileGetName(JovFile* file, char* text) {
  if (!jov::util::file::OpenState(file)) return nullptr;
  // text must hold the name with its terminator, at most JOV_FILE_NAME_SIZE bytes.
  if (text) std::memcpy(text, file->name, std::strlen(file->name) + 1);
  return file->name;
}

}  // extern "C"
