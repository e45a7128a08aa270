/*
 * Keeps a process-wide list of the temporary files still being written, so that Fail can delete
 * them before exiting with status 1. An OutputFile writes to a temporary name listed there, and
 * only Finish renames it over its destination and drops it from the list. An unfinished file's
 * destructor closes and deletes it. Standard output has no temporary name, so Finish only flushes
 * it.
 */
#include "output_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Temporary files of the outputs not yet finished.
std::vector<std::string>& Unfinished() {
  // A function-local static exists before the first output registers a name.
  static std::vector<std::string> names;
  return names;
}

void Forget(const std::string& name) {
  auto& names = Unfinished();
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace

void Fail(const std::string& text) {
  std::fprintf(stderr, "quordec: %s\n", text.c_str());
  for (const std::string& name : Unfinished()) std::remove(name.c_str());
  std::exit(1);
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  if (path == "-") {
    file_ = stdout;
  } else {
    // For example, out.y4m written by process 4242 goes to out.y4m.tmp4242, so runs in different
    // processes do not share a name.
    temporary_ = path + ".tmp" + std::to_string(getpid());
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_) Fail(path + ": " + std::strerror(errno));
    Unfinished().push_back(temporary_);
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

OutputFile::~OutputFile() {
  if (temporary_.empty()) return;
  std::fclose(file_);
  std::remove(temporary_.c_str());
  Forget(temporary_);
}

void OutputFile::Write(const void* data, size_t size) {
  if (size && std::fwrite(data, 1, size, file_) != size) Fail(path_ + ": write failed: " + std::strerror(errno));
}

void OutputFile::WriteAt(long offset, const void* data, size_t size) {
  // The current end is saved so that later Writes keep appending after the rewrite. On standard
  // output that is a pipe, ftell or fseek fails, and that ends the program.
  const long end = std::ftell(file_);
  if (end < 0 || std::fseek(file_, offset, SEEK_SET) != 0) Fail(path_ + ": cannot rewrite: " + std::strerror(errno));
  Write(data, size);
  if (std::fseek(file_, end, SEEK_SET) != 0) Fail(path_ + ": cannot rewrite: " + std::strerror(errno));
}

void OutputFile::Finish() {
  if (std::fflush(file_) != 0) Fail(path_ + ": write failed: " + std::strerror(errno));
  if (temporary_.empty()) return;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) Fail(path_ + ": write failed: " + std::strerror(errno));
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) Fail(path_ + ": " + std::strerror(errno));
  Forget(temporary_);
  // With temporary_ empty, the destructor neither closes nor deletes the renamed file.
  temporary_.clear();
}
