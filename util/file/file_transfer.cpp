/*
 * Moves bytes between a FileState's optional buffer, the caller and the system file, and turns the
 * state from reading to writing and back. While reading, the buffer holds fill bytes taken from
 * the system, index of them already delivered, and offset is the system pointer just past them.
 * While writing, index bytes wait in the buffer to go out at offset. ReadAcross and WriteAcross
 * lay the bit cursor (bitPos bits of the byte in pending) over the byte transfers. MoveTo expects
 * an empty buffer, so the turns and their callers settle it first.
 */
#include "file_transfer.h"

#include <algorithm>
#include <cstring>

#include "jov_strings.h"

namespace jov::util::file {
namespace {

// Allocates the buffer at first use; when that fails the file goes on unbuffered.
bool HaveBuffer(FileState& f) {
  if (f.buffer) return true;
  if (f.capacity == 0) return false;
  f.buffer = static_cast<uint8_t*>(jovmalloc(f.capacity));
  // Zero capacity makes later calls fail at once without another allocation, and fill = index = 0
  // leaves a reading buffer empty.
  if (!f.buffer) f.capacity = f.fill = f.index = 0;
  return f.buffer != nullptr;
}

// Writes at the system's file pointer. The stream goes on after a short write: the pointer is
// put where the bytes would have ended, and the write error stays set.
void WriteToSystem(FileState& f, const uint8_t* data, uint32_t bytes) {
  const uint32_t put = JovOsFileWrite(f.visible.handle, data, bytes);
  f.offset += bytes;
  if (put < bytes) {
    f.visible.writeError = 1;
    JovOsFileSeek(f.visible.handle, f.offset);
  }
}

void WriteBuffer(FileState& f) {
  if (f.index == 0) return;
  const uint32_t held = f.index;
  // The buffer counts as empty even when the system takes fewer bytes; only the write error
  // records them.
  f.index = 0;
  WriteToSystem(f, f.buffer, held);
}

}  // namespace

void TurnToReading(FileState& f) {
  if (f.direction == Direction::kReading) return;
  WriteOut(f);
  f.direction = Direction::kReading;
  // fill = index = capacity marks the buffer empty, and offset is already the end of what was
  // written.
  f.fill = f.index = f.capacity;
  MoveTo(f, f.offset);
}

void TurnToWriting(FileState& f) {
  if (f.direction == Direction::kWriting) return;
  // Taken while still reading: the read-ahead bytes are dropped and the system pointer goes back
  // to this position.
  const uint64_t position = Position(f);
  f.direction = Direction::kWriting;
  f.fill = f.capacity;
  f.index = 0;
  MoveTo(f, position);
}

uint32_t ReadBytes(FileState& f, std::span<uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (const uint32_t held = f.fill - f.index) {
      const auto take = static_cast<uint32_t>(std::min<std::size_t>(held, out.size() - done));
      std::memcpy(out.data() + done, f.buffer + f.index, take);
      f.index += take;
      done += take;
      continue;
    }
    const uint64_t room = kLastPosition - f.offset;
    if (room == 0) break;
    const std::size_t rest = out.size() - done;
    // A remainder at least as large as the last fill goes straight to the destination.
    if (rest >= f.fill || !HaveBuffer(f)) {
      const auto want = static_cast<uint32_t>(std::min<uint64_t>(rest, room));
      const uint32_t got = JovOsFileRead(f.visible.handle, out.data() + done, want);
      f.offset += got;
      done += got;
      // A direct read ends the call even when it is short. Example: capacity 1024, 100 bytes held,
      // 3000 asked: the 100 are copied, then 2900 are read straight into the destination.
      break;
    }
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(f.capacity, room));
    const uint32_t got = JovOsFileRead(f.visible.handle, f.buffer, want);
    f.offset += got;
    if (got == 0) {
      // Back to the empty marker with fill = capacity, so a later remainder is again compared
      // against a full buffer.
      f.fill = f.index = f.capacity;
      break;
    }
    f.fill = got;
    f.index = 0;
  }
  return static_cast<uint32_t>(done);
}

uint32_t ReadAcross(FileState& f, std::span<uint8_t> out) {
  const uint32_t got = ReadBytes(f, out);
  if (f.bitPos == 0) return got;
  for (uint32_t i = 0; i < got; ++i) {
    const uint8_t next = out[i];
    // Example: bitPos 3, pending 0xB5, next 0x0F: 0xB5 >> 3 = 0x16 and 0x0F << 5 = 0x1E0, so the
    // byte is 0xF6 and 0x0F becomes pending.
    out[i] = static_cast<uint8_t>(f.pending >> f.bitPos | next << (8 - f.bitPos));
    f.pending = next;
  }
  return got;
}

uint32_t WriteBytes(FileState& f, std::span<const uint8_t> in) {
  uint64_t bytes = in.size();
  const uint64_t room = kLastPosition - Position(f);
  if (bytes > room) {
    bytes = room;
    f.visible.writeError = 1;
  }
  const uint8_t* from = in.data();
  auto left = static_cast<uint32_t>(bytes);
  while (left > 0) {
    // Into an empty buffer only what is smaller than it; the rest goes straight out.
    if (f.index == 0 && (left >= f.capacity || !HaveBuffer(f))) {
      WriteToSystem(f, from, left);
      break;
    }
    // Example: capacity 1024, index 1000, 3000 bytes: 24 fill the buffer and it is written, then
    // the remaining 2976 go straight out.
    const uint32_t take = std::min(f.capacity - f.index, left);
    std::memcpy(f.buffer + f.index, from, take);
    f.index += take;
    from += take;
    left -= take;
    if (f.index == f.capacity) WriteBuffer(f);
  }
  return static_cast<uint32_t>(bytes);
}

uint32_t WriteAcross(FileState& f, std::span<const uint8_t> in) {
  if (f.bitPos == 0) return WriteBytes(f, in);
  uint8_t shifted[256];
  uint32_t taken = 0;
  for (std::size_t at = 0; at < in.size(); at += sizeof shifted) {
    const std::size_t count = std::min(sizeof shifted, in.size() - at);
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t value = in[at + i];
      // Example: bitPos 3, pending 0x05, value 0xFF: the byte is 0xFD and 0xFF >> 5 = 0x07 becomes
      // pending.
      shifted[i] = static_cast<uint8_t>(f.pending | value << f.bitPos);
      f.pending = value >> (8 - f.bitPos);
    }
    const uint32_t put = WriteBytes(f, std::span(shifted, count));
    taken += put;
    if (put < count) break;
  }
  return taken;
}

void PadPartialByte(FileState& f) {
  if (f.bitPos == 0) return;
  const auto byte = static_cast<uint8_t>(f.pending);
  f.bitPos = f.pending = 0;
  WriteBytes(f, std::span(&byte, 1));
}

void WriteOut(FileState& f) {
  if (f.direction != Direction::kWriting) return;
  PadPartialByte(f);
  WriteBuffer(f);
}

void MoveTo(FileState& f, uint64_t position) {
  JovOsFileSeek(f.visible.handle, position);
  f.offset = position;
  f.bitPos = f.pending = 0;
}

uint64_t MeasuredSize(FileState& f) {
  if (f.knownSize < 0) f.knownSize = std::max<int64_t>(JovOsFileSize(f.visible.handle), 0);
  return static_cast<uint64_t>(f.knownSize);
}

}  // namespace jov::util::file
