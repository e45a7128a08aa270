// QuorMakePutVideo: a picture into the window, its key decision, and the window processed when
// it is full or the last announced frame has come.
#include "picture_convert.h"
#include "session.h"

namespace quor::make {

bool AcceptsPicture(const Session& s) {
  return !s.error && s.cancel.load() == kRunning && s.framesWritten + s.window.buffered < s.totalFrames;
}

void AddToWindow(Session& s, uint32_t targetBytes, uint32_t maximumBytes, int32_t keyRequest) {
  Window& w = s.window;
  WindowFrame& frame = w.frames[w.buffered];
  frame = {};
  frame.target = targetBytes;
  frame.maximum = maximumBytes;
  bool key = keyRequest != 0;
  if (s.keyInterval != 0 && --s.keyCountdown <= 0) key = true;
  if (key) s.keyCountdown = int32_t(s.keyInterval);
  // The first frame has nothing to refer to, so it is a key frame whatever the host asked; the
  // countdown of the key interval runs on as if the host had not forgotten.
  frame.key = key || s.framesWritten + w.buffered == 0;
  ++w.buffered;
  const bool last = s.framesWritten + w.buffered == s.totalFrames;
  if (w.buffered == s.windowSize || last) ProcessWindow(s, last);
}

}  // namespace quor::make

using namespace quor::make;

extern "C" void QUOR_CALL QuorMakePutVideo(QuorMakeSession* session, uint32_t targetBytes, uint32_t maximumBytes,
                                           int32_t keyRequest, const void* pixels) {
  if (!session || !pixels) return;
  Session& s = *AsSession(session);
  if (!AcceptsPicture(s)) return;
  ConvertPicture(static_cast<const uint8_t*>(pixels), s.pitch, s.width, s.height, s.layout,
                 s.window.planes[s.window.buffered]);
  AddToWindow(s, targetBytes, maximumBytes, keyRequest);
}
