// The worker split of an analysis stage: (workers - 1) new threads and the calling thread run
// the same routine, each taking the next item index from a shared counter until the items are
// used up. Every item is processed by exactly one thread and writes only its own record, so the
// result does not depend on the number of threads or on their timing.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace quor::make {

inline constexpr unsigned kMaxWorkers = 32;

// Calls work(index) once for every index below `items`, on min(workers, 32) threads (at least
// one: the caller's). Returns when every item is done. A thread that cannot be started leaves
// its share to the others.
template <class Work>
void RunWorkers(unsigned workers, uint32_t items, Work&& work) {
  std::atomic<uint32_t> next{0};
  const auto run = [&] {
    for (uint32_t i = next.fetch_add(1, std::memory_order_relaxed); i < items;
         i = next.fetch_add(1, std::memory_order_relaxed)) {
      work(i);
    }
  };
  const unsigned extra = std::min(std::clamp(workers, 1u, kMaxWorkers) - 1, unsigned(items ? items - 1 : 0));
  std::vector<std::thread> threads;
  threads.reserve(extra);
  for (unsigned t = 0; t < extra; ++t) {
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;
    }
  }
  run();
  for (std::thread& t : threads) t.join();
}

}  // namespace quor::make
