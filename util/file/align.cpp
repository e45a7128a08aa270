// Moving up to the next multiple of an alignment, writing zero bytes where the file is shorter.
#include <algorithm>
#include <span>

#include "file_state.h"
#include "file_transfer.h"

extern "C" void QUOR_CALL JovFileAlign(JovFile* file, uint32_t alignment) {
  jov::util::file::FileState* f = jov::util::file::OpenState(file);
  if (!f) return;
  JovFileByteAlign(file);
  const uint64_t position = jov::util::file::Position(*f);
  if (alignment <= 1 || position % alignment == 0) return;
  const uint64_t target = position + alignment - position % alignment;
  const uint64_t size = std::max(jov::util::file::MeasuredSize(*f), position);
  if (size >= target && target <= jov::util::file::kLastPosition) {
    JovFileSetPos(file, static_cast<uint32_t>(target));
    return;
  }
  // Beyond the last position the writes are cut short and set the write error.
  JovFileSetPos(file, static_cast<uint32_t>(std::min(size, jov::util::file::kLastPosition)));
  jov::util::file::TurnToWriting(*f);
  static constexpr uint8_t kZeros[4096] = {};
  for (uint64_t left = target - jov::util::file::Position(*f); left > 0;) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(left, sizeof kZeros));
    const uint32_t put = jov::util::file::WriteBytes(*f, std::span(kZeros, count));
    if (put < count) break;
    left -= count;
  }
}
