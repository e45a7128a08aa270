/*
 * WriteFileBytes replaces a file's contents with the given bytes, and FileBytes returns all of a
 * file's bytes, or none when it cannot be opened.
 */
#include "file_fixture.h"

#include <fstream>
#include <iterator>

namespace quor::test {

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace quor::test
