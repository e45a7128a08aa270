/*
 * Chooses the block kernels' instruction set by combining a processor check, run once on first use
 * and cached, with a process-wide atomic cap that AllowBlockAvx2 sets and BlockAvx2 reads.
 */
#include "block_isa.h"

#include <atomic>

namespace quor::make {
namespace {

bool Detect() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::atomic<bool> allowed{true};

}  // namespace

bool BlockAvx2Available() {
  static const bool available = Detect();
  return available;
}

bool BlockAvx2() { return allowed.load(std::memory_order_relaxed) && BlockAvx2Available(); }

void AllowBlockAvx2(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

}  // namespace quor::make
