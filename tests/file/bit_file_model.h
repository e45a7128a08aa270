// What a JovFile should hold and answer, kept as a plain byte vector and a bit cursor, and a
// runner that drives a JovFile and the model with the same script of operations. The tests and
// the fuzz target share it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quor::test {

class BitFileModel {
 public:
  const std::vector<uint8_t>& Bytes() const { return data_; }
  uint64_t Position() const { return pos_; }
  uint32_t BitPos() const { return bitPos_; }
  bool Writing() const { return writing_; }

  void PutBits(uint32_t value, uint32_t bits);
  void PutBytes(std::span<const uint8_t> bytes);  // across the bit cursor
  // The bits from the cursor up to the end of the file, at most `bits` of them.
  uint32_t GetBits(uint32_t bits);
  // Whole bytes across the bit cursor; returns how many.
  uint32_t GetBytes(std::span<uint8_t> out);
  std::string GetLine(uint32_t capacity);
  uint64_t SetPos(uint64_t position);
  uint64_t Size();
  bool AtEnd();
  void ByteAlign();
  void Align(uint32_t alignment);
  void Flush();
  void Close();   // pads a partial byte
  void Reopen();  // reading from 0, size not measured

 private:
  void ToWriting();
  void ToReading();
  void Pad();
  void Store(uint8_t byte);
  void PutByte(uint8_t value);
  uint64_t Measured();

  std::vector<uint8_t> data_;
  uint64_t pos_ = 0;
  uint32_t bitPos_ = 0;
  uint32_t pending_ = 0;  // writing only: the bits not yet stored
  bool writing_ = true;
  int64_t known_ = -1;
};

// The buffer sizes the scripts choose from (script byte 0).
inline constexpr int32_t kScriptCapacities[] = {0, 1, 2, 3, 5, 7, 8, 13, 64, -100, 4096};

// Creates `path`, runs the script (byte 0 picks the buffer size, the rest are operations with
// their arguments) on it and on the model, checking every answer, the position and the bit
// position after each operation and the bytes of the closed file. Returns the first
// difference, or an empty text.
std::string RunBitFileScript(std::span<const uint8_t> script, const std::string& path);

}  // namespace quor::test
