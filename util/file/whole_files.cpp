// Operations on files by name: erase, rename, append a text, size.
#include <cstring>

#include "jov_file.h"
#include "jov_os_file.h"

extern "C" {

int QUOR_CALL JovFileErase(const char* name) { return JovOsFileErase(name); }

int QUOR_CALL JovFileRename(const char* newName, const char* existingName) {
  return JovOsFileRename(newName, existingName);
}

void QUOR_CALL LogString(const char* name, const char* text) {
  JovFile* file = JovFileOpen(1024, name, JOV_FILE_READ_WRITE);
  if (file) {
    // JovFileSize is at least the measured size, so the move lands at the end and the text is
    // appended.
    JovFileSetPos(file, JovFileSize(file));
  } else {
    file = JovFileCreate(1024, name);
  }
  if (!file) return;
  // A null text writes nothing, yet the file still exists afterwards.
  if (text) JovFilePut(file, text, static_cast<uint32_t>(std::strlen(text)));
  JovFileFlush(file, 0);
  JovFileClose(file);
}

uint32_t QUOR_CALL jovfilesize(const char* name) {
  // No buffer is asked for, since nothing is read.
  JovFile* file = JovFileOpen(0, name, JOV_FILE_READ);
  if (!file) return 0;
  const uint32_t size = JovFileSize(file);
  JovFileClose(file);
  return size;
}

}  // extern "C"
