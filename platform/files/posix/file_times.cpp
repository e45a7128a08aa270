// File times: the seam counts 100-nanosecond units since 1601, POSIX seconds and nanoseconds
// since 1970.
#include <sys/stat.h>

#include <cstdint>

#include "descriptor.h"

namespace {

// Seconds between the seam's epoch and the POSIX one.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr uint64_t kUnitsPerSecond = 10000000;
constexpr uint64_t kNanosecondsPerUnit = 100;

}  // namespace

extern "C" {

// Returns 0 when fstat fails or the time lies before the seam's epoch, and UINT64_MAX when it is
// too far ahead to count; e.g. POSIX second 0 becomes 11644473600 x 10000000 = 116444736000000000
// units.
uint64_t JovOsFileGetWriteTime(JovOsFile file) {
  struct stat info {};
  if (::fstat(jov::files::Descriptor(file), &info) != 0) return 0;
  const int64_t seconds = info.st_mtim.tv_sec;
  if (seconds < -kSecondsFrom1601To1970) return 0;
  const auto since1601 = static_cast<uint64_t>(seconds + kSecondsFrom1601To1970);
  // This bound leaves room for the nanosecond part (at most 9999999 units) on top of the whole
  // seconds.
  if (since1601 > (UINT64_MAX - kUnitsPerSecond) / kUnitsPerSecond) return UINT64_MAX;
  return since1601 * kUnitsPerSecond + static_cast<uint64_t>(info.st_mtim.tv_nsec) / kNanosecondsPerUnit;
}

// One time is written as both access and modification time; e.g. 116444736000000005 becomes POSIX
// second 0 and 5 x 100 = 500 nanoseconds.
int JovOsFileSetTimes(JovOsFile file, uint64_t time) {
  timespec times[2] = {};
  times[0].tv_sec = static_cast<time_t>(static_cast<int64_t>(time / kUnitsPerSecond) - kSecondsFrom1601To1970);
  times[0].tv_nsec = static_cast<long>(time % kUnitsPerSecond * kNanosecondsPerUnit);
  times[1] = times[0];
  return ::futimens(jov::files::Descriptor(file), times) == 0;
}

}  // extern "C"
