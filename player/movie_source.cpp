// Opening movies from files, from the program file and from other files at an offset.
#include "movie_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "jov_strings.h"
#include "texts.h"

namespace quor::player {

// The self-check keeps a handle from closing its own descriptor; otherwise the current descriptor
// is closed and the other's taken over through release().
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

// Closes only a valid descriptor and then marks the handle empty, so a second call does nothing.
void FileHandle::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

// A decimal offset; text that isn't one counts as 0, as a failed number reads.
uint64_t OffsetOf(const std::string& text) {
  // Reads only the leading digits: "123abc" gives 123, while "x" and "" give 0; a number beyond 64
  // bits wraps around modulo 2^64.
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + uint64_t(c - '0');
  }
  return value;
}

}  // namespace

// Resolves the /proc/self/exe link; when that fails, the link's own path is returned instead.
std::string ProgramPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("/proc/self/exe") : self.string();
}

// ":N" names the program file at offset N, "path|N" another file at offset N, and anything else a
// file of its own, with ".qor" added when it has no extension; the ':' test comes first, so ":a|5"
// is the program at offset 0.
MovieSource SourceOf(const std::string& name, const std::string& programPath) {
  if (!name.empty() && name.front() == ':') return {SourceKind::kProgram, programPath, OffsetOf(name.substr(1))};
  if (const size_t bar = name.find('|'); bar != std::string::npos)
    return {SourceKind::kEmbedded, name.substr(0, bar), OffsetOf(name.substr(bar + 1))};
  MovieSource source{SourceKind::kFile, name, 0};
  if (HasExtension(name.c_str()) == nullptr) source.path += ".qor";
  return source;
}

// Plain files are opened by name; for the other kinds a descriptor is opened and moved to the
// offset, and on failure the error text (program or other file) is set and no movie is returned.
OpenedMovie OpenMovie(const MovieSource& source, uint32_t flags) {
  OpenedMovie opened;
  if (source.kind == SourceKind::kFile) {
    opened.movie = QuorOpen(source.path.c_str(), flags);
    return opened;
  }
  const char* failure = source.kind == SourceKind::kProgram ? kExeErrorText : kFileErrorText;
  FileHandle file(::open(source.path.c_str(), O_RDONLY | O_CLOEXEC));
  // A seek beyond the end of the file succeeds, so an offset past the end is not caught here.
  if (!file.Valid() || ::lseek(file.get(), off_t(source.offset), SEEK_SET) < 0) {
    QuorSetErrorText(failure);
    return opened;
  }
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The descriptor travels as a pointer-sized integer in the name argument, marked by
  // QUOR_OPEN_FILE_HANDLE.
  opened.movie = QuorOpen(reinterpret_cast<const void*>(intptr_t{file.get()}), flags | QUOR_OPEN_FILE_HANDLE);
  // Kept with the movie only when it opened; otherwise the handle closes the descriptor as `file`
  // goes out of scope.
  if (opened.movie != nullptr) opened.file = std::move(file);
  return opened;
}

}  // namespace quor::player
