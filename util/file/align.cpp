// Moving up to the next multiple of an alignment, writing zero bytes where the file is shorter.
#include <algorithm>
#include <span>

#include "file_state.h"
#include "file_transfer.h"

extern "C" void QUOR_CALL JovFileAlign(JovFile* file, uint32_t alignment) {
  jovutil::file::FileState* f = jovutil::file::OpenState(file);
  if (!f) return;
  JovFileByteAlign(file);
  const uint64_t position = jovutil::file::Position(*f);
  if (alignment <= 1 || position % alignment == 0) return;
  const uint64_t target = position + alignment - position % alignment;
  const uint64_t size = std::max(jovutil::file::MeasuredSize(*f), position);
  if (size >= target && target <= jovutil::file::kLastPosition) {
    JovFileSetPos(file, static_cast<uint32_t>(target));
    return;
  }
  // Beyond the last position the writes are cut short and set the write error.
  JovFileSetPos(file, static_cast<uint32_t>(std::min(size, jovutil::file::kLastPosition)));
  jovutil::file::TurnToWriting(*f);
  static constexpr uint8_t kZeros[4096] = {};
  for (uint64_t left = target - jovutil::file::Position(*f); left > 0;) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(left, sizeof kZeros));
    const uint32_t put = jovutil::file::WriteBytes(*f, std::span(kZeros, count));
    if (put < count) break;
    left -= count;
  }
}
