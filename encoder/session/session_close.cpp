// QuorMakeClose: the remaining frames, the last checkpoint, and the temporary file put in the
// destination's place (or thrown away).
#include "audio_packets.h"
#include "header_writer.h"
#include "replace_file.h"
#include "memory_hooks.h"
#include "session.h"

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
    PutInPlace(s.destination, s.temporary, s.status, &s);
  for (uint32_t t = 0; t < s.trackCount; ++t) s.tracks[t].~TrackState();
  s.~Session();
  jovfree(&s);
  return size;
}
