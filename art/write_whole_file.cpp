// Writing a file whole: a new file beside the destination, renamed over it once complete.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "quor_art.h"

namespace quor::art {
namespace {

// The new file until it is renamed into place: closed and removed unless it was renamed. Each
// step returns 0 or the error number of its failure.
class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !renamed_) ::unlink(name_.c_str());
  }

  // A file named after `path` in the same folder, one that did not exist before.
  int Create(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
      name_ = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        created_ = true;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }
  int Write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes = bytes.subspan(size_t(n));
    }
    return 0;
  }
  // Puts the data on the disk before the file can take the destination's name.
  int Close() {
    const int synced = ::fsync(fd_) == 0 ? 0 : errno;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return errno;
    return synced;
  }
  int RenameTo(const std::string& path) {
    if (::rename(name_.c_str(), path.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
  bool created_ = false, renamed_ = false;
};

bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::system_category().message(code);
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  NewFile file;
  if (const int e = file.Create(path)) return Fail(error, "cannot create " + file.Name(), e);
  if (const int e = file.Write(bytes)) return Fail(error, "cannot write " + file.Name(), e);
  if (const int e = file.Close()) return Fail(error, "cannot write " + file.Name(), e);
  if (const int e = file.RenameTo(path)) return Fail(error, "cannot rename " + file.Name() + " to " + path, e);
  return true;
}

}  // namespace quor::art
