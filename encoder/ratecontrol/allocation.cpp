#include "allocation.h"

#include <limits>

namespace quor::make {
namespace {

// The distortion drop per rate unit of the step from point k to point k + 1.
double StepKey(std::span<const Point> points, unsigned k) {
  const double drop = double(int64_t(points[k].distortion) - int64_t(points[k + 1].distortion));
  const double rise = double(int64_t(points[k + 1].rate) - int64_t(points[k].rate));
  if (rise > 0) return drop / rise;
  // A step that costs nothing (never in a reduced list): take it first if it gains anything.
  return drop > 0 ? std::numeric_limits<double>::infinity() : drop < 0 ? -std::numeric_limits<double>::infinity() : 0;
}

}  // namespace

// The top of the heap is the largest key, and among equal keys the earliest entry.
void Allocator::SiftDown(size_t at) {
  const auto before = [](const Entry& a, const Entry& b) {
    return a.key > b.key || (a.key == b.key && a.order < b.order);
  };
  const size_t n = queue_.size();
  if (at >= n) return;
  const Entry moving = queue_[at];
  for (size_t child = 2 * at + 1; child < n; child = 2 * at + 1) {
    if (child + 1 < n && before(queue_[child + 1], queue_[child])) ++child;
    if (!before(queue_[child], moving)) break;
    queue_[at] = queue_[child];
    at = child;
  }
  queue_[at] = moving;
}

void Allocator::Allocate(std::span<const std::span<const Point>> lists, uint32_t budgetBytes,
                         std::span<uint8_t> chosen) {
  if (budgetBytes >= kUnlimitedBudget) {
    for (size_t i = 0; i < lists.size(); ++i) chosen[i] = uint8_t(lists[i].empty() ? 0 : lists[i].size() - 1);
    return;
  }
  int64_t remaining = int64_t(budgetBytes) * 2048;
  uint32_t order = 0;
  queue_.clear();
  queue_.reserve(lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    chosen[i] = 0;
    if (lists[i].empty()) continue;
    remaining -= lists[i][0].rate;
    if (lists[i].size() > 1) queue_.push_back({StepKey(lists[i], 0), order++, uint32_t(i)});
  }
  for (size_t i = queue_.size() / 2; i-- > 0;) SiftDown(i);
  while (remaining > 0 && !queue_.empty()) {
    const uint32_t i = queue_.front().list;
    const std::span<const Point> points = lists[i];
    const unsigned k = chosen[i]++;
    remaining -= int64_t(points[k + 1].rate) - int64_t(points[k].rate);
    if (k + 2 < points.size()) {
      queue_.front() = {StepKey(points, k + 1), order++, i};  // the list enters again
    } else {
      queue_.front() = queue_.back();
      queue_.pop_back();
    }
    SiftDown(0);
  }
}

}  // namespace quor::make
