// Positions: moving inside the read buffer without the system, the size after writes, Align,
// and the 4 GiB limit of 32-bit positions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "scratch_dir.h"
#include "system_calls.h"

namespace {

using quor::test::CountedSystemCalls;
using quor::test::File;
using quor::test::FileBytes;
using quor::test::SystemCalls;

// Byte i holds i modulo 256, since the count runs in uint8_t.
std::vector<uint8_t> Counting(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(JovFileSetPos, InsideTheReadBufferTheSystemIsNotAsked) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("data", Counting(200));
  File file(JovFileOpen(64, "data", JOV_FILE_READ));
  ASSERT_TRUE(file);
  quor::test::ResetSystemCalls();
  EXPECT_EQ(JovFileGet8(file.get()), 0u);  // fills the buffer with bytes 0-63
  // SystemCalls compares reads, writes and seeks, in that order.
  EXPECT_EQ(CountedSystemCalls(), (SystemCalls{1, 0, 0}));

  EXPECT_TRUE(JovFileIsInBuffer(file.get(), 0));
  EXPECT_TRUE(JovFileIsInBuffer(file.get(), 63));
  EXPECT_FALSE(JovFileIsInBuffer(file.get(), 64));
  // SetPos returns the position it leaves, here 1 after one Get8, and inside the buffer it costs
  // no call.
  EXPECT_EQ(JovFileSetPos(file.get(), 40), 1u);
  EXPECT_EQ(JovFileGet8(file.get()), 40u);
  // Byte 41 holds 41, so its low 3 bits are 1.
  EXPECT_EQ(JovFileGetBits(file.get(), 3), 41u & 7);
  EXPECT_EQ(JovFileSetPos(file.get(), 41), 41u);  // where it stands: the bits stay
  EXPECT_EQ(JovFileBitPos(file.get()), 3u);
  // Any other target drops the partial byte; SetPos still reports 41 as the position left.
  EXPECT_EQ(JovFileSetPos(file.get(), 2), 41u);
  EXPECT_EQ(JovFileBitPos(file.get()), 0u);
  // Bytes 2 and 3 come low byte first: 0x0302.
  EXPECT_EQ(JovFileGet16(file.get()), 0x0302u);
  EXPECT_EQ(CountedSystemCalls(), (SystemCalls{1, 0, 0}));

  EXPECT_EQ(JovFileSetPos(file.get(), 150), 4u);  // outside: one seek, then a fill
  EXPECT_EQ(JovFileGet8(file.get()), 150u);
  EXPECT_EQ(CountedSystemCalls(), (SystemCalls{2, 0, 1}));
  // The fill at 150 replaced the buffer, so 40 is outside it now.
  EXPECT_FALSE(JovFileIsInBuffer(file.get(), 40));

  // A buffer used up is not moved into.
  quor::test::ResetSystemCalls();
  std::vector<uint8_t> rest(49);
  // These are bytes 151 to 199, up to the end at 200.
  EXPECT_EQ(JovFileGet(file.get(), rest.data(), 49), 49u);
  EXPECT_FALSE(JovFileIsInBuffer(file.get(), 190));
  EXPECT_EQ(JovFileGet8(file.get()), 0u);  // the end
  EXPECT_TRUE(JovFileAtEnd(file.get()));

  // Having met the end, the file reads through its buffer again.
  JovFileSetPos(file.get(), 0);
  quor::test::ResetSystemCalls();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(JovFileGet8(file.get()), i);
  EXPECT_EQ(CountedSystemCalls().reads, 1);
}

TEST(JovFileSetPos, TheSizeTakesInWhatWasWrittenBeyondIt) {
  quor::test::ScratchDir dir;
  for (int32_t capacity : quor::test::kCapacities) {
    File file(JovFileCreate(capacity, "grown"));
    EXPECT_EQ(JovFileSize(file.get()), 0u);  // measured now
    const std::vector<uint8_t> ten = Counting(10);
    JovFilePut(file.get(), ten.data(), 10);
    JovFilePutBits(file.get(), 5, 3);
    // A 3-bit field after 10 bytes makes byte 10 partial: SetPos(0) reports 10 as left, and the
    // size grows to 11 once that byte is padded.
    EXPECT_EQ(JovFileSetPos(file.get(), 0), 10u);
    EXPECT_EQ(JovFileSize(file.get()), 11u) << capacity;  // with the padded byte
    EXPECT_FALSE(JovFileAtEnd(file.get()));
    EXPECT_EQ(JovFileSetPos(file.get(), 11), 0u);
    EXPECT_TRUE(JovFileAtEnd(file.get()));
    file.reset();
    EXPECT_EQ(FileBytes("grown").size(), 11u);
    EXPECT_EQ(FileBytes("grown").back(), 0x05);
  }
}

TEST(JovFileAlign, MovesToTheNextMultipleWritingZerosOnlyBeyondTheEnd) {
  const struct {
    uint32_t fileSize, start, alignment;
    // In {3, 7, 4, 8, 8} the start lies past a 3-byte file, so Align writes zeros up to 8; in
    // {100, 6, 4, 8, 100} bytes 6 and 7 exist and stay 0xAA; alignments 0 and 1 leave the position
    // as it is.
    uint32_t position, newSize;
  } cases[] = {
      {6, 6, 4, 8, 8},      {100, 6, 4, 8, 100}, {8, 8, 4, 8, 8},   {6, 6, 0, 6, 6},
      {6, 5, 1, 5, 6},      {10, 3, 16, 16, 16}, {3, 7, 4, 8, 8},  {20, 17, 3, 18, 20},
  };
  quor::test::ScratchDir dir;
  for (const auto& c : cases) {
    for (int32_t capacity : {0, 16}) {
      const std::vector<uint8_t> before(c.fileSize, 0xAA);
      quor::test::WriteFileBytes("align", before);
      File file(JovFileOpen(capacity, "align", JOV_FILE_READ_WRITE));
      JovFileSetPos(file.get(), c.start);
      JovFileAlign(file.get(), c.alignment);
      EXPECT_EQ(JovFileGetPos(file.get()), c.position) << c.fileSize << " " << c.start << " " << c.alignment;
      file.reset();
      std::vector<uint8_t> after = before;
      // Expected contents: the original bytes, then zeros up to newSize.
      after.resize(c.newSize, 0);
      EXPECT_EQ(FileBytes("align"), after) << c.fileSize << " " << c.start << " " << c.alignment;
    }
  }
}

TEST(JovFileAlign, APartialByteIsPaddedFirst) {
  quor::test::ScratchDir dir;
  File file(JovFileCreate(16, "bits"));
  JovFilePutBits(file.get(), 1, 3);
  // The 3 bits become byte 0x01 at position 1, then one zero byte reaches the multiple of 2.
  JovFileAlign(file.get(), 2);
  EXPECT_EQ(JovFileGetPos(file.get()), 2u);
  file.reset();
  EXPECT_EQ(FileBytes("bits"), (std::vector<uint8_t>{0x01, 0x00}));
}

// One past the largest 32-bit position.
constexpr uint64_t kFourGiB = uint64_t(1) << 32;

// Sparse files stand for files of 4 GiB; a file system without holes skips these tests.
bool HoldsSparseFile(const std::string& path, uint64_t size) {
  std::error_code ec;
  std::filesystem::resize_file(path, size, ec);
  struct stat info {};
  // Sparse when fewer than half of size bytes are allocated, st_blocks counting 512-byte units; a
  // failed resize or stat also answers false.
  return !ec && ::stat(path.c_str(), &info) == 0 && uint64_t(info.st_blocks) * 512 < size / 2;
}

TEST(JovFileFourGiB, WritesStopAtTheLastPositionWithAWriteError) {
  quor::test::ScratchDir dir;
  File file(JovFileCreate(4096, "big"));
  EXPECT_EQ(JovFileSetPos(file.get(), 0xFFFFFFF0u), 0u);
  const std::vector<uint8_t> bytes(32, 0x11);
  EXPECT_EQ(file->writeError, 0u);
  // From 0xFFFFFFF0, 15 bytes fit before 0xFFFFFFFF, the last position, so Put stores 15 of 32 and
  // sets writeError; later puts leave the position and the size at 0xFFFFFFFF.
  EXPECT_EQ(JovFilePut(file.get(), bytes.data(), 32), 15u);
  EXPECT_EQ(file->writeError, 1u);
  EXPECT_EQ(JovFileGetPos(file.get()), 0xFFFFFFFFu);
  JovFilePutBits(file.get(), 1, 3);
  JovFilePut32(file.get(), 7);
  EXPECT_EQ(JovFileGetPos(file.get()), 0xFFFFFFFFu);
  EXPECT_EQ(JovFileSize(file.get()), 0xFFFFFFFFu);
  file.reset();
  EXPECT_EQ(std::filesystem::file_size("big"), 0xFFFFFFFFu);
}

TEST(JovFileFourGiB, ALargerFileReadsUpToTheLastPosition) {
  quor::test::ScratchDir dir;
  quor::test::WriteFileBytes("huge", {1, 2, 3});
  if (!HoldsSparseFile("huge", kFourGiB + 100)) GTEST_SKIP() << "no sparse files here";
  // A length above 32 bits is reported as 0xFFFFFFFF.
  EXPECT_EQ(jovfilesize("huge"), 0xFFFFFFFFu);
  File file(JovFileOpen(4096, "huge", JOV_FILE_READ));
  EXPECT_EQ(JovFileGet16(file.get()), 0x0201u);
  EXPECT_FALSE(JovFileAtEnd(file.get()));
  JovFileSetPos(file.get(), 0xFFFFFFF0u);
  std::vector<uint8_t> got(100);
  // Reads stop at 0xFFFFFFFF too: 15 of 100 bytes, then AtEnd, 0 from Get8 with no move, and an
  // empty line.
  EXPECT_EQ(JovFileGetNB(file.get(), got.data(), 100), 15u);
  EXPECT_EQ(JovFileGetPos(file.get()), 0xFFFFFFFFu);
  EXPECT_TRUE(JovFileAtEnd(file.get()));
  EXPECT_EQ(JovFileGet8(file.get()), 0u);
  EXPECT_EQ(JovFileGetPos(file.get()), 0xFFFFFFFFu);
  std::array<char, 8> line{};
  EXPECT_STREQ(JovFileGetLine(file.get(), line.data(), 8), "");
}

}  // namespace
