// A frame's work area: the block records of its present planes, then their area records, in
// one reservation that lives as long as the frame's analysis and writing.
#pragma once

#include <cstddef>
#include <memory>

#include "frame_job.h"
#include "frame_records.h"

namespace quor::make {

class WorkArea {
 public:
  // Reserves from `memory` (the process heap when null); Reserved() tells whether it worked.
  WorkArea(const PlaneLayout& layout, WorkMemory* memory);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  bool Reserved() const { return block_ != nullptr; }
  const FrameRecords& Records() const { return records_; }

  static size_t Bytes(const PlaneLayout& layout);

 private:
  WorkMemory* memory_;
  std::unique_ptr<std::byte[]> heap_;
  void* block_ = nullptr;
  FrameRecords records_{};
};

}  // namespace quor::make
