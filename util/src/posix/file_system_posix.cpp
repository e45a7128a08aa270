// File-system questions answered with POSIX calls.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "file_system.h"

namespace jov::util {

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool CanEnterDirectory(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, and entering needs search (execute) permission as well as a
  // directory.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

bool EnterDirectory(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(1024);
  // The buffer doubles from 1024 bytes while getcwd reports ERANGE; after a failure at 2 MiB, or
  // any other error, there is no answer.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

}  // namespace jov::util
