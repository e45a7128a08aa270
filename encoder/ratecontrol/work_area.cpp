/*
 * Lays out one frame's block and area records in a single reservation. CountRecords sums the
 * records of the layout's present planes. Bytes places the area records after all block records,
 * at the next multiple of AreaRecord's alignment. The constructor gets that memory from WorkMemory
 * or the heap and constructs every record. It then gives each present plane consecutive slices of
 * both arrays, in plane order.
 */
#include "work_area.h"

#include <memory>
#include <new>
#include <type_traits>

namespace quor::make {
namespace {

static_assert(std::is_trivially_destructible_v<BlockRecord> && std::is_trivially_destructible_v<AreaRecord>,
              "the work area is released without running destructors");

struct Counts {
  size_t blocks = 0, areas = 0;
};

Counts CountRecords(const PlaneLayout& layout) {
  Counts n;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!layout.Has(p)) continue;
    const size_t w = layout.Width(p), h = layout.Height(p);
    n.blocks += (w / 8) * (h / 8);
    n.areas += (w / 16) * (h / 16);
  }
  return n;
}

size_t AreasOffset(size_t blocks) {
  const size_t bytes = blocks * sizeof(BlockRecord);
  // Rounds the block bytes up to the area alignment; for example, 100 bytes with an alignment of 8
  // gives 104.
  return (bytes + alignof(AreaRecord) - 1) / alignof(AreaRecord) * alignof(AreaRecord);
}

}  // namespace

size_t WorkArea::Bytes(const PlaneLayout& layout) {
  const Counts n = CountRecords(layout);
  return AreasOffset(n.blocks) + n.areas * sizeof(AreaRecord);
}

WorkArea::WorkArea(const PlaneLayout& layout, WorkMemory* memory) : memory_(memory) {
  const size_t bytes = Bytes(layout);
  if (memory_) {
    block_ = memory_->Reserve(bytes);
  } else {
    try {
      // A failed heap allocation leaves block_ null, so Reserved() reports false and every plane's
      // spans stay empty.
      heap_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
      block_ = heap_.get();
    } catch (const std::bad_alloc&) {
    }
  }
  if (!block_) return;
  const Counts n = CountRecords(layout);
  auto* blocks = static_cast<BlockRecord*>(block_);
  auto* areas = reinterpret_cast<AreaRecord*>(static_cast<std::byte*>(block_) + AreasOffset(n.blocks));
  // The storage is raw bytes, so every record is constructed before any span refers to it.
  std::uninitialized_value_construct_n(blocks, n.blocks);
  std::uninitialized_value_construct_n(areas, n.areas);
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!layout.Has(p)) continue;
    PlaneRecords& r = records_[p];
    r.width = layout.Width(p);
    r.height = layout.Height(p);
    const size_t b = size_t(r.BlockColumns()) * r.BlockRows(), a = size_t(r.AreaColumns()) * r.AreaRows();
    r.blocks = {blocks, b};
    r.areas = {areas, a};
    blocks += b;
    areas += a;
  }
}

WorkArea::~WorkArea() {
  // Heap memory is freed by heap_ itself; only memory taken from WorkMemory is handed back here.
  if (memory_ && block_) memory_->Release(block_);
}

}  // namespace quor::make
