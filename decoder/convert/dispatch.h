// Which row implementation runs: the processor check, the cap on it and the result.
#ifndef QUOR_CONVERT_DISPATCH_H
#define QUOR_CONVERT_DISPATCH_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "rows.h"

namespace quor::convert {

enum class Isa : int { kPlain = 0, kSse2 = 1, kAvx2 = 2 };

// Checks the processor again (YUV_init does this).
void RefreshIsa();
// The best implementation the processor runs, checked on first use.
Isa BestIsa();

// The cap starts from the environment variable QUOR_ISA ("plain", "sse2" or "avx2"), read once,
// on first use; any other value, or none, leaves the best implementation in use.
inline constexpr const char* kIsaVariable = "QUOR_ISA";
std::optional<Isa> IsaNamed(std::string_view name);
const char* IsaName(Isa isa);
// Caps the implementation in use (tests and benchmarks compare the paths); kAvx2 lifts the cap.
void LimitIsa(Isa highest);
// The cap in force: the environment's until LimitIsa replaces it.
Isa IsaCap();
// The implementation conversions use: the best one within the cap.
Isa ActiveIsa();

const RowSet& RowsFor(Isa isa);
// The rows a conversion with these flags runs: the plain ones with kConvertScalarOnly,
// otherwise those of ActiveIsa().
const RowSet& ActiveRows(uint32_t flags);

}  // namespace quor::convert

#endif
