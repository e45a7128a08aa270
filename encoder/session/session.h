// The session record behind QuorMakeSession: everything a movie being made owns, carved out of
// one block of the library's memory.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "frame_budget.h"
#include "frame_job.h"
#include "frame_planes.h"
#include "jov_file.h"
#include "plane_stats.h"
#include "quormake.h"
#include "track_state.h"

namespace quor::make {

inline constexpr unsigned kMaxWindow = 64;
inline constexpr size_t kNameSize = 256;

// The cancel states.
enum : int { kRunning = 0, kStopAfterFrame = 1 /* kCancelFrame = 2 abandons the frame in hand */ };

// The look-ahead window: one slot per buffered frame, oldest first.
struct Window {
  std::array<WindowFrame, kMaxWindow> frames{};  // target, maximum, key flag, complexity
  std::array<FramePlanes, kMaxWindow> planes{};  // the slots' source planes (buffers move with them)
  uint32_t buffered = 0;
  WindowAccount account;
  FramePlanes reference{};                       // the last written frame's source planes
  bool referenceValid = false;
  ReconstructionSets reconstruction;
  std::array<std::span<uint8_t>, kPlaneCount> output{};  // the plane output buffers
  uint32_t largestFrame = 0;
};

struct Session : QuorMakeSession {
  char destination[kNameSize] = {};
  char temporary[kNameSize] = {};
  uint32_t width = 0, height = 0;
  FrameRate rate;
  uint32_t videoFlags = 0;
  uint32_t* frameIndex = nullptr;  // totalFrames + 1 words: offset | key flag
  int32_t pitch = 0;
  uint32_t windowSize = 2;
  PlaneLayout layout;
  TrackState* tracks = nullptr;
  uint32_t trackCount = 0;
  uint32_t keyInterval = 0;
  int32_t keyCountdown = 0;
  uint32_t displayMode = 0;
  JovFile* file = nullptr;
  Window window;
  std::array<QuorPlaneStats, kPlaneCount> stats{};
  QuorMakeStatusProc status = nullptr;
  uint32_t nextCheckpointSize = 0;
  uint32_t nextCheckpointTime = 0;
  std::atomic<int32_t> writers{0};
  std::atomic<int32_t> patchers{0};
  std::atomic<int> cancel{kRunning};
  bool writeErrorReported = false;
  std::vector<uint8_t> packet;  // the audio packets of the frame being written
};

inline Session* AsSession(QuorMakeSession* s) { return static_cast<Session*>(s); }

// Tells the host (when it gave a status proc).
int32_t Report(Session& session, int32_t code, const char* text);

// The writer and patcher protocol of the output file: a writer waits until no patcher holds the
// file; a patcher waits up to 250 ms until no writer does.
class WriterScope {
 public:
  explicit WriterScope(Session& session);
  ~WriterScope();
  WriterScope(const WriterScope&) = delete;
  WriterScope& operator=(const WriterScope&) = delete;

 private:
  Session& session_;
};

// Rewrites the header and the index and flushes the file to disk: false when the file could
// not be had within 250 ms (nothing was written).
bool Checkpoint(Session& session);

// After writing: when the file reports a failed write, the session fails (error set, the host
// told once). True when it failed.
bool NoteWriteFailure(Session& session);

// Whether the next picture is taken (no failure, no cancel, not all announced frames given).
bool AcceptsPicture(const Session& session);
// The picture just put into the window's next slot: its target, maximum and key decision; the
// window is processed when it is full or the last announced frame has come.
void AddToWindow(Session& session, uint32_t targetBytes, uint32_t maximumBytes, int32_t keyRequest);

// Encodes and writes the oldest buffered frame (or, with `last`, every buffered frame).
void ProcessWindow(Session& session, bool last);

}  // namespace quor::make
