/*
 * Serializes ConvertCase records into fuzz seed bytes and reads them back, and saves seeds under
 * the folder named by QUOR_SEED_DIR. Fields go out in declaration order as fixed-width
 * little-endian integers. ReadConvertCase reads the same widths back from the first kFieldBytes
 * bytes. WriteConvertSeed chains serialization and saving for the convert target.
 */
#include "seeds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "movie_writer.h"

namespace quor::test {

namespace {

class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Reads `count` bytes, lowest first, and advances even past the end, where bytes read as 0. From
  // {0x34, 0x12}, Take(2) gives 0x1234 and a second Take(2) gives 0.
  uint32_t Take(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++at_)
      if (at_ < bytes_.size()) v |= uint32_t{bytes_[at_]} << (8 * i);
    return v;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Writes the low `count` bytes of `value`, lowest first; higher bytes are dropped.
void Put(std::vector<uint8_t>& out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteSeed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* dir = std::getenv("QUOR_SEED_DIR");
  // With the variable unset or empty, nothing is written, so tests run unchanged.
  if (!dir || !*dir) return;
  const std::filesystem::path folder = std::filesystem::path(dir) / target;
  std::error_code ec;
  // A directory error is left in `ec`, and WriteFile's result is not checked.
  std::filesystem::create_directories(folder, ec);
  WriteFile((folder / name).string(), bytes);
}

std::vector<uint8_t> ConvertCaseBytes(const ConvertCase& c) {
  std::vector<uint8_t> out;
  Put(out, c.entry, 1);
  Put(out, static_cast<uint8_t>(c.version), 1);
  Put(out, c.openMode, 1);
  Put(out, c.movie, 1);
  Put(out, c.flags, 4);
  // Ten 2-byte fields follow the 8 bytes above, giving 28 bytes, which is kFieldBytes. A signed -1
  // goes out as FF FF.
  for (int v : {int{c.width}, int{c.height}, int{c.pitch}, int{c.destHeight}, int{c.destX},
                int{c.destY}, int{c.sourceX}, int{c.sourceY}, int{c.sourceWidth}, int{c.sourceHeight}})
    Put(out, static_cast<uint32_t>(v), 2);
  // The map and the samples are appended without lengths, so only the target can separate them.
  out.insert(out.end(), c.map.begin(), c.map.end());
  out.insert(out.end(), c.samples.begin(), c.samples.end());
  return out;
}

ConvertCase ReadConvertCase(std::span<const uint8_t> bytes) {
  // Capping at kFieldBytes keeps map and sample bytes out of the fields.
  FieldReader r(bytes.first(std::min(bytes.size(), ConvertCase::kFieldBytes)));
  ConvertCase c;
  c.entry = static_cast<uint8_t>(r.Take(1));
  c.version = static_cast<char>(r.Take(1));
  c.openMode = static_cast<uint8_t>(r.Take(1));
  c.movie = static_cast<uint8_t>(r.Take(1));
  c.flags = r.Take(4);
  c.width = static_cast<uint16_t>(r.Take(2));
  c.height = static_cast<uint16_t>(r.Take(2));
  // Casting back to int16_t restores the sign, so 0xFFC0 becomes -64.
  c.pitch = static_cast<int16_t>(r.Take(2));
  c.destHeight = static_cast<int16_t>(r.Take(2));
  c.destX = static_cast<int16_t>(r.Take(2));
  c.destY = static_cast<int16_t>(r.Take(2));
  c.sourceX = static_cast<uint16_t>(r.Take(2));
  c.sourceY = static_cast<uint16_t>(r.Take(2));
  c.sourceWidth = static_cast<uint16_t>(r.Take(2));
  c.sourceHeight = static_cast<uint16_t>(r.Take(2));
  // The map stays empty; everything after the fields lands in samples.
  const std::span<const uint8_t> tail = bytes.subspan(std::min(bytes.size(), ConvertCase::kFieldBytes));
  c.samples.assign(tail.begin(), tail.end());
  return c;
}

void WriteConvertSeed(const std::string& name, const ConvertCase& c) {
  WriteSeed("convert", name, ConvertCaseBytes(c));
}

}  // namespace quor::test
