#include "replace_file.h"

#include <cstdio>
#include <string>

#include "jov_file.h"
#include "jov_os_file.h"

namespace quor::make {
namespace {

// True when `name` exists and cannot be opened for writing (read-only, in use, not a file).
bool CannotOverwrite(const char* name) {
  if (!JovOsFileExists(name)) return false;
  JovFile* writable = JovFileOpen(0, name, JOV_FILE_READ_WRITE);
  if (!writable) return true;
  JovFileClose(writable);
  return false;
}

}  // namespace

void PutInPlace(const char* destination, const char* temporary, QuorMakeStatusProc status,
                QuorMakeSession* session) {
  auto tell = [&](const std::string& text) {
    if (status) status(QUOR_MAKE_MESSAGE, session, text.c_str());
  };
  if (CannotOverwrite(destination)) {
    tell(std::string("Quor couldn't overwrite, '") + destination + "', so the new Quor file is called: '" +
         temporary + "'.");
    return;
  }
  // Renaming over the destination replaces it in one step: a crash leaves the old file or the
  // new one, never neither.
  if (JovOsFileReplace(destination, temporary) != 0) tell("Quor couldn't rename the temporary file.");
}

}  // namespace quor::make
