// Opening and creating files; the sharing rules become flock() locks taken without waiting.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor.h"

namespace {

int OpenDescriptor(const char* name, int flags) {
  int fd = -1;
  do {
    fd = ::open(name, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// False only when another open holds a conflicting lock; a file system without locks lets
// the open go on.
bool Lock(int fd, int kind) {
  while (::flock(fd, kind | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK;
  }
  return true;
}

JovOsFile Refuse(int fd) {
  ::close(fd);
  return JOV_OS_NO_FILE;
}

}  // namespace

extern "C" {

JovOsFile JovOsFileOpen(const char* name, int writable) {
  if (!name) return JOV_OS_NO_FILE;
  const int fd = OpenDescriptor(name, writable ? O_RDWR : O_RDONLY);
  if (fd < 0) return JOV_OS_NO_FILE;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || !Lock(fd, LOCK_SH)) return Refuse(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

JovOsFile JovOsFileCreate(const char* name, int othersMayRead) {
  if (!name) return JOV_OS_NO_FILE;
  // Not truncated on opening: only once no one else is found to hold the file.
  const int fd = OpenDescriptor(name, O_RDWR | O_CREAT);
  if (fd < 0) return JOV_OS_NO_FILE;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !Lock(fd, LOCK_EX)) return Refuse(fd);
  // Devices (a full disk's stand-in, a terminal) have nothing to empty.
  if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) return Refuse(fd);
  if (othersMayRead && !Lock(fd, LOCK_SH)) return Refuse(fd);
  return fd;
}

void JovOsFileClose(JovOsFile file) {
  if (file != JOV_OS_NO_FILE) ::close(jov::files::Descriptor(file));
}

}  // extern "C"
