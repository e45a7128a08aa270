// QuorMakeClose: the remaining frames, the last checkpoint, and the temporary file put in the
// destination's place (or thrown away).
#include <cstdio>

#include "audio_packets.h"
#include "header_writer.h"
#include "jov_os_file.h"
#include "memory_hooks.h"
#include "session.h"

namespace quor::make {
namespace {

// True when `name` exists and cannot be opened for writing (read-only, in use, not a file): the
// finished movie then stays under its temporary name.
bool CannotOverwrite(const char* name) {
  if (!JovOsFileExists(name)) return false;
  JovFile* writable = JovFileOpen(0, name, JOV_FILE_READ_WRITE);
  if (!writable) return true;
  JovFileClose(writable);
  return false;
}

void PutInPlace(Session& s) {
  if (CannotOverwrite(s.destination)) {
    char text[2 * kNameSize + 96];
    std::snprintf(text, sizeof text, "Quor couldn't overwrite, '%s', so the new Quor file is called: '%s'.",
                  s.destination, s.temporary);
    Report(s, QUOR_MAKE_MESSAGE, text);
    return;
  }
  // Renaming over the destination replaces it in one step: a crash leaves the old movie or the
  // new one, never neither.
  if (JovOsFileReplace(s.destination, s.temporary) != 0)
    Report(s, QUOR_MAKE_MESSAGE, "Quor couldn't rename the temporary file.");
}

}  // namespace
}  // namespace quor::make

using namespace quor::make;

extern "C" uint32_t QUOR_CALL QuorMakeClose(QuorMakeSession* session, int32_t discard) {
  if (!session) return 0;
  Session& s = *AsSession(session);
  bool throwAway = discard != 0 || s.error != 0;
  if (!throwAway) {
    if (s.cancel.load() == kRunning && s.window.buffered > 0) ProcessWindow(s, true);
    throwAway = s.error != 0;
  }
  // The last checkpoint is not optional: wait out a host's flush if one is running.
  if (!throwAway)
    while (!Checkpoint(s)) {
    }
  for (uint32_t t = 0; t < s.trackCount; ++t) ReleaseTrack(s.tracks[t]);
  uint32_t size;
  {
    WriterScope writer(s);
    JovFileFlush(s.file, 0);
    if (NoteWriteFailure(s)) throwAway = true;
    size = JovFileSize(s.file);
    JovFileClose(s.file);
    s.file = nullptr;
  }
  if (throwAway)
    JovFileErase(s.temporary);
  else
    PutInPlace(s);
  for (uint32_t t = 0; t < s.trackCount; ++t) s.tracks[t].~TrackState();
  s.~Session();
  jovfree(&s);
  return size;
}
