/*
 * Chooses the row-conversion set that conversions run. The processor's best instruction set is
 * detected on first use and capped by a limit that starts from the environment variable and can be
 * replaced by LimitIsa. ActiveIsa takes the lower of the two, and RowsFor turns it into a RowSet.
 * Both values are atomics that hold the enum as an int, with -1 meaning not yet read, so any
 * caller can trigger the first read.
 */
#include "dispatch.h"

#include <atomic>
#include <cstdlib>

#include "convert.h"

namespace quor::convert {

namespace {

Isa Detect() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  // AVX2 is tested before SSE2 so that the highest supported level wins.
  if (__builtin_cpu_supports("avx2")) return Isa::kAvx2;
  if (__builtin_cpu_supports("sse2")) return Isa::kSse2;
#endif
  return Isa::kPlain;
}

Isa EnvironmentCap() {
  const char* value = std::getenv(kIsaVariable);
  // An unset variable or an unrecognised name gives kAvx2, the highest value, which leaves
  // ActiveIsa at whatever BestIsa reports.
  return value ? IsaNamed(value).value_or(Isa::kAvx2) : Isa::kAvx2;
}

constexpr int kCapUnread = -1;

std::atomic<int> detected{-1};
std::atomic<int> cap{kCapUnread};

}  // namespace

void RefreshIsa() { detected.store(static_cast<int>(Detect())); }

Isa BestIsa() {
  // Concurrent first callers may both run detection; they store the same value.
  if (detected.load() < 0) RefreshIsa();
  return static_cast<Isa>(detected.load());
}

std::optional<Isa> IsaNamed(std::string_view name) {
  for (Isa isa : {Isa::kPlain, Isa::kSse2, Isa::kAvx2})
    if (name == IsaName(isa)) return isa;
  return std::nullopt;
}

const char* IsaName(Isa isa) {
  switch (isa) {
    case Isa::kAvx2: return "avx2";
    case Isa::kSse2: return "sse2";
    case Isa::kPlain: break;
  }
  return "plain";
}

void LimitIsa(Isa highest) { cap.store(static_cast<int>(highest)); }

Isa IsaCap() {
  int limit = cap.load();
  if (limit == kCapUnread) {
    // Racing first readers read the same environment; the first store wins.
    const int fromEnvironment = static_cast<int>(EnvironmentCap());
    // If this fails, compare_exchange loads the stored value into limit, so an earlier LimitIsa or
    // reader keeps its value.
    if (cap.compare_exchange_strong(limit, fromEnvironment)) limit = fromEnvironment;
  }
  return static_cast<Isa>(limit);
}

Isa ActiveIsa() {
  const int best = static_cast<int>(BestIsa());
  const int limit = static_cast<int>(IsaCap());
  // The enum values are ordered, so the minimum wins: best kAvx2 (2) with cap kSse2 (1) gives
  // kSse2.
  return static_cast<Isa>(best < limit ? best : limit);
}

const RowSet& PlainRows() {
  // A function-local static is initialised once, even with concurrent callers.
  static const RowSet rows{PlainRgb32Rows(), PlainRgb24Rows(), PlainRgb16Rows(),
                           PlainPackedYuvRows()};
  return rows;
}

const RowSet& RowsFor(Isa isa) {
  // A request above the processor is lowered: RowsFor(kAvx2) on an SSE2-only processor returns
  // Sse2Rows().
  if (static_cast<int>(isa) > static_cast<int>(BestIsa())) isa = BestIsa();
  switch (isa) {
    case Isa::kAvx2: return Avx2Rows();
    case Isa::kSse2: return Sse2Rows();
    case Isa::kPlain: break;
  }
  return PlainRows();
}

const RowSet& ActiveRows(uint32_t flags) {
  return (flags & kConvertScalarOnly) ? PlainRows() : RowsFor(ActiveIsa());
}

}  // namespace quor::convert
