/*
 * Supplies process-wide millisecond time. Now and Sleep forward to an installed TimeSource, or
 * else to the steady clock and the thread scheduler. A ManualClock installs itself when built.
 * Destroying any ManualClock restores the real clock, even if another clock was installed after
 * it. JovTimerRead gives C callers Now.
 */
#include "quor_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "jov_timer.h"

namespace quor {
namespace {

std::atomic<TimeSource*> g_source{nullptr};

uint32_t RealNow() {
  // Milliseconds since the first call: the first result is 0.
  using Clock = std::chrono::steady_clock;
  // Set on the first call; the uint32 result wraps after about 49.7 days.
  static const Clock::time_point base = Clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - base);
  return static_cast<uint32_t>(ms.count());
}

}  // namespace

void SetTimeSource(TimeSource* source) { g_source = source; }

uint32_t Now() {
  // Loaded once, so a concurrent reset cannot null the pointer between test and call.
  if (TimeSource* s = g_source.load()) return s->Now();
  return RealNow();
}

void Sleep(uint32_t ms) {
  if (TimeSource* s = g_source.load()) return s->Sleep(ms);
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ManualClock::ManualClock(uint32_t start, uint32_t sleepStep) : now_(start), sleepStep_(sleepStep) {
  SetTimeSource(this);
}
ManualClock::~ManualClock() { SetTimeSource(nullptr); }
uint32_t ManualClock::Now() { return now_; }
// Moves at least sleepStep, so with step 1 Sleep(0) still advances time by 1 and polling loops
// end.
void ManualClock::Sleep(uint32_t ms) { now_ += ms > sleepStep_ ? ms : sleepStep_; }
void ManualClock::Advance(uint32_t ms) { now_ += ms; }
void ManualClock::Set(uint32_t ms) { now_ = ms; }

}  // namespace quor

extern "C" uint32_t QUOR_CALL JovTimerRead(void) { return quor::Now(); }
