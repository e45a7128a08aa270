// Small helpers of the JovFile tests: whole files as bytes, and JovFiles that close themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jov_file.h"

namespace quor::test {

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> FileBytes(const std::string& path);

struct CloseFile {
  void operator()(JovFile* file) const { JovFileClose(file); }
};
using File = std::unique_ptr<JovFile, CloseFile>;

// The capacities most tests run with: unbuffered, a byte, an odd size and a large buffer.
inline constexpr int32_t kCapacities[] = {0, 1, 3, -7, 4096};

}  // namespace quor::test
