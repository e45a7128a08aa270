/*
 * Keeps one process-wide frame observer and its context in atomics, and calls the observer for
 * each written frame while it is set.
 */
#include "frame_observer.h"

#include <atomic>

namespace quor::make {
namespace {

std::atomic<FrameObserver> g_observer{nullptr};
std::atomic<void*> g_context{nullptr};

}  // namespace

void SetFrameObserver(FrameObserver observer, void* context) {
  // The context is stored before the observer, so a caller that loads the new observer reads its
  // context too.
  g_context = context;
  g_observer = observer;
}

void ObserveFrame(uint32_t frame, const FramePlanes& reconstruction) {
  if (const FrameObserver observer = g_observer.load()) observer(g_context.load(), frame, reconstruction);
}

}  // namespace quor::make
