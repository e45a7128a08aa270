// The greedy allocation of a byte budget over point lists: every list starts at its cheapest
// point, then the step with the largest distortion drop per rate unit is taken, one at a time,
// until the budget is spent. The last step is always taken whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records.h"

namespace quor::make {

// Budgets of this many bytes or more are unlimited: every list ends at its last point.
inline constexpr uint32_t kUnlimitedBudget = 0x100000;

class Allocator {
 public:
  // Chooses a point of every list (sorted by increasing rate) within `budgetBytes` (2048 rate
  // units a byte) and writes its index to chosen[i]. The cheapest points are charged first.
  // Queue keys are (distortion drop) / (rate increase) in double; equal keys go to the list
  // that entered the queue first, counting each list's latest entry, and first entries are
  // made in list order. An empty list gets index 0.
  void Allocate(std::span<const std::span<const Point>> lists, uint32_t budgetBytes, std::span<uint8_t> chosen);

 private:
  struct Entry {
    double key;
    uint32_t order;  // when the list entered the queue
    uint32_t list;
  };
  void SiftDown(size_t at);

  std::vector<Entry> queue_;  // a binary heap, never more entries than lists
};

}  // namespace quor::make
