/*
 * Keeps one worker count for the whole process. The first WorkerCount call stores the processor
 * count, held to 1..kMaxWorkers, and QuorMakeSetMaxCPUs can overwrite it.
 */
#include "workers_count.h"

#include <atomic>
#include <thread>

#include "quormake.h"
#include "workers.h"

namespace quor::make {
namespace {

std::atomic<unsigned> g_workers{0};  // 0: the processor count not yet asked for

}  // namespace

unsigned WorkerCount() {
  unsigned current = g_workers.load();
  if (current != 0) return current;
  unsigned processors = std::thread::hardware_concurrency();
  processors = processors == 0 ? 1 : processors > kMaxWorkers ? kMaxWorkers : processors;
  // When two first calls race, only one store succeeds, and both return the stored value.
  g_workers.compare_exchange_strong(current, processors);
  return g_workers.load();
}

void SetWorkerCount(unsigned count) { g_workers.store(count); }

}  // namespace quor::make

extern "C" uint32_t QUOR_CDECL QuorMakeSetMaxCPUs(uint32_t count) {
  const uint32_t before = quor::make::WorkerCount();
  // A count outside 1..kMaxWorkers is ignored; the count from before the call is returned either
  // way.
  if (count >= 1 && count <= quor::make::kMaxWorkers) quor::make::SetWorkerCount(count);
  return before;
}
