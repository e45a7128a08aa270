/*
 * Models a bit file as a growable byte vector with a byte position, a bit offset and, while
 * writing, a pending partial byte, packing bits least significant first. Writing and reading
 * switch implicitly: the put operations call ToWriting and the get operations call ToReading,
 * which first stores any partial byte. The size is measured lazily into known_ and only raised by
 * SetPos, so Size and AtEnd follow the cached value. RunBitFileScript decodes a script byte by
 * byte, applies each operation to both a JovFile and the model, and compares answers, position,
 * bit position and finally the bytes on disk.
 */
#include "bit_file_model.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>

#include "jov_file.h"

namespace quor::test {
namespace {

// Maps any count onto 1..32: 33 gives 1, 40 gives 8, 32 stays 32, and 0 would give 32, so callers
// return early on 0.
uint32_t Normalized(uint32_t bits) { return (bits - 1) % 32 + 1; }

}  // namespace

void BitFileModel::ToWriting() {
  if (writing_) return;
  writing_ = true;
  // pending_ restarts at zero, so when this byte is stored its bits below the old read offset
  // become zeros.
  bitPos_ = pending_ = 0;  // a partly read byte is written anew
}

void BitFileModel::ToReading() {
  if (!writing_) return;
  // The stored partial byte becomes readable, and reading resumes at the next byte.
  Pad();
  writing_ = false;
}

void BitFileModel::Pad() {
  // When writing, the pending bits are stored with zeros above them and pos_ advances; when
  // reading, only the bit offset is cleared and pos_ stays.
  if (writing_ && bitPos_ != 0) Store(static_cast<uint8_t>(pending_));
  bitPos_ = pending_ = 0;
}

void BitFileModel::Store(uint8_t byte) {
  // SetPos can move past the end, so any gap is filled with zero bytes.
  if (pos_ >= data_.size()) data_.resize(pos_ + 1, 0);
  data_[pos_++] = byte;
}

void BitFileModel::PutByte(uint8_t value) {
  // The byte goes above the bitPos_ pending bits and its top bits carry over: with bitPos_ 3,
  // pending_ 5 and value 0xFF, 0xFD is stored and pending_ becomes 7.
  Store(static_cast<uint8_t>(pending_ | value << bitPos_));
  pending_ = bitPos_ ? value >> (8 - bitPos_) : 0;
}

void BitFileModel::PutBits(uint32_t value, uint32_t bits) {
  if (bits == 0) return;
  ToWriting();
  bits = Normalized(bits);
  // Whole bytes go first, the lowest byte of the value first.
  for (uint32_t i = 0; i < bits / 8; ++i) PutByte(static_cast<uint8_t>(value >> (8 * i)));
  if (const uint32_t rest = bits % 8) {
    // The remaining bits come from just above those bytes; since bitPos_ + rest is at most 14, one
    // store suffices. Example: 13 bits at bitPos_ 6 store one byte, then bitPos_ reaches 11,
    // another byte is stored, and 3 bits stay pending.
    pending_ |= (value >> (bits / 8 * 8) & ((1u << rest) - 1)) << bitPos_;
    bitPos_ += rest;
    if (bitPos_ >= 8) {
      Store(static_cast<uint8_t>(pending_));
      pending_ >>= 8;
      bitPos_ -= 8;
    }
  }
}

void BitFileModel::PutBytes(std::span<const uint8_t> bytes) {
  ToWriting();
  for (uint8_t b : bytes) PutByte(b);
}

// Bits are read one at a time from the absolute bit cursor; bits beyond the end are not taken, so
// they read as zeros and the cursor stops at the end. Example: 2 bytes with the cursor at bit 12
// and 8 bits asked give 4 bits.
uint32_t BitFileModel::GetBits(uint32_t bits) {
  if (bits == 0) return 0;
  ToReading();
  bits = Normalized(bits);
  const uint64_t end = 8 * data_.size();
  uint64_t cursor = 8 * pos_ + bitPos_;
  // After a seek past the end the cursor may already be beyond it, and nothing is taken.
  const uint32_t take = cursor >= end ? 0 : static_cast<uint32_t>(std::min<uint64_t>(bits, end - cursor));
  uint32_t value = 0;
  for (uint32_t i = 0; i < take; ++i, ++cursor) value |= (data_[cursor / 8] >> (cursor % 8) & 1u) << i;
  pos_ = cursor / 8;
  bitPos_ = cursor % 8;
  return value;
}

uint32_t BitFileModel::GetBytes(std::span<uint8_t> out) {
  ToReading();
  const uint64_t end = 8 * data_.size();
  const uint64_t cursor = 8 * pos_ + bitPos_;
  // Only whole bytes left after a mid-byte cursor count: 3 bytes with the cursor at bit 3 leave 21
  // bits, so 2 bytes.
  const uint64_t whole = cursor >= end ? 0 : (end - cursor) / 8;
  const auto count = static_cast<uint32_t>(std::min<uint64_t>(whole, out.size()));
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(GetBits(8));
  return count;
}

// Needs room for at least one byte plus a terminator, so it reads at most capacity - 1 bytes. It
// stops after a newline or at the measured size, not at the vector's size.
std::string BitFileModel::GetLine(uint32_t capacity) {
  std::string line;
  if (capacity < 2) return line;
  ToReading();
  const uint64_t size = Measured();
  while (line.size() < capacity - 1 && pos_ < size) {
    uint8_t byte = 0;
    if (GetBytes(std::span(&byte, 1)) == 0) break;
    line.push_back(static_cast<char>(byte));
    if (byte == '\n') break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Returns the old byte position. An unchanged position returns early, which keeps a partial byte
// and the bit offset intact.
uint64_t BitFileModel::SetPos(uint64_t position) {
  const uint64_t previous = pos_;
  if (position == previous) return previous;
  Pad();
  // A size already measured is raised to cover what was written before the jump; an unmeasured one
  // stays unmeasured.
  if (known_ >= 0 && known_ < static_cast<int64_t>(pos_)) known_ = static_cast<int64_t>(pos_);
  pos_ = position;
  bitPos_ = pending_ = 0;
  return previous;
}

// Measured once and then cached, so later growth of data_ shows only through SetPos or through
// Size's max with pos_.
uint64_t BitFileModel::Measured() {
  if (known_ < 0) known_ = static_cast<int64_t>(data_.size());
  return static_cast<uint64_t>(known_);
}

uint64_t BitFileModel::Size() { return std::max(Measured(), pos_); }

bool BitFileModel::AtEnd() { return pos_ >= Measured(); }

// Writing pads the partial byte; reading skips to the start of the next byte.
void BitFileModel::ByteAlign() {
  if (writing_) {
    Pad();
  } else if (bitPos_ != 0) {
    bitPos_ = 0;
    ++pos_;
  }
}

// Alignments 0 and 1 only byte-align. Example: pos_ 5 with alignment 4 gives target 8; a file of 8
// or more bytes is only seeked, a shorter one is extended with zero bytes up to 8.
void BitFileModel::Align(uint32_t alignment) {
  ByteAlign();
  if (alignment <= 1 || pos_ % alignment == 0) return;
  const uint64_t target = pos_ + alignment - pos_ % alignment;
  const uint64_t size = std::max(Measured(), pos_);
  if (size >= target) {
    SetPos(target);
    return;
  }
  SetPos(size);
  ToWriting();
  while (pos_ < target) Store(0);
}

// Only a partial written byte is affected; a read position is left alone.
void BitFileModel::Flush() {
  if (writing_) Pad();
}

void BitFileModel::Close() { Flush(); }

// Matches a file reopened for reading at 0, with its size read anew on the next Measured.
void BitFileModel::Reopen() {
  writing_ = false;
  pos_ = 0;
  bitPos_ = pending_ = 0;
  known_ = -1;
}

namespace {

// Reads the script in order; reads past the end give 0, so a cut-off argument counts as zeros.
class Script {
 public:
  explicit Script(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Done() const { return at_ >= bytes_.size(); }
  uint32_t Next8() { return Done() ? 0 : bytes_[at_++]; }
  uint32_t Next16() { return Next8() | Next8() << 8; }
  uint32_t Next32() { return Next16() | Next16() << 16; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The unary plus prints uint8_t, char and bool values as numbers; strings are quoted.
template <typename T>
auto Shown(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return +value;
  } else {
    return '"' + value + '"';
  }
}

// Mismatches are collected as text; the run stops at the first.
class Checker {
 public:
  template <typename A, typename B>
  bool Same(const char* what, std::size_t step, const A& got, const B& want) {
    // After the first mismatch every call returns false without replacing the text, so the first
    // difference is kept.
    if (!failure_.empty() || got == static_cast<A>(want)) return failure_.empty();
    std::ostringstream text;
    text << "step " << step << ": " << what << " gave " << Shown(got) << ", the model " << Shown(want);
    failure_ = text.str();
    return false;
  }
  bool Ok() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }

 private:
  std::string failure_;
};

// counter runs across the whole script, so successive writes get different bytes.
std::vector<uint8_t> Pattern(uint32_t length, uint32_t& counter) {
  std::vector<uint8_t> bytes(length);
  for (auto& b : bytes) b = static_cast<uint8_t>(counter++ * 37 + 11);
  return bytes;
}

}  // namespace

std::string RunBitFileScript(std::span<const uint8_t> script, const std::string& path) {
  Script in(script);
  // The first script byte picks the buffer capacity, used again on reopening.
  const int32_t capacity = kScriptCapacities[in.Next8() % std::size(kScriptCapacities)];
  JovFile* file = JovFileCreate(capacity, path.c_str());
  if (!file) return "cannot create " + path;
  BitFileModel model;
  Checker check;
  uint32_t counter = 0;
  // The run ends at the end of the script or at the first mismatch.
  for (std::size_t step = 0; !in.Done() && check.Ok(); ++step) {
    switch (in.Next8() % 16) {
      case 0: {
        const uint32_t value = in.Next32();
        const uint32_t bits = in.Next8();
        model.PutBits(value, bits);
        check.Same("PutBits", step, JovFilePutBits(file, value, bits), value);
        break;
      }
      case 1: {
        const uint32_t bits = in.Next8();
        check.Same("GetBits", step, JovFileGetBits(file, bits), model.GetBits(bits));
        break;
      }
      case 2: {
        const uint32_t size = in.Next8() % 3;
        const uint32_t value = in.Next32();
        model.PutBits(value, 8u << size);
        // 8u << size gives 8, 16 or 32 bits, matching the chosen call.
        auto put = size == 0 ? JovFilePut8 : size == 1 ? JovFilePut16 : JovFilePut32;
        check.Same("Put8/16/32", step, put(file, value), value);
        break;
      }
      case 3: {
        const uint32_t size = in.Next8() % 3;
        auto get = size == 0 ? JovFileGet8 : size == 1 ? JovFileGet16 : JovFileGet32;
        check.Same("Get8/16/32", step, get(file), model.GetBits(8u << size));
        break;
      }
      case 4:
      case 6: {
        // PutNB takes no notice of the bit cursor: only where no bits are pending.
        const bool plain = (in.Next8() & 1) && !(model.Writing() && model.BitPos() != 0);
        const std::vector<uint8_t> bytes = Pattern(in.Next8() % 160, counter);
        model.PutBytes(bytes);
        const auto size = static_cast<uint32_t>(bytes.size());
        check.Same(plain ? "PutNB" : "Put", step,
                   (plain ? JovFilePutNB : JovFilePut)(file, bytes.data(), size), size);
        break;
      }
      case 5:
      case 7: {
        // The unbuffered read is used only when no partial read byte is pending.
        const bool plain = (in.Next8() & 1) && !(!model.Writing() && model.BitPos() != 0);
        // Both buffers start as 0xEE, so bytes beyond the returned count must also stay untouched.
        std::vector<uint8_t> got(in.Next8() % 160, 0xEE);
        std::vector<uint8_t> want(got.size(), 0xEE);
        const auto size = static_cast<uint32_t>(got.size());
        const uint32_t wantCount = model.GetBytes(want);
        if (check.Same(plain ? "GetNB count" : "Get count", step,
                       (plain ? JovFileGetNB : JovFileGet)(file, got.data(), size), wantCount)) {
          check.Same("Get bytes equal", step, got == want, true);
        }
        break;
      }
      case 8: {
        // Targets reach up to 15 bytes past the end, to exercise seeks beyond it.
        const auto target = static_cast<uint32_t>(in.Next16() % (model.Bytes().size() + 16));
        check.Same("SetPos", step, JovFileSetPos(file, target), model.SetPos(target));
        break;
      }
      case 9:
        model.ByteAlign();
        JovFileByteAlign(file);
        break;
      case 10: {
        const uint32_t alignment = in.Next8() % 9;
        model.Align(alignment);
        JovFileAlign(file, alignment);
        break;
      }
      case 11:
        model.Flush();
        JovFileFlush(file, 0);
        break;
      case 12:
        check.Same("Size", step, JovFileSize(file), model.Size());
        check.Same("AtEnd", step, JovFileAtEnd(file) != 0, model.AtEnd());
        break;
      case 13: {
        const uint32_t capacity = in.Next8() % 24;
        std::vector<char> text(capacity + 1, '#');
        const std::string want = model.GetLine(capacity);
        JovFileGetLine(file, text.data(), capacity);
        if (capacity > 0) {  // the line may hold NUL bytes
          check.Same("GetLine", step, std::string(text.data(), want.size()), want);
          // The terminator must follow the line directly, even when the line holds NUL bytes.
          check.Same("GetLine's end", step, text[want.size()], '\0');
        }
        // text has capacity + 1 bytes, so this checks that JovFileGetLine writes at most capacity
        // of them.
        check.Same("GetLine stays inside", step, text[capacity], '#');
        break;
      }
      case 14:
        model.Close();
        JovFileClose(file);
        model.Reopen();
        // The model's Reopen mirrors this reopening with the same capacity.
        file = JovFileOpen(capacity, path.c_str(), JOV_FILE_READ_WRITE);
        if (!file) return "cannot reopen " + path;
        break;
      case 15: {
        const auto target = static_cast<uint32_t>(in.Next16() % (model.Bytes().size() + 16));
        // Nothing is required when the file says no; a yes must come only while reading and for a
        // position inside the data.
        if (JovFileIsInBuffer(file, target)) {
          check.Same("IsInBuffer while reading", step, model.Writing(), false);
          check.Same("IsInBuffer inside the file", step, target < model.Bytes().size(), true);
        }
        break;
      }
    }
    // After every operation the positions and the write error flag are compared, not just the
    // returned values.
    check.Same("GetPos", step, JovFileGetPos(file), model.Position());
    check.Same("BitPos", step, JovFileBitPos(file), model.BitPos());
    check.Same("write error", step, file->writeError, 0u);
  }
  model.Close();
  JovFileClose(file);
  if (!check.Ok()) return check.Failure();
  // Once both are closed, the bytes on disk must equal the model's vector; otherwise the sizes and
  // the first differing index are reported.
  std::ifstream written(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(written), {}};
  if (bytes != model.Bytes()) {
    std::ostringstream text;
    text << "file of " << bytes.size() << " bytes, the model " << model.Bytes().size();
    const auto diff = std::mismatch(bytes.begin(), bytes.end(), model.Bytes().begin(), model.Bytes().end());
    text << ", first difference at " << (diff.first - bytes.begin());
    return text.str();
  }
  return {};
}

}  // namespace quor::test
