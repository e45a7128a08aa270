// Reading, writing, moving the file pointer, measuring and flushing to the disk.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "descriptor.h"

namespace {

// Single calls stay below what every system moves at once.
constexpr uint32_t kMostAtOnce = 1u << 30;

}  // namespace

extern "C" {

// Repeats read() until all bytes are in, read() returns 0 at the end of the file, or an error
// other than EINTR occurs; each call asks for at most kMostAtOnce (2^30) bytes, so 3 GiB is read
// in at least three calls.
uint32_t JovOsFileRead(JovOsFile file, void* destination, uint32_t bytes) {
  auto* at = static_cast<unsigned char*>(destination);
  uint32_t done = 0;
  while (done < bytes) {
    const ssize_t got = ::read(jov::files::Descriptor(file), at + done, std::min(bytes - done, kMostAtOnce));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

// The same loop for writing; a write() that moves 0 bytes ends it, so it cannot spin.
uint32_t JovOsFileWrite(JovOsFile file, const void* source, uint32_t bytes) {
  const auto* from = static_cast<const unsigned char*>(source);
  uint32_t done = 0;
  while (done < bytes) {
    const ssize_t put = ::write(jov::files::Descriptor(file), from + done, std::min(bytes - done, kMostAtOnce));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<uint32_t>(put);
  }
  return done;
}

// off_t is signed, so a position above INT64_MAX would turn negative when cast; it is refused
// instead.
int JovOsFileSeek(JovOsFile file, uint64_t position) {
  if (position > static_cast<uint64_t>(INT64_MAX)) return 0;
  return ::lseek(jov::files::Descriptor(file), static_cast<off_t>(position), SEEK_SET) != -1;
}

// fstat reads the size without moving the file pointer.
int64_t JovOsFileSize(JovOsFile file) {
  struct stat info {};
  if (::fstat(jov::files::Descriptor(file), &info) != 0) return -1;
  return info.st_size;
}

// True only when fsync() succeeds.
int JovOsFileFlush(JovOsFile file) { return ::fsync(jov::files::Descriptor(file)) == 0; }

}  // extern "C"
