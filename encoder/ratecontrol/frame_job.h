// One frame for the frame encoder: its planes, the reconstructions it predicts from and builds,
// the plane statistics, the budget, where the stage texts go, the cancel state and the output
// buffers. The session fills it for every frame it writes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "frame_planes.h"
#include "plane_stats.h"
#include "records.h"

namespace quor::make {

// The two reconstruction sets, used alternately: `previous` names the one holding the last
// frame's reconstruction; the other receives this frame's, and they swap when it is written.
struct ReconstructionSets {
  std::array<std::array<MutablePlane, kPlaneCount>, 2> set{};
  unsigned previous = 0;
};

// Where the frame's work area comes from (the session's grouped reservation); Reserve returns
// null when the memory cannot be had.
class WorkMemory {
 public:
  virtual void* Reserve(size_t bytes) = 0;
  virtual void Release(void* block) = 0;

 protected:
  ~WorkMemory() = default;
};

// The cancel state's value that abandons the frame at the next stage boundary.
inline constexpr int kCancelFrame = 2;

struct FrameJob {
  PlaneLayout layout;
  FramePlanes source;
  ReconstructionSets* reconstruction = nullptr;
  bool key = false;
  std::array<QuorPlaneStats, kPlaneCount>* stats = nullptr;
  uint32_t budget = 0;  // video bytes
  unsigned workers = 1;
  std::function<void(const char* text)> status;  // the stage texts; may be empty
  const std::atomic<int>* cancel = nullptr;      // the session's cancel state; null: never
  std::array<std::span<uint8_t>, kPlaneCount> output;  // at least PlaneBytesBound bytes each
  WorkMemory* memory = nullptr;                  // null: the process heap
};

enum class FrameOutcome {
  kWritten,
  kInvalidJob,      // a plane or an output buffer does not fit the layout
  kNoWorkArea,      // the work area could not be reserved
  kCancelled,       // cancel state 2 seen at a stage boundary
};

struct FrameResult {
  FrameOutcome outcome = FrameOutcome::kInvalidJob;
  std::array<size_t, kPlaneCount> bytes{};  // per plane, multiples of 4; 0 for absent planes
};

}  // namespace quor::make
