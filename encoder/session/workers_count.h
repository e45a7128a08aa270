// The process-wide number of worker threads per analysis stage: the processor count (at most
// 32) until QuorMakeSetMaxCPUs changes it.
#pragma once

namespace quor::make {

unsigned WorkerCount();
void SetWorkerCount(unsigned count);

}  // namespace quor::make
