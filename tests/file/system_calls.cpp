#include "system_calls.h"

#include "jov_os_file.h"

namespace quor::test {
namespace {
SystemCalls g_calls;
}  // namespace

SystemCalls CountedSystemCalls() { return g_calls; }
void ResetSystemCalls() { g_calls = {}; }

}  // namespace quor::test

// The linker sends the file layer's calls here (--wrap) and the __real_ names to the seam.
extern "C" {

uint32_t __real_JovOsFileRead(JovOsFile file, void* destination, uint32_t bytes);
uint32_t __real_JovOsFileWrite(JovOsFile file, const void* source, uint32_t bytes);
int __real_JovOsFileSeek(JovOsFile file, uint64_t position);

uint32_t __wrap_JovOsFileRead(JovOsFile file, void* destination, uint32_t bytes) {
  ++quor::test::g_calls.reads;
  return __real_JovOsFileRead(file, destination, bytes);
}

uint32_t __wrap_JovOsFileWrite(JovOsFile file, const void* source, uint32_t bytes) {
  ++quor::test::g_calls.writes;
  return __real_JovOsFileWrite(file, source, bytes);
}

int __wrap_JovOsFileSeek(JovOsFile file, uint64_t position) {
  ++quor::test::g_calls.seeks;
  return __real_JovOsFileSeek(file, position);
}

}  // extern "C"
