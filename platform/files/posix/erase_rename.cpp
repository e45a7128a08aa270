// Erasing and renaming by name. A rename never replaces a file under the new name: the file
// system refuses it where it can (renameat2 with RENAME_NOREPLACE), otherwise the new name is
// looked up first. A replace renames over it, which POSIX does in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "jov_os_file.h"

namespace {

bool Exists(const char* name) {
  struct stat info {};
  return ::lstat(name, &info) == 0;
}

int RenameWithoutReplacing(const char* existingName, const char* newName) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, existingName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  if (Exists(newName)) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(existingName, newName);
}

}  // namespace

extern "C" {

int JovOsFileErase(const char* name) {
  if (!name) return 2;
  if (::unlink(name) == 0) return 0;
  return errno == ENOENT ? 1 : 2;
}

int JovOsFileRename(const char* newName, const char* existingName) {
  if (!newName || !existingName) return 2;
  if (RenameWithoutReplacing(existingName, newName) == 0) return 0;
  return errno == ENOENT && !Exists(existingName) ? 1 : 2;
}

int JovOsFileExists(const char* name) { return name && Exists(name); }

int JovOsFileReplace(const char* newName, const char* existingName) {
  if (!newName || !existingName) return 2;
  if (std::rename(existingName, newName) == 0) return 0;
  return errno == ENOENT && !Exists(existingName) ? 1 : 2;
}

}  // extern "C"
