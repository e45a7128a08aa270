// The sources a stream is read from: bytes in memory and a seekable file.
#include <algorithm>
#include <cstring>

#include "y4m.h"

namespace quor::y4m {

size_t MemorySource::Read(std::span<uint8_t> to) {
  // Copies what is asked or what is left, whichever is less; at the end that is 0. Seek keeps at_
  // within the size.
  const size_t n = size_t(std::min<uint64_t>(to.size(), bytes_.size() - at_));
  if (n) std::memcpy(to.data(), bytes_.data() + at_, n);
  at_ += n;
  return n;
}

bool MemorySource::Seek(uint64_t position) {
  // Seeking to exactly the size, the end of the stream, is allowed; beyond it the position is
  // unchanged.
  if (position > bytes_.size()) return false;
  at_ = position;
  return true;
}

FileSource::FileSource(std::FILE* file) : file_(file) {
  const off_t start = ::ftello(file);
  // The size is measured by seeking to the end and back. If any step fails, seekable_ stays false,
  // Seek always fails and Size() is 0.
  if (start < 0 || ::fseeko(file, 0, SEEK_END) != 0) return;
  const off_t end = ::ftello(file);
  if (end < start || ::fseeko(file, start, SEEK_SET) != 0) return;
  at_ = uint64_t(start);
  size_ = uint64_t(end);
  seekable_ = true;
}

size_t FileSource::Read(std::span<uint8_t> to) {
  const size_t n = std::fread(to.data(), 1, to.size(), file_);
  // Follows the bytes actually read, so Position() matches the file.
  at_ += n;
  return n;
}

bool FileSource::Seek(uint64_t position) {
  if (!seekable_ || position > size_ || ::fseeko(file_, off_t(position), SEEK_SET) != 0) return false;
  at_ = position;
  return true;
}

}  // namespace quor::y4m
