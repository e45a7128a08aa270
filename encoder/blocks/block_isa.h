// Which instruction set the block stages' kernels use: AVX2 where the processor has it (checked
// once), the plain kernels otherwise. Both give the same results; tests and benchmarks cap the
// choice to compare them.
#pragma once

namespace quor::make {

// True when the AVX2 kernels run: compiled in, present on the processor and not capped.
bool BlockAvx2();
// Caps the kernels to the plain ones (false) or lifts the cap (true); process-wide.
void AllowBlockAvx2(bool allow);
// Whether the processor and the build have AVX2 at all, whatever the cap.
bool BlockAvx2Available();

}  // namespace quor::make
