// Random scripts of JovFile operations (bit fields, numbers, bytes, seeks, alignment, lines,
// flushes and reopening, with every buffer size) on a scratch file, checked after each step and
// at the end against a plain model of the file's bytes and cursor.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "bit_file_model.h"

namespace {

// In memory where the system offers a memory file system, so that runs stay quick.
std::filesystem::path ScratchFolder() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

struct ScratchFile {
  std::string path = (ScratchFolder() / ("jovfile-fuzz-" + std::to_string(::getpid()))).string();
  ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile scratch;
  if (size > 4096) return 0;
  const std::string failure = quor::test::RunBitFileScript(std::span(data, size), scratch.path);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
