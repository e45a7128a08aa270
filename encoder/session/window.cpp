// Processing the look-ahead window: the oldest buffered frame (or, at the end, every one) gets
// its budget, is encoded and written; then the window slides.
#include <algorithm>
#include <vector>

#include "audio_packets.h"
#include "complexity.h"
#include "frame_encoder.h"
#include "frame_observer.h"
#include "header_writer.h"
#include "memory_hooks.h"
#include "session.h"
#include "workers_count.h"

namespace quor::make {
namespace {

// The frame's work area comes from the library's memory, like every other buffer.
class LibraryMemory final : public WorkMemory {
 public:
  // jovmalloc takes a 32-bit size, so a request that does not fit gets null instead of a truncated
  // block.
  void* Reserve(size_t bytes) override { return bytes < 0xFFFFFFFFu ? jovmalloc(uint32_t(bytes)) : nullptr; }
  void Release(void* block) override { jovfree(block); }
};

const char* const kWriteFailed =
    "Couldn't write the temporary file.\n\nSome possible reasons for this error include:\n"
    "  1) the drive is full (out of disk space), or\n"
    "  2) the temporary file was removed or its drive went away.";

// Only a nonzero answer does anything. The compare-exchange moves the state only from running to
// stop-after-frame, so a cancel state that is already set is left alone.
void AskToStop(Session& s, int32_t answer) {
  int running = kRunning;
  if (answer != 0) s.cancel.compare_exchange_strong(running, kStopAfterFrame);
}

}  // namespace

// The error is set every time this finds the flag, but the host is told only the first time.
bool NoteWriteFailure(Session& s) {
  if (!s.file->writeError) return false;
  s.error = 1;
  if (!s.writeErrorReported) Report(s, QUOR_MAKE_MESSAGE, kWriteFailed);
  s.writeErrorReported = true;
  return true;
}

namespace {

// Encodes and writes buffered frame j; false when the session failed (error set).
bool WriteFrame(Session& s, uint32_t j, uint32_t budget) {
  Window& w = s.window;
  const uint32_t n = s.framesWritten;
  const bool key = w.frames[j].key;
  uint32_t start;
  {
    WriterScope writer(s);
    start = JovFileGetPos(s.file);
    // The entry is written before encoding. If the frame then fails, framesWritten does not move,
    // and entry n + 1 is never set.
    s.frameIndex[n] = start | (key ? 1u : 0u);
  }
  s.progressFrame = int32_t(n);
  // Each frame sends one progress report with its number. A nonzero answer lets this frame finish
  // and then stops the window loop.
  AskToStop(s, Report(s, QUOR_MAKE_PROGRESS, "Compressing"));

  LibraryMemory memory;
  FrameJob job;
  job.layout = s.layout;
  job.source = w.planes[j];
  job.reconstruction = &w.reconstruction;
  job.key = key;
  job.stats = &s.stats;
  job.budget = budget;
  job.workers = WorkerCount();
  job.status = [&s](const char* text) {
    s.progressFrame = -1;
    AskToStop(s, Report(s, QUOR_MAKE_PROGRESS, text));
  };
  job.cancel = &s.cancel;
  job.output = w.output;
  job.memory = &memory;
  const FrameResult result = EncodeFrame(job);
  // Any outcome other than written fails the session, and nothing of the frame goes into the file.
  if (result.outcome != FrameOutcome::kWritten) {
    s.error = 1;
    return false;
  }

  WriterScope writer(s);
  // One audio packet per track, ahead of the video.
  s.packet.clear();
  // Each track appends one packet to the shared buffer, and the buffer goes out in one put ahead
  // of the video.
  for (uint32_t t = 0; t < s.trackCount; ++t) AppendAudioPacket(s.tracks[t], &s, n, s.rate, s.packet);
  JovFilePutNB(s.file, s.packet.data(), uint32_t(s.packet.size()));
  const uint32_t videoStart = JovFileGetPos(s.file);
  if (s.layout.alpha) {
    // The alpha and luma parts each start with a 32-bit length that counts its own 4 bytes. The
    // chroma parts have no length.
    JovFilePut32(s.file, uint32_t(result.bytes[kPlaneAlpha] + 4));
    JovFilePutNB(s.file, w.output[kPlaneAlpha].data(), uint32_t(result.bytes[kPlaneAlpha]));
  }
  JovFilePut32(s.file, uint32_t(result.bytes[kPlaneY] + 4));
  JovFilePutNB(s.file, w.output[kPlaneY].data(), uint32_t(result.bytes[kPlaneY]));
  if (s.layout.colour) {
    JovFilePutNB(s.file, w.output[kPlaneCr].data(), uint32_t(result.bytes[kPlaneCr]));
    JovFilePutNB(s.file, w.output[kPlaneCb].data(), uint32_t(result.bytes[kPlaneCb]));
  }
  const uint32_t end = JovFileGetPos(s.file);
  // frameBytes includes the audio packets; end - videoStart is the video alone.
  const uint32_t frameBytes = end - start;
  w.largestFrame = std::max(w.largestFrame, frameBytes);
  FrameWritten(w.account, w.frames[j], frameBytes, end - videoStart, n == 0);
  s.fileSize = JovFileSize(s.file);
  if (NoteWriteFailure(s)) return false;
  // The end of frame n is entry n + 1, where the next frame will start.
  s.frameIndex[n + 1] = end;
  ++s.framesWritten;
  FramePlanes reconstruction{};
  for (unsigned p = 0; p < kPlaneCount; ++p) reconstruction[p] = w.reconstruction.set[w.reconstruction.previous][p];
  ObserveFrame(n, reconstruction);
  return true;
}

// The first `written` frames leave the window: the last of them becomes the reference, the
// buffers of the others and the old reference go to the end for the frames to come.
void Slide(Window& w, uint32_t written) {
  // Example: 5 buffered, 3 written. The old reference and slots 0 and 1 are freed, slot 2 becomes
  // the reference, slots 3 and 4 move to 0 and 1, and slots 2..4 take the freed buffers.
  if (written == 0) return;
  std::vector<FramePlanes> freed;
  if (w.reference[kPlaneY].data) freed.push_back(w.reference);
  for (uint32_t i = 0; i + 1 < written; ++i) freed.push_back(w.planes[i]);
  w.reference = w.planes[written - 1];
  w.referenceValid = true;
  const uint32_t left = w.buffered - written;
  for (uint32_t i = 0; i < left; ++i) {
    w.planes[i] = w.planes[i + written];
    w.frames[i] = w.frames[i + written];
  }
  for (uint32_t i = 0; i < freed.size(); ++i) w.planes[left + i] = freed[i];
  w.buffered = left;
}

}  // namespace

void ProcessWindow(Session& s, bool last) {
  Window& w = s.window;
  // One frame per call while frames keep coming, every buffered frame at the end, and 0 on an
  // empty window.
  const uint32_t count = last ? w.buffered : std::min<uint32_t>(1, w.buffered);
  const std::span<WindowFrame> frames(w.frames.data(), w.buffered);
  const FramePlanes none{};
  // Before any frame has been written, the frames are measured against empty planes.
  MeasureWindow(s.layout, std::span<const FramePlanes>(w.planes.data(), w.buffered),
                w.referenceValid ? w.reference : none, frames);
  StartWindowPass(w.account, frames);
  std::vector<TrackEstimate> tracks;
  for (uint32_t t = 0; t < s.trackCount; ++t) {
    const TrackState& ts = s.tracks[t];
    // A copy of each track's figures, made once for every budget in this pass.
    tracks.push_back({ts.bytesPerSecond, ts.bytesLeft, ts.codedBytesMade, ts.rawBytesSeen});
  }
  uint32_t written = 0;
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t budget = FrameBudget(w.account, frames, j, tracks, s.rate, s.layout, s.stats);
    if (!WriteFrame(s, j, budget)) return;  // the session failed: no slide, no checkpoint
    ++written;
    // A stop request ends the loop after the current frame. The frames already written still leave
    // the window.
    if (s.cancel.load() != kRunning) break;
  }
  EndWindowPass(w.account);
  Slide(w, written);
  // The signed difference keeps the time test right when the timer wraps.
  if (s.fileSize >= s.nextCheckpointSize || int32_t(JovTimerRead() - s.nextCheckpointTime) >= 0) {
    Checkpoint(s);
    // The next checkpoint is scheduled even when Checkpoint returned false because the file was
    // busy.
    s.nextCheckpointSize = s.fileSize + kCheckpointBytes;
    s.nextCheckpointTime = JovTimerRead() + kCheckpointMilliseconds;
  }
}

}  // namespace quor::make
